#include "veve/levels/SaveManager.h"

#include "base/Assert.h"
#include "base/CRC32.h"
#include "base/FileSystem.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundPlayer.h"
#include "game/Achievement.h"
#include "game/AchievementManager.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/levels/Save.h"
#include "veve/levels/SaveData.h"
#include "support/ChildRun.h"
#include "support/FolderWatch.h"
#include "support/RefusingDisk.h"
#include "support/TempDir.h"
#include "veve/support/HaldrunFixture.h"
#include "veve/support/SaveBytes.h"
#include "veve/support/SaveLetters.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using ::Test::Chunk;
    using ::Test::ChunkId;

    std::uint32_t TextCRC(const std::string& _strText)
    {
        return Base::CCRC32(_strText.data(), static_cast<std::uint32_t>(_strText.size())).GetValue();
    }

    std::string ReadFile(const std::string& _strPath)
    {
        std::ifstream file(_strPath, std::ios::binary);
        std::ostringstream bytes;
        bytes << file.rdbuf();
        return bytes.str();
    }

    // What the save manager's check finds wrong with the bytes; empty for a
    // sound save.
    Base::CString DamageOf(const std::string& _strBytes)
    {
        return Orx::CKvsSaveLoader::CheckFile(Base::CBuffer(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size())));
    }

    // An achievement subscriber that counts the unlocked events.
    struct CUnlockCounter : public Game::CAchievement::UnlockedSubscriber
    {
        int m_iCount = 0;
        void Invoke(Game::CAchievement*) override { ++m_iCount; }
    };

    // A started farm application reading its data unchecked, the story line of two
    // levels and the endless collection of one, two achievements, and an
    // empty save folder in its temporary user folder.
    struct CSaveFixture : public ::testing::Test
    {
        ::Test::CNullSoundDevice m_SoundDevice;
        ::Test::CDataFolder m_Data{::Test::s_szInitScripts, ::Test::ProgressionFiles()};
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;
        Orx::CSaveManager* m_pSaves = nullptr;
        Orx::CLevelProgression* m_pStory = nullptr;
        Orx::CLevelProgression* m_pEndless = nullptr;
        // With the master file: the progressions are then not loaded, since
        // the folder's master file lists the CRCs of their whole files.
        bool m_bChecked = false;
        ::Test::CTempDir m_CheckDir;

        void SetUp() override
        {
            ASSERT_TRUE(m_Application.InitWith(m_bChecked ? "" : "-unsafe"));
            m_Application.PerformInitActions();
            for (int i = 0; i < 40 && !m_Application.IsStarted(); ++i)
                m_Application.Tick();
            ASSERT_TRUE(m_Application.IsStarted());
            std::filesystem::remove_all(SaveFolder());
            m_pSaves = m_Application.GetSaveManager();
            ASSERT_NE(m_pSaves, nullptr);
            m_pStory = m_Application.GetStoryLine();
            m_pEndless = m_Application.GetEndlessLevels();
            if (m_bChecked)
                return;
            m_Application.SetStoryLineFromFile(Base::CFileName("Data/Story.ahsprogression"));
            m_Application.SetEndlessLevelsFromFile(Base::CFileName("Data/Endless.ahsprogression"));
            for (int i = 0; i < 20 && (m_pStory->GetLevelInfoCount() == 0 || m_pEndless->GetLevelInfoCount() == 0); ++i)
                m_Application.Tick();
            ASSERT_EQ(m_pStory->GetLevelInfoCount(), 2u);
            ASSERT_EQ(m_pEndless->GetLevelInfoCount(), 1u);
            Game::CAchievementManager* pAchievements = m_Application.GetAchievementManager();
            pAchievements->CreateAchievement("Farmer", "", "", Base::CFileName());
            pAchievements->CreateAchievement("Rancher", "", "", Base::CFileName());
        }
        void TearDown() override
        {
            m_Application.Stop();
            std::filesystem::remove_all(SaveFolder());
        }

        std::string SaveFolder() const
        {
            std::string strFolder = Orx::CSaveManager::GetSaveFolder();
            std::replace(strFolder.begin(), strFolder.end(), '\\', '/');
            return strFolder;
        }
        std::string SavePath(const std::string& _strFile) const { return SaveFolder() + _strFile; }
        int FileCount() const
        {
            if (!std::filesystem::is_directory(SaveFolder()))
                return 0;
            return static_cast<int>(std::distance(std::filesystem::directory_iterator(SaveFolder()),
                                                  std::filesystem::directory_iterator()));
        }
        Game::CAchievement* Achievement(std::uint32_t _uIndex)
        {
            return m_Application.GetAchievementManager()->GetAchievementByIndex(_uIndex);
        }
        Engine::CSoundMixer& Mixer() { return *m_Application.GetSoundPlayer()->GetSoundMixer(); }
        // The letter of the version the file holds whole (Test::LetterOf);
        // '?' for anything else. Read from a copy, so that the data comes
        // from the disk.
        char LoadedLetter(const std::string& _strPath)
        {
            const std::string strCopy = m_CheckDir.File("copy.kvshlmsave");
            ::Test::WriteWholeFile(strCopy, ReadFile(_strPath));
            Engine::CTypedResourceHandle<Orx::CSaveData> hData =
                m_Application.GetResourceManager()->TryLoadResource(Base::CFileName(strCopy));
            return hData.IsValidHandle() ? ::Test::LetterOf(*hData) : '?';
        }
        // A new profile "Ann" whose data holds a record, won that often, of
        // the level file; null when it could not be made.
        Orx::CSave* NewSaveWithRecord(const char* _szLevel, std::uint16_t _uWonCount)
        {
            Orx::CSave* pSave = m_pSaves->CreateNewSave("Ann");
            if (!pSave)
                return nullptr;
            Orx::CLevelRecord record;
            record.m_uLevelKey = TextCRC(_szLevel);
            record.m_Results.m_uWonCount = _uWonCount;
            pSave->GetData()->m_LevelRecords.push_back(record);
            return pSave;
        }
    };

    TEST_F(CSaveFixture, ANewProfileWritesItsFileAtOnceInTheSaveFolder)
    {
        EXPECT_EQ(Orx::CSaveManager::EncodeProfileName("Bob"), "ijxwe");
        Orx::CSave* pBob = m_pSaves->CreateNewSave("Bob");
        ASSERT_NE(pBob, nullptr);
        EXPECT_EQ(pBob->GetName(), "Bob");
        EXPECT_EQ(pBob->GetFileName().GetFileName(), "ijxwe.kvshlmsave");
        EXPECT_EQ(m_pSaves->GetCurrentProfile(), pBob);
        EXPECT_EQ(m_pSaves->GetProfileCount(), 1u);
        EXPECT_FALSE(m_pStory->GetLevelInfo(0)->IsLocked());

        const std::string strTree =
            ::Test::SaveTree("Bob", 0, {}, {}, ::Test::OptionsData(1.0f, 1.0f, 0), ::Test::Zeros(56));
        EXPECT_EQ(ReadFile(SavePath("ijxwe.kvshlmsave")), ::Test::MakeHeaderFile('B', "kvs", "hlmsave", 3, strTree));

        // Every bit of the name counts, and letter case gives other names.
        EXPECT_NE(Orx::CSaveManager::EncodeProfileName("Boa"), Orx::CSaveManager::EncodeProfileName("Bob"));
        EXPECT_EQ(Orx::CSaveManager::EncodeProfileName("").size(), 0u);
        EXPECT_EQ(Orx::CSaveManager::EncodeProfileName(std::string(7, 'x')).size(), 12u);
    }

    TEST_F(CSaveFixture, CreateNewSaveRefusesWithoutWritingAnything)
    {
        ASSERT_NE(m_pSaves->CreateNewSave("Bob"), nullptr);
        // A file of a name not listed: the profile "Bill" once existed.
        ::Test::WriteWholeFile(SavePath(Orx::CSaveManager::EncodeProfileName("Bill") + ".kvshlmsave"), "old");
        struct CCase
        {
            std::string m_strName;
            std::string m_strReport;
        };
        const CCase aCases[] = {
            {"Bob", "a profile of that name exists already"},
            {"Bill", "the file " + SavePath(Orx::CSaveManager::EncodeProfileName("Bill") + ".kvshlmsave") + " exists already"},
            {std::string(153, 'n'), "256 bytes long, more than 255"},
            {"", "Cannot create a profile without a name"},
        };
        for (const CCase& test : aCases)
        {
            ::Test::CLogCapture log;
            EXPECT_EQ(m_pSaves->CreateNewSave(test.m_strName), nullptr) << test.m_strName;
            EXPECT_TRUE(log.HasContaining(test.m_strReport)) << test.m_strName;
            EXPECT_EQ(m_pSaves->GetProfileCount(), 1u);
            EXPECT_EQ(FileCount(), 2);
        }
        EXPECT_EQ(ReadFile(SavePath(Orx::CSaveManager::EncodeProfileName("Bill") + ".kvshlmsave")), "old");
        // 152 bytes still fit: 244 characters and the extension.
        EXPECT_NE(m_pSaves->CreateNewSave(std::string(152, 'n')), nullptr);
    }

    TEST_F(CSaveFixture, StoreWritesTheGamesStateAndApplyRestoresIt)
    {
        Orx::CSave* pAnn = m_pSaves->CreateNewSave("Ann");
        ASSERT_NE(pAnn, nullptr);
        Orx::CLevelInfo* pOne = m_pStory->GetLevelInfo(0);
        Orx::CLevelInfo::CResults results;
        results.m_uBestScore = 1234;
        results.m_uPlayCount = 3;
        results.m_uWonCount = 2;
        results.m_uGoldCount = 1;
        results.m_uLostCount = 1;
        results.m_auReserved[0] = 5;
        results.m_auReserved[1] = 6;
        results.m_uBestCycleCount = 7;
        pOne->SetResults(results);
        m_Application.GetPlayer()->SetCogCount(40);
        m_Application.GetPlayer()->SetCasualMode(false);
        Mixer().SetGeneralVolume(Engine::SoundType::Music, 0.25f);
        Mixer().SetGeneralVolume(Engine::SoundType::FX, 0.5f);
        Achievement(0)->UnlockSilently();
        Achievement(1)->UnlockSilently();
        m_pSaves->SaveCurrentSave();
        m_pSaves->SaveCurrentSave();

        // One record (the only unlocked level) under its file name's CRC, both
        // achievements once, the volumes and the play time.
        const std::string strRecord = Chunk(TextCRC("Data\\One.ahslevel"), ::Test::RecordData(1234, 3, 2, 1, 1, 5, 6, 7));
        const std::string strTree = ::Test::SaveTree("Ann", 0, {strRecord}, {TextCRC("Farmer"), TextCRC("Rancher")},
                                                     ::Test::OptionsData(0.5f, 0.25f, 0),
                                                     ::Test::StatsData(0, 0, m_Application.GetTotalTime()));
        const std::string strFile = Orx::CSaveManager::EncodeProfileName("Ann") + ".kvshlmsave";
        EXPECT_EQ(ReadFile(SavePath(strFile)), ::Test::MakeHeaderFile('B', "kvs", "hlmsave", 3, strTree));

        // The game changes; a profile opened from the file puts it back.
        m_Application.GetPlayer()->SetCogCount(99);
        m_Application.GetPlayer()->SetCasualMode(true);
        Mixer().SetGeneralVolume(Engine::SoundType::Music, 1.0f);
        pOne->SetResults(Orx::CLevelInfo::CResults());
        m_pEndless->GetLevelInfo(0)->Unlock();
        m_pEndless->GetLevelInfo(0)->IncrementWonCount();
        Achievement(0)->Lock();
        Achievement(1)->Lock();
        CUnlockCounter unlocks;
        Achievement(0)->RegisterToEventUnlocked(&unlocks);

        // A copy of the file, so that its data comes from the disk.
        ::Test::WriteWholeFile(SavePath("copy.kvshlmsave"), ReadFile(SavePath(strFile)));
        std::unique_ptr<Orx::CSave> pOpened(m_pSaves->OpenProfile(Base::CFileName(SavePath("copy.kvshlmsave"))));
        ASSERT_NE(pOpened, nullptr);
        EXPECT_EQ(pOpened->GetName(), "Ann");
        pOpened->Apply();
        // The cogs are no part of the file.
        EXPECT_EQ(m_Application.GetPlayer()->GetCogCount(), 0u);
        EXPECT_FALSE(m_Application.GetPlayer()->IsInCasualMode());
        EXPECT_EQ(Mixer().GetGeneralVolume(Engine::SoundType::Music), 0.25f);
        EXPECT_EQ(Mixer().GetGeneralVolume(Engine::SoundType::FX), 0.5f);
        EXPECT_EQ(std::memcmp(&pOne->GetResults(), &results, sizeof(results)), 0);
        EXPECT_FALSE(pOne->IsLocked());
        // Levels without record: reset and locked.
        for (Orx::CLevelInfo* pInfo : {m_pStory->GetLevelInfo(1), m_pEndless->GetLevelInfo(0)})
        {
            EXPECT_TRUE(pInfo->IsLocked());
            EXPECT_EQ(pInfo->GetPlayCount(), 0u);
            EXPECT_EQ(pInfo->GetWonCount(), 0u);
            EXPECT_EQ(pInfo->GetBestScore(), 4294967295u);
            EXPECT_EQ(pInfo->GetBestCycleCount(), 0u);
        }
        EXPECT_FALSE(Achievement(0)->IsLocked());
        EXPECT_FALSE(Achievement(1)->IsLocked());
        EXPECT_EQ(unlocks.m_iCount, 0);
        EXPECT_FALSE(m_pStory->IsOver());
        Achievement(0)->UnregisterFromEventUnlocked(&unlocks);
        // The play time is kept only when greater.
        EXPECT_GE(m_Application.GetTotalTime(), pOpened->GetData()->m_uPlayTime);
    }

    TEST_F(CSaveFixture, ARecordOfNoLevelRestoresNothingAndTheNextStoreDropsIt)
    {
        Orx::CSave* pAnn = NewSaveWithRecord("Data\\Gone.ahslevel", 9);
        ASSERT_NE(pAnn, nullptr);
        // Achievements the file does not list are locked.
        Achievement(1)->UnlockSilently();
        pAnn->Apply();
        EXPECT_TRUE(Achievement(1)->IsLocked());
        for (Orx::CLevelProgression* pProgression : {m_pStory, m_pEndless})
            for (std::uint32_t i = 0; i < pProgression->GetLevelInfoCount(); ++i)
                EXPECT_EQ(pProgression->GetLevelInfo(i)->GetWonCount(), 0u);
        EXPECT_EQ(pAnn->GetData()->m_LevelRecords.size(), 1u);
        pAnn->Store();
        EXPECT_TRUE(pAnn->GetData()->m_LevelRecords.empty());
    }

    TEST_F(CSaveFixture, TheStoryIsOverOnceItsLastLevelIsUnlockedAndWon)
    {
        Orx::CSave* pAnn = NewSaveWithRecord("Data\\Two.ahslevel", 1);
        ASSERT_NE(pAnn, nullptr);
        pAnn->Apply();
        EXPECT_TRUE(m_pStory->IsOver());
        EXPECT_EQ(m_pStory->GetCurrentLevelInfo(), m_pStory->GetLevelInfo(1));
    }

    TEST_F(CSaveFixture, TheDeveloperProfileUnlocksAndWinsEveryLevelAndIsSaved)
    {
        Orx::CSave* pDeveloper = m_pSaves->CreateNewSave("PonderAsk");
        ASSERT_NE(pDeveloper, nullptr);
        EXPECT_EQ(m_pSaves->GetCurrentProfile(), pDeveloper);
        for (Orx::CLevelProgression* pProgression : {m_pStory, m_pEndless})
        {
            for (std::uint32_t i = 0; i < pProgression->GetLevelInfoCount(); ++i)
            {
                const Orx::CLevelInfo* pInfo = pProgression->GetLevelInfo(i);
                EXPECT_FALSE(pInfo->IsLocked());
                EXPECT_EQ(pInfo->GetWonCount(), 1u);
                EXPECT_EQ(pInfo->GetPlayCount(), 1u);
            }
        }
        // The file holds the three records.
        const std::string strFile = SavePath(pDeveloper->GetFileName().GetFileName());
        ::Test::WriteWholeFile(SavePath("copy.kvshlmsave"), ReadFile(strFile));
        std::unique_ptr<Orx::CSave> pOpened(m_pSaves->OpenProfile(Base::CFileName(SavePath("copy.kvshlmsave"))));
        ASSERT_NE(pOpened, nullptr);
        ASSERT_EQ(pOpened->GetData()->m_LevelRecords.size(), 3u);
        for (const Orx::CLevelRecord& record : pOpened->GetData()->m_LevelRecords)
        {
            EXPECT_EQ(record.m_Results.m_uWonCount, 1u);
            EXPECT_EQ(record.m_Results.m_uPlayCount, 1u);
        }
    }

    TEST_F(CSaveFixture, DamagedSavesAreSetAsideAndListingGoesOn)
    {
        ASSERT_NE(m_pSaves->CreateNewSave("Ann"), nullptr);
        ::Test::WriteWholeFile(SavePath("broken.kvshlmsave"), "not a save");
        ::Test::WriteWholeFile(SavePath("broken.damaged"), "set aside before");
        ::Test::WriteWholeFile(SavePath("cut.kvshlmsave"),
                               ReadFile(SavePath(Orx::CSaveManager::EncodeProfileName("Ann") + ".kvshlmsave")).substr(0, 70));

        Orx::CSaveManager listing;
        ::Test::CLogCapture log;
        listing.ParseDirForSaves();
        ASSERT_EQ(listing.GetProfileCount(), 1u);
        EXPECT_EQ(listing.GetSave(0)->GetName(), "Ann");
        // The reports name the files as they lie on disk.
        EXPECT_TRUE(log.HasContaining(SavePath("broken.kvshlmsave") + " : Invalid file signature"));
        EXPECT_TRUE(log.HasContaining("The save file " + SavePath("broken.kvshlmsave") +
                                      " could not be loaded; a copy was kept as " + SavePath("broken1.damaged")));
        EXPECT_TRUE(log.HasContaining("The save file " + SavePath("cut.kvshlmsave") + " is damaged: its header announces"));
        EXPECT_EQ(ReadFile(SavePath("broken.damaged")), "set aside before");
        EXPECT_EQ(ReadFile(SavePath("broken1.damaged")), "not a save");
        const std::string strCut = ReadFile(SavePath("cut.kvshlmsave"));
        EXPECT_EQ(ReadFile(SavePath("cut.damaged")), strCut);
        // A new profile of the damaged name is free to write its own file.
        EXPECT_FALSE(m_Application.GetResourceManager()->GetResource(Base::CFileName(SavePath("cut.kvshlmsave")).GetFullFileName()).IsValidHandle());
        // Listed again before the notices are closed: each keeps its one
        // copy and its one notice.
        listing.ParseDirForSaves();
        const std::vector<Orx::CSaveManager::SDamagedSave> damaged = listing.TakeDamagedSaves();
        EXPECT_EQ(damaged.size(), 2u);
        EXPECT_EQ(FileCount(), 6);
        // The damaged files go once their notices are closed; their copies
        // stay.
        EXPECT_EQ(ReadFile(SavePath("broken.kvshlmsave")), "not a save");
        for (const Orx::CSaveManager::SDamagedSave& save : damaged)
            EXPECT_TRUE(listing.SettleToldSave(save));
        EXPECT_EQ(FileCount(), 4);
        EXPECT_FALSE(std::filesystem::exists(SavePath("broken.kvshlmsave")));
        EXPECT_FALSE(std::filesystem::exists(SavePath("cut.kvshlmsave")));
        EXPECT_EQ(ReadFile(SavePath("broken1.damaged")), "not a save");
        EXPECT_EQ(ReadFile(SavePath("cut.damaged")), strCut);
    }

    // Save files of profiles whose chunks are damaged, cut short or simply
    // missing (an older file), as both data-check modes meet them: a damaged
    // or short chunk keeps the file aside, renamed with data checks and
    // copied without them, where the profile goes on with the rest.
    void CheckDamagedChunksSetTheSaveAside(CSaveFixture& _fixture)
    {
        Orx::CSaveManager& saves = *_fixture.m_pSaves;
        const bool bCarriedOn = !_fixture.m_bChecked;
        const std::string strOptions = ::Test::OptionsData(0.5f, 0.25f, 1);
        const std::string strStats = ::Test::StatsData(70, 9, 1000);
        const auto file = [](const std::string& _strName, const std::vector<std::string>& _children) {
            std::vector<std::string> children{Chunk(ChunkId("NAME"), _strName + '\0')};
            children.insert(children.end(), _children.begin(), _children.end());
            return ::Test::MakeHeaderFile('B', "kvs", "hlmsave", 3, Chunk(ChunkId("Root"), "", children));
        };
        std::string strDamaged = Chunk(ChunkId("OPTN"), strOptions);
        strDamaged[strDamaged.size() - 1] ^= 0x40;
        struct CCase
        {
            const char* m_szProfile;
            std::string m_strBytes;
            bool m_bSetAside;
        };
        const CCase cases[] = {
            {"Ann", file("Ann", {strDamaged, Chunk(ChunkId("STAT"), strStats)}), true},
            {"Bob", file("Bob", {Chunk(ChunkId("OPTN"), ::Test::Zeros(8)), Chunk(ChunkId("STAT"), strStats)}), true},
            {"Cid", file("Cid", {Chunk(ChunkId("LVLS"), "", {Chunk(5, ::Test::Zeros(39))})}), true},
            {"Dee", file("Dee", {Chunk(ChunkId("TIMP"), ::Test::U32(60))}), false},
        };
        std::filesystem::create_directories(_fixture.SaveFolder());
        for (const CCase& test : cases)
            ::Test::WriteWholeFile(_fixture.SavePath(Orx::CSaveManager::EncodeProfileName(test.m_szProfile) + ".kvshlmsave"),
                                   test.m_strBytes);
        // A file whose name codes no profile name is named by its file name.
        ::Test::WriteWholeFile(_fixture.SavePath("Not-Coded.kvshlmsave"), file("Eve", {strDamaged}));

        saves.ParseDirForSaves();
        std::vector<std::string> listed;
        for (std::uint32_t i = 0; i < saves.GetProfileCount(); ++i)
            listed.push_back(saves.GetSave(i)->GetName());
        std::sort(listed.begin(), listed.end());
        const std::vector<std::string> expectedListed =
            bCarriedOn ? std::vector<std::string>{"Ann", "Bob", "Cid", "Dee", "Eve"} : std::vector<std::string>{"Dee"};
        EXPECT_EQ(listed, expectedListed);
        std::vector<Orx::CSaveManager::SDamagedSave> damaged = saves.TakeDamagedSaves();
        EXPECT_TRUE(saves.TakeDamagedSaves().empty()) << "told once";
        std::vector<std::string> names;
        for (const Orx::CSaveManager::SDamagedSave& save : damaged)
        {
            names.push_back(save.m_strProfileName);
            EXPECT_EQ(save.m_bCarriedOn, bCarriedOn);
        }
        std::sort(names.begin(), names.end());
        EXPECT_EQ(names, (std::vector<std::string>{"Ann", "Bob", "Cid", "Not-Coded"}));
        for (const CCase& test : cases)
        {
            const std::string strCoded = Orx::CSaveManager::EncodeProfileName(test.m_szProfile);
            EXPECT_EQ(Orx::CSaveManager::DecodeProfileName(strCoded), test.m_szProfile);
            // Left as found until the notice is closed.
            EXPECT_EQ(ReadFile(_fixture.SavePath(strCoded + ".kvshlmsave")), test.m_strBytes) << test.m_szProfile;
            if (!test.m_bSetAside)
                continue;
            // Kept byte for byte, under the name the list gives.
            EXPECT_EQ(ReadFile(_fixture.SavePath(strCoded + ".damaged")), test.m_strBytes) << test.m_szProfile;
            const auto it = std::find_if(damaged.begin(), damaged.end(), [&](const Orx::CSaveManager::SDamagedSave& _save) {
                return _save.m_strProfileName == test.m_szProfile;
            });
            ASSERT_NE(it, damaged.end());
            EXPECT_EQ(it->m_KeptFile.GetFullFileName(),
                      Base::CFileName(_fixture.SavePath(strCoded + ".damaged")).GetFullFileName());
        }
        for (const char* szText : {"", "ABC", "a", "zz-"})
            EXPECT_EQ(Orx::CSaveManager::DecodeProfileName(szText), "") << szText;
        const std::string strAnnKept = _fixture.SavePath(Orx::CSaveManager::EncodeProfileName("Ann") + ".damaged");
        if (bCarriedOn)
        {
            // Ann goes on without the damaged options, with her statistics.
            const auto it = std::find_if(damaged.begin(), damaged.end(),
                                         [](const Orx::CSaveManager::SDamagedSave& _save) { return _save.m_strProfileName == "Ann"; });
            ASSERT_NE(it, damaged.end());
            for (std::uint32_t i = 0; i < saves.GetProfileCount(); ++i)
            {
                Orx::CSave* pSave = static_cast<Orx::CSave*>(saves.GetSave(i));
                if (pSave->GetName() != "Ann")
                    continue;
                EXPECT_EQ(pSave->GetData()->m_fMusicVolume, 1.0f);
                EXPECT_EQ(pSave->GetData()->m_uPlayTime, 1000u);
            }
            EXPECT_EQ(saves.CreateNewSave("Ann"), nullptr);
            EXPECT_EQ(ReadFile(strAnnKept), cases[0].m_strBytes);
            return;
        }
        // A new profile of a set-aside name starts afresh; it takes the
        // damaged file's place once the notice is closed, and the damaged
        // files no profile goes on with go then.
        Orx::CSave* pAnn = saves.CreateNewSave("Ann");
        ASSERT_NE(pAnn, nullptr);
        EXPECT_EQ(pAnn->GetData()->m_fMusicVolume, 1.0f);
        EXPECT_EQ(pAnn->GetData()->m_uPlayTime, 0u);
        EXPECT_FALSE(pAnn->GetData()->m_bDamaged);
        const std::string strAnnFile = _fixture.SavePath(Orx::CSaveManager::EncodeProfileName("Ann") + ".kvshlmsave");
        EXPECT_EQ(ReadFile(strAnnFile), cases[0].m_strBytes);
        for (const Orx::CSaveManager::SDamagedSave& save : damaged)
            EXPECT_TRUE(saves.SettleToldSave(save));
        EXPECT_EQ(DamageOf(ReadFile(strAnnFile)), "");
        EXPECT_EQ(ReadFile(strAnnKept), cases[0].m_strBytes);
        for (const char* szGone : {"Bob", "Cid"})
            EXPECT_FALSE(std::filesystem::exists(
                _fixture.SavePath(Orx::CSaveManager::EncodeProfileName(szGone) + ".kvshlmsave")))
                << szGone;
        EXPECT_FALSE(std::filesystem::exists(_fixture.SavePath("Not-Coded.kvshlmsave")));
        EXPECT_EQ(ReadFile(_fixture.SavePath("Not-Coded.damaged")), file("Eve", {strDamaged}));
    }

    TEST_F(CSaveFixture, ADamagedOrShortChunkSetsTheSaveAsideAMissingOneDoesNot)
    {
        ::Test::CLogCapture log;
        Base::SetEarlierReportsKept(true);
        CheckDamagedChunksSetTheSaveAside(*this);
        const std::string strBlock = Base::FormatErrorBlock("m", {}, {}, "d");
        Base::SetEarlierReportsKept(false);
        // The reports name the files as they lie on disk, and an error block
        // after them names the save.
        const std::string strAnn = SavePath(Orx::CSaveManager::EncodeProfileName("Ann"));
        EXPECT_TRUE(log.HasContaining(strAnn + ".kvshlmsave: chunk 'OPTN' is damaged and was skipped"));
        EXPECT_NE(strBlock.find("while loading " + strAnn + ".kvshlmsave: chunk 'OPTN' is damaged and was skipped\n"),
                  std::string::npos)
            << strBlock;
        EXPECT_TRUE(log.HasContaining("The save file " + strAnn +
                                      ".kvshlmsave is damaged: chunk 'OPTN' fails its CRC or size check"));
        EXPECT_TRUE(log.HasContaining("The save file " + strAnn + ".kvshlmsave is damaged; a copy was kept as " +
                                      strAnn + ".damaged, and what could be read of it is used"));
    }

    TEST_F(CSaveFixture, AFailedWriteIsReportedGivesTheNullCrcAndPlayGoesOn)
    {
        Orx::CSave* pAnn = m_pSaves->CreateNewSave("Ann");
        ASSERT_NE(pAnn, nullptr);
        const std::string strPath = SavePath(pAnn->GetFileName().GetFileName());
        std::filesystem::remove(strPath);
        std::filesystem::create_directory(strPath);
        ::Test::CLogCapture log;
        EXPECT_TRUE(pAnn->Save().IsNull());
        EXPECT_TRUE(log.HasContaining("Cannot open file " + strPath + " for creation: Is a directory"));
        m_Application.Tick();
        EXPECT_FALSE(Engine::CApplication::IsQuitRequested());
        std::filesystem::remove(strPath);
        EXPECT_FALSE(pAnn->Save().IsNull());
    }

    TEST_F(CSaveFixture, AQuitSavesTheCurrentProfileOnce)
    {
        Orx::CSave* pAnn = m_pSaves->CreateNewSave("Ann");
        ASSERT_NE(pAnn, nullptr);
        const std::string strPath = SavePath(pAnn->GetFileName().GetFileName());
        Mixer().SetGeneralVolume(Engine::SoundType::Music, 0.75f);
        Orx::ExitGame();
        m_Application.Tick();
        EXPECT_EQ(ReadFile(strPath).substr(ReadFile(strPath).size() - 56 - 16 - 24 + 4, 4), ::Test::F32(0.75f));
        std::filesystem::remove(strPath);
        m_Application.Tick();
        EXPECT_FALSE(std::filesystem::exists(strPath));
    }

    bool IsTemporaryName(const std::string& _strName)
    {
        return _strName.size() > 4 && _strName.compare(_strName.size() - 4, 4, ".tmp") == 0;
    }

    // The names of the temporary files in the folder.
    std::vector<std::string> TemporaryFiles(const std::string& _strFolder)
    {
        std::vector<std::string> names;
        for (const auto& entry : std::filesystem::directory_iterator(_strFolder))
        {
            const std::string strName = entry.path().filename().string();
            if (IsTemporaryName(strName))
                names.push_back(strName);
        }
        return names;
    }

    // A child process saves the profile in a loop, two versions in turn, and
    // is killed at a random moment or while it writes, a hundred times. The file is always one
    // version whole; the temporary files the kills leave go at the next
    // write of the file and at the next listing of the profiles.
    TEST_F(CSaveFixture, KilledSavesLeaveTheOldOrTheNewFileAndNoTemporaryFileAfterTheNextListing)
    {
        Orx::CSave* pAnn = m_pSaves->CreateNewSave("Ann");
        ASSERT_NE(pAnn, nullptr);
        ::Test::FillWithLetter(*pAnn->GetData(), 'A');
        ASSERT_FALSE(pAnn->Save().IsNull());
        const std::string strPath = SavePath(pAnn->GetFileName().GetFileName());
        const auto loadedLetter = [&]() { return LoadedLetter(strPath); };
        ASSERT_EQ(loadedLetter(), 'A');

        const auto start = std::chrono::steady_clock::now();
        ASSERT_FALSE(pAnn->Save().IsNull());
        const long long iSaveMicroseconds =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start).count();

        std::mt19937 random(20261213);
        // Up to three saves of the loop: the kill lands anywhere in one.
        std::uniform_int_distribution<long long> delay(0, 3 * iSaveMicroseconds + 1000);
        ::Test::CFolderWatch watch(SaveFolder(), IN_CREATE);
        ASSERT_TRUE(watch.IsWatching());
        int iKillsLeavingATemporary = 0;
        for (int i = 0; i < 100; ++i)
        {
            // The delay counts from the child's first write, not from the
            // fork: on a loaded machine the child may wait to be scheduled.
            watch.TakeEvents();
            int aiStarted[2];
            ASSERT_EQ(::pipe(aiStarted), 0);
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0)
            {
                ::close(aiStarted[0]);
                const char cStarted = 1;
                if (::write(aiStarted[1], &cStarted, 1) != 1)
                    ::_exit(1);
                for (char cLetter = 'B';; cLetter = cLetter == 'B' ? 'C' : 'B')
                {
                    ::Test::FillWithLetter(*pAnn->GetData(), cLetter);
                    pAnn->Save();
                }
            }
            ::close(aiStarted[1]);
            char cStarted = 0;
            const ssize_t iRead = ::read(aiStarted[0], &cStarted, 1);
            ::close(aiStarted[0]);
            ASSERT_EQ(iRead, 1) << "round " << i;
            if (i % 2 == 0)
                std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            else
            {
                // Every other kill waits for a write to be under way (the
                // child has created its temporary file), which a timed kill
                // on a loaded machine may never meet.
                watch.WaitForEvent(std::chrono::seconds(2), IsTemporaryName);
            }
            ::kill(pid, SIGKILL);
            int iStatus = 0;
            ASSERT_EQ(::waitpid(pid, &iStatus, 0), pid);
            ASSERT_TRUE(WIFSIGNALED(iStatus)) << "round " << i;
            const char cLoaded = loadedLetter();
            ASSERT_TRUE(cLoaded == 'A' || cLoaded == 'B' || cLoaded == 'C') << "round " << i << ": " << cLoaded;
            const std::size_t uTemporaries = TemporaryFiles(SaveFolder()).size();
            // Each write clears what the kills before it left.
            EXPECT_LE(uTemporaries, 1u) << "round " << i;
            iKillsLeavingATemporary += uTemporaries > 0 ? 1 : 0;
        }
        EXPECT_GT(iKillsLeavingATemporary, 0) << "no kill landed inside a write";

        // The next start lists the profiles.
        Orx::CSaveManager listing;
        listing.ParseDirForSaves();
        ASSERT_EQ(listing.GetProfileCount(), 1u);
        EXPECT_EQ(listing.GetSave(0)->GetFileName().GetFullFileName(), pAnn->GetFileName().GetFullFileName());
        EXPECT_TRUE(TemporaryFiles(SaveFolder()).empty());
        EXPECT_TRUE(listing.TakeDamagedSaves().empty());
    }

    // The parts of a save a damaged variant still holds whole, each a bit:
    // the six chunks in the order written, with each of the three level
    // records on its own.
    constexpr unsigned s_uName = 1;
    constexpr unsigned s_uTime = 2;
    constexpr unsigned s_uRecord0 = 4;
    constexpr unsigned s_uRecords = 4 | 8 | 16;
    constexpr unsigned s_uAchievements = 32;
    constexpr unsigned s_uOptions = 64;
    constexpr unsigned s_uStats = 128;
    constexpr unsigned s_uAll = 255;

    // A record of each level of the fixture's progressions, in the order a
    // Store writes them.
    std::vector<std::string> ProgressRecords()
    {
        return {Chunk(TextCRC("Data\\One.ahslevel"), ::Test::RecordData(4321, 7, 5, 3, 2, 0, 0, 0)),
                Chunk(TextCRC("Data\\Two.ahslevel"), ::Test::RecordData(5000, 2, 1, 0, 1, 0, 0, 9)),
                Chunk(TextCRC("Data\\Endless.ahslevel"), ::Test::RecordData(900, 1, 1, 1, 0, 0, 0, 3))};
    }
    const std::vector<std::uint32_t> s_ProgressAchievements = {TextCRC("Farmer"), TextCRC("Rancher")};
    const std::string s_strProgressOptions = ::Test::OptionsData(0.5f, 0.25f, 1);

    // A save holding real progress, as the saver writes it: a record of
    // every level, both achievements, the options and the statistics.
    std::string ProgressTree(const std::string& _strName)
    {
        return ::Test::SaveTree(_strName, 60, ProgressRecords(), s_ProgressAchievements, s_strProgressOptions,
                                ::Test::StatsData(70, 9, 1000));
    }
    std::string ProgressFile(const std::string& _strName)
    {
        return ::Test::MakeHeaderFile('B', "kvs", "hlmsave", 3, ProgressTree(_strName));
    }
    // A save of the name and the first level's record whose options fail
    // their check: without data checks, its profile goes on with the rest.
    std::string SaveWithDamagedOptions(const std::string& _strName)
    {
        std::string strOptions = Chunk(ChunkId("OPTN"), s_strProgressOptions);
        strOptions.back() ^= 0x21;
        return ::Test::MakeHeaderFile('B', "kvs", "hlmsave", 3,
                                      Chunk(ChunkId("Root"), "",
                                            {Chunk(ChunkId("NAME"), _strName + '\0'),
                                             Chunk(ChunkId("LVLS"), "", {ProgressRecords()[0]}), strOptions}));
    }

    // A damaged variant of a save file and the parts of it that arrived
    // whole: what a start without data checks carries on.
    struct CSaveVariant
    {
        std::string m_strWhat;
        std::string m_strBytes;
        unsigned m_uWhole;
    };

    std::uint32_t U32At(const std::string& _strBytes, std::size_t _uAt)
    {
        std::uint32_t uValue = 0;
        std::memcpy(&uValue, _strBytes.data() + _uAt, 4);
        return uValue;
    }
    std::size_t ChunkEnd(const std::string& _strFile, std::size_t _uStart)
    {
        return _uStart + 16 + U32At(_strFile, _uStart + 4);
    }

    // Where the chunk at _uStart of a well-formed file and the chunks in it
    // are worth cutting: at each boundary, inside each header, just after it
    // and in the middle of what follows.
    void CollectCuts(const std::string& _strFile, std::size_t _uStart, std::vector<std::size_t>& _cuts)
    {
        const std::size_t uContent = _uStart + 16;
        const std::size_t uEnd = ChunkEnd(_strFile, _uStart);
        _cuts.insert(_cuts.end(), {_uStart, _uStart + 8, uContent, (uContent + uEnd) / 2, uEnd});
        std::size_t uChild = uContent;
        for (std::uint32_t i = 0; i < U32At(_strFile, _uStart + 8); ++i)
        {
            CollectCuts(_strFile, uChild, _cuts);
            uChild = ChunkEnd(_strFile, uChild);
        }
    }

    // The header is 59 bytes: its data length at 47, data CRC at 51 and own
    // CRC at 55; the root chunk's 16-byte header follows, its size at 63
    // and its child count at 67.
    std::vector<CSaveVariant> DamagedVariants(const std::string& _strName)
    {
        const std::string strFile = ProgressFile(_strName);
        const auto changed = [&](std::size_t _uOffset, int _iDelta) {
            std::string strBytes = strFile;
            strBytes[_uOffset] = static_cast<char>(strBytes[_uOffset] + _iDelta);
            return strBytes;
        };
        std::string strRootSize = strFile;
        strRootSize.replace(63, 4, ::Test::Zeros(4));
        std::string strRootHeader = strFile;
        strRootHeader.replace(59, 16, ::Test::Zeros(16));
        // A byte of the first record's won count; the header's CRCs are
        // those of the changed data, so only the chunk's own CRC tells.
        std::string strTree = ProgressTree(_strName);
        const std::size_t uRecord = strTree.find(::Test::RecordData(4321, 7, 5, 3, 2, 0, 0, 0));
        strTree[uRecord + 6] ^= 0x10;
        std::vector<CSaveVariant> variants = {
            {"root size zeroed", strRootSize, 0},
            {"root header zeroed", strRootHeader, 0},
            {"data CRC changed", changed(51, 1), s_uAll},
            {"header CRC changed", changed(55, 1), s_uAll},
            {"data length one less", changed(47, -1), s_uAll},
            {"data length one more", changed(47, 1), s_uAll},
            {"data length 1024 more", changed(48, 4), s_uAll},
            {"root size one less", changed(63, -1), s_uAll},
            {"root size one more", changed(63, 1), s_uAll},
            {"1 byte appended", strFile + "x", s_uAll},
            {"100 bytes appended", strFile + std::string(100, 'x'), s_uAll},
            {"root child count one more", changed(67, 1), s_uAll},
            {"a level record's byte changed", ::Test::MakeHeaderFile('B', "kvs", "hlmsave", 3, strTree),
             s_uAll & ~s_uRecord0},
        };
        // Cut inside the file's header, and at every boundary of the tree
        // and inside each chunk: a chunk counts when it arrived whole, a
        // parent only when all its children did.
        std::vector<std::size_t> cuts = {0, 30};
        CollectCuts(strFile, 59, cuts);
        cuts.push_back(strFile.size() - 1);
        std::sort(cuts.begin(), cuts.end());
        cuts.erase(std::unique(cuts.begin(), cuts.end()), cuts.end());
        cuts.erase(std::find(cuts.begin(), cuts.end(), strFile.size()), cuts.end());
        for (const std::size_t uCut : cuts)
        {
            unsigned uWhole = 0;
            std::size_t uChunk = 75;
            for (const unsigned uParts : {s_uName, s_uTime, s_uRecords, s_uAchievements, s_uOptions, s_uStats})
            {
                uWhole |= ChunkEnd(strFile, uChunk) <= uCut ? uParts : 0;
                uChunk = ChunkEnd(strFile, uChunk);
            }
            variants.push_back({"cut at " + std::to_string(uCut), strFile.substr(0, uCut), uWhole});
        }
        return variants;
    }

    // What a profile carried on holds of a damaged variant: exactly the
    // parts that arrived whole, the rest as a new profile has it.
    void CheckCarriedOnData(const Orx::CSaveData& _data, unsigned _uWhole)
    {
        const std::vector<std::string> records = ProgressRecords();
        std::vector<std::uint32_t> expectedKeys;
        for (std::size_t i = 0; i < records.size(); ++i)
        {
            if (_uWhole & (s_uRecord0 << i))
                expectedKeys.push_back(U32At(records[i], 0));
        }
        std::vector<std::uint32_t> keys;
        for (const Orx::CLevelRecord& record : _data.m_LevelRecords)
            keys.push_back(record.m_uLevelKey);
        EXPECT_EQ(keys, expectedKeys);
        EXPECT_EQ(_data.m_UnlockedAchievements,
                  _uWhole & s_uAchievements ? s_ProgressAchievements : std::vector<std::uint32_t>());
        EXPECT_EQ(_data.m_uTimeValue, _uWhole & s_uStats ? 70u : _uWhole & s_uTime ? 60u : 0u);
        EXPECT_EQ(_data.m_uSecondTimeValue, _uWhole & s_uStats ? 9u : 0u);
        EXPECT_EQ(_data.m_uPlayTime, _uWhole & s_uStats ? 1000u : 0u);
        EXPECT_EQ(_data.m_fMusicVolume, _uWhole & s_uOptions ? 0.25f : 1.0f);
        EXPECT_EQ(_data.m_uCasualMode, _uWhole & s_uOptions ? 1u : 0u);
    }

    // Each variant is met by a start, as the game's scripts start (the
    // newest profile, else a new one of the name), and then a quit saves the
    // current profile. Whatever the mode, the original bytes stay as a
    // ".damaged" file, the player is told once, nothing is left over, and
    // the next start finds a sound save. Without data checks, a profile goes
    // on with the parts that arrived whole, and they come through the quit;
    // a variant of which no part arrived whole starts a new game, and the
    // player is told which of the two happened.
    void CheckEveryDamagedVariantIsKeptAndToldOnce(CSaveFixture& _fixture)
    {
        EXPECT_EQ(DamageOf(ProgressFile("Player00")), "");
        const std::size_t uCount = DamagedVariants("Player00").size();
        ASSERT_LT(uCount, 100u);
        for (std::size_t i = 0; i < uCount; ++i)
        {
            // A name of its own, of one length, in the file and in its name:
            // the data of a file name stays listed.
            const std::string strName = "Player" + std::string(i < 10 ? "0" : "") + std::to_string(i);
            const CSaveVariant variant = DamagedVariants(strName)[i];
            SCOPED_TRACE(variant.m_strWhat);
            const std::string& strBytes = variant.m_strBytes;
            const bool bCarriedOn = !_fixture.m_bChecked && variant.m_uWhole != 0;
            EXPECT_NE(DamageOf(strBytes), "");
            std::filesystem::remove_all(_fixture.SaveFolder());
            std::filesystem::create_directories(_fixture.SaveFolder());
            const std::string strCoded = Orx::CSaveManager::EncodeProfileName(strName);
            const std::string strPath = _fixture.SavePath(strCoded + ".kvshlmsave");
            const std::string strKept = _fixture.SavePath(strCoded + ".damaged");
            ::Test::WriteWholeFile(strPath, strBytes);

            std::vector<Orx::CSaveManager::SDamagedSave> told;
            {
                Orx::CSaveManager saves;
                saves.ParseDirForSaves();
                ASSERT_EQ(saves.GetProfileCount(), bCarriedOn ? 1u : 0u);
                if (bCarriedOn)
                {
                    CheckCarriedOnData(*static_cast<Orx::CSave*>(saves.GetSave(0))->GetData(), variant.m_uWhole);
                }
                else
                {
                    ASSERT_NE(saves.CreateNewSave(strName), nullptr);
                }
                saves.SetAsCurrentSave(saves.GetNewestSave());
                told = saves.TakeDamagedSaves();
                ASSERT_EQ(told.size(), 1u);
                EXPECT_EQ(ReadFile(strKept), strBytes) << "kept before anything was written";
                // Until the notice is closed nothing is written over the
                // damaged file, a quit's save neither.
                saves.SaveCurrentSave();
                EXPECT_EQ(ReadFile(strPath), strBytes);
                {
                    // A start that ended before the notice was closed: the
                    // next start tells it again, finds the same copy and
                    // makes no other.
                    Orx::CSaveManager again;
                    again.ParseDirForSaves();
                    const std::vector<Orx::CSaveManager::SDamagedSave> toldAgain = again.TakeDamagedSaves();
                    ASSERT_EQ(toldAgain.size(), 1u);
                    EXPECT_EQ(toldAgain[0].m_KeptFile.GetFullFileName(), told[0].m_KeptFile.GetFullFileName());
                    EXPECT_EQ(_fixture.FileCount(), 2);
                }
                // The player closes the notice, then quits.
                EXPECT_TRUE(saves.SettleToldSave(told[0]));
                saves.SaveCurrentSave();
                EXPECT_TRUE(saves.TakeDamagedSaves().empty()) << "told once";
            }
            const Orx::CSaveManager::SDamagedSave& save = told[0];
            EXPECT_EQ(save.m_strProfileName, strName);
            EXPECT_EQ(save.m_KeptFile.GetFullFileName(), Base::CFileName(strKept).GetFullFileName());
            EXPECT_EQ(save.m_bCarriedOn, bCarriedOn);
            const std::string strNotice =
                bCarriedOn ? "Your saved game \"" + strName + "\" is damaged. It was kept as " + strKept +
                                 ", and what could be read of it was carried on."
                           : "Your saved game \"" + strName + "\" could not be read. It was kept as " + strKept +
                                 " and a new game was started.";
            EXPECT_EQ(save.GetNotice(), strNotice);

            // The kept bytes and the quit's save, nothing more.
            EXPECT_EQ(ReadFile(strKept), strBytes);
            EXPECT_EQ(_fixture.FileCount(), 2);
            Orx::CSaveManager next;
            next.ParseDirForSaves();
            EXPECT_TRUE(next.TakeDamagedSaves().empty());
            ASSERT_EQ(next.GetProfileCount(), 1u);
            EXPECT_EQ(next.GetSave(0)->GetName(), strName);
            const std::string strSaved = ReadFile(strPath);
            EXPECT_EQ(DamageOf(strSaved), "");
            if (bCarriedOn)
            {
                // The progress the whole parts held went through the game
                // into the quit's save.
                const std::vector<std::string> records = ProgressRecords();
                for (std::size_t uRecord = 0; uRecord < records.size(); ++uRecord)
                    EXPECT_EQ(strSaved.find(records[uRecord]) != std::string::npos,
                              (variant.m_uWhole & (s_uRecord0 << uRecord)) != 0)
                        << "record " << uRecord;
                std::vector<std::string> achievements;
                if (variant.m_uWhole & s_uAchievements)
                {
                    for (const std::uint32_t uAchievement : s_ProgressAchievements)
                        achievements.push_back(Chunk(uAchievement, ""));
                }
                EXPECT_NE(strSaved.find(Chunk(ChunkId("ACHU"), "", achievements)), std::string::npos);
                EXPECT_NE(strSaved.find(variant.m_uWhole & s_uOptions ? s_strProgressOptions
                                                                      : ::Test::OptionsData(1.0f, 1.0f, 0)),
                          std::string::npos);
            }
        }
    }

    TEST_F(CSaveFixture, EveryDamagedVariantIsKeptAndToldOnceAndReadableOnesCarryOn)
    {
        CheckEveryDamagedVariantIsKeptAndToldOnce(*this);
    }

    // A save cut one byte short, found by the game's own save manager at a
    // start without data checks: the quit's save holds every level record
    // of the save, and the copy kept holds the bytes as they were found.
    TEST_F(CSaveFixture, ASaveCutOneByteShortKeepsItsRecordsThroughTheQuit)
    {
        std::string strBytes = ProgressFile("Player");
        strBytes.pop_back();
        const std::string strCoded = Orx::CSaveManager::EncodeProfileName("Player");
        const std::string strPath = SavePath(strCoded + ".kvshlmsave");
        std::filesystem::create_directories(SaveFolder());
        ::Test::WriteWholeFile(strPath, strBytes);

        m_pSaves->ParseDirForSaves();
        ASSERT_EQ(m_pSaves->GetProfileCount(), 1u);
        m_pSaves->SetAsCurrentSave(m_pSaves->GetNewestSave());
        const std::vector<Orx::CSaveManager::SDamagedSave> told = m_pSaves->TakeDamagedSaves();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_TRUE(told[0].m_bCarriedOn);
        ASSERT_TRUE(m_pSaves->SettleToldSave(told[0]));
        Orx::ExitGame();
        m_Application.Tick();

        const std::string strSaved = ReadFile(strPath);
        EXPECT_EQ(DamageOf(strSaved), "");
        for (const std::string& strRecord : ProgressRecords())
            EXPECT_NE(strSaved.find(strRecord), std::string::npos);
        EXPECT_EQ(ReadFile(SavePath(strCoded + ".damaged")), strBytes);
    }

    // Two copies of the game save one profile at the same time, each its
    // own version many times over: every save succeeds, since neither takes
    // away the other's temporary file, and the file ends as one version
    // whole. The temporary file of a copy killed while it writes goes at the
    // next save.
    TEST_F(CSaveFixture, TwoCopiesSavingOneProfileAtOnceDoNotBreakEachOther)
    {
        Orx::CSave* pAnn = m_pSaves->CreateNewSave("Ann");
        ASSERT_NE(pAnn, nullptr);
        const std::string strPath = SavePath(pAnn->GetFileName().GetFileName());
        const auto loadedLetter = [&]() { return LoadedLetter(strPath); };
        // Each child saves its letter until the other has saved as often,
        // so that their writes overlap; the exit status counts the failures.
        constexpr int s_iSaves = 30;
        int aiGo[2];
        ASSERT_EQ(::pipe(aiGo), 0);
        std::vector<pid_t> children;
        for (const char cLetter : {'B', 'C'})
        {
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0)
            {
                ::close(aiGo[1]);
                char cGo = 0;
                if (::read(aiGo[0], &cGo, 1) != 1)
                    ::_exit(100);
                ::Test::FillWithLetter(*pAnn->GetData(), cLetter);
                int iFailures = 0;
                for (int i = 0; i < s_iSaves; ++i)
                    iFailures += pAnn->Save().IsNull() ? 1 : 0;
                ::_exit(iFailures);
            }
            children.push_back(pid);
        }
        ::close(aiGo[0]);
        const char acGo[2] = {1, 1};
        ASSERT_EQ(::write(aiGo[1], acGo, 2), 2);
        ::close(aiGo[1]);
        for (const pid_t pid : children)
        {
            int iStatus = 0;
            ASSERT_EQ(::waitpid(pid, &iStatus, 0), pid);
            ASSERT_TRUE(WIFEXITED(iStatus));
            EXPECT_EQ(WEXITSTATUS(iStatus), 0) << "saves that failed";
        }
        const char cLoaded = loadedLetter();
        EXPECT_TRUE(cLoaded == 'B' || cLoaded == 'C') << cLoaded;
        EXPECT_TRUE(TemporaryFiles(SaveFolder()).empty());

        // A copy killed inside a write leaves its temporary file (a kill
        // between two writes leaves none, so it is tried again): the next
        // save takes it away.
        std::vector<std::string> left;
        pid_t killed = 0;
        ::Test::CFolderWatch watch(SaveFolder(), IN_CREATE);
        ASSERT_TRUE(watch.IsWatching());
        for (int iAttempt = 0; iAttempt < 20 && left.empty(); ++iAttempt)
        {
            watch.TakeEvents();
            killed = ::fork();
            ASSERT_GE(killed, 0);
            if (killed == 0)
            {
                ::Test::FillWithLetter(*pAnn->GetData(), 'D');
                for (;;)
                    pAnn->Save();
            }
            watch.WaitForEvent(std::chrono::seconds(10), IsTemporaryName);
            ::kill(killed, SIGKILL);
            int iStatus = 0;
            ASSERT_EQ(::waitpid(killed, &iStatus, 0), killed);
            left = TemporaryFiles(SaveFolder());
        }
        ASSERT_EQ(left.size(), 1u) << "no kill landed inside a write";
        EXPECT_NE(left[0].find("." + std::to_string(killed) + "."), std::string::npos) << left[0];
        ::Test::FillWithLetter(*pAnn->GetData(), 'E');
        ASSERT_FALSE(pAnn->Save().IsNull());
        EXPECT_TRUE(TemporaryFiles(SaveFolder()).empty());
        EXPECT_EQ(loadedLetter(), 'E');
    }

    struct CCheckedSaveFixture : public CSaveFixture
    {
        CCheckedSaveFixture() { m_bChecked = true; }
    };

    TEST_F(CCheckedSaveFixture, ADamagedOrShortChunkSetsTheSaveAsideAMissingOneDoesNot)
    {
        CheckDamagedChunksSetTheSaveAside(*this);
    }

    TEST_F(CCheckedSaveFixture, EveryDamagedVariantIsKeptAndToldOnceAndANewGameStarts)
    {
        CheckEveryDamagedVariantIsKeptAndToldOnce(*this);
    }

    TEST_F(CCheckedSaveFixture, TheUsersFilesStayOutOfTheMasterFileBothWays)
    {
        Orx::CSave* pAnn = m_pSaves->CreateNewSave("Ann");
        ASSERT_NE(pAnn, nullptr);
        Engine::CResourceManager* pManager = m_Application.GetResourceManager();
        EXPECT_TRUE(pManager->GetMasterFile()->GetDataCRC(pAnn->GetFileName()).IsNull());
        EXPECT_FALSE(pAnn->Save().IsNull());
        EXPECT_TRUE(pManager->GetMasterFile()->GetDataCRC(pAnn->GetFileName()).IsNull());

        // An entry for a save, from an older master file, does not refuse it.
        const Base::CFileName copy(SavePath("copy.kvshlmsave"));
        ::Test::WriteWholeFile(SavePath("copy.kvshlmsave"), ReadFile(SavePath(pAnn->GetFileName().GetFileName())));
        pManager->GetMasterFile()->Set(copy, Base::CCRC32(12345u));
        std::unique_ptr<Orx::CSave> pCopy(m_pSaves->OpenProfile(copy));
        ASSERT_NE(pCopy, nullptr);
        EXPECT_EQ(pCopy->GetName(), "Ann");
    }

    // A save the disk refuses, however it refuses, leaves the old file as it
    // was and tells the player the first time only, naming the file as it
    // lies on disk and the system's reason; every failure keeps its report
    // in the log, and play goes on.
    TEST_F(CSaveFixture, AFailedSaveIsToldOnceASessionWithTheSystemsReasonAndTheOldFileStays)
    {
        using Step = ::Test::CRefusingDisk::Step;
        Orx::CSave* pAnn = m_pSaves->CreateNewSave("Ann");
        ASSERT_NE(pAnn, nullptr);
        const std::string strPath = SavePath(pAnn->GetFileName().GetFileName());
        const std::string strOld = ReadFile(strPath);
        pAnn->GetData()->m_uPlayTime = 123456;
        const std::string strNotice = "Your progress could not be saved: " + strPath + ": No space left on device";
        struct
        {
            Step m_eStep;
            int m_iError;
        } const cases[] = {{Step::Write, ENOSPC}, {Step::Rename, EROFS}, {Step::Open, EROFS}, {Step::Sync, EIO}};
        ::Test::CLogCapture log;
        for (const auto& test : cases)
        {
            SCOPED_TRACE(std::strerror(test.m_iError));
            const bool bFirst = &test == &cases[0];
            ::testing::internal::CaptureStderr();
            {
                const ::Test::CRefusingDisk disk(test.m_eStep, test.m_iError);
                EXPECT_TRUE(pAnn->Save().IsNull());
            }
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), bFirst ? strNotice + "\n" : "");
            EXPECT_EQ(ReadFile(strPath), strOld);
            EXPECT_EQ(FileCount(), 1);
            EXPECT_TRUE(log.HasContaining(strPath + ": ")) << "the report line";
            EXPECT_TRUE(log.HasContaining(std::string(": ") + std::strerror(test.m_iError)));
        }
        EXPECT_EQ(log.Count("[Warning] " + strNotice), 1);
        m_Application.Tick();
        EXPECT_FALSE(Engine::CApplication::IsQuitRequested());
        EXPECT_FALSE(pAnn->Save().IsNull());
        EXPECT_NE(ReadFile(strPath), strOld);
    }

    // A save folder the disk refuses to make is told with the refusal's
    // reason, not with the missing folder it leads to.
    TEST_F(CSaveFixture, ASaveFolderThatCannotBeMadeIsToldWithTheReasonItWasRefused)
    {
        ::Test::CLogCapture log;
        ::testing::internal::CaptureStderr();
        Orx::CSave* pAnn = nullptr;
        {
            const ::Test::CRefusingDisk disk(::Test::CRefusingDisk::Step::MakeFolder, EROFS);
            pAnn = m_pSaves->CreateNewSave("Ann");
        }
        ASSERT_NE(pAnn, nullptr);
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Your progress could not be saved: " +
                                                                SavePath(pAnn->GetFileName().GetFileName()) +
                                                                ": Read-only file system\n");
        std::string strFolder = SaveFolder();
        strFolder.pop_back();
        EXPECT_TRUE(log.HasContaining("Cannot create folder " + strFolder + ": Read-only file system"));
        EXPECT_FALSE(std::filesystem::exists(SaveFolder()));
        EXPECT_FALSE(pAnn->Save().IsNull());
    }

    // What can hold a damaged save's kept name, from the start a save is
    // met; only a regular file of the very bytes serves again: not a link
    // to such a file elsewhere, nor a file that only begins with them.
    void CheckATakenKeptNameMovesOnToTheNextNumber(CSaveFixture& _fixture)
    {
        const std::string strBytes = ::Test::SaveFileWithADamagedChunk("Ann");
        const std::string strCoded = Orx::CSaveManager::EncodeProfileName("Ann");
        const std::string strKept = _fixture.SavePath(strCoded + ".damaged");
        struct
        {
            const char* m_szWhat;
            void (*m_pMake)(const std::string& _strPath, const std::string& _strBytes);
            bool m_bSameBytes;
        } const cases[] = {
            {"a folder", [](const std::string& _strPath, const std::string&) { std::filesystem::create_directory(_strPath); },
             false},
            {"other bytes", [](const std::string& _strPath, const std::string&) { ::Test::WriteWholeFile(_strPath, "other"); },
             false},
            {"a pipe", [](const std::string& _strPath, const std::string&) { ASSERT_EQ(::mkfifo(_strPath.c_str(), 0600), 0); },
             false},
            {"a link to nowhere",
             [](const std::string& _strPath, const std::string&) { std::filesystem::create_symlink(_strPath + "-gone", _strPath); },
             false},
            {"a link to the same bytes outside the folder",
             [](const std::string& _strPath, const std::string& _strSame) {
                 const std::string strOutside = std::filesystem::path(_strPath).parent_path().parent_path() / "outside";
                 ::Test::WriteWholeFile(strOutside, _strSame);
                 std::filesystem::create_symlink(strOutside, _strPath);
             },
             false},
            {"the same bytes and more",
             [](const std::string& _strPath, const std::string& _strSame) { ::Test::WriteWholeFile(_strPath, _strSame + "more"); },
             false},
            {"the same bytes",
             [](const std::string& _strPath, const std::string& _strSame) { ::Test::WriteWholeFile(_strPath, _strSame); }, true},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szWhat);
            std::filesystem::remove_all(_fixture.SaveFolder());
            std::filesystem::create_directories(_fixture.SaveFolder());
            ::Test::WriteWholeFile(_fixture.SavePath(strCoded + ".kvshlmsave"), strBytes);
            test.m_pMake(strKept, strBytes);
            const auto occupant = std::filesystem::symlink_status(strKept).type();

            Orx::CSaveManager saves;
            saves.ParseDirForSaves();
            const std::vector<Orx::CSaveManager::SDamagedSave> told = saves.TakeDamagedSaves();
            ASSERT_EQ(told.size(), 1u);
            const bool bServes = test.m_bSameBytes;
            const std::string strExpected = _fixture.SavePath(strCoded + (bServes ? "" : "1") + ".damaged");
            EXPECT_EQ(told[0].m_KeptFile.GetFullFileName(), Base::CFileName(strExpected).GetFullFileName());
            EXPECT_EQ(ReadFile(strExpected), strBytes);
            EXPECT_EQ(std::filesystem::symlink_status(strKept).type(), occupant);
            EXPECT_EQ(saves.GetProfileCount(), _fixture.m_bChecked ? 0u : 1u);
        }
    }

    TEST_F(CSaveFixture, ATakenKeptNameMovesOnToTheNextNumber)
    {
        CheckATakenKeptNameMovesOnToTheNextNumber(*this);
    }

    TEST_F(CCheckedSaveFixture, ATakenKeptNameMovesOnToTheNextNumber)
    {
        CheckATakenKeptNameMovesOnToTheNextNumber(*this);
    }

    // A profile carried on without data checks keeps its damaged file until
    // the player has been told: a start that ends first leaves it as it
    // was, and the next start tells it again with the same copy. Once told,
    // what could be read is written back, with the file's time, and the
    // start after that says nothing and still has it.
    TEST_F(CSaveFixture, ACarriedOnSaveIsWrittenBackOnceToldAndOnlyThen)
    {
        const std::string strRecord = ProgressRecords()[0];
        const std::string strBytes = SaveWithDamagedOptions("Ann");
        const std::string strCoded = Orx::CSaveManager::EncodeProfileName("Ann");
        const std::string strPath = SavePath(strCoded + ".kvshlmsave");
        const std::string strKept = SavePath(strCoded + ".damaged");
        std::filesystem::create_directories(SaveFolder());
        ::Test::WriteWholeFile(strPath, strBytes);
        const std::int64_t iTime = 1000000000;
        ASSERT_TRUE(Base::CFileSystem::GetInstance().SetLastWriteTime(Base::CFileName(strPath), iTime));

        {
            Orx::CSaveManager ended;
            ended.ParseDirForSaves();
            ASSERT_EQ(ended.TakeDamagedSaves().size(), 1u);
        }
        EXPECT_EQ(ReadFile(strPath), strBytes);
        EXPECT_EQ(ReadFile(strKept), strBytes);
        {
            Orx::CSaveManager told;
            told.ParseDirForSaves();
            const std::vector<Orx::CSaveManager::SDamagedSave> damaged = told.TakeDamagedSaves();
            ASSERT_EQ(damaged.size(), 1u);
            EXPECT_EQ(damaged[0].m_KeptFile.GetFullFileName(), Base::CFileName(strKept).GetFullFileName());
            EXPECT_EQ(FileCount(), 2);
            EXPECT_TRUE(told.SettleToldSave(damaged[0]));
        }
        const std::string strSaved = ReadFile(strPath);
        EXPECT_EQ(DamageOf(strSaved), "");
        EXPECT_NE(strSaved.find(strRecord), std::string::npos);
        Base::CFileSystemFile file;
        EXPECT_EQ(Base::CFileSystem::GetInstance().GetFileInfo(file, Base::CFileName(strPath)).GetLastWriteTime(), iTime);
        EXPECT_EQ(ReadFile(strKept), strBytes);
        EXPECT_EQ(FileCount(), 2);

        Orx::CSaveManager next;
        next.ParseDirForSaves();
        EXPECT_TRUE(next.TakeDamagedSaves().empty());
        ASSERT_EQ(next.GetProfileCount(), 1u);
        const Orx::CSaveData& data = *static_cast<Orx::CSave*>(next.GetSave(0))->GetData();
        EXPECT_EQ(data.m_strProfileName, "Ann");
        ASSERT_EQ(data.m_LevelRecords.size(), 1u);
        EXPECT_EQ(data.m_LevelRecords[0].m_Results.m_uWonCount, 5u);
    }

    // What may lie at a profile's save name and cannot be opened: a link
    // whose target is missing (a disk not mounted), a folder, a pipe. It is
    // left as it is, listed or not, and told once, naming it, where a link
    // points and the system's reason. The new profile of the name is the
    // current one, but neither its first save, nor a later one, nor the
    // closed notice writes over the file, and no failure is told.
    TEST_F(CSaveFixture, ASaveNameThatCannotBeOpenedIsLeftAsItIsAndToldOnce)
    {
        const std::string strPath = SavePath(Orx::CSaveManager::EncodeProfileName("Ann") + ".kvshlmsave");
        struct
        {
            const char* m_szWhat;
            // What a link holds; empty for no link.
            std::string m_strLink;
            bool m_bFolder;
            std::string m_strShown;
        } const cases[] = {
            {"a link to a disk not mounted", "/hm-no-such-disk/Saves/ann.kvshlmsave", false,
             strPath + ", a link to /hm-no-such-disk/Saves/ann.kvshlmsave: No such file or directory"},
            {"a relative link whose target is missing", "../gone/ann.kvshlmsave", false,
             strPath + ", a link to " + SaveFolder() + "../gone/ann.kvshlmsave: No such file or directory"},
            {"a folder", "", true, strPath + ": Is a directory"},
            {"a pipe", "", false, strPath + ": Not a regular file"},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_szWhat);
            std::filesystem::remove_all(SaveFolder());
            std::filesystem::create_directories(SaveFolder());
            if (!test.m_strLink.empty())
                std::filesystem::create_symlink(test.m_strLink, strPath);
            else if (test.m_bFolder)
                std::filesystem::create_directory(strPath);
            else
                ASSERT_EQ(::mkfifo(strPath.c_str(), 0600), 0);
            const auto occupant = std::filesystem::symlink_status(strPath).type();

            ::testing::internal::CaptureStderr();
            Orx::CSaveManager saves;
            saves.ParseDirForSaves();
            EXPECT_EQ(saves.GetProfileCount(), 0u);
            Orx::CSave* pAnn = saves.CreateNewSave("Ann");
            ASSERT_NE(pAnn, nullptr);
            EXPECT_EQ(saves.GetCurrentProfile(), pAnn);
            saves.SaveCurrentSave();
            const std::vector<Orx::CSaveManager::SDamagedSave> told = saves.TakeDamagedSaves();
            ASSERT_EQ(told.size(), 1u);
            EXPECT_EQ(told[0].GetNotice(), "Your saved game \"Ann\" could not be opened: " + test.m_strShown +
                                               ". It was left as it is, and this session's progress will not be "
                                               "written over it.");
            EXPECT_TRUE(saves.TakeDamagedSaves().empty());
            EXPECT_TRUE(saves.SettleToldSave(told[0]));
            saves.SaveCurrentSave();
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");

            ASSERT_EQ(std::filesystem::symlink_status(strPath).type(), occupant);
            if (!test.m_strLink.empty())
            {
                EXPECT_EQ(std::filesystem::read_symlink(strPath), test.m_strLink);
            }
            if (test.m_bFolder)
            {
                EXPECT_TRUE(std::filesystem::is_empty(strPath));
            }
            EXPECT_EQ(FileCount(), 1);
        }
        std::filesystem::remove_all(SaveFolder());
    }

    // No copy of a damaged save can be made on a full disk: the save keeps
    // its name until the player has closed its notice, and the new game
    // writes nothing there before. A start that ends first leaves it as it
    // was; once the notice is closed, the save takes its kept name, and the
    // new game's save, refused by the full disk, is told.
    TEST_F(CSaveFixture, ADamagedSaveThatCannotBeCopiedIsRenamedOnlyOnceItsNoticeIsClosed)
    {
        const std::string strBytes = ProgressFile("Ann").substr(0, 100);
        const std::string strCoded = Orx::CSaveManager::EncodeProfileName("Ann");
        const std::string strPath = SavePath(strCoded + ".kvshlmsave");
        const std::string strKept = SavePath(strCoded + ".damaged");
        std::filesystem::create_directories(SaveFolder());
        ::Test::WriteWholeFile(strPath, strBytes);
        for (const bool bClosed : {false, true})
        {
            SCOPED_TRACE(bClosed ? "the notice closed" : "a start ended before the notice was closed");
            ::testing::internal::CaptureStderr();
            {
                const ::Test::CRefusingDisk disk(::Test::CRefusingDisk::Step::Write, ENOSPC);
                Orx::CSaveManager saves;
                saves.ParseDirForSaves();
                ASSERT_NE(saves.CreateNewSave("Ann"), nullptr);
                saves.SaveCurrentSave();
                const std::vector<Orx::CSaveManager::SDamagedSave> told = saves.TakeDamagedSaves();
                ASSERT_EQ(told.size(), 1u);
                EXPECT_EQ(told[0].GetNotice(),
                          "Your saved game \"Ann\" could not be read. It will be kept as " + strKept +
                              " once this notice is closed, and a new game was started.");
                EXPECT_EQ(ReadFile(strPath), strBytes);
                EXPECT_FALSE(std::filesystem::exists(strKept));
                if (bClosed)
                {
                    EXPECT_FALSE(saves.SettleToldSave(told[0]));
                }
            }
            const std::string strError = ::testing::internal::GetCapturedStderr();
            EXPECT_EQ(strError, bClosed ? "Your progress could not be saved: " + strPath + ": No space left on device\n" : "");
            EXPECT_EQ(std::filesystem::exists(strPath), !bClosed);
            EXPECT_EQ(FileCount(), 1);
        }
        EXPECT_EQ(ReadFile(strKept), strBytes);
    }

    // A damaged save in a folder that takes no new file: neither copied nor
    // renamed, it is left as it is and told, and the session has a new game
    // of the name. Its saves are told as failed, the first only, and none
    // is written over the damaged file, even once the folder takes files
    // again.
    TEST_F(CSaveFixture, ADamagedSaveThatCanBeNeitherCopiedNorMovedIsToldAndNeverWrittenOver)
    {
        const std::string strBytes = ProgressFile("Ann").substr(0, 100);
        const std::string strPath = SavePath(Orx::CSaveManager::EncodeProfileName("Ann") + ".kvshlmsave");
        std::filesystem::create_directories(SaveFolder());
        ::Test::WriteWholeFile(strPath, strBytes);
        ASSERT_EQ(::chmod(SaveFolder().c_str(), 0555), 0);
        const ::Test::CChildEnd end = ::Test::RunInChildWithoutPermissionOverride(
            [&]() -> std::string {
                Orx::CSaveManager saves;
                saves.ParseDirForSaves();
                Orx::CSave* pAnn = saves.CreateNewSave("Ann");
                if (!pAnn || saves.GetCurrentProfile() != pAnn)
                    return "no new game";
                const std::vector<Orx::CSaveManager::SDamagedSave> told = saves.TakeDamagedSaves();
                if (told.size() != 1)
                    return std::to_string(told.size()) + " told";
                if (::chmod(SaveFolder().c_str(), 0755) != 0)
                    return "the folder was not made writable";
                saves.SettleToldSave(told[0]);
                saves.SaveCurrentSave();
                return told[0].GetNotice();
            },
            true);
        ::chmod(SaveFolder().c_str(), 0755);
        EXPECT_EQ(end.m_iStatus, 0);
        EXPECT_EQ(end.m_strReturned, "Your saved game \"Ann\" could not be read, and no copy of it could be kept: "
                                     "Permission denied. It was left as it is at " +
                                         strPath + " and a new game was started.");
        EXPECT_EQ(end.m_strError, "Your progress could not be saved: " + strPath +
                                      ": it holds a damaged save of which no copy could be kept\n");
        EXPECT_EQ(ReadFile(strPath), strBytes);
        EXPECT_EQ(FileCount(), 1);
    }

    // While a damaged save's notice is up the player may put a backup in the
    // save's place or remove it, and change or remove its kept copy, or take
    // the name it is to be renamed to. Once the notice is closed, the save is
    // let go of only while it still holds the bytes the player was told of
    // and its copy does too. Otherwise it is left as it is: neither the
    // closed notice, nor the saves after it, nor a game of its name made
    // later write over it, and each of those saves fails naming why. A save
    // the player removed is written anew.
    TEST_F(CSaveFixture, ASaveOrItsCopyChangedWhileItsNoticeIsUpIsNeverWrittenOver)
    {
        enum class Keeping
        {
            Copy,
            Rename,
        };
        enum class Writer
        {
            NewGame,
            CarriedOn,
            // No game goes on with it; one of its name is made once the
            // notice is closed.
            MadeLater,
        };
        enum class SaveFile
        {
            Unchanged,
            Backup,
            Removed,
        };
        enum class KeptName
        {
            // Copy: the copy as it was made; Rename: the name free.
            AsItWas,
            // Copy: other bytes; Rename: the player's file at the name.
            Changed,
            // Copy only.
            Removed,
        };
        const char* const aszKeeping[] = {"copied", "to be renamed"};
        const char* const aszWriter[] = {"a new game", "carried on", "a game made later"};
        const char* const aszSave[] = {"the save unchanged", "a backup put back", "the save removed"};
        const char* const aszKept[] = {"its kept name as it was", "its kept name changed", "its copy removed"};

        const std::string strReadable = SaveWithDamagedOptions("Ann");
        const std::string strBackup = ProgressFile("Ann");
        const std::string strCoded = Orx::CSaveManager::EncodeProfileName("Ann");
        const std::string strPath = SavePath(strCoded + ".kvshlmsave");
        const std::string strKept = SavePath(strCoded + ".damaged");
        // The first failed save of the session is told.
        int iTold = 0;
        for (const Keeping eKeeping : {Keeping::Copy, Keeping::Rename})
            for (const Writer eWriter : {Writer::NewGame, Writer::CarriedOn, Writer::MadeLater})
                for (const SaveFile eSave : {SaveFile::Unchanged, SaveFile::Backup, SaveFile::Removed})
                    for (const KeptName eKept : {KeptName::AsItWas, KeptName::Changed, KeptName::Removed})
                    {
                        // A save that is to be renamed goes on with nothing,
                        // and has no copy.
                        if (eKeeping == Keeping::Rename && (eWriter == Writer::CarriedOn || eKept == KeptName::Removed))
                            continue;
                        SCOPED_TRACE(std::string(aszKeeping[static_cast<int>(eKeeping)]) + ", " +
                                     aszWriter[static_cast<int>(eWriter)] + ", " + aszSave[static_cast<int>(eSave)] +
                                     ", " + aszKept[static_cast<int>(eKept)]);
                        const std::string strDamaged = eWriter == Writer::CarriedOn ? strReadable : "not a save";
                        std::filesystem::remove_all(SaveFolder());
                        std::filesystem::create_directories(SaveFolder());
                        ::Test::WriteWholeFile(strPath, strDamaged);

                        ::Test::CLogCapture log;
                        ::testing::internal::CaptureStderr();
                        Orx::CSaveManager saves;
                        {
                            // A full disk takes no copy: the save is to be
                            // renamed.
                            std::unique_ptr<::Test::CRefusingDisk> pFullDisk;
                            if (eKeeping == Keeping::Rename)
                                pFullDisk = std::make_unique<::Test::CRefusingDisk>(::Test::CRefusingDisk::Step::Write, ENOSPC);
                            saves.ParseDirForSaves();
                            if (eWriter == Writer::NewGame)
                            {
                                ASSERT_NE(saves.CreateNewSave("Ann"), nullptr);
                            }
                        }
                        ASSERT_EQ(saves.GetProfileCount(), eWriter == Writer::MadeLater ? 0u : 1u);
                        const std::vector<Orx::CSaveManager::SDamagedSave> told = saves.TakeDamagedSaves();
                        ASSERT_EQ(told.size(), 1u);
                        ASSERT_EQ(told[0].m_eKeeping,
                                  eKeeping == Keeping::Copy ? Orx::CSaveManager::Keeping::Copy : Orx::CSaveManager::Keeping::Rename);

                        // What the player does while the notice is up.
                        if (eSave == SaveFile::Backup)
                            ::Test::WriteWholeFile(strPath, strBackup);
                        else if (eSave == SaveFile::Removed)
                            std::filesystem::remove(strPath);
                        if (eKept == KeptName::Changed)
                            ::Test::WriteWholeFile(strKept, "the player's own");
                        else if (eKept == KeptName::Removed)
                            std::filesystem::remove(strKept);

                        const bool bCopyGone = eKeeping == Keeping::Copy && eKept != KeptName::AsItWas;
                        const bool bNameTaken = eKeeping == Keeping::Rename && eKept == KeptName::Changed;
                        std::string strWhy;
                        if (eSave == SaveFile::Backup)
                            strWhy = "it changed after it was read";
                        else if (eSave == SaveFile::Unchanged && bCopyGone)
                            strWhy = "it holds a damaged save whose kept copy was changed or removed";
                        else if (eSave == SaveFile::Unchanged && bNameTaken)
                            strWhy = "it holds a damaged save of which no copy could be kept";
                        const bool bLetGo = strWhy.empty();

                        EXPECT_EQ(saves.SettleToldSave(told[0]), bLetGo);
                        if (eWriter == Writer::MadeLater)
                        {
                            EXPECT_EQ(std::filesystem::exists(strPath), !bLetGo) << "nothing goes on with it";
                            ASSERT_NE(saves.CreateNewSave("Ann"), nullptr);
                        }
                        saves.SetAsCurrentSave(saves.GetSave(0));
                        saves.SaveCurrentSave();
                        const std::string strTold = ::testing::internal::GetCapturedStderr();
                        if (!strTold.empty())
                        {
                            ++iTold;
                            EXPECT_EQ(strTold, "Your progress could not be saved: " + strPath + ": " + strWhy + "\n");
                        }

                        const std::string strSaved = ReadFile(strPath);
                        if (eSave == SaveFile::Backup)
                        {
                            EXPECT_EQ(strSaved, strBackup);
                        }
                        else if (!bLetGo)
                        {
                            EXPECT_EQ(strSaved, strDamaged);
                        }
                        else
                        {
                            EXPECT_EQ(DamageOf(strSaved), "");
                            EXPECT_NE(strSaved, strBackup);
                        }
                        std::string strKeptBytes = "(none)";
                        if (std::filesystem::exists(strKept))
                            strKeptBytes = ReadFile(strKept);
                        if (eKept == KeptName::Changed)
                        {
                            EXPECT_EQ(strKeptBytes, "the player's own");
                        }
                        else if (eKeeping == Keeping::Copy ? eKept == KeptName::AsItWas : eSave == SaveFile::Unchanged)
                        {
                            EXPECT_EQ(strKeptBytes, strDamaged);
                        }
                        else
                        {
                            EXPECT_EQ(strKeptBytes, "(none)");
                        }
                        EXPECT_EQ(FileCount(), (std::filesystem::exists(strPath) ? 1 : 0) + (strKeptBytes != "(none)" ? 1 : 0));

                        // The report of the file left, and of each refused
                        // save, naming why.
                        const std::string strLeft =
                            "; it was left as it is, and nothing is written over it this session";
                        if (eSave == SaveFile::Backup)
                        {
                            EXPECT_TRUE(log.HasContaining("The save file " + strPath + " changed after it was read" + strLeft));
                        }
                        else if (!bLetGo)
                        {
                            EXPECT_TRUE(log.HasContaining(
                                "The save file " + strPath +
                                (bCopyGone ? " holds the only copy of its bytes: its kept copy " + strKept + " was changed or removed"
                                           : " could not be renamed to " + strKept) +
                                strLeft));
                        }
                        EXPECT_EQ(log.HasContaining("Cannot write file " + strPath), !bLetGo);
                        if (!bLetGo)
                        {
                            EXPECT_TRUE(log.HasContaining("Cannot write file " + strPath + ": " + strWhy));
                        }
                    }
        EXPECT_EQ(iTold, 1);
    }

    // A save of another profile that cannot be opened (a link to a disk not
    // mounted) beside the player's sound one: the session goes on with the
    // player's and makes no game of the other, which is told all the same
    // and left as it is.
    TEST_F(CSaveFixture, ASaveThatCannotBeOpenedIsToldThoughNoGameOfItsProfileIsMade)
    {
        ASSERT_NE(m_pSaves->CreateNewSave("Ann"), nullptr);
        const std::string strAnn = SavePath(Orx::CSaveManager::EncodeProfileName("Ann") + ".kvshlmsave");
        const std::string strBea = SavePath(Orx::CSaveManager::EncodeProfileName("Bea") + ".kvshlmsave");
        std::filesystem::create_symlink("/hm-no-such-disk/bea.kvshlmsave", strBea);

        Orx::CSaveManager saves;
        saves.ParseDirForSaves();
        ASSERT_EQ(saves.GetProfileCount(), 1u);
        EXPECT_EQ(saves.GetSave(0)->GetName(), "Ann");
        saves.SetAsCurrentSave(saves.GetNewestSave());
        const std::vector<Orx::CSaveManager::SDamagedSave> told = saves.TakeDamagedSaves();
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].GetNotice(), "Your saved game \"Bea\" could not be opened: " + strBea +
                                           ", a link to /hm-no-such-disk/bea.kvshlmsave: No such file or directory. "
                                           "It was left as it is, and this session's progress will not be written "
                                           "over it.");
        EXPECT_TRUE(saves.SettleToldSave(told[0]));
        saves.SaveCurrentSave();
        EXPECT_EQ(std::filesystem::read_symlink(strBea), "/hm-no-such-disk/bea.kvshlmsave");
        EXPECT_EQ(DamageOf(ReadFile(strAnn)), "");
        EXPECT_EQ(FileCount(), 2);
    }

    // A save folder that can be entered but not listed (a restore with the
    // wrong permissions): no profile is found, the folder is told once with
    // the system's reason, and the player's save in it, readable by its
    // name, is not written over by a new game of its profile.
    TEST_F(CSaveFixture, ASaveFolderThatCannotBeListedIsToldOnceAndItsSavesStay)
    {
        ASSERT_NE(m_pSaves->CreateNewSave("Ann"), nullptr);
        const std::string strAnn = SavePath(Orx::CSaveManager::EncodeProfileName("Ann") + ".kvshlmsave");
        const std::string strBytes = ReadFile(strAnn);
        std::string strFolder = SaveFolder();
        strFolder.pop_back();
        ASSERT_EQ(::chmod(SaveFolder().c_str(), 0333), 0);
        const ::Test::CChildEnd end = ::Test::RunInChildWithoutPermissionOverride(
            [&]() -> std::string {
                Orx::CSaveManager saves;
                saves.ParseDirForSaves();
                saves.ParseDirForSaves();
                if (saves.GetProfileCount() != 0)
                    return std::to_string(saves.GetProfileCount()) + " profiles";
                if (saves.CreateNewSave("Ann") != nullptr)
                    return "a new game over the save";
                std::string strTold;
                for (const Orx::CSaveManager::SDamagedSave& save : saves.TakeDamagedSaves())
                    strTold += save.GetNotice() + "\n";
                return strTold;
            },
            true);
        ::chmod(SaveFolder().c_str(), 0755);
        EXPECT_EQ(end.m_iStatus, 0);
        EXPECT_EQ(end.m_strReturned, "Your saved games could not be listed: " + strFolder +
                                         ": Permission denied. They were left as they are, and this session's "
                                         "progress will not be written over them.\n");
        EXPECT_EQ(end.m_strError, "");
        EXPECT_EQ(ReadFile(strAnn), strBytes);
        EXPECT_EQ(FileCount(), 1);
    }

    // A save that is a link to a file on a disk that goes away while the
    // game runs: the save fails and is told, naming the link and where it
    // points, and the link stays; once the disk is back the next save goes
    // through the link again.
    TEST_F(CSaveFixture, ASaveThroughALinkWhoseDiskWentAwayFailsIsToldAndKeepsTheLink)
    {
        const std::string strDisk = m_CheckDir.File("disk");
        const std::string strTarget = strDisk + "/ann.kvshlmsave";
        const std::string strLink = SavePath(Orx::CSaveManager::EncodeProfileName("Ann") + ".kvshlmsave");
        std::filesystem::create_directories(strDisk);
        std::filesystem::create_directories(SaveFolder());
        ASSERT_NE(m_pSaves->CreateNewSave("Ann"), nullptr);
        std::filesystem::rename(strLink, strTarget);
        std::filesystem::create_symlink(strTarget, strLink);

        Orx::CSaveManager saves;
        saves.ParseDirForSaves();
        ASSERT_EQ(saves.GetProfileCount(), 1u);
        saves.SetAsCurrentSave(saves.GetNewestSave());
        EXPECT_TRUE(saves.TakeDamagedSaves().empty());
        const std::string strBytes = ReadFile(strTarget);
        Mixer().SetGeneralVolume(Engine::SoundType::Music, 0.25f);

        std::filesystem::rename(strDisk, strDisk + ".away");
        ::testing::internal::CaptureStderr();
        saves.SaveCurrentSave();
        EXPECT_EQ(::testing::internal::GetCapturedStderr(), "Your progress could not be saved: " + strLink +
                                                                ", a link to " + strTarget +
                                                                ": No such file or directory\n");
        EXPECT_EQ(std::filesystem::read_symlink(strLink), strTarget);
        EXPECT_EQ(FileCount(), 1);

        std::filesystem::rename(strDisk + ".away", strDisk);
        EXPECT_EQ(ReadFile(strTarget), strBytes);
        saves.SaveCurrentSave();
        EXPECT_EQ(std::filesystem::read_symlink(strLink), strTarget);
        EXPECT_NE(ReadFile(strTarget), strBytes);
        EXPECT_EQ(DamageOf(ReadFile(strTarget)), "");
    }

    // What kills of a kept copy's write left ("<name>.damaged.<process
    // id>.<16 hex digits>.tmp", numbered kept names too) goes at the next
    // listing of the saves, as the saves' own do; a write whose process
    // still runs keeps its file.
    TEST_F(CSaveFixture, TheListingRemovesStaleTemporariesOfKeptCopiesToo)
    {
        ASSERT_NE(m_pSaves->CreateNewSave("Ann"), nullptr);
        const std::string strCoded = Orx::CSaveManager::EncodeProfileName("Ann");
        const std::string strGone = std::to_string(::Test::GonePid());
        const std::string strRunning = SavePath(strCoded + ".damaged." + std::to_string(::getpid()) + ".0123456789abcdef.tmp");
        for (const std::string& strName :
             {strCoded + ".damaged." + strGone + ".0123456789abcdef.tmp", strCoded + "1.damaged." + strGone + ".fedcba9876543210.tmp",
              strCoded + ".kvshlmsave." + strGone + ".0123456789abcdef.tmp"})
            ::Test::WriteWholeFile(SavePath(strName), "left by a kill");
        ::Test::WriteWholeFile(strRunning, "under way");

        Orx::CSaveManager saves;
        saves.ParseDirForSaves();
        EXPECT_EQ(saves.GetProfileCount(), 1u);
        EXPECT_TRUE(saves.TakeDamagedSaves().empty());
        EXPECT_EQ(TemporaryFiles(SaveFolder()), std::vector<std::string>{std::filesystem::path(strRunning).filename().string()});
        EXPECT_EQ(FileCount(), 2);
    }
}
