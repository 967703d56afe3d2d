/*
 * Turns an image file into a CTexture. Load checks the handle, skips textures already created,
 * reads the file's bytes and hands them to the virtual Decode; the base Decode keeps nothing.
 */
#include "engine/resources/ImageLoaders.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/render/Texture.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    // Reports an invalid handle and reads nothing.
    void CTextureLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        const CTypedResourceHandle<CTexture> hTexture(_handle);
        // Verify reports the failure and returns false, ending the load.
        if (!Base::Verify(hTexture.Get() != nullptr, "hTexture.IsValidHandle()",
                          "A texture was loaded through an invalid handle"))
            return;
        // A texture already created keeps its contents, and its file's bytes are left unread in
        // the stream.
        if (hTexture->IsCreated())
            return;
        Base::CBuffer data;
        _reader.ReadBuffer(data, _uSize);
        Decode(data, hTexture);
    }

    // Ignores the bytes and returns false; Load does not look at the result.
    bool CTextureLoader::Decode(const Base::CBuffer&, const CTypedResourceHandle<CTexture>&)
    {
        return false;
    }

    void CTextureLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Returns the texture of that name if it exists, otherwise a new one.
        _handle = GetLoaderResourceManager().GetOrCreateResource<CTexture>(_strName);
    }
}
