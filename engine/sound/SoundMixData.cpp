/*
 * Stores mix entries by name; a lookup of an unknown name returns one shared default entry.
 */
#include "engine/sound/SoundMixData.h"

namespace Engine
{
    CSoundMixData* CSoundMixData::Create()
    {
        return new CSoundMixData();
    }

    void CSoundMixData::SetEntry(const Base::CString& _strSoundName, const CSoundMixEntry& _entry)
    {
        m_Entries[_strSoundName] = _entry;
    }

    const CSoundMixEntry& CSoundMixData::GetEntry(const Base::CString& _strSoundName) const
    {
        // A function-local static, so the returned reference stays valid for the life of the
        // program.
        static const CSoundMixEntry s_DefaultEntry;
        const auto it = m_Entries.find(_strSoundName);
        return it == m_Entries.end() ? s_DefaultEntry : it->second;
    }
}
