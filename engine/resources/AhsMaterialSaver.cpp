/*
 * Writes a material as AHS text: it builds a parser tree whose root holds a Diffuse entry, a UV
 * entry and, when any flag is set, a Flags entry, then lets the parser write that tree to the
 * stream.
 */
#include "engine/resources/AhsMaterialSaver.h"

#include "base/StreamWriter.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/NameTables.h"
#include "maths/PairText.h"

namespace Engine
{
    bool CAhsMaterialSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        // The keys are built once, on first use; only their names are taken here.
        static const CAhsKey s_UV("UV");
        static const CAhsKey s_Diffuse("Diffuse");
        static const CAhsKey s_Flags("Flags");

        const CMaterial* pMaterial = GetDataResource<CMaterial>(_handle);
        // Without a material nothing is written, and the save still returns true.
        if (!pMaterial)
            return true;
        CAhsParser parser;
        CAhsNode* pRoot = parser.GetRoot();
        pRoot->AddChild(s_Diffuse.GetName())->SetValue(GetResourceName(pMaterial->GetTexture()));
        // The two "x y" pairs are joined by one blank into four numbers, such as "0 0 1 1".
        pRoot->AddChild(s_UV.GetName())
            ->SetValue(Base::ToString(pMaterial->GetUVMin()) + " " + Base::ToString(pMaterial->GetUVMax()));
        // With no flag set, no Flags entry is written at all.
        if (pMaterial->GetFlags() != 0)
            pRoot->AddChild(s_Flags.GetName())->SetValue(MaterialFlag::ToString(pMaterial->GetFlags()));
        return parser.Write(_writer);
    }
}
