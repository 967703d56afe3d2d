#include "engine/resources/AhsPatchLoader.h"

#include "base/StreamReader.h"
#include "engine/animation/PatchData.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    // See the header for what is reported and what ends the program. An
    // empty "Material", as the saver writes it for a patch without one,
    // gives no material.
    void CAhsPatchLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        static const CAhsKey s_Size("Size");
        static const CAhsKey s_Material("Material");

        CPatchData* pPatch = GetDataResource<CPatchData>(_handle);
        if (!pPatch)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const CAhsNode* pRoot = parser.GetRoot();

        if (const CAhsNode* pNode = pRoot->FindDescendant(s_Size.GetCRC()))
            pPatch->SetSize(pNode->GetValueAsSize());
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_Material.GetCRC()))
            pPatch->SetMaterial(GetLoaderResourceManager().LoadResource(pNode->GetValueAsFileName()));
    }

    void CAhsPatchLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CPatchData>(_strName);
    }
}
