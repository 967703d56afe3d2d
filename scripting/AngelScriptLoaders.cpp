/*
 * Gives each of the two script loaders its resource from the loader resource manager: the source
 * loader a CTypedScript<0>, the object loader a CTypedScript<1>, the type LoadObject takes.
 */
#include "scripting/AngelScriptLoaders.h"

#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/Script.h"

namespace Scripting
{
    void CAngelScriptSourceLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<Engine::CTypedScript<0>>(_strName);
    }

    void CAngelScriptObjectLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<Engine::CTypedScript<1>>(_strName);
    }
}
