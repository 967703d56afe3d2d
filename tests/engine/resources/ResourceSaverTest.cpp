/*
 * Tests that a resource save never leaves a torn file: a tree the AHS writer refuses, saves killed
 * at random moments, a read-only folder, and a replaced file's mode and symlink. The helpers
 * `Save`, `StartSave` and `LoadData` each build, initialise and release their own
 * `CResourceManager`. As a result, forked children and the checks share nothing but the file on
 * disk. `LoadData` turns a refused load into an "<error> ..." string, so every outcome can be
 * compared as text. Tests that fork rely on the child's exit status, and on the log, to see how a
 * save ended.
 */
#include "engine/resources/ResourceSaver.h"

#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/ResourceTestSupport.h"
#include "support/FatalEnd.h"
#include "support/LogFile.h"
#include "support/PermissionOverride.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <filesystem>
#include <random>
#include <string>
#include <thread>

namespace
{
    using Engine::CResourceInfo;
    using Engine::CTypedResourceHandle;
    using ::Test::CTestResource;

    // The strings "kvs" and "tst" match the "kvstst" loader key and the ".kvstst" file names used
    // below.
    const CResourceInfo s_Info{0, "kvs", "tst", 1, true, nullptr, nullptr};

    // Data of the given size whose every byte depends on the letter, so a
    // file mixing two versions never passes for one of them.
    std::string MakeData(char _cLetter, std::size_t _uSize)
    {
        // Every 97th byte is raised by (i / 97) % 7; for example, i = 194 gives the letter + 2.
        // Since 'A' + 6 is still below 'a', every byte of the 'A' data differs from the same byte
        // of the 'a' data.
        std::string strData(_uSize, _cLetter);
        for (std::size_t i = 0; i < _uSize; i += 97)
            strData[i] = static_cast<char>(_cLetter + (i / 97) % 7);
        return strData;
    }

    // Writes the data as a headed resource file in this process.
    void Save(const std::string& _strPath, const std::string& _strData)
    {
        // A private manager makes the helper usable in a forked child without relying on the
        // parent's managers.
        Engine::CResourceManager manager;
        manager.Init();
        {
            CTypedResourceHandle<CTestResource> hResource = manager.GetOrCreateResource<CTestResource>("resource");
            hResource->m_strData = _strData;
            ::Test::CTestSaver saver;
            Base::CCRC32 crc;
            // The CRC the writer fills in is not looked at here.
            saver.WriteResourceFile(crc, hResource, Base::CFileName(_strPath), s_Info);
        }
        manager.Release();
    }

    // Saves in a child process; returns its id.
    pid_t StartSave(const std::string& _strPath, const std::string& _strData)
    {
        // The child leaves through `_exit`, so it runs none of the parent's `atexit` handlers or
        // static destructors and never returns into the test. A failed fork returns -1 to the
        // caller.
        const pid_t pid = ::fork();
        if (pid == 0)
        {
            Save(_strPath, _strData);
            ::_exit(0);
        }
        return pid;
    }

    // The data of the file as a fresh manager loads it with every check on;
    // "<error> ..." when the load is refused.
    std::string LoadData(const std::string& _strPath)
    {
        Engine::CResourceManager manager;
        manager.Init();
        // The `DataCRC` level makes a file whose data does not match its stored checksum a refused
        // load instead of wrong data.
        manager.SetCheckLevel(Engine::ResourceCheck::DataCRC);
        // The loader is registered only for this one load and is removed before `Release`.
        manager.GetLoaderManager()->AddLoader(
            "kvstst", new CResourceInfo(0, "kvs", "tst", 1, true, new ::Test::CTestLoader(&manager), nullptr));
        std::string strResult;
        {
            Base::CString strError;
            CTypedResourceHandle<CTestResource> hResource = manager.TryLoadResource(Base::CFileName(_strPath), &strError);
            strResult = hResource.IsValidHandle() ? hResource->m_strData : "<error> " + std::string(strError);
        }
        manager.GetLoaderManager()->RemoveLoader("kvstst");
        manager.Release();
        return strResult;
    }

    // An AHS chain as many levels below the root as its resource's data says.
    class CChainSaver : public Engine::CResourceSaver
    {
    public:
        bool Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer) override
        {
            // The data must be a decimal count, or `std::stoul` throws.
            const unsigned long uLevels = std::stoul(CTypedResourceHandle<CTestResource>::CastUnchecked(_handle)->m_strData);
            Engine::CAhsParser parser;
            Engine::CAhsNode* pNode = parser.GetRoot();
            // Each pass descends into the child it just added, so the chain ends up `uLevels`
            // levels below the root.
            for (unsigned long i = 0; i < uLevels; ++i)
                pNode = pNode->AddChild("Level");
            return parser.Write(_writer);
        }
    };

    // What the AHS writer refuses reaches no file: the save that returns its
    // failure returns it, naming the file, the one that ends the program
    // ends it, and the old file stays either way; a tree as deep as the
    // reader reads is saved and reads back.
    TEST(CResourceSaverTest, AnAhsTreeDeeperThanTheReaderReadsIsNotSavedAndTheOldFileStays)
    {
        ::Test::CLogFile log;
        ::Test::CTempDir dir;
        const std::string strPath = dir.File("chain.ahschain");
        const Base::CFileName file(strPath);
        ::Test::WriteWholeFile(strPath, "the old file");
        Engine::CResourceManager manager;
        manager.Init();
        manager.GetSaverManager()->AddSaver(
            "ahschain", new CResourceInfo(0, "ahs", "chain", 1, false, nullptr, new CChainSaver()));
        {
            CTypedResourceHandle<CTestResource> hChain = manager.GetOrCreateResource<CTestResource>("chain");
            // One level deeper than `MaxDepth` is the first depth the writer refuses.
            hChain->m_strData = std::to_string(Engine::CAhsParser::MaxDepth + 1);
            const std::string strError = "Cannot write file " + strPath + ": its data cannot be written in its format";
            Base::CString strReturned;
            // A failed `TrySave` returns a default `CCRC32`, compared by value, and puts its
            // message in the string.
            EXPECT_EQ(manager.TrySave(hChain, file, &strReturned).GetValue(), Base::CCRC32().GetValue());
            EXPECT_EQ(strReturned, strError);
            EXPECT_EQ(::Test::ReadWholeFile(strPath), "the old file");
            {
                // While this guard lives, the fatal end throws `CFatalEnd` instead of ending the
                // process, which the `EXPECT_THROW` relies on.
                const ::Test::CUnwindingFatalEnd unwinding;
                ::testing::internal::CaptureStderr();
                EXPECT_THROW(manager.Save(hChain, file), ::Test::CFatalEnd);
                const std::string strBlock = ::testing::internal::GetCapturedStderr();
                // `rfind` from position 0 returning 0 means that stderr begins with the message.
                EXPECT_EQ(strBlock.rfind("Fatal error: Cannot write file " + strPath +
                                             ": its data cannot be written in its format\n",
                                         0),
                          0u)
                    << strBlock;
            }
            EXPECT_EQ(::Test::ReadWholeFile(strPath), "the old file");
            // The log line gives the writer's limit as 256 levels.
            EXPECT_TRUE(log.Contains("Blocks would nest deeper than 256 levels: the tree is not written"));

            hChain->m_strData = std::to_string(Engine::CAhsParser::MaxDepth);
            // Exactly `MaxDepth` levels saves, and the returned CRC differs from the default.
            EXPECT_NE(manager.TrySave(hChain, file).GetValue(), Base::CCRC32().GetValue());
            const std::string strText = ::Test::ReadWholeFile(strPath);
            Base::CBuffer buffer(strText.data(), static_cast<std::uint32_t>(strText.size()));
            Base::CStreamReader reader(&buffer);
            Engine::CAhsParser parser;
            parser.Parse(reader, buffer.GetSize());
            std::uint32_t uLevels = 0;
            // Following first children from the root's first child counts one level per node.
            for (const Engine::CAhsNode* pNode = parser.GetRoot()->GetFirstChild(); pNode; pNode = pNode->GetFirstChild())
                ++uLevels;
            EXPECT_EQ(uLevels, Engine::CAhsParser::MaxDepth);
        }
        manager.GetSaverManager()->RemoveSaver("ahschain");
        manager.Release();
    }

    TEST(CResourceSaverTest, AKilledSaveLeavesTheOldFileOrTheNewOneWhole)
    {
        ::Test::CLogFile log;
        ::Test::CTempDir dir;
        const std::string strPath = dir.File("big.kvstst");
        // 512u << 10 is 524288 bytes, so one save lasts long enough to be killed part way through.
        const std::string strOld = MakeData('A', 512u << 10);
        const std::string strNew = MakeData('a', 512u << 10);
        Save(strPath, strOld);
        ASSERT_EQ(LoadData(strPath), strOld);

        // How long one whole save takes here, so the kills fall all over it.
        const auto start = std::chrono::steady_clock::now();
        // The timing save writes a separate file, so `strPath` still holds the old data when the
        // rounds begin.
        const pid_t timed = StartSave(dir.File("timing.kvstst"), strNew);
        int iStatus = 0;
        ASSERT_EQ(::waitpid(timed, &iStatus, 0), timed);
        ASSERT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 0);
        const auto duration =
            std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - start);

        // A fixed seed gives the same delays on every run.
        std::mt19937 random(12345);
        // Delays run from 0 to 1.2 times one measured save; with 10000 µs, up to 12000 µs. Some
        // kills therefore land after the save has finished.
        std::uniform_int_distribution<long long> delay(0, duration.count() * 6 / 5);
        int iKept = 0;
        int iReplaced = 0;
        bool bHasOld = true;
        for (int i = 0; i < 100; ++i)
        {
            // Each round writes the other version over the one that is there.
            const pid_t pid = StartSave(strPath, bHasOld ? strNew : strOld);
            ASSERT_GT(pid, 0);
            std::this_thread::sleep_for(std::chrono::microseconds(delay(random)));
            ::kill(pid, SIGKILL);
            ASSERT_EQ(::waitpid(pid, &iStatus, 0), pid);

            const std::string strLoaded = LoadData(strPath);
            const bool bOld = strLoaded == strOld;
            const bool bNew = strLoaded == strNew;
            // Anything but one whole version fails the test, showing the first 200 characters of
            // what loaded.
            ASSERT_TRUE(bOld || bNew) << "round " << i << ": " << strLoaded.substr(0, 200);
            (bOld == bHasOld ? iKept : iReplaced) += 1;
            bHasOld = bOld;
        }
        // How often each ending came, for whoever looks at a slow machine's run.
        RecordProperty("kept", iKept);
        RecordProperty("replaced", iReplaced);
    }

    TEST(CResourceSaverTest, ASaveIntoAReadOnlyFolderReportsTheFileAndKeepsTheOldOne)
    {
        ::Test::CLogFile log;
        ::Test::CTempDir dir;
        const std::string strFolder = dir.File("locked");
        const std::string strPath = strFolder + "/old.kvstst";
        const std::string strOld = MakeData('A', 1000);
        std::filesystem::create_directory(strFolder);
        Save(strPath, strOld);
        ::chmod(strFolder.c_str(), 0555);

        const pid_t pid = ::fork();
        if (pid == 0)
        {
            // Exit status 3 marks a child that could not drop the override, and the status check
            // below, which wants 1, then fails.
            if (!::Test::DropPermissionOverride())
                ::_exit(3);
            Save(strPath, MakeData('a', 1000));
            ::_exit(0);
        }
        int iStatus = 0;
        ASSERT_EQ(::waitpid(pid, &iStatus, 0), pid);
        ::chmod(strFolder.c_str(), 0755);
        // A failed save ends the program, after the report.
        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 1);
        EXPECT_TRUE(log.Contains("Cannot open file " + strPath + " for creation: Permission denied"));
        EXPECT_EQ(LoadData(strPath), strOld);
        // A single entry means the failed save left no extra file in the folder.
        int iFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(strFolder))
        {
            (void)entry;
            ++iFiles;
        }
        EXPECT_EQ(iFiles, 1);
    }

    TEST(CResourceSaverTest, ASaveReplacesTheFileAndKeepsItsPermissions)
    {
        ::Test::CTempDir dir;
        const std::string strPath = dir.File("a.kvstst");
        Save(strPath, "first");
        ::chmod(strPath.c_str(), 0640);
        Save(strPath, "second, longer");
        EXPECT_EQ(LoadData(strPath), "second, longer");
        struct stat info;
        ASSERT_EQ(::stat(strPath.c_str(), &info), 0);
        // The mask keeps the permission, setuid, setgid and sticky bits.
        EXPECT_EQ(info.st_mode & 07777, 0640u);

        // A link is followed: the file it points to gets the new data.
        const std::string strLink = dir.File("link.kvstst");
        std::filesystem::create_symlink(strPath, strLink);
        Save(strLink, "third");
        // Saving through the link leaves it a link instead of replacing it with a regular file.
        EXPECT_TRUE(std::filesystem::is_symlink(strLink));
        EXPECT_EQ(LoadData(strPath), "third");

        int iFiles = 0;
        for (const auto& entry : std::filesystem::directory_iterator(dir.GetPath()))
        {
            (void)entry;
            ++iFiles;
        }
        // Two entries, the file and the link, mean that no leftover files remain after three
        // saves.
        EXPECT_EQ(iFiles, 2);
    }
}
