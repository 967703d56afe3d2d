#pragma once

#include "base/Buffer.h"
#include "base/TypeInfo.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceHandle.h"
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
        // already, and hands them to Decode. An invalid handle is reported
        // and nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;

        // Turns the file's bytes into the texture's contents; this base lets
        // them go. Returns whether the texture took the pixels.
        virtual bool Decode(const Base::CBuffer& _buffer, const CTypedResourceHandle<CTexture>& _hTexture);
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
