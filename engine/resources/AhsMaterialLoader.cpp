/*
 * Reads a CMaterial from an engine data file: the UV rectangle from "UV", the texture from
 * "Diffuse" and, when present, the flags from "Flags". Each key is looked up on its own, so one
 * bad or missing key does not stop the others.
 */
#include "engine/resources/AhsMaterialLoader.h"

#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/ResourceManager.h"

#include <vector>

namespace Engine
{
    // A missing "UV" or "Diffuse", and a "UV" of fewer than four numbers,
    // are logged and leave those fields as they were; an unknown flag name
    // is reported by the flag table and adds no bit. The loading goes on.
    void CAhsMaterialLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        static const CAhsKey s_UV("UV");
        static const CAhsKey s_Diffuse("Diffuse");
        static const CAhsKey s_Flags("Flags");

        CMaterial* pMaterial = GetDataResource<CMaterial>(_handle);
        if (!pMaterial)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const CAhsNode* pRoot = parser.GetRoot();

        if (const CAhsNode* pUV = pRoot->FindDescendant(s_UV.GetCRC()))
        {
            std::vector<Base::CString> vecPieces;
            pUV->GetValue().Split(vecPieces, " ");
            // Pieces past the fourth are ignored. "0 0 0.5 1" gives UV min (0, 0) and max (0.5,
            // 1), while "0 0 1" is reported.
            if (vecPieces.size() >= 4)
            {
                pMaterial->SetUVMin(
                    Maths::C2DVector<float>(Base::ConvertToFloat(vecPieces[0]), Base::ConvertToFloat(vecPieces[1])));
                pMaterial->SetUVMax(
                    Maths::C2DVector<float>(Base::ConvertToFloat(vecPieces[2]), Base::ConvertToFloat(vecPieces[3])));
            }
            else
            {
                ReportDataError(*pMaterial, "value of 'UV' is not four numbers: '" + pUV->GetValue() + "'");
            }
        }
        else
        {
            ReportMissingKey(*pMaterial, s_UV.GetName());
        }

        if (const CAhsNode* pDiffuse = pRoot->FindDescendant(s_Diffuse.GetCRC()))
        {
            // Loaded straight from the value as a file name, without first looking for a resource
            // of that name. Whatever handle LoadResource returns is set on the material.
            const CResourceHandle hTexture = GetLoaderResourceManager().LoadResource(pDiffuse->GetValueAsFileName());
            pMaterial->SetTexture(CTypedResourceHandle<CTexture>(hTexture));
        }
        else
        {
            ReportMissingKey(*pMaterial, s_Diffuse.GetName());
        }

        // "Flags" is optional: when it is absent the flags stay as they were and nothing is
        // reported.
        if (const CAhsNode* pFlags = pRoot->FindDescendant(s_Flags.GetCRC()))
            pMaterial->SetFlags(MaterialFlag::FromString(pFlags->GetValue()));
    }

    void CAhsMaterialLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CMaterial>(_strName);
    }
}
