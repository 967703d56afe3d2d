/*
 * Holds four general volumes, one per sound type index, and the mix entries by sound name.
 * Changing a volume raises an event for subscribers. Entries can be set one by one or merged from
 * mix data, where a later entry of a name replaces the earlier one.
 */
#include "engine/sound/SoundMixer.h"

namespace Engine
{
    CSoundMixer::CSoundMixer()
    {
        // One volume for each type index from 0 to 3, all starting at 1.
        for (std::uint32_t i = 0; i < 4; ++i)
            m_GeneralVolumes.Add(1.0f);
    }

    // Ends the program for a type of 4 or more.
    float CSoundMixer::GetGeneralVolume(SoundType::Type _eType) const
    {
        return m_GeneralVolumes[static_cast<std::uint32_t>(_eType)];
    }

    // Ends the program for a type of 4 or more.
    void CSoundMixer::SetGeneralVolume(SoundType::Type _eType, float _fVolume)
    {
        float& fVolume = m_GeneralVolumes[static_cast<std::uint32_t>(_eType)];
        // An exact float compare: setting the same value raises no event.
        if (fVolume == _fVolume)
            return;
        fVolume = _fVolume;
        m_EventVolumeChanged.Raise(_eType, _fVolume);
    }

    const CSoundMixEntry& CSoundMixer::GetMixEntry(const Base::CString& _strSoundName) const
    {
        static const CSoundMixEntry s_DefaultEntry;
        const auto it = m_MixEntries.find(_strSoundName);
        return it == m_MixEntries.end() ? s_DefaultEntry : it->second;
    }

    void CSoundMixer::SetMixEntry(const Base::CString& _strSoundName, const CSoundMixEntry& _entry)
    {
        m_MixEntries[_strSoundName] = _entry;
    }

    void CSoundMixer::AddMixData(const CTypedResourceHandle<CSoundMixData>& _hMixData)
    {
        if (!_hMixData.Get())
            return;
        // A name already present is overwritten; names absent from the data keep their entries.
        for (const auto& [strName, entry] : _hMixData->GetEntries())
            m_MixEntries[strName] = entry;
    }
}
