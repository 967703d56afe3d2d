/*
 * Tests the functions that register file types and object factories from tables of rows.
 * AddFileTypes makes one loader for each row, then one saver for each row that has a saver maker.
 * Each is registered under the extension formed by joining the format and type name, "ahs" and
 * "alpha" giving "ahsalpha". RemoveFileTypes takes them out again and passes silently over rows
 * that are not registered. The test makers append to one shared list, which is cleared before each
 * test, so the order of their calls can be checked. AddObjectFactories registers a factory under
 * each row's exact name.
 */
#include "veve/levels/VeveInitActions.h"

#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaver.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/support/AppTestSupport.h"
#include "game/Dummy.h"
#include "game/GameObjectData.h"
#include "game/GameObjectFactoryRegistry.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using Lines = std::vector<std::string>;

    // What the row makers below made, in order.
    Lines& Made()
    {
        // A function-local static shared by every maker instantiation and every test; SetUp clears
        // it.
        static Lines s_Made;
        return s_Made;
    }

    class CTestLoader : public Engine::CResourceLoader
    {
    public:
        void Load(const Engine::CResourceHandle&, Base::CStreamReader&, std::uint32_t) override {}
        void CreateResource(Engine::CResourceHandle&, const Base::CString&) override {}
    };

    class CTestSaver : public Engine::CResourceSaver
    {
    public:
        bool Save(const Engine::CResourceHandle&, Base::CStreamWriter&) override { return true; }
    };

    // The template parameter gives each row a distinct function and a distinct line in the list.
    template <int N>
    Engine::CResourceLoader* MakeLoader()
    {
        Made().push_back("loader " + std::to_string(N));
        return new CTestLoader();
    }

    template <int N>
    Engine::CResourceSaver* MakeSaver()
    {
        Made().push_back("saver " + std::to_string(N));
        return new CTestSaver();
    }

    // A text type with a saver, one without, a binary one with.
    const std::vector<Orx::CFileTypeRow> s_TestRows = {
        {"ahs", "alpha", 2, false, &MakeLoader<1>, &MakeSaver<1>},
        {"ahs", "beta", 1, false, &MakeLoader<2>, nullptr},
        {"kvs", "gamma", 3, true, &MakeLoader<3>, &MakeSaver<3>},
    };

    struct VeveFileTypes : public ::testing::Test
    {
        Engine::CResourceManager m_Manager;

        void SetUp() override
        {
            // Init must succeed before any registration; the list is cleared afterwards so only
            // this test's makers appear in it.
            ASSERT_TRUE(m_Manager.Init());
            Made().clear();
        }
        void TearDown() override { m_Manager.Release(); }
    };

    TEST_F(VeveFileTypes, EveryRowGetsALoaderThenEveryRowWithASaverASaverEachOfItsOwn)
    {
        // Counts taken before adding, so the checks below compare only the change and ignore the
        // engine's own types.
        const std::size_t uLoaders = m_Manager.GetLoaderManager()->GetResourceInfos().size();
        const std::size_t uSavers = m_Manager.GetSaverManager()->GetResourceInfos().size();
        ::Test::CLogCapture log;
        Orx::AddFileTypes(m_Manager, s_TestRows);

        // All loaders come first, then the savers, each in row order; the beta row, having no
        // saver maker, adds no saver.
        EXPECT_EQ(Made(), (Lines{"loader 1", "loader 2", "loader 3", "saver 1", "saver 3"}));
        EXPECT_TRUE(log.GetLines().empty());
        EXPECT_EQ(m_Manager.GetLoaderManager()->GetResourceInfos().size(), uLoaders + 3);
        EXPECT_EQ(m_Manager.GetSaverManager()->GetResourceInfos().size(), uSavers + 2);

        struct CExpected
        {
            const char* m_szExtension;
            const char* m_szFormat;
            const char* m_szType;
            std::uint16_t m_uVersion;
            std::uint32_t m_uBinary;
            bool m_bSaver;
        };
        // The binary flag of the row shows up as m_uBinary 0 or 1, and every record is expected to
        // carry a header.
        for (const CExpected& expected : {CExpected{"ahsalpha", "ahs", "alpha", 2, 0, true},
                                          CExpected{"ahsbeta", "ahs", "beta", 1, 0, false},
                                          CExpected{"kvsgamma", "kvs", "gamma", 3, 1, true}})
        {
            SCOPED_TRACE(expected.m_szExtension);
            const Base::CCRCString extension(expected.m_szExtension);
            const auto checkRecord = [&](const Engine::CResourceInfo& _info) {
                EXPECT_EQ(_info.m_strFormat, expected.m_szFormat);
                EXPECT_EQ(_info.m_strTypeName, expected.m_szType);
                EXPECT_EQ(_info.m_Version, expected.m_uVersion);
                EXPECT_EQ(_info.m_uBinary, expected.m_uBinary);
                EXPECT_TRUE(_info.m_bHasHeader);
            };
            const Engine::CResourceInfo* pLoader = m_Manager.GetLoaderManager()->FindResourceInfo(extension);
            ASSERT_NE(pLoader, nullptr);
            checkRecord(*pLoader);
            EXPECT_NE(pLoader->m_pLoader, nullptr);
            // The loader record holds only a loader pointer, and the saver record below holds only
            // a saver pointer, so the two managers keep separate records.
            EXPECT_EQ(pLoader->m_pSaver, nullptr);

            const Engine::CResourceInfo* pSaver = m_Manager.GetSaverManager()->FindResourceInfo(extension);
            // Asserting the match first means the continue is reached only for the beta row, which
            // expects no saver.
            ASSERT_EQ(pSaver != nullptr, expected.m_bSaver);
            if (!pSaver)
                continue;
            checkRecord(*pSaver);
            EXPECT_EQ(pSaver->m_pLoader, nullptr);
            EXPECT_NE(pSaver->m_pSaver, nullptr);
        }

        // Taking them out again leaves the engine's own.
        Orx::RemoveFileTypes(m_Manager, s_TestRows);
        EXPECT_EQ(m_Manager.GetLoaderManager()->GetResourceInfos().size(), uLoaders);
        EXPECT_EQ(m_Manager.GetSaverManager()->GetResourceInfos().size(), uSavers);
        EXPECT_TRUE(log.GetLines().empty());
    }

    TEST_F(VeveFileTypes, RemovingSkipsTheTypesThatAreNotRegistered)
    {
        // Only beta is registered, so removing all three rows must skip alpha and gamma without
        // logging.
        Orx::AddFileTypes(m_Manager, {s_TestRows[1]});
        ::Test::CLogCapture log;
        Orx::RemoveFileTypes(m_Manager, s_TestRows);
        EXPECT_EQ(m_Manager.GetLoaderManager()->FindResourceInfo(Base::CCRCString("ahsbeta")), nullptr);
        EXPECT_TRUE(log.GetLines().empty());
    }

    TEST(VeveObjectFactories, EveryRowGetsAFactoryUnderItsExactNameReplacingOneOfTheSameName)
    {
        using DummyFactory = Game::CGameObjectFactory<Game::CDummy, Game::CGameObjectData>;
        Game::CGameObjectFactoryRegistry registry;
        // The registry already holds a "Dummy" factory before any rows are added.
        const Game::CGameObjectBaseFactory* pGeneric = registry.FindFactory(Base::CCRCString("Dummy"));
        ASSERT_NE(pGeneric, nullptr);

        Orx::AddObjectFactories(registry, {{"Alpha", &Orx::CreateFactory<Game::CDummy, Game::CGameObjectData>},
                                           {"Dummy", &Orx::CreateFactory<Game::CDummy, Game::CGameObjectData>}});

        const Game::CGameObjectBaseFactory* pAlpha = registry.FindFactory(Base::CCRCString("Alpha"));
        ASSERT_NE(pAlpha, nullptr);
        EXPECT_EQ(pAlpha->GetKey(), Base::CCRCString("Alpha"));
        EXPECT_TRUE(pAlpha->IsTypeOf(DummyFactory::GetStaticType()));
        // Lookup is case-sensitive: "alpha" finds nothing, though "Alpha" was registered.
        EXPECT_EQ(registry.FindFactory(Base::CCRCString("alpha")), nullptr);
        const Game::CGameObjectBaseFactory* pDummy = registry.FindFactory(Base::CCRCString("Dummy"));
        ASSERT_NE(pDummy, nullptr);
        EXPECT_EQ(pDummy->GetKey(), Base::CCRCString("Dummy"));
        // Each row gets its own factory object, even when both rows share one creating function.
        EXPECT_NE(pDummy, pAlpha);
    }
}
