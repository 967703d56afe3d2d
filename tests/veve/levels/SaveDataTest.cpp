/*
 * Tests for the save-data resource's file format. Each test builds the data in memory and writes
 * it through the saver registered for "kvshlmsave", then compares the bytes with a chunk tree
 * assembled by the test helpers. It then reads bytes back through LoadText and checks the fields.
 * The later tests check what loading does with damaged, short or missing chunks, how many errors
 * are logged, and that a save killed part-way leaves a whole file behind.
 */
#include "veve/levels/SaveData.h"

#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/support/AppTestSupport.h"
#include "support/TempDir.h"
#include "veve/support/SaveBytes.h"
#include "veve/support/SaveLetters.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <random>
#include <string>
#include <thread>

namespace
{
    using SaveHandle = Engine::CTypedResourceHandle<Orx::CSaveData>;
    using ::Test::Chunk;
    using ::Test::ChunkId;

    class SaveDataTest : public ::Test::CVeveDataFixture
    {
    protected:
        std::string SaveBytes(const SaveHandle& _hData)
        {
            // The saver is looked up by extension on each call. If it is missing, the EXPECT fails
            // and an empty string is returned, so the byte comparison that follows fails instead
            // of dereferencing null.
            const Engine::CResourceInfo* pInfo =
                Manager().GetSaverManager()->FindResourceInfo(Base::CCRCString("kvshlmsave"));
            EXPECT_TRUE(pInfo && pInfo->m_pSaver);
            return pInfo && pInfo->m_pSaver ? SaveWith(*pInfo->m_pSaver, _hData) : std::string();
        }
        SaveHandle Load(const std::string& _strName, const std::string& _strBytes)
        {
            // The name given here is the one loader reports are prefixed with, such as
            // "Damaged.kvshlmsave: chunk 'OPTN' ...", so each case uses its own name.
            return SaveHandle(LoadText("kvshlmsave", _strName, _strBytes));
        }
    };

    TEST_F(SaveDataTest, ANewProfileWritesTheSixChunksInOrderWithTheValuesAtConstruction)
    {
        SaveHandle hData = Manager().GetOrCreateResource<Orx::CSaveData>("Bob.kvshlmsave");
        hData->m_strProfileName = "Bob";
        // A fresh profile has time 0, no records, no achievements, both volumes 1.0 with casual
        // mode 0, and a statistics chunk of 56 zero bytes.
        const std::string strExpected =
            ::Test::SaveTree("Bob", 0, {}, {}, ::Test::OptionsData(1.0f, 1.0f, 0), ::Test::Zeros(56));
        EXPECT_EQ(SaveBytes(hData), strExpected);
        // The ids on disk: "NAME" as E, M, A, N.
        const std::string strBytes = SaveBytes(hData);
        // The root chunk's header is 16 bytes, so the first child's id starts at offset 16, right
        // after the root id at offset 0.
        EXPECT_EQ(strBytes.substr(16, 4), "EMAN");
        EXPECT_EQ(strBytes.substr(0, 4), "tooR");
    }

    TEST_F(SaveDataTest, ALevelRecordIsFortyBytesAtTheirOffsetsAndReadsBackEqual)
    {
        SaveHandle hData = Manager().GetOrCreateResource<Orx::CSaveData>("Records.kvshlmsave");
        Orx::CLevelRecord record;
        record.m_uLevelKey = 0xA1B2C3D4u;
        record.m_Results.m_uBestScore = 1234;
        record.m_Results.m_uPlayCount = 3;
        record.m_Results.m_uWonCount = 2;
        record.m_Results.m_uGoldCount = 1;
        record.m_Results.m_uLostCount = 1;
        record.m_Results.m_auReserved[0] = 5;
        record.m_Results.m_auReserved[1] = 6;
        record.m_Results.m_uBestCycleCount = 7;
        hData->m_LevelRecords.push_back(record);
        hData->m_UnlockedAchievements = {11u, 22u};
        hData->m_uTimeValue = 8;
        hData->m_uSecondTimeValue = 9;
        hData->m_uPlayTime = 0x123456789ull;
        hData->m_fMusicVolume = 0.25f;
        hData->m_fEffectsVolume = 0.5f;
        hData->m_uCasualMode = 1;

        // RecordData builds the 40-byte record payload from the results fields, in the order they
        // are assigned above.
        const std::string strRecord = ::Test::RecordData(1234, 3, 2, 1, 1, 5, 6, 7);
        ASSERT_EQ(strRecord.size(), 40u);
        // The reserved pair as one 64-bit value, the first in the low half.
        EXPECT_EQ(strRecord.substr(12, 8), ::Test::U64(5u | (6ull << 32)));
        const std::string strBytes = SaveBytes(hData);
        // OptionsData takes the effects volume first. Effects 0.5 with music 0.25 is written as
        // (0.5f, 0.25f, 1). The 8 also appears as the TIMP time value before the records.
        EXPECT_EQ(strBytes, ::Test::SaveTree("", 8, {Chunk(0xA1B2C3D4u, strRecord)}, {11u, 22u},
                                             ::Test::OptionsData(0.5f, 0.25f, 1),
                                             ::Test::StatsData(8, 9, 0x123456789ull)));

        SaveHandle hLoaded = Load("Loaded.kvshlmsave", strBytes);
        ASSERT_EQ(hLoaded->m_LevelRecords.size(), 1u);
        const Orx::CLevelRecord& loaded = hLoaded->m_LevelRecords[0];
        EXPECT_EQ(loaded.m_uLevelKey, 0xA1B2C3D4u);
        // Comparing with memcmp needs the whole results block, reserved words included, to
        // round-trip byte for byte.
        EXPECT_EQ(std::memcmp(&loaded.m_Results, &record.m_Results, sizeof(record.m_Results)), 0);
        EXPECT_EQ(hLoaded->m_UnlockedAchievements, (std::vector<std::uint32_t>{11u, 22u}));
        EXPECT_EQ(hLoaded->m_uTimeValue, 8u);
        EXPECT_EQ(hLoaded->m_uSecondTimeValue, 9u);
        EXPECT_EQ(hLoaded->m_uPlayTime, 0x123456789ull);
        EXPECT_EQ(hLoaded->m_fMusicVolume, 0.25f);
        EXPECT_EQ(hLoaded->m_fEffectsVolume, 0.5f);
        EXPECT_EQ(hLoaded->m_uCasualMode, 1u);
        // The cogs have no place in the file.
        EXPECT_EQ(hLoaded->m_uCogCount, 0u);
    }

    TEST_F(SaveDataTest, TheStatCopyOfTheTimeWinsAndMissingOrDamagedChunksLeaveTheirFields)
    {
        const std::string strOptions = ::Test::OptionsData(0.5f, 0.25f, 1);
        const std::string strStats = ::Test::StatsData(70, 9, 1000);
        const std::string strName = Chunk(ChunkId("NAME"), std::string("Ann") + '\0');
        const std::string strTime = Chunk(ChunkId("TIMP"), ::Test::U32(60));
        const std::string strLevels = Chunk(ChunkId("LVLS"), "", {Chunk(5, ::Test::RecordData(1, 1, 1, 1, 1, 0, 0, 1))});
        const std::string strAchievements = Chunk(ChunkId("ACHU"), "", {Chunk(77, "")});
        const std::string strOptionsChunk = Chunk(ChunkId("OPTN"), strOptions);
        const std::string strStatsChunk = Chunk(ChunkId("STAT"), strStats);
        const auto root = [](const std::vector<std::string>& _children) { return Chunk(ChunkId("Root"), "", _children); };
        // A chunk whose stored CRC no longer matches its data.
        const auto damage = [](std::string _strChunk) {
            _strChunk[_strChunk.size() - 1] ^= 0x40;
            return _strChunk;
        };

        {
            // Both time chunks are present: STAT holds 70 and TIMP holds 60, and the loaded time
            // is 70.
            SaveHandle hData = Load("Both.kvshlmsave", root({strName, strTime, strLevels, strAchievements,
                                                            strOptionsChunk, strStatsChunk}));
            EXPECT_EQ(hData->m_strProfileName, "Ann");
            EXPECT_EQ(hData->m_uTimeValue, 70u);
            EXPECT_EQ(hData->m_LevelRecords.size(), 1u);
            EXPECT_EQ(hData->m_UnlockedAchievements.size(), 1u);
        }
        {
            // Without "STAT", "TIMP" gives the time; the rest keeps its defaults.
            SaveHandle hData = Load("NoStat.kvshlmsave", root({strTime}));
            EXPECT_EQ(hData->m_uTimeValue, 60u);
            EXPECT_EQ(hData->m_strProfileName, "");
            EXPECT_EQ(hData->m_fMusicVolume, 1.0f);
            EXPECT_EQ(hData->m_uPlayTime, 0u);
        }
        {
            ::Test::CLogCapture log;
            // Only NAME, ACHU, OPTN and STAT are damaged. TIMP and LVLS are intact, so the time
            // falls back to TIMP's 60 and the single record still loads. Each damaged chunk's
            // fields keep their defaults.
            SaveHandle hData = Load("Damaged.kvshlmsave",
                                    root({damage(strName), strTime, strLevels, damage(strAchievements),
                                          damage(strOptionsChunk), damage(strStatsChunk)}));
            EXPECT_EQ(hData->m_strProfileName, "");
            EXPECT_EQ(hData->m_uTimeValue, 60u);
            EXPECT_EQ(hData->m_LevelRecords.size(), 1u);
            EXPECT_EQ(hData->m_fMusicVolume, 1.0f);
            EXPECT_EQ(hData->m_uCasualMode, 0u);
            EXPECT_EQ(hData->m_uSecondTimeValue, 0u);
            EXPECT_TRUE(log.HasContaining("Damaged.kvshlmsave: chunk 'OPTN' is damaged and was skipped"));
        }
        {
            // A record or an option chunk too short for its layout is skipped.
            ::Test::CLogCapture log;
            // A 39-byte record is one short of the 40-byte layout, and an 8-byte OPTN is one short
            // of 9. Both are dropped whole instead of being partly read.
            SaveHandle hData = Load("Short.kvshlmsave",
                                    root({Chunk(ChunkId("LVLS"), "", {Chunk(5, ::Test::Zeros(39))}),
                                          Chunk(ChunkId("OPTN"), ::Test::Zeros(8))}));
            EXPECT_TRUE(hData->m_LevelRecords.empty());
            EXPECT_EQ(hData->m_fEffectsVolume, 1.0f);
            EXPECT_TRUE(log.HasContaining("Short.kvshlmsave: chunk 'OPTN' holds 8 bytes instead of 9 and was skipped"));
            EXPECT_FALSE(log.HasContaining("EOS"));
        }
    }

    // A save whose every level record is damaged tells ten of them, then
    // how many more, as the data loaders do.
    TEST_F(SaveDataTest, ManyDamagedRecordsAreToldTenTimesThenHowManyMore)
    {
        // Twenty-five record chunks, each one byte short, so every one is refused.
        std::vector<std::string> vecRecords;
        for (std::uint32_t i = 1; i <= 25; ++i)
            vecRecords.push_back(Chunk(i, ::Test::Zeros(39)));
        ::Test::CLogCapture log;
        SaveHandle hData = Load("ManyShort.kvshlmsave", Chunk(ChunkId("Root"), "", {Chunk(ChunkId("LVLS"), "", vecRecords)}));
        EXPECT_TRUE(hData->m_LevelRecords.empty());
        // Ten refusals are logged one by one. The other 25 − 10 = 15 are folded into a single
        // summary line.
        EXPECT_EQ(log.CountContaining("holds 39 bytes instead of 40 and was skipped"), 10);
        EXPECT_EQ(log.CountContaining("ManyShort.kvshlmsave: errors in 15 more places"), 1)
            << ::testing::PrintToString(log.GetLines());
    }

    // The result of TrySave is ignored. Callers judge the save only by what a later load finds on
    // disk.
    void SaveInThisProcess(Engine::CResourceManager& _manager, const std::string& _strPath, char _cLetter)
    {
        SaveHandle hData = _manager.GetOrCreateResource<Orx::CSaveData>(_strPath);
        ::Test::FillWithLetter(*hData, _cLetter);
        // The save goes to the path given, not to the resource's own name.
        _manager.TrySave(hData, Base::CFileName(_strPath));
    }

    // The letter of the save the file holds whole; '?' when it is refused
    // or its records do not all belong to that letter.
    char LoadedLetter(Engine::CResourceManager& _manager, const std::string& _strPath)
    {
        SaveHandle hData = _manager.TryLoadResource(Base::CFileName(_strPath));
        // A refused load gives an invalid handle, which maps to '?'. LetterOf does the same for
        // data whose records mix letters.
        return hData.IsValidHandle() ? ::Test::LetterOf(*hData) : '?';
    }

    TEST_F(SaveDataTest, AKilledSaveLeavesTheOldSaveOrTheNewOneWhole)
    {
        // With data CRC checks on, a file torn by a kill is refused and reads as '?'. That fails
        // the round instead of passing as a mix of two letters.
        Manager().SetCheckLevel(Engine::ResourceCheck::DataCRC);
        ::Test::CTempDir dir;
        const std::string strPath = dir.File("kill.kvshlmsave");
        SaveInThisProcess(Manager(), strPath, 'A');
        ASSERT_EQ(LoadedLetter(Manager(), strPath), 'A');

        // One uninterrupted save is timed to scale the kill delays.
        const auto start = std::chrono::steady_clock::now();
        SaveInThisProcess(Manager(), dir.File("timing.kvshlmsave"), 'B');
        const auto duration =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

        std::mt19937 random(4711);
        // Delays run from 0 to 6/5 of that time. For example, 1000 µs measured gives 0–1200 µs, so
        // some kills land mid-save and some after it ends. The fixed seed repeats the same
        // sequence of draws.
        std::uniform_int_distribution<long long> delay(0, duration.count() * 6 / 5);
        char cExpected = 'A';
        for (int i = 0; i < 25; ++i)
        {
            // Each round writes the letter that is not on disk, so the outcome shows whether the
            // save finished.
            const char cNew = cExpected == 'A' ? 'B' : 'A';
            const pid_t pid = ::fork();
            ASSERT_GE(pid, 0);
            if (pid == 0)
            {
                // The child works on its own copy of the manager after fork. It leaves through
                // _exit, so the parent's destructors and test state are not run a second time.
                SaveInThisProcess(Manager(), strPath, cNew);
                ::_exit(0);
            }
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ::kill(pid, SIGKILL);
            int iStatus = 0;
            // Reaping the child makes sure it has stopped before the file is read.
            ASSERT_EQ(::waitpid(pid, &iStatus, 0), pid);
            const char cLoaded = LoadedLetter(Manager(), strPath);
            ASSERT_TRUE(cLoaded == cExpected || cLoaded == cNew) << "round " << i;
            // The next round compares against whatever survived, since the kill may land before or
            // after the save completed.
            cExpected = cLoaded;
        }
    }
}
