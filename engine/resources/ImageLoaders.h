#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The base of the image loaders: an image file becomes a CTexture. It
    // reads the file only into a texture whose device texture does not exist
    // yet, so a texture is created once; this base leaves the texture
    // without contents.
    class CTextureLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CTextureLoader, CResourceLoader)
    public:
        CTextureLoader() = default;
        ~CTextureLoader() override = default;

        // Reads the _uSize bytes of the file, unless the texture is created
        // already, and lets them go. An invalid handle is reported and
        // nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CTexture of the name, created through the application's
        // renderer when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    // "bmp", "dds", "jpg" and "tga" files: read, not decoded.
    class CBmpLoader : public CTextureLoader
    {
        BASE_DECLARE_TYPE(CBmpLoader, CTextureLoader)
    };

    class CDdsLoader : public CTextureLoader
    {
        BASE_DECLARE_TYPE(CDdsLoader, CTextureLoader)
    };

    class CJpgLoader : public CTextureLoader
    {
        BASE_DECLARE_TYPE(CJpgLoader, CTextureLoader)
    };

    class CTgaLoader : public CTextureLoader
    {
        BASE_DECLARE_TYPE(CTgaLoader, CTextureLoader)
    };
}
