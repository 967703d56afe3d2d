#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/StaticArray.h"
#include "base/String.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/sound/SoundMixData.h"

#include <map>

namespace Engine
{
    // The general volume of each sound type and the mix entries of the
    // sounds, by full file name. Owned by the sound player.
    class CSoundMixer
    {
    public:
        using VolumeChangedSignature = void(SoundType::Type, float);
        using VolumeChangedSubscriber = Base::CEventSubscriber<VolumeChangedSignature>;
        using EntryMap = std::map<Base::CString, CSoundMixEntry>;

        // Every general volume 1, no entry.
        CSoundMixer();
        CSoundMixer(const CSoundMixer&) = delete;
        CSoundMixer& operator=(const CSoundMixer&) = delete;

        // A type of 4 or more is reported ("Index out of bounds") and ends
        // the program.
        float GetGeneralVolume(SoundType::Type _eType) const;
        // Stores the volume and raises the volume-changed event, unless it
        // equals the stored one exactly. A type of 4 or more ends the program.
        void SetGeneralVolume(SoundType::Type _eType, float _fVolume);

        // The entry of the sound, or the shared default entry (volume 1,
        // pitch 1 to 1, at most 5 instances, FX) for a sound without one.
        const CSoundMixEntry& GetMixEntry(const Base::CString& _strSoundName) const;
        // Inserts the entry or overwrites the one of that name.
        void SetMixEntry(const Base::CString& _strSoundName, const CSoundMixEntry& _entry);
        // Copies every entry of the mix data, overwriting entries of the same
        // name and keeping the others. An invalid handle copies nothing.
        void AddMixData(const CTypedResourceHandle<CSoundMixData>& _hMixData);
        const EntryMap& GetMixEntries() const { return m_MixEntries; }

        void SubscribeVolumeChanged(VolumeChangedSubscriber* _pSubscriber) { m_EventVolumeChanged.Subscribe(_pSubscriber); }
        void UnsubscribeVolumeChanged(VolumeChangedSubscriber* _pSubscriber)
        {
            m_EventVolumeChanged.Unsubscribe(_pSubscriber);
        }

    private:
        Base::CEvent<VolumeChangedSignature> m_EventVolumeChanged;
        EntryMap m_MixEntries;
        Base::CStaticArray<float, 4> m_GeneralVolumes;
    };
}
