#pragma once

#include "base/Buffer.h"
#include "engine/render/TextureData.h"

#include <cstdint>

namespace Engine
{
    // An image of the OpenGL renderer: a CPU buffer of width x height x
    // bytes per pixel bytes, rows top first, without gaps. It is what
    // glTexImage2D reads when a texture is filled.
    class COpenGLTextureData : public CPixelTextureData
    {
        BASE_DECLARE_TYPE(COpenGLTextureData, CPixelTextureData)
    public:
        COpenGLTextureData() = default;
        ~COpenGLTextureData() override = default;

        bool IsCreated() const override { return !m_Pixels.IsEmpty(); }
        // Copies whole rows of min(source width, destination width) pixels
        // from the source rectangle's top-left corner to the destination
        // rectangle's, both rectangles cut to their images. Reports (not
        // fatal) and copies nothing when the two formats differ in pixel
        // size; a destination of another kind ends the program.
        void CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                    const Maths::CRect<std::uint32_t>* _pSourceRect) override;
        // Writes the bytes as they are (no reordering). Reports (not fatal)
        // and writes nothing when the rectangle leaves the image, the image
        // has no bytes or the buffer holds fewer bytes than the rectangle
        // needs.
        void WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels) override;
        // Reports (not fatal) that the image cannot be saved; writes nothing
        // and returns false.
        bool SaveToFile(const Base::CFileName& _fileName) override;

        // The image's bytes for an upload; null while the image is empty.
        const std::uint8_t* GetData() const { return m_Pixels.GetData(); }
    };
}
