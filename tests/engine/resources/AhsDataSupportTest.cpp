#include "engine/resources/AhsDataSupport.h"

#include "base/Assert.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/support/EngineDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace
{
    using namespace Engine;

    // The error blocks keep the earlier reports while the object lives.
    struct CReportsKept
    {
        CReportsKept() { Base::SetEarlierReportsKept(true); }
        ~CReportsKept() { Base::SetEarlierReportsKept(false); }
    };

    class AhsDataSupport : public ::Test::CEngineDataFixture
    {
    protected:
        // The data folder is "Pack": "Data\<name>" lies on disk as
        // "<temporary folder>/Pack/<name>".
        AhsDataSupport()
        {
            std::filesystem::create_directory(m_Dir.File("Pack"));
            Manager().SetDataDirectory(Base::CDirName(m_Dir.File("Pack/")));
        }

        std::string OnDisk(const std::string& _strName) const { return m_Dir.File("Pack/" + _strName); }
    };

    // A loader's report of damaged data is kept for the block under the
    // damaged file as it lies on disk, on one line with the file's other
    // reports, whether it is made while the file loads or later while a
    // script runs; the log's line keeps the name the data asked for.
    TEST_F(AhsDataSupport, ALoadersReportIsKeptUnderTheDamagedFileWhateverRunsWhenItIsMade)
    {
        const ::Test::CLogFile log;
        const CReportsKept kept;
        WriteData("Pack/nodiffuse.ahsmaterial", "material", "ROOT\r\n{\r\n\tUV 0 0 1 1\r\n\tFlags NoFilter\r\n}\r\n");
        const CTypedResourceHandle<CMaterial> hMaterial =
            Manager().LoadResource(Base::CFileName("Data\\nodiffuse.ahsmaterial"));
        ASSERT_TRUE(hMaterial.IsValidHandle());
        EXPECT_TRUE(log.Contains("[Resources][Error] Data\\nodiffuse.ahsmaterial: required key 'Diffuse' is missing"));

        const std::string strLoading = "  after 2 errors while loading " + OnDisk("nodiffuse.ahsmaterial") +
                                       ", the first: required key 'Diffuse' is missing\n";
        {
            const Base::CFatalContext script("running void BuildMenu() at Data\\Scripts\\Game.kvass, line 343");
            ReportDataError(*hMaterial, "the texture named is of another class");
            EXPECT_EQ(std::string(Base::FormatErrorBlock("Null pointer access", {}, Base::GetFatalContexts(), "d")),
                      "Fatal error: Null pointer access\n"
                      "  while running void BuildMenu() at Data/Scripts/Game.kvass, line 343\n" +
                          strLoading + "Developer details: d\n");
        }
        EXPECT_TRUE(
            log.Contains("[Resources][Error] Data\\nodiffuse.ahsmaterial: the texture named is of another class"));
    }

    // A resource made from no file is kept under what the program is doing
    // when the report is made, as a check's report is.
    TEST_F(AhsDataSupport, AReportOnAResourceOfNoFileIsKeptUnderTheInnermostContext)
    {
        const ::Test::CLogFile log;
        const CReportsKept kept;
        const CTypedResourceHandle<CMaterial> hMaterial = Manager().GetOrCreateResource<CMaterial>("made in code");
        ReportDataError(*hMaterial, "outside every context");
        {
            const Base::CFatalContext pack("reading Data\\Pack.kvspack");
            ReportMissingKey(*hMaterial, "UV");
        }
        EXPECT_EQ(std::string(Base::FormatErrorBlock("m", {}, {}, "d")),
                  "Fatal error: m\n"
                  "  after an error while reading Data/Pack.kvspack: required key 'UV' is missing\n"
                  "Developer details: d\n");
        EXPECT_TRUE(log.Contains("[Resources][Error] made in code: required key 'UV' is missing"));
    }
}
