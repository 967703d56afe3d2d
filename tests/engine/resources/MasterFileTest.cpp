// The master file: its data, its KVS form, and the check it drives.
#include "engine/resources/MasterFileData.h"
#include "engine/resources/MasterFileLoader.h"

#include "base/Buffer.h"
#include "base/DirName.h"
#include "base/Exception.h"
#include "base/FileSystem.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"
#include "engine/resources/KvsChunk.h"
#include "engine/resources/KvsTree.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/AppTestSupport.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
    using Engine::CKvsChunk;
    using Engine::CMasterFileData;
    using Engine::CTypedResourceHandle;
    using Entries = std::vector<std::pair<std::string, std::uint32_t>>;

    // The raw 32-bit value of the test support's CRC of these bytes.
    std::uint32_t CRCOf(const std::string& _strBytes)
    {
        return ::Test::CRCOf(_strBytes).GetValue();
    }

    // A master file entry is keyed by the CRC of its full name text; the check on GetNameCRCs in
    // the first test compares against this value.
    std::uint32_t KeyOf(const std::string& _strFullName)
    {
        return CRCOf(_strFullName);
    }

    // Least significant byte first: 0x01020304 gives the bytes 04 03 02 01.
    std::string LittleEndian(std::uint32_t _uValue)
    {
        std::string strBytes;
        for (int i = 0; i < 4; ++i)
            strBytes += static_cast<char>((_uValue >> (8 * i)) & 0xFF);
        return strBytes;
    }

    // An empty buffer gives an empty string without reading its data pointer.
    std::string BytesOf(const Base::CBuffer& _buffer)
    {
        return _buffer.IsEmpty() ? std::string()
                                 : std::string(reinterpret_cast<const char*>(_buffer.GetData()), _buffer.GetSize());
    }

    // A chunk as the KVS writer lays it out: header, children, own data.
    std::string Chunk(const char (&_szID)[5], const std::string& _strData, const std::string& _strChildren = "",
                      std::uint32_t _uChildCount = 0)
    {
        // Four header words: ID, size of children plus own data, child count, and the CRC of the
        // own data only. Chunk("CRCS", 16 bytes) is therefore 32 bytes, and a Root with no data
        // has a size field equal to the length of its children.
        return LittleEndian(CKvsChunk::MakeID(_szID)) +
               LittleEndian(static_cast<std::uint32_t>(_strChildren.size() + _strData.size())) +
               LittleEndian(_uChildCount) + LittleEndian(CRCOf(_strData)) + _strChildren + _strData;
    }

    // Eight bytes per entry, the name key and then the data CRC, so two entries give 16 bytes.
    std::string CRCsData(const Entries& _entries)
    {
        std::string strData;
        for (const auto& entry : _entries)
            strData += LittleEndian(KeyOf(entry.first)) + LittleEndian(entry.second);
        return strData;
    }

    // Each name is followed by one NUL: "Data\\A.png" (10 characters) takes 11 bytes.
    std::string NamesData(const Entries& _entries)
    {
        std::string strData;
        for (const auto& entry : _entries)
            strData += entry.first + std::string(1, '\0');
        return strData;
    }

    // Master files built, saved and loaded by the real saver and loader,
    // over a manager that only holds them.
    struct CMasterFileFixture : public ::testing::Test
    {
        Engine::CResourceManager m_Manager;
        // These handles keep the master files alive; TearDown clears them before the manager is
        // released.
        std::vector<CTypedResourceHandle<CMasterFileData>> m_Handles;

        void TearDown() override
        {
            m_Handles.clear();
            m_Manager.Release();
        }

        // Naming by the current count ("Master0", "Master1", …) makes every call create a new
        // resource. The reference returned points at data held by the last handle.
        CMasterFileData& Make()
        {
            m_Handles.push_back(m_Manager.GetOrCreateResource<CMasterFileData>(
                "Master" + std::to_string(m_Handles.size())));
            return *m_Handles.back();
        }

        // The saver takes a handle, so the handle holding this object is looked up first. The
        // writer's scope ends before the buffer's bytes are taken.
        std::string Save(CMasterFileData& _masterFile)
        {
            for (const auto& handle : m_Handles)
            {
                if (handle.Get() != &_masterFile)
                    continue;
                Base::CBuffer buffer;
                {
                    Base::CStreamWriter writer(&buffer);
                    Engine::CKvsMasterFileSaver().Save(handle, writer);
                }
                return BytesOf(buffer);
            }
            ADD_FAILURE() << "not a master file of the fixture";
            return "";
        }

        // Each load fills a fresh master file, with the whole buffer size as the data length.
        CMasterFileData& Load(const std::string& _strBytes)
        {
            CMasterFileData& masterFile = Make();
            Base::CBuffer buffer(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size()));
            Base::CStreamReader reader(&buffer);
            Engine::CKvsMasterFileLoader().Load(m_Handles.back(), reader, buffer.GetSize());
            return masterFile;
        }
    };

    TEST_F(CMasterFileFixture, LookupsUseTheFirstEntryOfTheExactFullName)
    {
        CMasterFileData& masterFile = Make();
        masterFile.Set(Base::CFileName("Data/Levels/One.ahslevel"), Base::CCRC32(11u));
        // Add appends a second entry under the same full name even though the separators differ,
        // which the first case below relies on.
        masterFile.Add(Base::CFileName("Data\\Levels\\One.ahslevel"), Base::CCRC32(22u));
        masterFile.Set(Base::CFileName("Data\\Two.png"), Base::CCRC32(33u));

        struct
        {
            const char* m_szName;
            std::uint32_t m_uExpected;
        } const cases[] = {
            {"Data\\Levels\\One.ahslevel", 11}, // the first of two entries
            {"Data/Levels/One.ahslevel", 11},   // the separators are the system's own
            {"data\\levels\\one.ahslevel", 0},  // another letter case is another file
            {"Data\\Two.png", 33},
            {"Data\\Three.png", 0},
        };
        for (const auto& testCase : cases)
            EXPECT_EQ(masterFile.GetDataCRC(Base::CFileName(testCase.m_szName)).GetValue(), testCase.m_uExpected)
                << testCase.m_szName;

        // Set replaces the first entry in place and appends unknown files.
        masterFile.Set(Base::CFileName("Data\\Levels\\One.ahslevel"), Base::CCRC32(44u));
        masterFile.Set(Base::CFileName("Data\\Three.png"), Base::CCRC32(55u));
        std::vector<std::uint32_t> dataCRCs;
        for (const Base::CCRC32& crc : masterFile.GetDataCRCs())
            dataCRCs.push_back(crc.GetValue());
        // 44 replaced the first entry in place, the duplicate 22 is untouched, and 55 was
        // appended.
        EXPECT_EQ(dataCRCs, (std::vector<std::uint32_t>{44, 22, 33, 55}));
        EXPECT_EQ(masterFile.GetNameCRCs().back().GetValue(), KeyOf("Data\\Three.png"));
        // Set and Add fill no names; the name list is kept separately.
        EXPECT_TRUE(masterFile.GetFileNames().empty());
    }

    TEST_F(CMasterFileFixture, SavedTreeHoldsTheCRCPairsAndTheNamesByteForByte)
    {
        const Entries entries = {{"Data\\A.png", 0x01020304u}, {"Data\\Sub\\B.ahsskin", 0xA0B0C0D0u}};
        CMasterFileData& masterFile = Make();
        for (const auto& entry : entries)
        {
            masterFile.Add(Base::CFileName(entry.first.c_str()), Base::CCRC32(entry.second));
            // One name per entry is added by hand so that the saver writes NMES.
            masterFile.GetFileNames().emplace_back(entry.first.c_str());
        }

        const std::string strCRCs = CRCsData(entries);
        ASSERT_EQ(strCRCs.size(), 16u);
        const std::string strExpected =
            Chunk("Root", "", Chunk("CRCS", strCRCs) + Chunk("NMES", NamesData(entries)), 2);
        EXPECT_EQ(Save(masterFile), strExpected);

        CMasterFileData& loaded = Load(strExpected);
        EXPECT_EQ(loaded.GetNameCRCs(), masterFile.GetNameCRCs());
        EXPECT_EQ(loaded.GetDataCRCs(), masterFile.GetDataCRCs());
        EXPECT_EQ(loaded.GetFileNames(), masterFile.GetFileNames());
        // A lookup written with forward slashes finds the entry saved with backslashes.
        EXPECT_EQ(loaded.GetDataCRC(Base::CFileName("Data/Sub/B.ahsskin")).GetValue(), 0xA0B0C0D0u);
    }

    TEST_F(CMasterFileFixture, NamesAreWrittenOnlyWhenEveryEntryHasOne)
    {
        const Entries entries = {{"Data\\A.png", 7}};
        // Loaded without names and saved again: the CRCs only.
        CMasterFileData& withoutNames = Load(Chunk("Root", "", Chunk("CRCS", CRCsData(entries)), 1));
        // Without NMES on load there are no names, so only CRCS is written and Root counts one
        // child.
        EXPECT_EQ(Save(withoutNames), Chunk("Root", "", Chunk("CRCS", CRCsData(entries)), 1));

        // An entry appended by Set has no name.
        CMasterFileData& appended = Load(Chunk("Root", "", Chunk("CRCS", CRCsData(entries)) + Chunk("NMES", NamesData(entries)), 2));
        ASSERT_EQ(appended.GetFileNames().size(), 1u);
        // The appended entry makes two entries against one name, so NMES is left out.
        appended.Set(Base::CFileName("Data\\New.png"), Base::CCRC32(8u));
        EXPECT_EQ(Save(appended),
                  Chunk("Root", "", Chunk("CRCS", CRCsData({{"Data\\A.png", 7}, {"Data\\New.png", 8}})), 1));

        // No entries: no names either, which is every name.
        EXPECT_EQ(Save(Make()), Chunk("Root", "", Chunk("CRCS", "") + Chunk("NMES", ""), 2));
    }

    TEST_F(CMasterFileFixture, DamagedChunksLeaveWhatTheyCannotVouchFor)
    {
        ::Test::CLogCapture log;
        const Entries entries = {{"Data\\A.png", 7}, {"Data\\B.png", 9}};
        const std::string strCRCs = CRCsData(entries);
        const std::string strNames = NamesData(entries);
        std::string strBadCRCs = Chunk("CRCS", strCRCs);
        // Flipping the low bit of the last data byte makes the chunk's stored CRC disagree with
        // its data.
        strBadCRCs.back() ^= 0x01;
        std::string strBadNames = Chunk("NMES", strNames);
        // Index size-2 is the last letter of "B.png", just before the final NUL.
        strBadNames[strBadNames.size() - 2] = 'X';

        struct
        {
            const char* m_szCase;
            std::string m_strBytes;
            // The count of entries expected in both the name CRCs and the data CRCs.
            std::size_t m_uEntries;
            std::size_t m_uNames;
        } const cases[] = {
            {"whole", Chunk("Root", "", Chunk("CRCS", strCRCs) + Chunk("NMES", strNames), 2), 2, 2},
            {"CRCS data changed", Chunk("Root", "", strBadCRCs + Chunk("NMES", strNames), 2), 0, 2},
            {"NMES data changed", Chunk("Root", "", Chunk("CRCS", strCRCs) + strBadNames, 2), 2, 0},
            {"no CRCS", Chunk("Root", "", Chunk("NMES", strNames), 1), 0, 2},
            {"last entry cut short", Chunk("Root", "", Chunk("CRCS", strCRCs.substr(0, 12)), 1), 1, 0},
            {"file cut inside NMES", Chunk("Root", "", Chunk("CRCS", strCRCs) + Chunk("NMES", strNames), 2).substr(0, 60),
             2, 0},
            {"empty", "", 0, 0},
            {"garbage", std::string(100, '\xFF'), 0, 0},
        };
        for (const auto& testCase : cases)
        {
            // Each case loads into its own new master file, so nothing carries over between cases.
            CMasterFileData& loaded = Load(testCase.m_strBytes);
            // With "last entry cut short", 12 bytes hold one whole 8-byte entry and a 4-byte rest,
            // so one entry is kept. With "file cut inside NMES", Root's 16 bytes plus the 32-byte
            // CRCS end at 48, so the cut at 60 falls inside NMES's 16-byte header: both entries
            // load but no names.
            EXPECT_EQ(loaded.GetNameCRCs().size(), testCase.m_uEntries) << testCase.m_szCase;
            EXPECT_EQ(loaded.GetDataCRCs().size(), testCase.m_uEntries) << testCase.m_szCase;
            EXPECT_EQ(loaded.GetFileNames().size(), testCase.m_uNames) << testCase.m_szCase;
        }
        // Reading the tree and its chunks never ran past their data.
        EXPECT_FALSE(log.HasContaining("EOS"));
    }

    TEST_F(CMasterFileFixture, ANameTheSystemCannotUseDropsTheNameListOnly)
    {
        ::Test::CLogCapture log;
        // "?" makes the second name unusable; the CRC pairs themselves are intact.
        const Entries entries = {{"Data\\A.png", 7}, {"Data\\B?.png", 9}};
        CMasterFileData& loaded = Load(
            Chunk("Root", "", Chunk("CRCS", CRCsData(entries)) + Chunk("NMES", NamesData(entries)), 2));
        EXPECT_EQ(loaded.GetDataCRCs().size(), 2u);
        EXPECT_TRUE(loaded.GetFileNames().empty());
        EXPECT_TRUE(log.HasContaining("'Data\\B?.png' is not a valid file name"));
    }

    TEST(MasterFileRegistration, TheEngineReadsAndWritesKvsMasterFiles)
    {
        Engine::CResourceManager manager;
        ASSERT_TRUE(manager.Init());
        // The loader and the saver are both registered under "kvsmasterfile".
        const Engine::CResourceInfo* pLoader =
            manager.GetLoaderManager()->FindResourceInfo(Base::CCRCString("kvsmasterfile"));
        const Engine::CResourceInfo* pSaver =
            manager.GetSaverManager()->FindResourceInfo(Base::CCRCString("kvsmasterfile"));
        ASSERT_NE(pLoader, nullptr);
        ASSERT_NE(pSaver, nullptr);
        EXPECT_NE(Base::DynamicCast<Engine::CKvsMasterFileLoader>(pLoader->m_pLoader), nullptr);
        EXPECT_NE(Base::DynamicCast<Engine::CKvsMasterFileSaver>(pSaver->m_pSaver), nullptr);
        // The saver writes a resource header and is marked binary with the value 1.
        EXPECT_TRUE(pSaver->m_bHasHeader);
        EXPECT_EQ(pSaver->m_uBinary, 1u);
        manager.Release();
    }

    // A working folder with a "Data" folder, and the engine application of
    // the command line over it: its resource manager is started, the master
    // file of the folder requested (when the data is checked) and the
    // header-less test type "tst" and the headed "ahstst" registered.
    class CCheckedDataFixture : public ::testing::Test
    {
    protected:
        ::Test::CTempDir m_Dir;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<> m_Application;
        std::string m_strOldFolder;
        // Null until Start runs, so TearDown removes the loaders only when they were added.
        Engine::CResourceManager* m_pManager = nullptr;
        // Handles from LoadNow; TearDown clears them first, before the application stops.
        std::vector<Engine::CResourceHandle> m_Loaded;

        void SetUp() override
        {
            // An earlier test in this process may have left a folder that is gone.
            char szFolder[4096] = {};
            // When the current folder cannot be read, "/" is the folder to return to.
            m_strOldFolder = getcwd(szFolder, sizeof(szFolder)) ? szFolder : "/";
            // Through the file system, which keeps the folder it moves back to.
            ASSERT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_Dir.GetPath())));
            // Made relative to the new current folder, the temporary one.
            ASSERT_EQ(mkdir("Data", 0755), 0);
        }
        void TearDown() override
        {
            m_Loaded.clear();
            if (m_pManager)
            {
                m_pManager->GetLoaderManager()->RemoveLoader("tst");
                m_pManager->GetLoaderManager()->RemoveLoader("ahstst");
            }
            m_Application.Stop();
            // The old folder is given with a trailing "/" as a directory name. If it cannot be
            // entered, the process still leaves the temporary folder by going to the root.
            if (!Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_strOldFolder + "/")))
            {
                EXPECT_EQ(chdir("/"), 0);
            }
        }

        // The command line decides the check level: an empty one gives UseMasterFile and "-unsafe"
        // gives None.
        void Start(const std::string& _strCommandLine)
        {
            ASSERT_TRUE(m_Application.InitWith(_strCommandLine));
            m_pManager = m_Application.GetResourceManager();
            // What the farm layer does for checked data.
            if (m_pManager->GetCheckLevel() == Engine::ResourceCheck::UseMasterFile)
                m_pManager->SetMasterFileName(Base::CFileName("Data/MasterFile.kvsmasterfile"));
            // The master file name is set before Init. The unsafe test sets it and calls Init
            // again, after which one Update makes the master file ready, so Init is what requests
            // it.
            ASSERT_TRUE(m_pManager->Init());
            m_pManager->GetLoaderManager()->AddLoader(
                "tst", new Engine::CResourceInfo(0, "", "tst", 1, false, new ::Test::CTestLoader(m_pManager), nullptr));
            // Same test loader, but headed: prefix "ahs" and the header flag true.
            m_pManager->GetLoaderManager()->AddLoader(
                "ahstst", new Engine::CResourceInfo(0, "ahs", "tst", 1, true, new ::Test::CTestLoader(m_pManager), nullptr));
        }

        // The master file of the folder, header and all, as the saver writes it.
        void WriteMasterFile(const Entries& _entries)
        {
            // A separate manager builds the data. The handle is released before that manager, and
            // the saved bytes are wrapped in a 'B' header of type "kvs"/"masterfile", version 1.
            Engine::CResourceManager writer;
            CTypedResourceHandle<CMasterFileData> hMasterFile = writer.GetOrCreateResource<CMasterFileData>("m");
            for (const auto& entry : _entries)
                hMasterFile->Add(Base::CFileName(entry.first.c_str()), Base::CCRC32(entry.second));
            Base::CBuffer buffer;
            {
                Base::CStreamWriter stream(&buffer);
                Engine::CKvsMasterFileSaver().Save(hMasterFile, stream);
            }
            hMasterFile.Release();
            writer.Release();
            ::Test::WriteWholeFile("Data/MasterFile.kvsmasterfile",
                                   ::Test::MakeHeaderFile('B', "kvs", "masterfile", 1, BytesOf(buffer)));
        }

        // What loading the file at once gives: its data, or the exception's message.
        std::string LoadNow(const char* _szFile)
        {
            // Loading at once makes LoadResource load here, so a refused file throws inside this
            // try. Deferred loading is switched back on along both paths.
            m_pManager->SetDeferredLoading(false);
            try
            {
                // The handle is kept so the resource stays loaded until m_Loaded is cleared.
                m_Loaded.push_back(m_pManager->LoadResource(Base::CFileName(_szFile)));
                m_pManager->SetDeferredLoading(true);
                return "data " + CTypedResourceHandle<::Test::CTestResource>::CastUnchecked(m_Loaded.back())->m_strData;
            }
            catch (const Base::CException& _exception)
            {
                m_pManager->SetDeferredLoading(true);
                return _exception.GetMessage();
            }
        }

        // The files of the folder: one listed with other data than it has, one
        // listed as it is, one not listed, and a headed one whose header
        // describes its data while the master file lists other data.
        void WriteFiles()
        {
            ::Test::WriteWholeFile("Data/changed.tst", "changed");
            ::Test::WriteWholeFile("Data/same.tst", "same");
            ::Test::WriteWholeFile("Data/unlisted.tst", "unlisted");
            ::Test::WriteWholeFile("Data/headed.ahstst", ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "headed"));
            // changed.tst is listed with the CRC of "shipped" instead of its own bytes, same.tst
            // with its real bytes, and headed.ahstst with "shipped" although its header describes
            // "headed".
            WriteMasterFile({{"Data\\changed.tst", CRCOf("shipped")},
                             {"Data\\same.tst", CRCOf("same")},
                             {"Data\\headed.ahstst", CRCOf("shipped")}});
        }
    };

    TEST_F(CCheckedDataFixture, CheckedDataRefusesListedFilesWhoseBytesChanged)
    {
        WriteFiles();
        Start("");
        ASSERT_EQ(m_pManager->GetCheckLevel(), Engine::ResourceCheck::UseMasterFile);
        // The master file waits in the queue: what loads before the pump has
        // read it is not compared with it.
        EXPECT_EQ(LoadNow("Data/changed.tst"), "data changed");
        // Dropping the handle lets the resource go, so the next load of the same file reads and
        // checks it again.
        m_Loaded.clear();

        // Pumping the queue reads the master file.
        m_pManager->Update(0.0f);
        ASSERT_TRUE(m_pManager->GetMasterFile().IsValidHandle());
        ASSERT_TRUE(m_pManager->GetMasterFile()->IsReady());
        EXPECT_EQ(m_pManager->GetMasterFile()->GetDataCRCs().size(), 3u);

        // The message starts with the name in backslash form.
        EXPECT_EQ(LoadNow("Data/changed.tst"), "Data\\changed.tst : File data is corrupted");
        EXPECT_EQ(LoadNow("Data/same.tst"), "data same");
        // A file the master file does not list loads unchecked.
        EXPECT_EQ(LoadNow("Data/unlisted.tst"), "data unlisted");
        // A header that matches its data does not help when the master file lists other data.
        EXPECT_EQ(LoadNow("Data/headed.ahstst"), "Data\\headed.ahstst : File data is corrupted");
    }

    TEST_F(CCheckedDataFixture, TheDeferredLoadRefusesThemToo)
    {
        WriteFiles();
        Start("");
        m_pManager->Update(0.0f);
        // With deferred loading the file only joins the queue; the check runs in the next Update.
        const Engine::CResourceHandle handle = m_pManager->LoadResource(Base::CFileName("Data/changed.tst"));
        try
        {
            m_pManager->Update(0.0f);
            ADD_FAILURE() << "no exception";
        }
        catch (const Base::CException& _exception)
        {
            EXPECT_EQ(_exception.GetMessage(), "Data\\changed.tst : File data is corrupted");
        }
        // The refused resource is never marked ready.
        EXPECT_FALSE(handle.GetResource()->IsReady());
    }

    TEST_F(CCheckedDataFixture, AnUnsafeLaunchChecksNothing)
    {
        WriteFiles();
        // Data whose header describes other bytes than follow.
        const std::string strHeaded = ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "headed");
        ::Test::WriteWholeFile("Data/bad.ahstst", strHeaded.substr(0, strHeaded.size() - 6) + "HEADED");
        Start("-unsafe");
        EXPECT_EQ(m_pManager->GetCheckLevel(), Engine::ResourceCheck::None);
        // At check level None, Start set no master file name.
        EXPECT_FALSE(m_pManager->GetMasterFileName().IsValid());

        // Even with the master file loaded, nothing is compared with it.
        m_pManager->SetMasterFileName(Base::CFileName("Data/MasterFile.kvsmasterfile"));
        ASSERT_TRUE(m_pManager->Init());
        m_pManager->Update(0.0f);
        ASSERT_TRUE(m_pManager->GetMasterFile()->IsReady());
        EXPECT_EQ(LoadNow("Data/changed.tst"), "data changed");
        EXPECT_EQ(LoadNow("Data/headed.ahstst"), "data headed");
        EXPECT_EQ(LoadNow("Data/bad.ahstst"), "data HEADED");
    }

    TEST_F(CCheckedDataFixture, SavingAFileUpdatesTheLoadedMasterFile)
    {
        WriteFiles();
        Start("");
        m_pManager->Update(0.0f);
        m_pManager->GetSaverManager()->AddSaver(
            "tst", new Engine::CResourceInfo(0, "", "tst", 1, false, nullptr, new ::Test::CTestSaver()));
        {
            // The block ends the handle before the saver is removed again.
            CTypedResourceHandle<::Test::CTestResource> made =
                m_pManager->GetOrCreateResource<::Test::CTestResource>("made");
            made->m_strData = "rewritten";
            // Saving over a listed file changes its entry in the loaded master file, which the
            // following LoadNow relies on.
            m_pManager->Save(made, Base::CFileName("Data/changed.tst"));
        }
        m_pManager->GetSaverManager()->RemoveSaver("tst");
        EXPECT_EQ(LoadNow("Data/changed.tst"), "data rewritten");

        // The master file written back lists the new data.
        EXPECT_NE(m_pManager->SaveMasterFile().GetValue(), 0u);
        // Handles are dropped before the file is read back with a second manager.
        m_Loaded.clear();
        Engine::CResourceManager reader;
        {
            const std::string strFile = ::Test::ReadWholeFile("Data/MasterFile.kvsmasterfile");
            Base::CBuffer buffer(strFile.data(), static_cast<std::uint32_t>(strFile.size()));
            Base::CStreamReader stream(&buffer);
            // The file starts with a header; its data length bounds what the KVS loader reads.
            Engine::CResourceFileHeader header(true);
            ASSERT_TRUE(header.Read(stream));
            CTypedResourceHandle<CMasterFileData> hLoaded = reader.GetOrCreateResource<CMasterFileData>("m");
            Engine::CKvsMasterFileLoader().Load(hLoaded, stream, header.GetDataLength());
            // The entry now holds the CRC of "rewritten", while the unchanged file keeps its old
            // value.
            EXPECT_EQ(hLoaded->GetDataCRC(Base::CFileName("Data/changed.tst")).GetValue(), CRCOf("rewritten"));
            EXPECT_EQ(hLoaded->GetDataCRC(Base::CFileName("Data/same.tst")).GetValue(), CRCOf("same"));
        }
        // The block ends hLoaded before this manager is released, the same order TearDown keeps
        // for m_Handles.
        reader.Release();
    }
}
