#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/NameTables.h"
#include "engine/resources/Resource.h"

#include <cstdint>
#include <map>

namespace Engine
{
    // How one sound plays: its volume, the range of its random pitch, its
    // priority, how many of it may play at once and its sound type.
    class CSoundMixEntry
    {
    public:
        // Volume 1, pitch 1 to 1, priority 5, at most 5 instances, FX.
        CSoundMixEntry() = default;

        float m_fVolume = 1.0f;
        float m_fMinPitchRatio = 1.0f;
        float m_fMaxPitchRatio = 1.0f;
        std::uint32_t m_uPriority = 5;
        std::uint32_t m_uMaxInstance = 5;
        SoundType::Type m_eType = SoundType::FX;
    };

    // The mix entries of a sound-mix file, by sound name (compared exactly,
    // kept in byte order).
    class CSoundMixData : public IResource
    {
        BASE_DECLARE_TYPE(CSoundMixData, IResource)
    public:
        using EntryMap = std::map<Base::CString, CSoundMixEntry>;

        CSoundMixData() = default;
        ~CSoundMixData() override = default;

        // The resource factory: no entry.
        static CSoundMixData* Create();

        // Inserts the entry, or overwrites the one of that name.
        void SetEntry(const Base::CString& _strSoundName, const CSoundMixEntry& _entry);
        // The entry of the sound; the shared default entry for a sound
        // without one.
        const CSoundMixEntry& GetEntry(const Base::CString& _strSoundName) const;
        const EntryMap& GetEntries() const { return m_Entries; }

    private:
        EntryMap m_Entries;
    };
}
