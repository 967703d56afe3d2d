/*
 * Tests how data errors on resources are reported. ReportDataError and ReportMissingKey log
 * "[Resources][Error] <resource name>: <message>". While earlier reports are kept,
 * FormatErrorBlock adds a line per file with its error count and first message. CDataErrorBound
 * counts a resource's reports, logs the first ten and gives one summary line when it ends, and a
 * load caps its resource's reports this way on every loading path tried here. A resource with no
 * file is listed under the CFatalContext active when it is reported. The fixture points the
 * manager's data directory at a "Pack" folder, so on-disk paths differ from data names.
 */
#include "engine/resources/AhsDataSupport.h"

#include "base/Assert.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/EngineDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using namespace Engine;

    // The error blocks keep the earlier reports while the object lives.
    struct CReportsKept
    {
        // Turned on for the object's life and off again in the destructor, so the setting does not
        // outlast the test.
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
            // The folder must exist before it is set as the data directory; it lies inside the
            // fixture's temporary folder m_Dir.
            std::filesystem::create_directory(m_Dir.File("Pack"));
            Manager().SetDataDirectory(Base::CDirName(m_Dir.File("Pack/")));
        }

        // The path an error block names, next to the "Data\..." name the log keeps.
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
        // There is no Diffuse key, so loading makes the first of this file's two errors.
        WriteData("Pack/nodiffuse.ahsmaterial", "material", "ROOT\r\n{\r\n\tUV 0 0 1 1\r\n\tFlags NoFilter\r\n}\r\n");
        const CTypedResourceHandle<CMaterial> hMaterial =
            Manager().LoadResource(Base::CFileName("Data\\nodiffuse.ahsmaterial"));
        ASSERT_TRUE(hMaterial.IsValidHandle());
        EXPECT_TRUE(log.Contains("[Resources][Error] Data\\nodiffuse.ahsmaterial: required key 'Diffuse' is missing"));

        // "2 errors" counts the load's missing Diffuse and the report made inside the script
        // context below; "the first" is the load's. The path is the file on disk, not the data
        // name.
        const std::string strLoading = "  after 2 errors while loading " + OnDisk("nodiffuse.ahsmaterial") +
                                       ", the first: required key 'Diffuse' is missing\n";
        {
            // While this object lives, GetFatalContexts includes it. The block shows its text with
            // backslashes turned into slashes, and the report made inside it joins the file's line
            // instead of being listed under it.
            const Base::CFatalContext script("running void BuildMenu() at Data\\Scripts\\Game.kvass, line 343");
            ReportDataError(*hMaterial, "the texture named is of another class");
            EXPECT_EQ(std::string(Base::FormatErrorBlock("Null pointer access", {}, Base::GetFatalContexts(), "d")),
                      "Fatal error: Null pointer access\n"
                      "  while running void BuildMenu() at Data/Scripts/Game.kvass, line 343\n" +
                          strLoading + "Developer details: d\n");
        }
        // The later report is still logged under the data name, even though the script context was
        // active.
        EXPECT_TRUE(
            log.Contains("[Resources][Error] Data\\nodiffuse.ahsmaterial: the texture named is of another class"));
    }

    // Past ten data errors, a resource's load tells how many more there
    // were in one report at its end, whichever way it is loaded.
    TEST_F(AhsDataSupport, EveryLoadTellsTenDataErrorsOfItsResourceThenHowManyMore)
    {
        // The "tst" extension is served by the test's CTestLoader; it is removed at the end so
        // later tests do not see it.
        Manager().GetLoaderManager()->AddLoader(
            "tst", new Engine::CResourceInfo(0, "", "tst", 1, false, new ::Test::CTestLoader(&Manager()), nullptr));
        std::string strData;
        // The expectations treat each "report eN" line as one data error: 25 lines, of which ten
        // are logged and fifteen summed.
        for (int i = 0; i < 25; ++i)
            strData += "report e" + std::to_string(i) + "\n";
        // Both stream ways read these bytes, each through a new reader starting at the front.
        Base::CBuffer bytes(strData.data(), static_cast<std::uint32_t>(strData.size()));
        const struct
        {
            const char* m_szWay;
            std::function<CResourceHandle(const std::string& _strName)> m_Load;
        } ways[] = {
            {"at once", [&](const std::string& _strName) { return Manager().LoadResource(FileOf(_strName)); }},
            {"reporting", [&](const std::string& _strName) { return Manager().TryLoadResource(FileOf(_strName)); }},
            {"queued",
             [&](const std::string& _strName) {
                 // Deferred loading is on only for the request, so the load is carried out by the
                 // Update calls that follow, until the resource is ready.
                 Manager().SetDeferredLoading(true);
                 CResourceHandle handle = Manager().LoadResource(FileOf(_strName));
                 Manager().SetDeferredLoading(false);
                 while (!handle.GetResource()->IsReady())
                     Manager().Update(0.0f);
                 return handle;
             }},
            {"from a stream at once",
             [&](const std::string& _strName) {
                 Base::CStreamReader reader(&bytes);
                 return Manager().LoadFromStream(_strName, reader, "tst", bytes.GetSize());
             }},
            {"from a stream, queued",
             [&](const std::string& _strName) {
                 Manager().SetDeferredLoading(true);
                 Base::CStreamReader reader(&bytes);
                 CResourceHandle handle = Manager().LoadFromStream(_strName, reader, "tst", bytes.GetSize());
                 Manager().SetDeferredLoading(false);
                 while (!handle.GetResource()->IsReady())
                     Manager().Update(0.0f);
                 return handle;
             }},
        };
        // Each way loads its own file name, so it makes a fresh resource instead of getting one an
        // earlier way left in the manager.
        int iWay = 0;
        for (const auto& way : ways)
        {
            SCOPED_TRACE(way.m_szWay);
            const std::string strFile = "damaged" + std::to_string(iWay++) + ".tst";
            WriteRaw(strFile, strData);
            // The log starts after the file is written, so it holds only this load's lines.
            const ::Test::CLogFile log;
            const CResourceHandle handle = way.m_Load(strFile);
            ASSERT_TRUE(handle.IsValidHandle());
            // The name is taken from the resource, so one expectation fits loads by file and from
            // a stream.
            const std::string strName = handle.GetResource()->GetName();
            std::vector<std::string> vecExpected;
            for (int i = 0; i < 10; ++i)
                vecExpected.push_back("[Resources][Error] " + strName + ": e" + std::to_string(i));
            // 25 reports minus the ten logged leaves 15.
            vecExpected.push_back("[Resources][Error] " + strName + ": errors in 15 more places");
            EXPECT_EQ(log.ReadLines(), vecExpected);
        }
        Manager().GetLoaderManager()->RemoveLoader("tst");
    }

    // The bound is the resource's: a resource loaded meanwhile has its
    // own, and a report outside every bound is always made.
    TEST_F(AhsDataSupport, ABoundCountsOnlyTheReportsOnItsOwnResource)
    {
        const ::Test::CLogFile log;
        const CTypedResourceHandle<CMaterial> hOuter = Manager().GetOrCreateResource<CMaterial>("outer");
        const CTypedResourceHandle<CMaterial> hInner = Manager().GetOrCreateResource<CMaterial>("inner");
        {
            // The outer bound logs o0 to o7, then p0 and p1 bring it to ten, so p2 to p11 and q
            // give its 11 more. The inner bound logs i0 to i9 and counts i10 and i11.
            const CDataErrorBound outer(hOuter.Get());
            for (int i = 0; i < 8; ++i)
                ReportDataError(*hOuter, "o" + std::to_string(i));
            {
                const CDataErrorBound inner(hInner.Get());
                for (int i = 0; i < 12; ++i)
                {
                    ReportDataError(*hInner, "i" + std::to_string(i));
                    ReportDataError(*hOuter, "p" + std::to_string(i));
                }
            }
            ReportDataError(*hOuter, "q");
        }
        for (int i = 0; i < 3; ++i)
            ReportDataError(*hOuter, "after");
        EXPECT_EQ(log.Count("outer: o"), 8u);
        EXPECT_EQ(log.Count("outer: p"), 2u);
        EXPECT_EQ(log.Count("inner: i"), 10u);
        EXPECT_TRUE(log.Contains("inner: errors in 2 more places"));
        EXPECT_FALSE(log.Contains("outer: q"));
        EXPECT_TRUE(log.Contains("outer: errors in 11 more places"));
        EXPECT_EQ(log.Count("outer: after"), 3u);
        // The inner bound's report comes when it goes, before the outer's.
        const std::vector<std::string> vecLines = log.ReadLines();
        // The last five lines are the inner summary, the outer summary and the three "after"
        // reports.
        EXPECT_EQ(vecLines[vecLines.size() - 5], "[Resources][Error] inner: errors in 2 more places");
        EXPECT_EQ(vecLines[vecLines.size() - 4], "[Resources][Error] outer: errors in 11 more places");
    }

    // A resource made from no file is kept under what the program is doing
    // when the report is made, as a check's report is.
    TEST_F(AhsDataSupport, AReportOnAResourceOfNoFileIsKeptUnderTheInnermostContext)
    {
        const ::Test::CLogFile log;
        const CReportsKept kept;
        const CTypedResourceHandle<CMaterial> hMaterial = Manager().GetOrCreateResource<CMaterial>("made in code");
        // Made outside every context, this report is logged but adds nothing to the error block
        // below.
        ReportDataError(*hMaterial, "outside every context");
        {
            const Base::CFatalContext pack("reading Data\\Pack.kvspack");
            // The context is gone before the block is formatted, and no contexts are passed to it,
            // so the "while reading" text in the block comes from the kept report.
            ReportMissingKey(*hMaterial, "UV");
        }
        EXPECT_EQ(std::string(Base::FormatErrorBlock("m", {}, {}, "d")),
                  "Fatal error: m\n"
                  "  after an error while reading Data/Pack.kvspack: required key 'UV' is missing\n"
                  "Developer details: d\n");
        EXPECT_TRUE(log.Contains("[Resources][Error] made in code: required key 'UV' is missing"));
    }
}
