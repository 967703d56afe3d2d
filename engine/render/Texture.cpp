#include "engine/render/Texture.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "engine/application/Application.h"
#include "engine/render/Renderer.h"
#include "engine/render/TextureData.h"

namespace Engine
{
    std::uint32_t TextureFormat::GetBytesPerPixel(std::uint32_t _uFormat)
    {
        switch (_uFormat)
        {
        case R8G8B8:
            return 3;
        case A8R8G8B8:
        case R8G8B8A8:
            return 4;
        default:
            return 1;
        }
    }

    // Ends the program when there is no application renderer to ask.
    CTexture* CTexture::Create()
    {
        CApplication* pApplication = CApplication::GetInstance();
        CRenderer* pRenderer = pApplication ? pApplication->GetRenderer() : nullptr;
        Base::VerifyFatal(pRenderer != nullptr, "pRenderer", "A texture was asked for before the renderer exists");
        return pRenderer->CreateTexture();
    }

    void CTexture::SetDescription(const CTextureDesc& _desc, std::uint32_t _uUsage)
    {
        m_Desc = _desc;
        m_uUsage = _uUsage;
        SetReady();
    }

    bool CTexture::CreateForTextureData(const CTextureData& _data, std::uint32_t _uUsage)
    {
        const Maths::C2DSize<std::uint32_t> size = _data.GetSize();
        return Create(CTextureDesc(size.width, size.height, _data.GetFormat()), _uUsage);
    }

    // Returns false when Create refuses the size; another kind of data ends
    // the program.
    bool CMemoryTexture::InitFromTextureData(CTextureData& _data, std::uint32_t _uUsage)
    {
        CMemoryTextureData* pData = Base::DynamicCast<CMemoryTextureData>(&_data, true);
        if (!CreateForTextureData(_data, _uUsage))
            return false;
        const Base::CBuffer& source = pData->GetPixels();
        if (source.GetSize() == m_Pixels.GetSize())
            m_Pixels = source;
        return true;
    }

    // Returns false for a level other than 0 and before the texture exists;
    // another kind of data ends the program.
    bool CMemoryTexture::ReadBack(std::uint32_t _uLevel, CTextureData& _data)
    {
        CMemoryTextureData* pData = Base::DynamicCast<CMemoryTextureData>(&_data, true);
        if (_uLevel != 0 || !m_bCreated)
            return false;
        if (!pData->Create(GetSize(), GetSize().m_uFormat))
            return false;
        pData->SetPixels(m_Pixels);
        return true;
    }

    // Reports an image above MaxByteSize and returns false, leaving the
    // texture as it was.
    bool CMemoryTexture::Create(const CTextureDesc& _desc, std::uint32_t _uUsage)
    {
        const std::uint64_t uByteSize = static_cast<std::uint64_t>(_desc.m_uWidth) * _desc.m_uHeight *
                                        TextureFormat::GetBytesPerPixel(_desc.m_uFormat);
        if (!Base::Verify(uByteSize <= MaxByteSize, "uByteSize <= MaxByteSize",
                          "Texture " + GetName() + " is too large (" + Base::ConvertToString(_desc.m_uWidth) + " x " +
                              Base::ConvertToString(_desc.m_uHeight) + ")"))
            return false;

        SetDescription(_desc, _uUsage);
        m_Pixels.Clear();
        m_Pixels.Resize(static_cast<std::uint32_t>(uByteSize));
        m_bCreated = true;
        return true;
    }

    // Reports a buffer of the wrong size, and a texture Create refuses, and
    // returns false; the texture keeps its earlier pixels.
    bool CMemoryTexture::CreateFromPixels(const CTextureDesc& _desc, std::uint32_t _uUsage,
                                          const Base::CBuffer& _pixels)
    {
        const std::uint64_t uByteSize = static_cast<std::uint64_t>(_desc.m_uWidth) * _desc.m_uHeight *
                                        TextureFormat::GetBytesPerPixel(_desc.m_uFormat);
        if (!Base::Verify(uByteSize == _pixels.GetSize(), "_pixels.GetSize() == width * height * bytesPerPixel",
                          "Texture " + GetName() + " : the pixel buffer does not match the description"))
            return false;
        if (!Create(_desc, _uUsage))
            return false;
        m_Pixels = _pixels;
        ++m_uFillCount;
        return true;
    }
}
