// What the engine's init actions create on the platform layer: the renderer
// with its viewports, and the network manager the game layer queues.
#include "engine/application/EngineInitActions.h"

#include "base/NetworkManager.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/platform/SdlSystem.h"
#include "engine/support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // The clock is declared before the application, so it is built first and destroyed last,
    // around the application's whole life; each test gets a fresh pair.
    struct CEngineActionsFixture : public ::testing::Test
    {
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<> m_Application;

        // Stops the application after every test, including one that ends on a failed assertion.
        void TearDown() override { m_Application.Stop(); }

        // Performs the queued actions up to the resource manager's.
        void StartUpTo(const std::string& _strCommandLine, std::int32_t _iStopBefore)
        {
            // A failed ASSERT here returns from this helper only and the test body goes on, so the
            // callers check their pointers again before using them.
            ASSERT_TRUE(m_Application.InitWith(_strCommandLine));
            m_Application.PerformInitActions();
            // Ticks until the action with id _iStopBefore is on top, queued but not yet performed,
            // giving up after 20 frames; with an empty command line and 2, actions 8, 4 and 5 run
            // and the loop stops after three ticks.
            for (int i = 0; i < 20 && ::Test::TopActionId(m_Application) != _iStopBefore; ++i)
                m_Application.Tick();
            ASSERT_EQ(::Test::TopActionId(m_Application), _iStopBefore);
        }
    };

    TEST_F(CEngineActionsFixture, TheRendererIsMadeWithBothViewportsAndTheCursorHidden)
    {
        StartUpTo("", 2);
        Engine::CRenderer* pRenderer = m_Application.GetRenderer();
        ASSERT_NE(pRenderer, nullptr);
        // With no size on the command line, window and back buffer are both 1024 by 768.
        EXPECT_EQ(pRenderer->GetWindowSize(), Maths::C2DSize<std::uint32_t>(1024, 768));
        EXPECT_EQ(pRenderer->GetScreenSize(), Maths::C2DSize<std::uint32_t>(1024, 768));
        // Full screen unless "-windowed".
        EXPECT_TRUE(pRenderer->IsFullscreen());
        ASSERT_NE(m_Application.GetApplicationViewport(), nullptr);
        ASSERT_NE(m_Application.GetInterfaceViewport(), nullptr);
        EXPECT_EQ(m_Application.GetApplicationViewport()->GetName(), "Application Viewport");
        EXPECT_EQ(m_Application.GetInterfaceViewport()->GetName(), "Interface Viewport");
        // The platform layer's cursor is already hidden once the renderer action has run.
        EXPECT_FALSE(m_Application.GetSystem()->IsCursorVisible());
    }

    TEST_F(CEngineActionsFixture, TheBackBufferTakesTheCommandLinesSizeAndTheViewportsFollowIt)
    {
        StartUpTo("-width 800 -height 600 -windowed", 2);
        Engine::CRenderer* pRenderer = m_Application.GetRenderer();
        ASSERT_NE(pRenderer, nullptr);
        // The window keeps its 1024 by 768; only the back buffer and both viewports take the 800
        // by 600 given by -width and -height.
        EXPECT_EQ(pRenderer->GetWindowSize(), Maths::C2DSize<std::uint32_t>(1024, 768));
        EXPECT_EQ(pRenderer->GetScreenSize(), Maths::C2DSize<std::uint32_t>(800, 600));
        EXPECT_FALSE(pRenderer->IsFullscreen());
        EXPECT_EQ(m_Application.GetApplicationViewport()->GetSize(), Maths::C2DSize<std::uint32_t>(800, 600));
        EXPECT_EQ(m_Application.GetInterfaceViewport()->GetSize(), Maths::C2DSize<std::uint32_t>(800, 600));
    }

    TEST_F(CEngineActionsFixture, TheAnimationPlayerGetsItsSixHandlersInOrder)
    {
        // Stopping with 12 on top means 8, 4, 5, 2, 6, 9 and 0 have run, so the animation player
        // exists.
        StartUpTo("", 12);
        const Engine::CAnimationPlayer* pPlayer = m_Application.GetAnimationPlayer();
        ASSERT_NE(pPlayer, nullptr);
        const std::vector<Base::CTypeID> expected = {
            Engine::CPlaySoundHandler::GetStaticType(),    Engine::CPlayVfxHandler::GetStaticType(),
            Engine::CImportHandler::GetStaticType(),       Engine::CSetAnimationHandler::GetStaticType(),
            Engine::CDoEventHandler::GetStaticType(),      Engine::CDestroyHandler::GetStaticType()};
        // The count is checked first so GetHandler(i) is never called past the end; the streamed
        // index names the handler that differs.
        ASSERT_EQ(pPlayer->GetHandlerCount(), expected.size());
        for (std::uint32_t i = 0; i < expected.size(); ++i)
            EXPECT_EQ(pPlayer->GetHandler(i)->GetType(), expected[i]) << i;
    }

    TEST_F(CEngineActionsFixture, TheNetworkManagerIsThePlatformsStarted)
    {
        Base::CNetworkManager* pNetworkManager = nullptr;
        ASSERT_TRUE(m_Application.InitWith(""));
        // Queued by hand after InitWith, so the engine's own actions are already there; the params
        // carry the log mask and the address the action fills.
        auto* pAction = new Engine::CCreateNetworkManagerState();
        pAction->Init(new Engine::CTypedInitActionParams<Base::CNetworkManager*>(m_Application.GetLogSystemsMask(),
                                                                                 &pNetworkManager));
        ASSERT_TRUE(m_Application.AddInitAction(pAction));
        // Before the last action, as its priority places it.
        const std::vector<std::int32_t> queued = ::Test::QueuedIds(m_Application);
        ASSERT_GE(queued.size(), 2u);
        // Id 10 is expected next to last, ahead of the engine's final action.
        EXPECT_EQ(queued[queued.size() - 2], 10);

        m_Application.PerformInitActions();
        ::Test::CLogCapture log;
        // Thirteen frames cover the twelve engine actions plus this one, at one action per frame.
        for (int i = 0; i < 13 && !m_Application.IsStarted(); ++i)
            m_Application.Tick();
        EXPECT_TRUE(m_Application.IsStarted());
        ASSERT_NE(pNetworkManager, nullptr);
        EXPECT_TRUE(log.HasInOrder({"[System][Information] Starting Network Manager",
                                    "[System][Information] Network Manager Started",
                                    "[System][Information] Application Started OK"}));
        // The test frees the manager it was handed; nothing else here deletes it.
        delete pNetworkManager;
    }
}
