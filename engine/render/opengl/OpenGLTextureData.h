#pragma once

#include "base/Buffer.h"
#include "engine/render/TextureData.h"

#include <cstdint>

namespace Engine
{
    // An image of the OpenGL renderer: a CPU buffer of width x height x
    // bytes per pixel bytes, rows top first, without gaps. It is what
    // glTexImage2D reads when a texture is filled.
    class COpenGLTextureData : public CTextureData
    {
        BASE_DECLARE_TYPE(COpenGLTextureData, CTextureData)
    public:
        COpenGLTextureData() = default;
        ~COpenGLTextureData() override = default;

        // Returns false, reporting it, for an image above
        // CMemoryTexture::MaxByteSize; the object then stays as it was.
        bool Create(const CTextureDesc& _desc, std::uint32_t _uFormat) override;
        bool IsCreated() const override { return !m_Pixels.IsEmpty(); }
        void Clear() override;
        // Copies whole rows of min(source width, destination width) pixels
        // from the source rectangle's top-left corner to the destination
        // rectangle's, both rectangles cut to their images. Reports (not
        // fatal) and copies nothing when the two formats differ in pixel
        // size; a destination of another kind ends the program.
        void CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                    const Maths::CRect<std::uint32_t>* _pSourceRect) override;
        // Writes the bytes as they are (no reordering). Reports (not fatal)
        // and writes nothing when the rectangle leaves the image or the
        // buffer holds fewer bytes than the rectangle needs.
        void WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels) override;
        void ReadPixels(Base::IBinaryStreamWriter& _writer) override;
        // Reports (not fatal) that the image cannot be saved; writes nothing
        // and returns false.
        bool SaveToFile(const Base::CFileName& _fileName) override;

        const Base::CBuffer& GetPixels() const { return m_Pixels; }
        // The image's bytes for an upload; null while the image is empty.
        const std::uint8_t* GetData() const { return m_Pixels.GetData(); }

    private:
        Base::CBuffer m_Pixels;
    };
}
