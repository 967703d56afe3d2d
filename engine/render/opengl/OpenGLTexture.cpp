#include "engine/render/opengl/OpenGLTexture.h"

#include "base/Assert.h"
#include "engine/render/opengl/OpenGLFunctions.h"
#include "engine/render/opengl/OpenGLTextureData.h"

namespace Engine
{
    namespace
    {
        // The GL pixel format of a texture format; reports one it does not
        // know (not fatal) and gives 0.
        std::uint32_t ToGLFormat(std::uint32_t _uFormat, std::uint32_t _uFourBytesFormat,
                                 std::uint32_t _uFourBytesGLFormat)
        {
            if (_uFormat == TextureFormat::R8G8B8)
                return GL_RGB;
            if (_uFormat == _uFourBytesFormat)
                return _uFourBytesGLFormat;
            Base::Verify(false, "0", "Unhandled OpenGL texture format");
            return 0;
        }
    }

    COpenGLTexture::COpenGLTexture() = default;

    COpenGLTexture::~COpenGLTexture()
    {
        if (HasTextureName() && GL::glDeleteTextures)
        {
            const GLuint uName = m_uName;
            GL::glDeleteTextures(1, &uName);
            GL::ClearErrors();
        }
    }

    // Returns false, reporting it, when the image is too large.
    bool COpenGLTexture::Create(const CTextureDesc& _desc, std::uint32_t _uUsage)
    {
        SetDescription(_desc, _uUsage);
        std::unique_ptr<COpenGLTextureData> pImage(new COpenGLTextureData());
        if (!pImage->Create(_desc, _desc.m_uFormat))
            return false;
        m_pImage = std::move(pImage);
        // A texture created again keeps its name: its new image replaces the
        // old one's storage at the next upload.
        if (!HasTextureName())
        {
            GLuint uName = 0;
            GL::glGenTextures(1, &uName);
            m_uName = uName;
        }
        GL::glBindTexture(GL_TEXTURE_2D, m_uName);
        return true;
    }

    // Reports an unhandled format and a short buffer (not fatal).
    bool COpenGLTexture::CreateFromPixels(const CTextureDesc& _desc, std::uint32_t _uUsage,
                                          const Base::CBuffer& _pixels)
    {
        if (!Create(_desc, _uUsage))
            return IsCreated();
        const Maths::CRect<std::uint32_t> whole(0, 0, _desc.m_uWidth, _desc.m_uHeight);
        m_pImage->WritePixels(&whole, _pixels);
        const std::uint32_t uFormat = ToGLFormat(_desc.m_uFormat, TextureFormat::R8G8B8A8, GL_RGBA);
        Upload(uFormat, uFormat);
        return IsCreated();
    }

    // Reports an unhandled format (not fatal); data of another back-end ends
    // the program.
    bool COpenGLTexture::InitFromTextureData(CTextureData& _data, std::uint32_t _uUsage)
    {
        COpenGLTextureData* pData = Base::DynamicCast<COpenGLTextureData>(&_data, true);
        if (!CreateForTextureData(_data, _uUsage))
            return IsCreated();
        pData->CopyTo(*m_pImage, nullptr, nullptr);
        // A8R8G8B8 lies in memory as blue, green, red, alpha.
        Upload(4, ToGLFormat(_data.GetFormat(), TextureFormat::A8R8G8B8, GL_BGRA));
        return IsCreated();
    }

    bool COpenGLTexture::ReadBack(std::uint32_t _uLevel, CTextureData& _data)
    {
        (void)_uLevel;
        (void)_data;
        return false;
    }

    void COpenGLTexture::Upload(std::uint32_t _uInternalFormat, std::uint32_t _uFormat)
    {
        const Maths::C2DSize<std::uint32_t> size = m_pImage->GetSize();
        GL::glTexImage2D(GL_TEXTURE_2D, 0, static_cast<GLint>(_uInternalFormat), static_cast<GLsizei>(size.width),
                         static_cast<GLsizei>(size.height), 0, _uFormat, GL_UNSIGNED_BYTE, m_pImage->GetData());
    }
}
