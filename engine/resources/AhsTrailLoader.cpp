/*
 * Reads a trail's settings from an ahs tree into a CTrailData. The tree is parsed whole, then each
 * of four keys is looked up anywhere below the root and, when present, set on the trail. The
 * material is not read here; it is requested from the resource manager by file name.
 */
#include "engine/resources/AhsTrailLoader.h"

#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/animation/TrailData.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    // See the header for what is reported and what ends the program.
    void CAhsTrailLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        static const CAhsKey s_SampleLifeTime("SampleLifeTime");
        static const CAhsKey s_MaxSampleCount("MaxSampleCount");
        static const CAhsKey s_SampleSize("SampleSize");
        static const CAhsKey s_SampleMaterial("SampleMaterial");

        // Null when the handle's resource is not a CTrailData; nothing is parsed then.
        CTrailData* pTrail = GetDataResource<CTrailData>(_handle);
        if (!pTrail)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const CAhsNode* pRoot = parser.GetRoot();

        if (const CAhsNode* pNode = pRoot->FindDescendant(s_SampleLifeTime.GetCRC()))
            pTrail->SetSampleLifeTime(Base::ConvertToFloat(pNode->GetValue()));
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_MaxSampleCount.GetCRC()))
            pTrail->SetMaxSampleCount(Base::ConvertToUInt(pNode->GetValue()));
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_SampleSize.GetCRC()))
            pTrail->SetSampleSize(pNode->GetValueAsSize());
        if (const CAhsNode* pNode = pRoot->FindDescendant(s_SampleMaterial.GetCRC()))
            pTrail->SetSampleMaterial(GetLoaderResourceManager().LoadResource(pNode->GetValueAsFileName()));
    }

    void CAhsTrailLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Returns the trail of that name if it exists, otherwise a new one.
        _handle = GetLoaderResourceManager().GetOrCreateResource<CTrailData>(_strName);
    }
}
