/*
 * Routes the OpenGL image's copy and write calls to the pixel-image base class and refuses every
 * save; CopyTo first casts the destination to an OpenGL image.
 */
#include "engine/render/opengl/OpenGLTextureData.h"

#include "base/Assert.h"

namespace Engine
{
    // Another kind of destination ends the program.
    void COpenGLTextureData::CopyTo(CTextureData& _destination, const Maths::CRect<std::uint32_t>* _pDestinationRect,
                                    const Maths::CRect<std::uint32_t>* _pSourceRect)
    {
        CopyPixelsTo(*Base::DynamicCast<COpenGLTextureData>(&_destination, true), _pDestinationRect, _pSourceRect);
    }

    void COpenGLTextureData::WritePixels(const Maths::CRect<std::uint32_t>* _pRect, const Base::CBuffer& _pixels)
    {
        WritePixelRows(_pRect, _pixels, true);
    }

    // Only reports.
    bool COpenGLTextureData::SaveToFile(const Base::CFileName& _fileName)
    {
        (void)_fileName;
        Base::Verify(false, "0", "OpenGLTexture data cannot be saved for now");
        // False follows the report, so a caller sees the failed save even though Verify lets the
        // program go on.
        return false;
    }
}
