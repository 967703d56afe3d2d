#pragma once

#include "base/Buffer.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"

#include <cstdint>

namespace Engine
{
    // Pixel formats of textures and their pixel buffers.
    namespace TextureFormat
    {
        enum Type : std::uint32_t
        {
            // Not a usable format.
            Unknown = 0,
            // Three bytes: red, green, blue.
            R8G8B8 = 1,
            // Four bytes: blue, green, red, alpha (a little-endian ARGB word).
            A8R8G8B8 = 2,
            // Four bytes: red, green, blue, alpha.
            R8G8B8A8 = 3
        };

        // 3 for R8G8B8, 4 for A8R8G8B8 and R8G8B8A8, 1 for anything else.
        std::uint32_t GetBytesPerPixel(std::uint32_t _uFormat);
    }

    // The most bytes of pixels an image read from outside data may decode
    // to: the largest texture the Direct3D 9 device makes, 8,192 x 8,192
    // pixels of 4 bytes. The image readers refuse a larger declared size
    // before taking any memory for its pixels.
    constexpr std::uint64_t MaxImageBytes = 8192ull * 8192 * 4;

    namespace TextureUsage
    {
        enum Type : std::uint32_t
        {
            // An ordinary sampled texture.
            Default = 0,
            // A texture that can be drawn into.
            RenderTarget = 1
        };
    }

    // What a texture is created with: its pixel size and format.
    struct CTextureDesc
    {
        std::uint32_t m_uWidth = 0;
        std::uint32_t m_uHeight = 0;
        std::uint32_t m_uFormat = TextureFormat::Unknown;

        CTextureDesc() = default;
        CTextureDesc(std::uint32_t _uWidth, std::uint32_t _uHeight, std::uint32_t _uFormat)
            : m_uWidth(_uWidth), m_uHeight(_uHeight), m_uFormat(_uFormat)
        {
        }
    };

    class CTextureData;

    // The texture resource. The renderer makes the object of its own kind,
    // empty; one of the creation operations gives it its device texture,
    // once. Pixel buffers hold the rows top first, each width x bytes per
    // pixel bytes, without padding.
    class CTexture : public IResource
    {
        BASE_DECLARE_TYPE(CTexture, IResource)
    public:
        CTexture() = default;
        ~CTexture() override = default;

        // The resource factory: a new, empty texture of the application
        // renderer's kind. Without an application renderer the program ends,
        // since no texture could ever be created.
        static CTexture* Create();

        // Creates the texture with the data's size and format and copies the
        // whole image of the data into level 0. Returns false when the
        // texture could not be created; a texture data object of another
        // back-end ends the program.
        virtual bool InitFromTextureData(CTextureData& _data, std::uint32_t _uUsage) = 0;
        // Create, then fills it from the pixel buffer. Returns false when
        // Create fails, and otherwise whether the device texture exists.
        virtual bool CreateFromPixels(const CTextureDesc& _desc, std::uint32_t _uUsage,
                                      const Base::CBuffer& _pixels) = 0;
        // Makes the device texture of the description's size and format, its
        // content undefined; the texture is ready from then on. Returns false
        // when the device refuses it.
        virtual bool Create(const CTextureDesc& _desc, std::uint32_t _uUsage) = 0;
        // Hands the image of a level to the texture data object. Returns
        // false when the back-end cannot read the level back.
        virtual bool ReadBack(std::uint32_t _uLevel, CTextureData& _data) = 0;
        // The device texture exists.
        virtual bool IsCreated() const = 0;

        // Stores the description and usage and declares the texture ready.
        void SetDescription(const CTextureDesc& _desc, std::uint32_t _uUsage);
        // Width, height and format.
        const CTextureDesc& GetSize() const { return m_Desc; }
        std::uint32_t GetUsage() const { return m_uUsage; }

    protected:
        // The first step of every InitFromTextureData: Create with the data's
        // size and format. Returns what Create returned.
        bool CreateForTextureData(const CTextureData& _data, std::uint32_t _uUsage);

    private:
        CTextureDesc m_Desc;
        std::uint32_t m_uUsage = TextureUsage::Default;
    };

    // A texture that keeps its pixels in memory: the texture of the renderer
    // that has no device, and the one through which tests read decoded images.
    class CMemoryTexture : public CTexture
    {
        BASE_DECLARE_TYPE(CMemoryTexture, CTexture)
    public:
        // Textures above this many bytes are refused.
        static constexpr std::uint64_t MaxByteSize = 0x40000000u;

        CMemoryTexture() = default;
        ~CMemoryTexture() override = default;

        // Returns false when Create refuses the data's size; data that is not
        // a CMemoryTextureData ends the program.
        bool InitFromTextureData(CTextureData& _data, std::uint32_t _uUsage) override;
        // Returns false, reporting it, when Create fails or the buffer does
        // not hold exactly width x height x bytes per pixel bytes; the
        // texture then keeps its earlier pixels.
        bool CreateFromPixels(const CTextureDesc& _desc, std::uint32_t _uUsage, const Base::CBuffer& _pixels) override;
        // Returns false, reporting it, for an image above MaxByteSize; the
        // texture then stays as it was.
        bool Create(const CTextureDesc& _desc, std::uint32_t _uUsage) override;
        // Copies the pixels into the data object, which takes the texture's
        // size and format. Returns false for a level other than 0 and for a
        // texture not created; data that is not a CMemoryTextureData ends
        // the program.
        bool ReadBack(std::uint32_t _uLevel, CTextureData& _data) override;
        bool IsCreated() const override { return m_bCreated; }

        const Base::CBuffer& GetPixels() const { return m_Pixels; }
        // How many times CreateFromPixels filled the texture.
        std::uint32_t GetFillCount() const { return m_uFillCount; }

    private:
        Base::CBuffer m_Pixels;
        std::uint32_t m_uFillCount = 0;
        bool m_bCreated = false;
    };
}
