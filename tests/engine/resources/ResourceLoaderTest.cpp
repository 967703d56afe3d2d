/*
 * Drives a test loader's LoadFile directly on files written to a temporary folder, checking what
 * each check level (None, DataCRC, UseMasterFile) lets through and which message it throws. Each
 * test writes bytes with Write and passes them to Load with a record that has or lacks a header.
 * It then reads back what the loader stored in the one shared test resource. Thrown failures come
 * back as message text, and failures that end the program are watched through EXPECT_DEATH and the
 * shared log file; the last test saves through a test saver and loads the result back.
 */
#include "engine/resources/ResourceLoader.h"

#include "base/Exception.h"
#include "engine/resources/ResourceTestSupport.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using Engine::CResourceInfo;
    using Engine::CTypedResourceHandle;
    using Engine::ResourceCheck::DataCRC;
    using Engine::ResourceCheck::None;
    using Engine::ResourceCheck::UseMasterFile;
    using ::Test::CTestResource;

    // LoadFile of a test loader on files of a temporary folder, with and
    // without a header record.
    struct CLoadFileFixture : public ::testing::Test
    {
        ::Test::CTempDir m_Dir;
        Engine::CResourceManager m_Manager;
        ::Test::CTestLoader m_Loader{&m_Manager};
        // Record for headed files: tags "ahs" and "tst", version 1 (which the header's data
        // version must equal), header on, no loader or saver object.
        const CResourceInfo m_WithHeader{0, "ahs", "tst", 1, true, nullptr, nullptr};
        // Record for raw files: no header prefix and the header flag off, so the whole file is the
        // data.
        const CResourceInfo m_WithoutHeader{1, "", "raw", 1, false, nullptr, nullptr};
        CTypedResourceHandle<CTestResource> m_Resource;

        // Every test loads into this one resource, so each load overwrites the fields the previous
        // load set.
        void SetUp() override { m_Resource = m_Manager.GetOrCreateResource<CTestResource>("resource"); }

        Base::CFileName Write(const std::string& _strName, const std::string& _strContent)
        {
            ::Test::WriteWholeFile(m_Dir.File(_strName), _strContent);
            return Base::CFileName(m_Dir.File(_strName));
        }
        // The exception's message, or "" when the load passed.
        std::string Load(const Base::CFileName& _file, const CResourceInfo& _info, Engine::ResourceCheck::Type _eLevel,
                         const Base::CCRC32& _crcFromMasterFile = Base::CCRC32())
        {
            try
            {
                // Only Base::CException is caught; failures that end the program still end it,
                // which the death tests rely on.
                m_Loader.LoadFile(m_Resource, _file, _info, _eLevel, _crcFromMasterFile);
            }
            catch (const Base::CException& _exception)
            {
                return _exception.GetMessage();
            }
            return "";
        }
    };

    TEST_F(CLoadFileFixture, AtLevelZeroWrongCRCsLoad)
    {
        std::string strBytes = ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "payload");
        // Changing the last data byte breaks the data CRC and leaves the header untouched.
        strBytes.back() = '!';
        // The last digit of the header CRC, just before the data's CR LF.
        char& cDigit = strBytes[strBytes.size() - 7 - 3];
        // Always changes the digit, whatever it was, so the header CRC no longer matches.
        cDigit = cDigit == '1' ? '2' : '1';
        // At level None neither CRC is checked, so the damaged bytes load as they are.
        EXPECT_EQ(Load(Write("a.ahstst", strBytes), m_WithHeader, None), "");
        EXPECT_EQ(m_Resource->m_strData, "payloa!");
    }

    TEST_F(CLoadFileFixture, TheDataCRCIsCheckedFromLevelOne)
    {
        std::string strBytes = ::Test::MakeHeaderFile('B', "ahs", "tst", 1, "payload");
        strBytes.back() = '!';
        const Base::CFileName file = Write("a.ahstst", strBytes);
        ::Test::CLogFile log;
        EXPECT_EQ(Load(file, m_WithHeader, DataCRC), "File data is corrupted in " + file.GetFullFileName());
        EXPECT_TRUE(log.Contains("_checkLevel == ResourceCheck::None || dataCRC == header.GetDataCRC() failed"));
        // A load count of 0 shows the refusal came before the resource's own load ran.
        EXPECT_EQ(m_Resource->m_uLoadCount, 0u);
    }

    TEST_F(CLoadFileFixture, TheMasterFileIsComparedOnlyAtLevelTwoAndOnlyForListedFiles)
    {
        const Base::CFileName headed = Write("a.ahstst", ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "payload"));
        const Base::CFileName raw = Write("a.raw", "raw bytes");
        const Base::CCRC32 other(0x1234u);
        const Base::CString strCorrupt = " : File data is corrupted";

        // At DataCRC the master file's CRC is ignored even when it differs from the data's.
        EXPECT_EQ(Load(headed, m_WithHeader, DataCRC, other), "");
        EXPECT_EQ(Load(headed, m_WithHeader, UseMasterFile, other), headed.GetFullFileName() + strCorrupt);
        EXPECT_EQ(Load(headed, m_WithHeader, UseMasterFile, ::Test::CRCOf("payload")), "");
        // The default CRC, as passed for a file the master file does not list, skips the
        // comparison.
        EXPECT_EQ(Load(headed, m_WithHeader, UseMasterFile), "");

        // Files without a header are compared against the master file too, through the CRC of
        // their data.
        EXPECT_EQ(Load(raw, m_WithoutHeader, DataCRC, other), "");
        EXPECT_EQ(Load(raw, m_WithoutHeader, UseMasterFile, other), raw.GetFullFileName() + strCorrupt);
        EXPECT_EQ(Load(raw, m_WithoutHeader, UseMasterFile), "");
        // 9 is the length of "raw bytes", the last file loaded.
        EXPECT_EQ(m_Resource->m_uSize, 9u);
    }

    TEST_F(CLoadFileFixture, AnotherDataVersionIsRefusedBeforeTheDataIsRead)
    {
        const Base::CFileName file = Write("a.ahstst", ::Test::MakeHeaderFile('A', "ahs", "tst", 2, "payload"));
        ::Test::CLogFile log;
        EXPECT_EQ(Load(file, m_WithHeader, None), file.GetFullFileName() + " is an incompatible version");
        // The version is refused before the resource's load runs, so the load count stays 0.
        EXPECT_TRUE(log.Contains("header.GetDataVersion() == _info.m_Version failed"));
        EXPECT_EQ(m_Resource->m_uLoadCount, 0u);
    }

    TEST_F(CLoadFileFixture, LoadSeesTheHeadersLengthTheRecordAndTheHeader)
    {
        // The trailing text lies beyond the data length the header gives.
        const Base::CFileName file =
            Write("a.ahstst", ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "payload") + " and more");
        EXPECT_EQ(Load(file, m_WithHeader, None), "");
        // The size is the header's data length (7), not what remains in the file.
        EXPECT_EQ(m_Resource->m_uSize, 7u);
        EXPECT_EQ(m_Resource->m_strData, "payload");
        // The header type joins the record's two tags.
        EXPECT_EQ(m_Resource->m_strHeaderType, "ahstst");
        // The loader holds the header only while the load runs.
        EXPECT_EQ(m_Loader.GetCurrentHeader(), nullptr);

        EXPECT_EQ(Load(Write("b.raw", "raw"), m_WithoutHeader, None), "");
        // A raw load leaves the header type empty, replacing the previous value.
        EXPECT_EQ(m_Resource->m_strHeaderType, "");
    }

    TEST_F(CLoadFileFixture, MissingFilesAndBadHeadersEndTheProgram)
    {
        ::Test::CLogFile log;
        const Base::CFileName missing(m_Dir.File("missing.ahstst"));
        // EXPECT_DEATH runs the load in a child process; what it logged is read afterwards from
        // the shared log file.
        EXPECT_DEATH(Load(missing, m_WithHeader, None), "");
        // The child's temporary folder differs from this one: only the file's own name is compared.
        EXPECT_TRUE(log.Contains(" Cannot open file \\"));
        EXPECT_TRUE(log.Contains("\\missing.ahstst for read."));

        std::string strBytes = ::Test::MakeHeaderFile('A', "ahs", "tst", 1, "payload");
        // Turns the header's data length from 7 to 6, which breaks the header's own CRC.
        strBytes.replace(strBytes.find("\r\n7\r\n"), 5, "\r\n6\r\n");
        const Base::CFileName bad = Write("bad.ahstst", strBytes);
        EXPECT_DEATH(Load(bad, m_WithHeader, DataCRC), "");
        EXPECT_TRUE(log.Contains("Header CRC does not match"));
        // Unchecked, the header is taken as it is.
        EXPECT_EQ(Load(bad, m_WithHeader, None), "");
        // 6 is the altered length from the header, so one byte fewer is read.
        EXPECT_EQ(m_Resource->m_uSize, 6u);
    }

    TEST_F(CLoadFileFixture, SavingWithoutHeaderWritesTheRawData)
    {
        m_Resource->m_strData = "raw data";
        ::Test::CTestSaver saver;
        Base::CCRC32 crc;
        const Base::CFileName file(m_Dir.File("out.raw"));
        // Without a header the file holds just the data, and crc receives the CRC of those bytes.
        saver.WriteResourceFile(crc, m_Resource, file, m_WithoutHeader);
        EXPECT_EQ(::Test::ReadWholeFile(m_Dir.File("out.raw")), "raw data");
        EXPECT_EQ(crc, ::Test::CRCOf("raw data"));

        // With a header: the binary form of a binary record round-trips.
        const CResourceInfo binary{1, "kvs", "tst", 1, true, nullptr, nullptr};
        saver.WriteResourceFile(crc, m_Resource, Base::CFileName(m_Dir.File("out.kvstst")), binary);
        const std::string strWritten = ::Test::ReadWholeFile(m_Dir.File("out.kvstst"));
        // The binary header has a fixed size, followed here by the 8 bytes of "raw data".
        EXPECT_EQ(strWritten.size(), Engine::CResourceFileHeader::BinarySize + 8);
        EXPECT_EQ(strWritten.substr(0, 3), "KVB");
        // Reading back at DataCRC passes, so the CRCs written into the binary header match the
        // data.
        EXPECT_EQ(Load(Base::CFileName(m_Dir.File("out.kvstst")), binary, DataCRC), "");
        EXPECT_EQ(m_Resource->m_strData, "raw data");
    }
}
