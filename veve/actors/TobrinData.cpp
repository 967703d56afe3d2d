/*
 * Creates the buyer's data resource by name; all its keys are read by the actor loader it derives
 * from.
 */
#include "veve/actors/TobrinData.h"

#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Orx
{
    void CAhsTobrinLoader::CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = Engine::GetLoaderResourceManager().GetOrCreateResource<CTobrinData>(_strName);
    }
}
