#pragma once

#include "base/Buffer.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceSaver.h"
#include "veve/levels/LevelInfo.h"

#include <cstdint>
#include <vector>

namespace Orx
{
    // The player's results on one level, under the CRC-32 of the level's full
    // file name.
    struct CLevelRecord
    {
        std::uint32_t m_uLevelKey = 0;
        CLevelInfo::CResults m_Results;
    };

    // One profile's progress as its save file holds it. Only Store and a
    // load change it; Apply hands it to the game.
    class CSaveData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CSaveData, Engine::IResource)
    public:
        static CSaveData* Create() { return new CSaveData(); }
        CSaveData() = default;
        ~CSaveData() override = default;

        // Every field back to its value at construction.
        void Reset();

        Base::CString m_strProfileName;
        // Kept from the file and written back; nothing changes them.
        std::uint32_t m_uTimeValue = 0;
        std::vector<CLevelRecord> m_LevelRecords;
        // The CRC-32 of each unlocked achievement's name.
        std::vector<std::uint32_t> m_UnlockedAchievements;
        // Microseconds of play when last stored.
        std::uint64_t m_uPlayTime = 0;
        std::uint32_t m_uSecondTimeValue = 0;
        float m_fMusicVolume = 1.0f;
        float m_fEffectsVolume = 1.0f;
        std::uint8_t m_uCasualMode = 0;
        // Filled by Store and applied by Apply, but the file has no place for
        // it: a profile read from disk has none.
        std::uint32_t m_uCogCount = 0;
        // Set by a load that met a chunk failing its CRC or shorter than its
        // data: the file holds more than was read, so the save manager keeps
        // it aside before anything is written over it, and then clears the
        // mark. A missing chunk, as in an older file, does not set it.
        bool m_bDamaged = false;
        // Set by a load that took in at least one chunk of the file, cleared
        // by one that took in none: a damaged file that gave nothing has
        // nothing to carry on.
        bool m_bAnyChunkRead = false;
    };

    // "kvshlmsave": one KVS tree whose root holds "NAME", "TIMP", "LVLS",
    // "ACHU", "OPTN" and "STAT".
    class CKvsSaveLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CKvsSaveLoader, Engine::CResourceLoader)
    public:
        // The data version of the file's header.
        static constexpr std::uint16_t s_uVersion = 3;

        CKvsSaveLoader() = default;
        ~CKvsSaveLoader() override = default;

        // What sets a whole save file's bytes apart from anything the saver
        // writes, as the end of a sentence ("its data CRC does not match"),
        // or empty when nothing does. Checks the header (form, version, its
        // CRC, the data's length and CRC) and the chunk tree: every chunk's
        // CRC, size and child count, a root with children, and a root that
        // takes up all the data. The same in every check mode: it decides
        // whether a file is kept aside before anything is written over it.
        static Base::CString CheckFile(const Base::CBuffer& _bytes);

        // Never fails: a chunk that is missing, was damaged when read, or
        // holds less than its layout needs is skipped and leaves its fields
        // as they were; a damaged or short one is reported with the file and
        // marks the data damaged.
        // Data of another class is left alone.
        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The save data of that name in the application's resource manager,
        // created when it is not listed yet.
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    // Writes the tree as the loader reads it. Data of another class writes
    // a tree of default values.
    class CKvsSaveSaver : public Engine::CResourceSaver
    {
        BASE_DECLARE_TYPE(CKvsSaveSaver, Engine::CResourceSaver)
    public:
        CKvsSaveSaver() = default;
        ~CKvsSaveSaver() override = default;

        bool Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
