/*
 * Writes each entry of a CSoundMixData as a "Sound" node under the root, valued by the sound name,
 * with six child keys holding the entry's fields. Save walks the entries, adds one node per entry,
 * and hands the finished tree to the parser to write.
 */
#include "engine/resources/AhsSoundMixDataSaver.h"

#include "base/StreamWriter.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/NameTables.h"
#include "engine/sound/SoundMixData.h"

namespace Engine
{
    bool CAhsSoundMixDataSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        static const CAhsKey s_Sound("Sound");
        static const CAhsKey s_Volume("Volume");
        static const CAhsKey s_MinPitchRatio("MinPitchRatio");
        static const CAhsKey s_MaxPitchRatio("MaxPitchRatio");
        static const CAhsKey s_Priority("Priority");
        static const CAhsKey s_MaxInstance("MaxInstance");
        static const CAhsKey s_Type("Type");

        // Not a CSoundMixData: true is returned with nothing written.
        const CSoundMixData* pData = GetDataResource<CSoundMixData>(_handle);
        if (!pData)
            return true;
        CAhsParser parser;
        CAhsNode* pRoot = parser.GetRoot();
        for (const auto& [strSoundName, entry] : pData->GetEntries())
        {
            // Every node carries the same name. The loader reads any root child and names the
            // entry by its value, so only the value identifies the sound.
            CAhsNode* pSound = pRoot->AddChild(s_Sound.GetName());
            pSound->SetValue(strSoundName);
            pSound->AddChild(s_Volume.GetName())->SetValue(entry.m_fVolume);
            pSound->AddChild(s_MinPitchRatio.GetName())->SetValue(entry.m_fMinPitchRatio);
            pSound->AddChild(s_MaxPitchRatio.GetName())->SetValue(entry.m_fMaxPitchRatio);
            pSound->AddChild(s_Priority.GetName())->SetValue(entry.m_uPriority);
            pSound->AddChild(s_MaxInstance.GetName())->SetValue(entry.m_uMaxInstance);
            // The type is written as its name text, which the loader turns back into the enum with
            // SoundType::FromString.
            pSound->AddChild(s_Type.GetName())->SetValue(SoundType::ToString(entry.m_eType));
        }
        // The result is the parser's write result.
        return parser.Write(_writer);
    }
}
