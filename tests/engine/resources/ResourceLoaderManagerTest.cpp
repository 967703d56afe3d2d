/*
 * Checks the registries that map a file extension to a CResourceInfo record or to an importer
 * factory. The loader manager's defaults are covered, and a second record for an extension is
 * reported and replaces the first. The saver manager keeps records of its own, separate from the
 * loaders'. The importer manager creates one importer per extension through its factory and reuses
 * it.
 */
#include "engine/resources/ResourceLoaderManager.h"

#include "engine/resources/ResourceImporter.h"
#include "engine/resources/ResourceImporterManager.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/swf/SwfImporter.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

namespace
{
    using Engine::CResourceInfo;

    TEST(ResourceLoaderManager, TheDefaultRecordsDescribeTheEngineTypes)
    {
        Engine::CResourceLoaderManager loaders;
        ASSERT_TRUE(loaders.RegisterDefaults());
        // The defaults add 25 loader records; the saver defaults below add 9.
        EXPECT_EQ(loaders.GetResourceInfos().size(), 25u);

        struct
        {
            const char* m_szFile;
            bool m_bFound;
            bool m_bHasHeader;
        } const cases[] = {
            {"Data/a.ahsmaterial", true, true}, {"Data/a.png", true, false},
            {"Data/a.PNG", false, false},       {"Data/a.unknown", false, false},
            {"Data/a.kvsmasterfile", true, true}, {"Data/a.kvsproj", true, false},
        };
        for (const auto& testCase : cases)
        {
            // The out value starts as the opposite of the expected one, so the check proves
            // HasResourceInfo writes it, including when no record is found.
            bool bHasHeader = !testCase.m_bHasHeader;
            EXPECT_EQ(loaders.HasResourceInfo(Base::CFileName(testCase.m_szFile), &bHasHeader), testCase.m_bFound)
                << testCase.m_szFile;
            EXPECT_EQ(bHasHeader, testCase.m_bHasHeader) << testCase.m_szFile;
        }

        // A record can be looked up by the extension string alone as well as by a file name.
        const CResourceInfo* pMaterial = loaders.FindResourceInfo(Base::CCRCString("ahsmaterial"));
        ASSERT_NE(pMaterial, nullptr);
        EXPECT_EQ(pMaterial->m_strFormat, "ahs");
        EXPECT_EQ(pMaterial->m_strTypeName, "material");
        EXPECT_EQ(pMaterial->m_Version, 1);
        EXPECT_EQ(pMaterial->m_uBinary, 0u);
        EXPECT_EQ(pMaterial->m_pSaver, nullptr);
        const CResourceInfo* pMaster = loaders.FindResourceInfo(Base::CCRCString("kvsmasterfile"));
        ASSERT_NE(pMaster, nullptr);
        EXPECT_EQ(pMaster->m_uBinary, 1u);
        EXPECT_EQ(pMaster->m_strFormat, "kvs");

        ::Test::CLogFile log;
        // Removing the defaults logs nothing, unlike records that are added by hand.
        loaders.UnregisterAll();
        EXPECT_TRUE(loaders.GetResourceInfos().empty());
        EXPECT_TRUE(log.ReadLines().empty());
    }

    TEST(ResourceLoaderManager, ASecondRecordIsReportedAndReplacesTheFirst)
    {
        ::Test::CLogFile log;
        Engine::CResourceLoaderManager loaders;
        auto* pFirst = new CResourceInfo(0, "", "one", 1, false, nullptr, nullptr);
        auto* pSecond = new CResourceInfo(0, "", "two", 1, false, nullptr, nullptr);
        // AddLoader and AddResourceLoaderFactory register into the same table. A duplicate is
        // logged, does not end the program, and the newer record wins.
        loaders.AddLoader("xyz", pFirst);
        EXPECT_TRUE(log.ReadLines().empty());
        loaders.AddResourceLoaderFactory("xyz", pSecond);
        EXPECT_TRUE(log.Contains("m_ResourceInfo.Find(_extension) == m_ResourceInfo.End() failed\n"
                                 " Loader for this extension already exists!"));
        // The first record, which nothing else holds, is freed.
        EXPECT_EQ(loaders.FindResourceInfo(Base::CFileName("a.xyz")), pSecond);

        // Left behind at UnregisterAll: reported and kept.
        loaders.UnregisterAll();
        EXPECT_TRUE(log.Contains("someone called AddResourceLoaderFactory without calling RemoveResourceLoaderFactory"));
        EXPECT_EQ(loaders.FindResourceInfo(Base::CCRCString("xyz")), pSecond);
        loaders.RemoveLoader("xyz");
        EXPECT_EQ(loaders.FindResourceInfo(Base::CCRCString("xyz")), nullptr);
        EXPECT_DEATH(loaders.RemoveLoader("xyz"), "");
    }

    TEST(ResourceSaverManager, SaverRecordsAreSeparateFromLoaderRecords)
    {
        ::Test::CLogFile log;
        Engine::CResourceLoaderManager loaders;
        Engine::CResourceSaverManager savers;
        ASSERT_TRUE(loaders.RegisterDefaults());
        ASSERT_TRUE(savers.RegisterDefaults());
        EXPECT_EQ(savers.GetResourceInfos().size(), 9u);
        const CResourceInfo* pLoaderRecord = loaders.FindResourceInfo(Base::CCRCString("ahsmaterial"));
        const CResourceInfo* pSaverRecord = savers.FindResourceInfo(Base::CCRCString("ahsmaterial"));
        // Loaders and savers hold separate record objects for the same extension.
        EXPECT_NE(pLoaderRecord, pSaverRecord);
        EXPECT_TRUE(pSaverRecord->m_bHasHeader);
        // PNG can be loaded but has no saver record.
        EXPECT_EQ(savers.FindResourceInfo(Base::CFileName("a.png")), nullptr);

        auto* pExtra = new CResourceInfo(0, "", "extra", 1, true, nullptr, nullptr);
        savers.AddSaver("ahsmaterial", pExtra);
        EXPECT_TRUE(log.Contains("Saver for this extension already exists!"));
        EXPECT_EQ(savers.FindResourceInfo(Base::CCRCString("ahsmaterial")), pExtra);
        delete pSaverRecord;

        savers.UnregisterAll();
        loaders.UnregisterAll();
        EXPECT_FALSE(log.Contains("without calling"));
    }

    // An importer factory for "fmt" that counts its CreateImporter calls. It hands out a
    // CSwfImporter as its concrete importer and deletes it again in DestroyImporter.
    class CCountingFactory : public Engine::CResourceImporterFactory
    {
    public:
        CCountingFactory() : CResourceImporterFactory("fmt") {}
        Engine::CResourceImporter* CreateImporter(const Base::CCRCString&) override
        {
            ++m_iCreated;
            return new Engine::CSwfImporter();
        }
        void DestroyImporter(Engine::CResourceImporter* _pImporter) override { delete _pImporter; }
        int m_iCreated = 0;
    };

    TEST(ResourceImporterManager, ImportersAreMadeOncePerExtension)
    {
        ::Test::CLogFile log;
        Engine::CResourceImporterManager importers;
        ASSERT_TRUE(importers.RegisterDefaults());
        Engine::CResourceImporterOptions options;
        options.m_FileName = Base::CFileName("Art/Robot.swf");
        Engine::CResourceImporter* pSwf = importers.GetImporter(options);
        EXPECT_NE(Base::DynamicCast<Engine::CSwfImporter>(pSwf), nullptr);
        // A second request for the same extension returns the importer already made.
        EXPECT_EQ(importers.GetImporter(options), pSwf);

        auto* pFactory = new CCountingFactory();
        importers.AddResourceImporterFactory("fmt", pFactory);
        options.m_FileName = Base::CFileName("Art/Robot.fmt");
        importers.GetImporter(options);
        importers.GetImporter(options);
        // Two requests create only one importer, because the manager keeps it per extension.
        EXPECT_EQ(pFactory->m_iCreated, 1);
        importers.RemoveResourceImporterFactory("fmt");

        options.m_FileName = Base::CFileName("Art/Robot.SWF");
        // The factory lookup is case-sensitive, so ".SWF" finds none and the program ends.
        EXPECT_DEATH(importers.GetImporter(options), "");
        EXPECT_TRUE(log.Contains("factoryIter != m_ResourceImporterFactories.End() failed\n"
                                 " No ImporterFactory found for file with this extension"));

        // Both factories were removed or came from the defaults, so UnregisterAll reports nothing.
        importers.UnregisterAll();
        EXPECT_FALSE(log.Contains("without calling"));
    }
}
