#pragma once

#include "base/Buffer.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/render/Texture.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"

#include <cstdint>

namespace Base
{
    class IBinaryStreamWriter;
}

namespace Engine
{
    // A plain image beside the textures: to fill a texture, read one back or
    // save one to a file. The renderer makes the object of its own back-end;
    // whoever asked for it gives it back through DestroyTextureData.
    // Rectangles are left, top, right, bottom in pixels, right and bottom
    // exclusive; a null rectangle is the whole image.
    class CTextureData : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CTextureData, Base::IUncopyable)
    public:
        CTextureData() = default;
        ~CTextureData() override = default;

        // Stores the size and format; always true.
        bool Init(const Maths::C2DSize<std::uint32_t>& _size, std::uint32_t _uFormat);
        std::uint32_t GetFormat() const { return m_uFormat; }
        Maths::C2DSize<std::uint32_t> GetSize() const { return Maths::C2DSize<std::uint32_t>(m_uWidth, m_uHeight); }
        // 3 for R8G8B8, 4 for A8R8G8B8 and R8G8B8A8, 1 for anything else.
        std::uint32_t GetBytesPerPixel() const { return TextureFormat::GetBytesPerPixel(m_uFormat); }

        // Init with the description's size and the format, then allocates the
        // image, its content undefined. Returns false when the image cannot
        // be allocated.
        virtual bool Create(const CTextureDesc& _desc, std::uint32_t _uFormat) = 0;
        virtual bool IsCreated() const = 0;
        // Sets every byte of the image to 0.
        virtual void Clear() = 0;
        // Copies the source rectangle of this image into the destination
        // rectangle of another image of the same back-end.
        virtual void CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                            const Maths::CRect<std::uint32_t>* _pSourceRect) = 0;
        // Writes a tightly packed buffer of the rectangle's pixels into it,
        // row by row from its top.
        virtual void WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels) = 0;
        // Writes the whole image, top row first, to the writer.
        virtual void ReadPixels(Base::IBinaryStreamWriter& _writer) = 0;
        // Writes the image as a PNG file. Returns false when nothing was
        // written.
        virtual bool SaveToFile(const Base::CFileName& _fileName) = 0;

    private:
        std::uint32_t m_uFormat = TextureFormat::Unknown;
        std::uint32_t m_uWidth = 0;
        std::uint32_t m_uHeight = 0;
    };

    // An image held in a CPU buffer of width x height x bytes per pixel
    // bytes, rows top first, without gaps: the shared body of the back-ends
    // that keep their images in memory.
    class CPixelTextureData : public CTextureData
    {
        BASE_DECLARE_TYPE(CPixelTextureData, CTextureData)
    public:
        CPixelTextureData() = default;
        ~CPixelTextureData() override = default;

        // Returns false, reporting it, for an image above
        // CMemoryTexture::MaxByteSize; the object then stays as it was.
        bool Create(const CTextureDesc& _desc, std::uint32_t _uFormat) override;
        void Clear() override;
        void ReadPixels(Base::IBinaryStreamWriter& _writer) override;

        const Base::CBuffer& GetPixels() const { return m_Pixels; }

    protected:
        // Copies whole rows of min(source width, destination width) pixels
        // from the source rectangle's top-left corner to the destination
        // rectangle's, both rectangles cut to their images. Reports (not
        // fatal) and copies nothing when the two formats differ in pixel
        // size. The caller has checked the destination's kind.
        void CopyPixelsTo(CPixelTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                          const Maths::CRect<std::uint32_t>* _pSourceRect);
        // Reports (not fatal) and writes nothing when the rectangle leaves
        // the image or the buffer holds fewer bytes than the rectangle needs;
        // with _bRefuseEmptyImage, an image without bytes refuses even an
        // empty rectangle.
        void WritePixelRows(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels,
                            bool _bRefuseEmptyImage);

        Base::CBuffer m_Pixels;
    };

    // An image in memory: the texture data of the renderer that has no device.
    class CMemoryTextureData : public CPixelTextureData
    {
        BASE_DECLARE_TYPE(CMemoryTextureData, CPixelTextureData)
    public:
        CMemoryTextureData() = default;
        ~CMemoryTextureData() override = default;

        // Returns false, reporting it, for an image above
        // CMemoryTexture::MaxByteSize; the object then stays as it was.
        bool Create(const CTextureDesc& _desc, std::uint32_t _uFormat) override;
        bool IsCreated() const override { return m_bCreated; }
        // Copies whole rows of min(source width, destination width) pixels,
        // both rectangles cut to their images. Reports (not fatal) and copies
        // nothing when the two formats differ in pixel size; a destination of
        // another kind ends the program.
        void CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                    const Maths::CRect<std::uint32_t>* _pSourceRect) override;
        // Reports (not fatal) and writes nothing when the rectangle leaves
        // the image or the buffer holds fewer bytes than the rectangle needs.
        void WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels) override;
        // Reports (not fatal) that an image in memory is not saved; false.
        bool SaveToFile(const Base::CFileName& _fileName) override;

        // Replaces the image's bytes; a buffer of another size than the
        // image is refused (false).
        bool SetPixels(const Base::CBuffer& _pixels);

    private:
        bool m_bCreated = false;
    };
}
