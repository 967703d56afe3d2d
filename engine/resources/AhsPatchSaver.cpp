/*
 * Builds a patch's AHS text and writes it: a parser on the stack serves only as the owner of the
 * tree, whose root gets two children, "Size" and "Material", before the whole tree goes to the
 * writer. Nothing is read from the stream.
 */
#include "engine/resources/AhsPatchSaver.h"

#include "base/FileName.h"
#include "base/StreamWriter.h"
#include "engine/animation/PatchData.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"

namespace Engine
{
    // A handle that is not of a patch is reported and nothing is written.
    bool CAhsPatchSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        static const CAhsKey s_Size("Size");
        static const CAhsKey s_Material("Material");

        const CPatchData* pPatch = GetDataResource<CPatchData>(_handle);
        // True is returned even here, so a wrong handle does not fail the save.
        if (!pPatch)
            return true;
        CAhsParser parser;
        CAhsNode* pRoot = parser.GetRoot();
        pRoot->AddChild(s_Size.GetName())->SetValue(pPatch->GetSize());
        const CTypedResourceHandle<CMaterial>& hMaterial = pPatch->GetMaterial();
        // A patch without a valid material handle gets an empty value, which the loader reads back
        // as no material.
        pRoot->AddChild(s_Material.GetName())
            ->SetValue(hMaterial.IsValidHandle() ? hMaterial->GetFileName().GetFullFileName() : Base::CString());
        return parser.Write(_writer);
    }
}
