/*
 * Tests how CApplication orders its queue of init actions and how it performs them. CQueueFixture
 * fills a bare application's queue with CTestAction objects of given id, priority and dependencies
 * and reads the order back with QueuedIds: a higher priority goes earlier, and an action is placed
 * after its last dependency. Actions whose dependencies are not yet queued are parked and placed
 * when PerformInitActions runs. CInitializerFixture instead lets InitWith queue the engine's
 * twelve actions, then ticks frames, each performing the top action, and checks the logs and the
 * members the actions fill.
 */
#include "engine/application/InitAction.h"

#include "engine/application/Application.h"
#include "engine/application/EngineInitActions.h"
#include "base/CommandInterpreter.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/VfxManager.h"
#include "engine/application/AutoUpdater.h"
#include "engine/application/MainActor.h"
#include "engine/support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace
{
    using Engine::CApplication;
    using ::Test::CTestAction;
    using Ids = std::vector<std::int32_t>;

    // A bare application whose queue the tests fill by hand.
    struct CQueueFixture : public ::testing::Test
    {
        // Never initialized, so the queue starts empty.
        CApplication m_Application;

        void Add(std::int32_t _iId, std::int32_t _iPriority, Ids _dependencies)
        {
            m_Application.AddInitAction(new CTestAction(_iId, _iPriority, std::move(_dependencies)));
        }
    };

    TEST_F(CQueueFixture, WorkedExamplePlacesTheInputActionAfterTheRendererAction)
    {
        Add(8, 4, {});
        Add(4, 3, {8});
        Add(5, 3, {4});
        Add(6, 3, {5});
        Add(9, 3, {5, 6});
        // Traced: 8, 4, 5, 6 and 9 each land after their last dependency; 2 has priority 4, its
        // last dependency 4 sits second, 5 right after it is skipped, and 6 with priority 3 is the
        // first lower one, so 2 goes before 6.
        Add(2, 4, {8, 4});

        EXPECT_EQ(::Test::QueuedIds(m_Application), (Ids{8, 4, 5, 2, 6, 9}));
    }

    TEST_F(CQueueFixture, InsertionRuleCases)
    {
        struct CCase
        {
            const char* m_szWhat;
            std::vector<std::tuple<std::int32_t, std::int32_t, Ids>> m_Actions;
            Ids m_Expected;
        };
        // Each case lists id, priority and dependencies in the order added; in the fifth, 4 with
        // priority 5 skips 3, right after its dependency 1, though 3's priority 1 is lower, and
        // goes before 2 with priority 0.
        const std::vector<CCase> cases = {
            {"empty queue, no dependencies: appended", {{1, 3, {}}}, {1}},
            {"no dependencies never goes first", {{1, 0, {}}, {2, 9, {}}}, {1, 2}},
            {"no dependencies goes before the first lower priority after the first action",
             {{1, 0, {}}, {2, 5, {}}, {3, 1, {}}, {4, 3, {}}},
             {1, 2, 4, 3}},
            {"a tie goes after the equal priorities", {{1, 3, {}}, {2, 3, {1}}, {3, 3, {1}}, {4, 3, {1}}}, {1, 2, 3, 4}},
            {"the action after the last dependency is never compared",
             {{1, 9, {}}, {2, 0, {}}, {3, 1, {}}, {4, 5, {1}}},
             {1, 3, 4, 2}},
            {"dependencies completed by the last action: appended", {{1, 1, {}}, {2, 1, {}}, {3, 9, {2, 1}}}, {1, 2, 3}},
        };
        for (const CCase& testCase : cases)
        {
            // A fresh application per case, so no case sees another's queue.
            CApplication application;
            for (const auto& [iId, iPriority, dependencies] : testCase.m_Actions)
                EXPECT_TRUE(application.AddInitAction(new CTestAction(iId, iPriority, dependencies))) << testCase.m_szWhat;
            EXPECT_EQ(::Test::QueuedIds(application), testCase.m_Expected) << testCase.m_szWhat;
        }
    }

    TEST_F(CQueueFixture, ActionsWhoseDependenciesComeLaterAreParkedOnceAndPlacedBeforeAnythingRuns)
    {
        CTestAction* pParked = new CTestAction(14, 5, {13});
        // Its dependency 13 is not queued, so it is parked and the call returns false; adding the
        // same pointer again leaves it parked once, as the count of three below shows.
        EXPECT_FALSE(m_Application.AddInitAction(pParked));
        EXPECT_FALSE(m_Application.AddInitAction(pParked));
        // Parked after the first, and one of its dependencies.
        EXPECT_FALSE(m_Application.AddInitAction(new CTestAction(13, 5, {6})));
        // Dependency 99 is never queued, so this one is never placed.
        EXPECT_FALSE(m_Application.AddInitAction(new CTestAction(15, 1, {99})));
        Add(6, 3, {});
        Add(7, 3, {6});
        EXPECT_EQ(m_Application.GetDelayedInitActions().size(), 3u);
        EXPECT_EQ(::Test::QueuedIds(m_Application), (Ids{6, 7}));

        ::Test::CLogCapture log;
        // The capture starts before PerformInitActions so it catches the failed check that reports
        // the action left parked.
        m_Application.PerformInitActions();

        // 13 is placed by the first pass, 14 by the second.
        EXPECT_EQ(::Test::QueuedIds(m_Application), (Ids{6, 7, 13, 14}));
        // The one whose dependency is never queued stays parked and is reported.
        ASSERT_EQ(m_Application.GetDelayedInitActions().size(), 1u);
        EXPECT_EQ(m_Application.GetDelayedInitActions()[0]->GetId(), 15);
        EXPECT_TRUE(log.Has("[][Error] m_DelayedInitActions.GetSize() == 0 failed\n Init actions could not be "
                            "performed due to dependencies problems \nin  at line 0"));
    }

    TEST_F(CQueueFixture, RemoveInitActionTakesOutTheActionAndEverythingThatDependsOnIt)
    {
        // The test owns the actions it expects removed and deletes them through unique_ptr.
        std::vector<std::unique_ptr<CTestAction>> removed;
        auto add = [&](std::int32_t _iId, Ids _dependencies) {
            CTestAction* pAction = new CTestAction(_iId, 3, std::move(_dependencies));
            m_Application.AddInitAction(pAction);
            return pAction;
        };
        add(8, {});
        add(5, {8});
        removed.emplace_back(add(6, {5}));
        // With priority 3 everywhere, 3 skips 5 right after its dependency 8 and goes after 6 as a
        // tie, giving 8, 5, 6, 3; 9 and 24 are then appended.
        add(3, {8});
        removed.emplace_back(add(9, {5, 6}));
        removed.emplace_back(add(24, {9, 3}));

        // Removing 6 also removes 9, which depends on 6, and 24, which depends on 9: the removal
        // follows dependants through more than one step.
        m_Application.RemoveInitAction(6);
        EXPECT_EQ(::Test::QueuedIds(m_Application), (Ids{8, 5, 3}));
        // An id that is not queued changes nothing.
        m_Application.RemoveInitAction(42);
        EXPECT_EQ(::Test::QueuedIds(m_Application), (Ids{8, 5, 3}));
    }

    // The queue of the whole program, as the three layers add it: the
    // engine's twelve, the game layer's three, the farm layer's four.
    TEST_F(CQueueFixture, TheProgramsNineteenActionsRunInTheTableOrder)
    {
        const std::vector<std::tuple<std::int32_t, std::int32_t, Ids>> queued = {
            {8, 4, {}},     {4, 3, {8}},  {5, 3, {4}},  {6, 3, {5}},  {9, 3, {5, 6}}, {2, 4, {8, 4}}, {1, 2, {6}},
            {0, 3, {6}},    {12, 3, {6}}, {3, 3, {6}},  {7, 3, {6}},  {19, 0, {}},    {21, 4, {6}},   {20, 5, {6}},
            {10, 1, {8, 4}}, {23, 3, {6}}, {24, 3, {23, 3}}, {13, 5, {6}}, {14, 5, {13}}};
        for (const auto& [iId, iPriority, dependencies] : queued)
            EXPECT_TRUE(m_Application.AddInitAction(new CTestAction(iId, iPriority, dependencies)));
        // Traced at one point: 13 with priority 5 goes after 20 as a tie and before 21 with
        // priority 4, so 14, depending on 13, skips 21 and goes before 0 with priority 3, ending
        // up after 21.
        const Ids expected{8, 4, 5, 2, 6, 9, 20, 13, 21, 14, 0, 12, 3, 7, 23, 1, 24, 10, 19};
        EXPECT_EQ(::Test::QueuedIds(m_Application), expected);

    }

    // The application wraps its own actions and those tests add in one Init.
    struct CInitializerFixture : public ::testing::Test
    {
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<> m_Application;

        void SetUp() override
        {
            ::Test::Calls().clear();
            // InitWith queues the engine's actions without performing any of them.
            m_Application.InitWith("");
        }
        void TearDown() override { m_Application.Stop(); }
    };

    TEST_F(CInitializerFixture, EngineInitQueuesItsTwelveActionsInRunOrder)
    {
        EXPECT_EQ(::Test::QueuedIds(m_Application), (Ids{8, 4, 5, 2, 6, 9, 0, 12, 3, 7, 1, 19}));
        // The engine's twelve all have their dependencies queued, so none is parked.
        EXPECT_TRUE(m_Application.GetDelayedInitActions().empty());
    }

    TEST_F(CInitializerFixture, OneActionRunsPerFrameInQueueOrder)
    {
        m_Application.PerformInitActions();
        Ids performed;
        // Fourteen frames for twelve actions: the last two find the queue empty, read as -1, and
        // the initializer then holds no state.
        for (int i = 0; i < 14; ++i)
        {
            performed.push_back(::Test::TopActionId(m_Application));
            m_Application.Tick();
        }
        EXPECT_EQ(performed, (Ids{8, 4, 5, 2, 6, 9, 0, 12, 3, 7, 1, 19, -1, -1}));
        EXPECT_EQ(m_Application.GetInitializer()->GetStateCount(), 0u);
    }

    TEST_F(CInitializerFixture, EngineActionsLogTheirStepsAndFillTheirMembers)
    {
        EXPECT_EQ(m_Application.GetCommandInterpreter(), nullptr);
        EXPECT_EQ(m_Application.GetAnimationPlayer(), nullptr);
        EXPECT_EQ(m_Application.GetVfxManager(), nullptr);
        EXPECT_EQ(m_Application.GetLocalizer(), nullptr);
        // Before any action runs these members are all empty and the application is not started.
        EXPECT_FALSE(m_Application.IsStarted());

        ::Test::CLogCapture log;
        m_Application.PerformInitActions();
        for (int i = 0; i < 12; ++i)
            m_Application.Tick();

        const std::vector<std::string> expected = {
            "[System][Information] Starting System",
            "[System][Information] System Started",
            "[System][Information] Creating Main Window",
            "[System][Information] Main Window Created",
            "[System][Information] Starting Renderer",
            "[System][Information] Renderer Started",
            "[System][Information] Starting Input Manager",
            "[System][Information] Input Manager Started",
            "[System][Information] Starting ResourceManager",
            "[System][Information] ResourceManager Started",
            "[System][Information] Starting Animation Player",
            "[System][Information] Animation Player Started",
            "[System][Information] Starting Rtc Player",
            "[System][Information] Starting Localizer",
            "[System][Information] Localizer Started",
            "[System][Information] Starting Sound player",
            "[System][Warning] Cannot start sound player",
            "[System][Information] Starting Command Interpreter",
            "[System][Information] Command Interpreter Started",
            "[System][Information] Application Started OK",
        };
        // The exact lines in order: the Rtc player logs no Started line, and the sound player's
        // failure is only a warning, so the following actions still run and its member stays
        // empty.
        EXPECT_EQ(log.GetLines(), expected);

        EXPECT_TRUE(m_Application.IsStarted());
        EXPECT_EQ(m_Application.GetActiveActor(), m_Application.GetMainActor());
        EXPECT_NE(m_Application.GetCommandInterpreter(), nullptr);
        EXPECT_NE(m_Application.GetAnimationPlayer(), nullptr);
        EXPECT_NE(m_Application.GetVfxManager(), nullptr);
        EXPECT_NE(m_Application.GetLocalizer(), nullptr);
        EXPECT_EQ(m_Application.GetSoundPlayer(), nullptr);

        // The main actor's children in the order they were added.
        std::vector<Base::CActor*> children;
        // Walks the main actor's node children from the first to the last sibling.
        for (auto* pNode = m_Application.GetMainActor()->GetNode()->GetFirstChild(); pNode; pNode = pNode->GetNextSibling())
            children.push_back(pNode->GetData());
        const std::vector<Base::CActor*> expectedChildren = {
            m_Application.GetAutoUpdater(), m_Application.GetAnimationPlayer(), m_Application.GetVfxManager(),
            m_Application.GetCommandInterpreter()};
        EXPECT_EQ(children, expectedChildren);
    }

    // A resource manager that cannot start for the first frames.
    class CLateResourceManager : public Engine::CResourceManager
    {
    public:
        explicit CLateResourceManager(int _iFailures) : m_iFailures(_iFailures) {}
        // Post-decrement: built with 2, the calls return false, false, then true, since the count
        // is 0 only at the third check.
        bool Init() override { return m_iFailures-- <= 0; }

    private:
        int m_iFailures;
    };

    TEST_F(CInitializerFixture, AnActionThatCannotFinishRunsAgainNextFrameAndHoldsBackTheRest)
    {
        m_Application.ReplaceResourceManager(new CLateResourceManager(2));
        ::Test::CLogCapture log;
        m_Application.PerformInitActions();
        // Four frames perform 8, 4, 5 and 2, leaving the resource manager's action 6 on top.
        for (int i = 0; i < 4; ++i)
            m_Application.Tick();
        // System, window, renderer, input: then the resource manager fails twice.
        EXPECT_EQ(log.Count("[System][Critical Error] Cannot start resource manager"), 0);
        m_Application.Tick();
        m_Application.Tick();
        // Each failed Init logs both the Starting line and the critical error, and 6 stays on top
        // instead of letting 9 run.
        EXPECT_EQ(log.Count("[System][Critical Error] Cannot start resource manager"), 2);
        EXPECT_EQ(log.Count("[System][Information] Starting ResourceManager"), 2);
        EXPECT_EQ(::Test::TopActionId(m_Application), 6);
        // The third try succeeds and 9 comes up next.
        m_Application.Tick();
        EXPECT_TRUE(log.Has("[System][Information] ResourceManager Started"));
        EXPECT_EQ(::Test::TopActionId(m_Application), 9);
    }

    TEST_F(CInitializerFixture, FramesWithoutFocusPerformNoAction)
    {
        m_Application.PerformInitActions();
        m_Application.OnFocusLost();
        // Without focus the frame performs nothing, so 8 stays on top until focus returns.
        m_Application.Tick();
        EXPECT_EQ(::Test::TopActionId(m_Application), 8);
        m_Application.OnFocusGained();
        m_Application.Tick();
        EXPECT_EQ(::Test::TopActionId(m_Application), 4);
    }

    TEST(InitActionDeathTest, ParametersOfAnotherClassEndTheProgram)
    {
        // A system-creation action given plain CStateParams instead of typed params; the empty
        // pattern accepts any output, so only the process ending counts.
        EXPECT_DEATH(
            {
                Engine::CCreateSystemState action;
                Base::CStateParams params;
                action.Init(&params);
            },
            "");
    }

    TEST(InitActionDeathTest, AnActionReadingAMemberFromPlainParametersEndsTheProgram)
    {
        // Plain CInitActionParams carry no typed member; the whole block, through Update, must end
        // the process.
        EXPECT_DEATH(
            {
                Engine::CCreateLocalizerState action;
                action.Init(new Engine::CInitActionParams(0));
                action.Update(0.0f);
            },
            "");
    }
}
