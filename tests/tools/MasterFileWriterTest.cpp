// hm_masterfile, run as a developer runs it.
#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/MasterFileLoader.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>
#include <sys/stat.h>
#include <sys/wait.h>
#include <utility>
#include <vector>

namespace
{
    // m_iExitCode stays -1 when the tool did not exit normally.
    struct CRun
    {
        int m_iExitCode = -1;
        std::string m_strOutput;
        std::string m_strError;
    };

    // Runs the tool on the folder.
    CRun RunMasterFileWriter(const std::string& _strFolder)
    {
        const ::Test::CProgramRun program = ::Test::RunProgram(HM_MASTERFILE_PATH, {_strFolder});
        CRun run;
        run.m_iExitCode = WIFEXITED(program.m_iStatus) ? WEXITSTATUS(program.m_iStatus) : -1;
        run.m_strOutput = program.m_strOutput;
        run.m_strError = program.m_strError;
        return run;
    }

    // The data CRCs the written master file lists, by file name.
    std::vector<std::pair<std::string, std::uint32_t>> ListedCRCs(const std::string& _strMasterFile)
    {
        const std::string strBytes = ::Test::ReadWholeFile(_strMasterFile);
        // The header is read first, which leaves the reader at the body the loader expects.
        Base::CBuffer buffer(strBytes.data(), static_cast<std::uint32_t>(strBytes.size()));
        Base::CStreamReader reader(&buffer);
        Engine::CResourceFileHeader header(true);
        Base::CString strError;
        // EXPECT rather than ASSERT, because gtest's fatal assertions only compile in functions
        // returning void.
        EXPECT_TRUE(header.TryRead(reader, strError)) << strError;

        std::vector<std::pair<std::string, std::uint32_t>> result;
        Engine::CResourceManager manager;
        manager.Init();
        {
            // The handle lives in this inner block, so it is gone before Release runs.
            Engine::CTypedResourceHandle<Engine::CMasterFileData> hMasterFile =
                manager.GetOrCreateResource<Engine::CMasterFileData>("MasterFile");
            Engine::CKvsMasterFileLoader().Load(hMasterFile, reader, buffer.GetSize());
            // File names and data CRCs are parallel lists read by the same index.
            for (std::size_t i = 0; i < hMasterFile->GetFileNames().size(); ++i)
                result.emplace_back(hMasterFile->GetFileNames()[i].GetFullFileName(),
                                    hMasterFile->GetDataCRCs()[i].GetValue());
        }
        manager.Release();
        return result;
    }

    std::uint32_t CRCOf(const std::string& _strBytes)
    {
        return Base::CCRC32(_strBytes.data(), static_cast<std::uint32_t>(_strBytes.size())).GetValue();
    }

    // Files are 0 to 5 bytes long: empty, a few bytes, and some starting "KV". Each must be listed
    // with the CRC of all its bytes.
    TEST(MasterFileWriter, FilesTooShortForAHeaderAreListedByAllTheirBytesWithoutAReport)
    {
        ::Test::CTempDir data;
        // Sorted by name, as the tool lists them.
        const std::vector<std::pair<std::string, std::string>> files = {
            {"a3.txt", "abc"}, {"b2.txt", "KV"}, {"c1.txt", "K"}, {"d0.txt", ""},
            {"e3.txt", "KVA"}, {"f3.bin", "KVB"}, {"g5.txt", "KVA\r\n"},
        };
        for (const auto& [strName, strBytes] : files)
            ::Test::WriteWholeFile(data.File(strName), strBytes);

        const CRun run = RunMasterFileWriter(data.GetPath());
        EXPECT_EQ(run.m_iExitCode, 0);
        // An empty standard error is the "without a report" of the test's name.
        EXPECT_EQ(run.m_strError, "");
        // With these seven files the line reads "7 files listed in " plus the folder path and the
        // master file's name.
        EXPECT_EQ(run.m_strOutput, std::to_string(files.size()) + " files listed in " + data.GetPath() +
                                       "MasterFile.kvsmasterfile\n");

        std::vector<std::pair<std::string, std::uint32_t>> expected;
        for (const auto& [strName, strBytes] : files)
            expected.emplace_back("Data\\" + strName, CRCOf(strBytes));
        EXPECT_EQ(ListedCRCs(data.File("MasterFile.kvsmasterfile")), expected);
    }
}
