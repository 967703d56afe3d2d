#include "engine/resources/ShaderLoaders.h"

#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Script.h"
#include "engine/resources/ShaderScript.h"

namespace Engine
{
    namespace
    {
        // The script of the name in the tag's form, created when absent,
        // handed back untyped. A resource of another class under the name
        // ends the program (the handle's checked cast).
        template <class TShader>
        void CreateShaderResource(CResourceHandle& _handle, const Base::CString& _strName)
        {
            const CTypedResourceHandle<TShader> hShader =
                GetLoaderResourceManager().GetOrCreateResource<typename TShader::HandledResource>(_strName);
            _handle = hShader;
        }
    }

    void CPixelShaderSourceLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        CreateShaderResource<CPixelShaderSource>(_handle, _strName);
    }

    void CPixelShaderObjectLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        CreateShaderResource<CPixelShaderObject>(_handle, _strName);
    }

    void CVertexShaderSourceLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        CreateShaderResource<CVertexShaderSource>(_handle, _strName);
    }

    void CVertexShaderObjectLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        CreateShaderResource<CVertexShaderObject>(_handle, _strName);
    }
}
