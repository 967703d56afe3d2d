#include "engine/resources/ShaderLoaders.h"

#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Script.h"

namespace Engine
{
    void CPixelShaderSourceLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CTypedScript<0>>(_strName);
    }

    void CPixelShaderObjectLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CTypedScript<1>>(_strName);
    }

    void CVertexShaderSourceLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CTypedScript<0>>(_strName);
    }

    void CVertexShaderObjectLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CTypedScript<1>>(_strName);
    }
}
