/*
 * Reads sound mix entries from an ahs tree into a CSoundMixData. Each child of the root gives one
 * entry, named by the child's value, and six optional keys fill in an entry that starts with the
 * defaults. CreateResource finds or creates the resource that Load then fills.
 */
#include "engine/resources/AhsSoundMixDataLoader.h"

#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundMixData.h"

namespace Engine
{
    // An unknown type name is reported by the sound-type table and reads as
    // FX; numbers that do not parse read as 0.
    void CAhsSoundMixDataLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader,
                                      std::uint32_t _uSize)
    {
        static const CAhsKey s_Volume("Volume");
        static const CAhsKey s_MinPitchRatio("MinPitchRatio");
        static const CAhsKey s_MaxPitchRatio("MaxPitchRatio");
        static const CAhsKey s_Priority("Priority");
        static const CAhsKey s_MaxInstance("MaxInstance");
        static const CAhsKey s_Type("Type");

        // Null when the handle's resource is not a CSoundMixData; nothing is parsed then.
        CSoundMixData* pData = GetDataResource<CSoundMixData>(_handle);
        if (!pData)
            return;
        CAhsParser parser;
        // The whole tree is parsed before any key is looked up.
        parser.Parse(_reader, _uSize);

        for (const CAhsNode* pNode = parser.GetRoot()->GetFirstChild(); pNode; pNode = pNode->GetNextSibling())
        {
            // A fresh entry for each child, so a key that one sound lacks takes the default and
            // never carries over from the sound before it.
            CSoundMixEntry entry;
            // The search covers only this child's subtree, so keys of another sound are not picked
            // up. Keys are matched by the CRC of their name.
            if (const CAhsNode* pKey = pNode->FindDescendant(s_Volume.GetCRC()))
                entry.m_fVolume = Base::ConvertToFloat(pKey->GetValue());
            if (const CAhsNode* pKey = pNode->FindDescendant(s_MinPitchRatio.GetCRC()))
                entry.m_fMinPitchRatio = Base::ConvertToFloat(pKey->GetValue());
            if (const CAhsNode* pKey = pNode->FindDescendant(s_MaxPitchRatio.GetCRC()))
                entry.m_fMaxPitchRatio = Base::ConvertToFloat(pKey->GetValue());
            if (const CAhsNode* pKey = pNode->FindDescendant(s_Priority.GetCRC()))
                entry.m_uPriority = Base::ConvertToUInt(pKey->GetValue());
            if (const CAhsNode* pKey = pNode->FindDescendant(s_MaxInstance.GetCRC()))
                entry.m_uMaxInstance = Base::ConvertToUInt(pKey->GetValue());
            if (const CAhsNode* pKey = pNode->FindDescendant(s_Type.GetCRC()))
                entry.m_eType = SoundType::FromString(pKey->GetValue());
            // Keyed by the child's value. Two children with the same sound name both call
            // SetEntry, so the later one's entry is the one left.
            pData->SetEntry(pNode->GetValue(), entry);
        }
    }

    void CAhsSoundMixDataLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        // Returns the resource of that name if it exists, otherwise a new one, so repeated
        // creation yields the same data.
        _handle = GetLoaderResourceManager().GetOrCreateResource<CSoundMixData>(_strName);
    }
}
