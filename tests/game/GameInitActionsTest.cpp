#include "game/GameInitActions.h"

#include "engine/application/EngineInitActions.h"
#include "engine/application/ToolsReport.h"
#include "game/GameTestSupport.h"
#include "game/ScriptInterfaceHooks.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using Ids = std::vector<std::int32_t>;

    struct CActionCase
    {
        std::unique_ptr<Engine::CInitAction> m_pFirst;
        std::unique_ptr<Engine::CInitAction> m_pSecond;
        std::int32_t m_iId;
        std::int32_t m_iPriority;
        Ids m_Dependencies;
    };

    template <class T>
    CActionCase Case(std::int32_t _iId, std::int32_t _iPriority, Ids _dependencies)
    {
        return CActionCase{std::make_unique<T>(), std::make_unique<T>(), _iId, _iPriority, std::move(_dependencies)};
    }

    TEST(GameInitActions, IdentitiesAndOneDependencyListPerClass)
    {
        std::vector<CActionCase> cases;
        cases.push_back(Case<Game::CCreateGuiManagerState>(21, 4, {6}));
        cases.push_back(Case<Game::CAddGuiResourceLoadersState>(20, 5, {6}));
        cases.push_back(Case<Engine::CCreateNetworkManagerState>(10, 1, {8, 4}));
        cases.push_back(Case<Game::CRunScriptDoc>(25, 2, {6}));
        for (const CActionCase& testCase : cases)
        {
            const Engine::CInitAction::Dependencies& first = testCase.m_pFirst->GetDependencies();
            EXPECT_EQ(first, testCase.m_Dependencies) << testCase.m_iId;
            for (int i = 0; i < 3; ++i)
            {
                EXPECT_EQ(&testCase.m_pFirst->GetDependencies(), &first) << testCase.m_iId;
                EXPECT_EQ(&testCase.m_pSecond->GetDependencies(), &first) << testCase.m_iId;
            }
            EXPECT_EQ(first.size(), testCase.m_Dependencies.size()) << testCase.m_iId;
            EXPECT_EQ(testCase.m_pFirst->GetId(), testCase.m_iId);
            EXPECT_EQ(testCase.m_pFirst->GetPriority(), testCase.m_iPriority);
        }
    }

    int s_iDocWrites = 0;
    void CountDocWrite()
    {
        ++s_iDocWrites;
    }

    TEST(GameInitActions, TheScriptDocToolQueuesItsActionAfterTheResourceManager)
    {
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith("-tool ScriptDoc -out Manuals/Scripts -endtool -windowed"));
        const Ids queued = ::Test::QueuedIds(game);
        const auto itDoc = std::find(queued.begin(), queued.end(), 25);
        ASSERT_NE(itDoc, queued.end());
        EXPECT_LT(std::find(queued.begin(), queued.end(), 6), itDoc);
        ASSERT_NE(game.GetToolsReport(), nullptr);
        EXPECT_EQ(game.GetToolsReport()->GetCurrentTool().m_strName, "ScriptDoc");
        EXPECT_EQ(game.GetToolsReport()->GetCurrentTool().m_vecArguments,
                  (std::vector<Base::CString>{"-out", "Manuals/Scripts"}));
        EXPECT_FALSE(game.IsFullScreen()) << "the options after the record still apply";

        // Performed once at start-up, through the writer the script
        // interface installs.
        s_iDocWrites = 0;
        Game::SetScriptDocWriter(&CountDocWrite);
        game.PerformInitActions();
        for (int i = 0; i < 40 && !game.IsStarted(); ++i)
            game.Tick();
        for (int i = 0; i < 3; ++i)
            game.Tick();
        Game::SetScriptDocWriter(nullptr);
        EXPECT_TRUE(game.IsStarted());
        EXPECT_EQ(s_iDocWrites, 1);
        game.Stop();
    }

    TEST(GameInitActions, OtherToolsQueueNothing)
    {
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith("-tool MasterFile a b -endtool"));
        const Ids queued = ::Test::QueuedIds(game);
        EXPECT_EQ(std::find(queued.begin(), queued.end(), 25), queued.end());
        ASSERT_NE(game.GetToolsReport(), nullptr);
        EXPECT_EQ(game.GetToolsReport()->GetCurrentTool().m_strName, "MasterFile");
        game.Stop();
    }
}
