#include "veve/Haldrun.h"

#include "engine/application/EntryPoint.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "game/Game.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Engine::CApplication;
    using Ids = std::vector<std::int32_t>;

    struct CHaldrunFixture : public ::testing::Test
    {
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;

        void TearDown() override { m_Application.Stop(); }
    };

    TEST_F(CHaldrunFixture, TheNineteenInitActionsRunInTheTableOrderOnePerFrame)
    {
        // Without data files: a checked start would request the master file.
        m_Application.InitWith("-unsafe");
        m_Application.PerformInitActions();

        Ids performed;
        for (int i = 0; i < 20; ++i)
        {
            performed.push_back(::Test::TopActionId(m_Application));
            EXPECT_EQ(m_Application.IsStarted(), i >= 19) << "frame " << i;
            m_Application.Tick();
        }
        EXPECT_EQ(performed, (Ids{8, 4, 5, 2, 6, 9, 20, 13, 21, 14, 0, 12, 3, 7, 23, 1, 24, 10, 19, -1}));
        EXPECT_TRUE(m_Application.GetDelayedInitActions().empty());
        EXPECT_EQ(m_Application.GetActiveActor(), m_Application.GetMainActor());
    }

    TEST_F(CHaldrunFixture, CheckedDataUsesTheMasterFile)
    {
        m_Application.InitWith("");
        EXPECT_EQ(m_Application.GetResourceManager()->GetMasterFileName(),
                  Base::CFileName("Data\\MasterFile.kvsmasterfile"));
    }

    TEST_F(CHaldrunFixture, AnUnsafeLaunchHasNoMasterFile)
    {
        m_Application.InitWith("-unsafe");
        EXPECT_FALSE(m_Application.GetResourceManager()->GetMasterFileName().IsValid());
    }

    TEST_F(CHaldrunFixture, EveryLayerReachesTheSameApplication)
    {
        EXPECT_EQ(Orx::GetGame(), &m_Application);
        EXPECT_EQ(Game::CGame::GetInstance(), &m_Application);
        EXPECT_EQ(CApplication::GetInstance(), &m_Application);
    }

    // The farm application of the program that quits once it has started.
    std::int32_t s_iQuitCode = 0;

    class CQuittingHaldrun : public Orx::CHaldrun
    {
    public:
        static void CreateInstance() { SetInstance(new CQuittingHaldrun()); }
        void OnStarted() override
        {
            Orx::CHaldrun::OnStarted();
            RequestQuit(s_iQuitCode);
        }
    };

    struct CProgramFixture : public ::testing::Test
    {
        ::Test::CFakeClock m_Clock;
        ::Test::CLogCapture m_Log;

        void TearDown() override
        {
            if (CApplication* pApplication = CApplication::GetInstance())
            {
                pApplication->Stop();
                CApplication::DestroyInstance();
            }
        }
        std::int32_t Run(std::int32_t _iQuitCode)
        {
            s_iQuitCode = _iQuitCode;
            // Without data files: a checked start would request the master file.
            return Engine::RunEntryPoint("-windowed -unsafe", &CQuittingHaldrun::CreateInstance,
                                         &Orx::CHaldrun::DestroyInstance);
        }
    };

    TEST_F(CProgramFixture, TheProgramStartsHeadlessAndAQuitEndsItWithoutStop)
    {
        // -1 is what the process reports as 255.
        EXPECT_EQ(static_cast<std::uint8_t>(Run(-1)), 255);

        ASSERT_NE(Orx::GetGame(), nullptr);
        EXPECT_TRUE(Orx::GetGame()->IsStarted());
        EXPECT_EQ(Orx::GetGame()->GetFrameCount(), 19u);
        EXPECT_FALSE(Orx::GetGame()->IsFullScreen());
        EXPECT_TRUE(m_Log.Has("[System][Information] Application Started OK"));
        EXPECT_FALSE(m_Log.HasContaining("Stopping"));
    }

    TEST_F(CProgramFixture, AQuitWithZeroRunsTheOrderedStop)
    {
        EXPECT_EQ(Run(0), 0);

        EXPECT_EQ(CApplication::GetInstance(), nullptr);
        EXPECT_TRUE(m_Log.HasInOrder({"[Information] Starting Application v1.0.0 Build #3906",
                                      "[System][Information] Application Started OK",
                                      "[System][Information] Stopping Application (Release)",
                                      "[System][Information] Stopping Localizer",
                                      "[System][Information] Stopping Resource Manager",
                                      "[System][Information] Stopping Application (Release) OK"}));
    }
}
