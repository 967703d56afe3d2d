#pragma once

#include "engine/render/Texture.h"

#include <cstdint>
#include <memory>

namespace Engine
{
    class COpenGLTextureData;

    // A texture of the OpenGL renderer: one GL texture name and a CPU copy
    // of level 0 (its image), from which the GL texture is filled. The
    // formats keep their names: R8G8B8A8 stays R8G8B8A8.
    class COpenGLTexture : public CTexture
    {
        BASE_DECLARE_TYPE(COpenGLTexture, CTexture)
    public:
        // The name a texture has before one was generated.
        static constexpr std::uint32_t NoName = 0xFFFFFFFFu;

        COpenGLTexture();
        // Deletes the GL texture and the image.
        ~COpenGLTexture() override;

        // Creates the texture with the data's size and format, copies the
        // data's whole image into its own and uploads it: R8G8B8 as red,
        // green, blue, A8R8G8B8 as blue, green, red, alpha. Any other format
        // is reported ("Unhandled OpenGL texture format", not fatal) and
        // leaves the GL texture without content. Returns whether the image
        // exists; data of another back-end ends the program.
        bool InitFromTextureData(CTextureData& _data, std::uint32_t _uUsage) override;
        // Creates the texture, writes the pixels into its image and uploads
        // it: R8G8B8 and R8G8B8A8 only, any other format is reported as
        // above. A buffer smaller than the image is reported and not
        // written. Returns whether the image exists.
        bool CreateFromPixels(const CTextureDesc& _desc, std::uint32_t _uUsage, const Base::CBuffer& _pixels) override;
        // Stores the description (the texture is ready from then on), makes
        // a new image of that size and binds the texture's GL name,
        // generated on first use; no GL storage yet. Returns false when the
        // image is too large to hold.
        bool Create(const CTextureDesc& _desc, std::uint32_t _uUsage) override;
        // Nothing is read back on this back-end: false.
        bool ReadBack(std::uint32_t _uLevel, CTextureData& _data) override;
        bool IsCreated() const override { return m_pImage != nullptr; }

        std::uint32_t GetTextureName() const { return m_uName; }
        bool HasTextureName() const { return m_uName != NoName; }
        // The CPU copy of level 0; null before Create.
        const COpenGLTextureData* GetImage() const { return m_pImage.get(); }

    private:
        // Uploads the image as level 0 with the given formats.
        void Upload(std::uint32_t _uInternalFormat, std::uint32_t _uFormat);

        std::unique_ptr<COpenGLTextureData> m_pImage;
        std::uint32_t m_uName = NoName;
    };
}
