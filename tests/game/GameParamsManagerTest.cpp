/*
 * Tests the parameter manager and the resource path manager, both backed by data held in a test
 * application's resource manager. Both managers write into the shared data. A lookup by name takes
 * the first exact match, and unknown names give 1.0 or an invalid file name. An index past the
 * count is logged as "Index out of bounds" and returns a default, and a manager without data
 * behaves as empty data.
 */
#include "game/GameParamsManager.h"

#include "engine/support/AppTestSupport.h"
#include "game/GameResourcePathManager.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

namespace
{
    // Counts the captured lines containing the text, so the tests can check exactly how many
    // reports a group of calls produced.
    int CountContaining(const ::Test::CLogCapture& _log, const std::string& _strText)
    {
        return static_cast<int>(std::count_if(_log.GetLines().begin(), _log.GetLines().end(), [&](const std::string& _strLine) {
            return _strLine.find(_strText) != std::string::npos;
        }));
    }

    class GameParamsManagerTest : public ::testing::Test
    {
    protected:
        // Each test gets a freshly initialised resource manager installed in the test application.
        // The destructor releases it and then uninstalls it.
        GameParamsManagerTest() : m_pManager(new Engine::CResourceManager())
        {
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
        }
        ~GameParamsManagerTest() override
        {
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
        }

        ::Test::CTestApplication<> m_Application;
        Engine::CResourceManager* m_pManager;
    };

    TEST_F(GameParamsManagerTest, TheFirstExactNameWinsAndUnknownNamesGiveOne)
    {
        const Engine::CTypedResourceHandle<Game::CGameParamsData> hData(
            m_pManager->GetOrCreateResource<Game::CGameParamsData>("Params"));
        Game::CGameParamsManager params(hData);
        params.AddParam("Speed", 2.5f);
        // A duplicate name is stored as a second entry rather than replacing the first, so there
        // are two params and the name lookup returns 2.5.
        params.AddParam("Speed", 3.0f);
        EXPECT_EQ(hData->GetParamCount(), 2u) << "the manager writes into the shared data";
        EXPECT_EQ(params.GetParam("Speed"), 2.5f);
        EXPECT_EQ(params.GetParam("speed"), 1.0f);
        EXPECT_EQ(params.GetParam("Missing"), 1.0f);
        // Index 1 is the second "Speed", and the write lands in the shared data.
        params.SetParam(1u, 7.0f);
        EXPECT_EQ(params.GetParam(1u), 7.0f);
        EXPECT_EQ(hData->GetParamValue(1), 7.0f);

        // Past the count: reported, 1.0, the empty text, nothing changed.
        ::Test::CLogCapture log;
        EXPECT_EQ(params.GetParam(2u), 1.0f);
        EXPECT_EQ(hData->GetParamName(2), "");
        params.SetParam(5u, 9.0f);
        EXPECT_EQ(hData->GetParamCount(), 2u);
        // Three reports are expected, one each from the parameter read, the name read and the
        // write past the count.
        EXPECT_EQ(CountContaining(log, "Index out of bounds"), 3);

        // Without data: as empty data, nothing added.
        Game::CGameParamsManager none{Engine::CTypedResourceHandle<Game::CGameParamsData>()};
        // With no data behind it, adding a param has no effect, and every read, by name or by
        // index, gives 1.0.
        none.AddParam("Speed", 4.0f);
        EXPECT_EQ(none.GetParam("Speed"), 1.0f);
        EXPECT_EQ(none.GetParam(0u), 1.0f);
    }

    TEST_F(GameParamsManagerTest, PathsByNameAndIndex)
    {
        const Engine::CTypedResourceHandle<Game::CGameResourcePathsData> hData(
            m_pManager->GetOrCreateResource<Game::CGameResourcePathsData>("Paths"));
        Game::CGameResourcePathManager paths(hData);
        paths.AddPath("Logo", Base::CFileName("Data/Logo.png"));
        paths.AddPath("Logo", Base::CFileName("Data/Other.png"));
        // The full file name uses backslashes as separators, and the first "Logo" entry wins.
        EXPECT_EQ(paths.GetPath("Logo").GetFullFileName(), "Data\\Logo.png");
        EXPECT_EQ(paths.GetPath(1u).GetFullFileName(), "Data\\Other.png");
        EXPECT_EQ(hData->GetPathName(1), "Logo");

        ::Test::CLogCapture log;
        // An unknown name is not treated as a bad index, so nothing is reported.
        EXPECT_FALSE(paths.GetPath("logo").IsValid()) << "an unknown name gives the empty file name";
        EXPECT_EQ(CountContaining(log, "Index out of bounds"), 0);
        EXPECT_FALSE(paths.GetPath(2u).IsValid());
        EXPECT_EQ(hData->GetPathName(2), "");
        // The path read and the name read at index 2 each log one report.
        EXPECT_EQ(CountContaining(log, "Index out of bounds"), 2);
    }
}
