/*
 * Exercises the engine application through a test subclass driven by a fake clock. It covers the
 * application's type identity, what InitWith sets up, the per-frame time step, focus handling,
 * render order, viewport creation, vsync pacing, and the quit and stop paths. Fake renderers,
 * cameras, systems and input managers append to the shared Calls() log, so most tests compare that
 * log or a recorded value. CApplicationFixture clears the log before each test and stops the
 * application after it. CRenderFixture adds a wired renderer, world camera, GUI and layer items on
 * top.
 */
#include "engine/application/Application.h"

#include "base/StateMachine.h"
#include "engine/application/AutoUpdater.h"
#include "engine/application/MainActor.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/TerminationDeadline.h"
#include "engine/support/AppTestSupport.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstring>
#include <string>

namespace
{
    using Engine::CApplication;
    using ::Test::Calls;

    // Records the time step of every focused frame.
    struct CStepRecorder : public Engine::IUpdatable
    {
        // Filled in frame order, so index 0 is the step of the first focused frame that reached
        // the updatables.
        std::vector<float> m_Steps;
        void Update(float _fDt) override { m_Steps.push_back(_fDt); }
    };

    // Copies the float's bytes into an integer with memcpy, so a step can be compared bit for bit
    // with an expected pattern instead of through a float literal.
    std::uint32_t Bits(float _fValue)
    {
        std::uint32_t uBits = 0;
        std::memcpy(&uBits, &_fValue, sizeof(uBits));
        return uBits;
    }

    struct CApplicationFixture : public ::testing::Test
    {
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<> m_Application;

        // Calls() is shared by all tests, so it is emptied here; otherwise one test would see the
        // recordings of the one before.
        void SetUp() override { Calls().clear(); }
        // Stopping here releases what the application built even when an ASSERT ended the test
        // early, since TearDown still runs.
        void TearDown() override { m_Application.Stop(); }
    };

    TEST_F(CApplicationFixture, TypeIdentityIsTheActorsAndTheListenersOnly)
    {
        // GetType answers with the actor's type, while IsTypeOf also accepts each listener
        // interface; the state machine and uncopyable types are refused.
        EXPECT_EQ(m_Application.GetType(), Base::CActor::GetStaticType());
        EXPECT_TRUE(m_Application.IsTypeOf(Base::CActor::GetStaticType()));
        EXPECT_TRUE(m_Application.IsTypeOf(Engine::IHandlesMouseEvents::GetStaticType()));
        EXPECT_TRUE(m_Application.IsTypeOf(Engine::IHandlesKeyboardEvents::GetStaticType()));
        EXPECT_TRUE(m_Application.IsTypeOf(Engine::IHandlesFocusEvents::GetStaticType()));
        EXPECT_TRUE(m_Application.IsTypeOf(Engine::IHandlesJoystickEvents::GetStaticType()));
        EXPECT_FALSE(m_Application.IsTypeOf(Base::CStateMachine::GetStaticType()));
        EXPECT_FALSE(m_Application.IsTypeOf(Base::IUncopyable::GetStaticType()));
        // Through a listener face the answer is the application's.
        Engine::IHandlesFocusEvents* pFocus = &m_Application;
        EXPECT_EQ(pFocus->GetType(), Base::CActor::GetStaticType());
    }

    TEST_F(CApplicationFixture, InitSetsUpTheFrameBeforeAnyActionRuns)
    {
        EXPECT_TRUE(m_Application.IsActive());
        EXPECT_EQ(m_Application.GetMainActor(), nullptr);
        EXPECT_EQ(m_Application.GetResourceManager(), nullptr);

        // An empty command line leaves every value checked below at its default.
        EXPECT_TRUE(m_Application.InitWith(""));

        EXPECT_EQ(m_Application.GetCaption(), "Caption");
        EXPECT_EQ(m_Application.GetTitle(), "Hollowmere");
        EXPECT_EQ(m_Application.GetWidth(), 1024);
        EXPECT_EQ(m_Application.GetHeight(), 768);
        EXPECT_EQ(m_Application.GetBackBufferWidth(), 1024);
        EXPECT_EQ(m_Application.GetBackBufferHeight(), 768);
        EXPECT_EQ(m_Application.GetStateName(0), "ApplicationInitApplication");
        ASSERT_NE(m_Application.GetCurrentState(), nullptr);
        EXPECT_EQ(m_Application.GetCurrentState()->GetId(), 0);
        // The initializer stays the active actor until SetStarted hands that role to the main
        // actor.
        EXPECT_EQ(m_Application.GetActiveActor(), m_Application.GetInitializer());
        EXPECT_TRUE(m_Application.GetMainActor()->IsActive());
        EXPECT_EQ(m_Application.GetAutoUpdater()->GetParent(), m_Application.GetMainActor());
        EXPECT_NE(m_Application.GetInterfaceCamera(), nullptr);
        EXPECT_NE(m_Application.GetResourceManager(), nullptr);
        // Managers of the init actions stay null until their action ran.
        EXPECT_EQ(m_Application.GetSystem(), nullptr);
        EXPECT_EQ(m_Application.GetRenderer(), nullptr);
        EXPECT_EQ(m_Application.GetInputManager(), nullptr);
        EXPECT_EQ(m_Application.GetLocalizer(), nullptr);
        EXPECT_EQ(m_Application.GetCommandInterpreter(), nullptr);
        EXPECT_FALSE(m_Application.IsStarted());
    }

    // A layer that puts its own first state at id 0.
    class CFirstState : public Base::CState
    {
    public:
        // Only forwards the id, which is enough for DynamicCast to tell it apart from the engine's
        // own first state.
        explicit CFirstState(std::int32_t _iId) : Base::CState(_iId) {}
    };

    class CLayerApplication : public ::Test::CTestApplication<>
    {
    public:
        // The engine registers its states first and the layer then registers id 0 again; the test
        // below shows the later registration is the one kept, both for the name and for the state
        // InitWith enters.
        void RegisterStates() override
        {
            CApplication::RegisterStates();
            RegisterState<CFirstState>(0, "InitGame");
        }
    };

    TEST(ApplicationStates, ALayersStateUnderIdZeroReplacesTheEnginesOne)
    {
        ::Test::CFakeClock clock;
        CLayerApplication application;
        application.InitWith("");
        EXPECT_EQ(application.GetStateName(0), "InitGame");
        EXPECT_NE(Base::DynamicCast<CFirstState>(application.GetCurrentState()), nullptr);
        application.Stop();
    }

    // Traced: the first tick has no previous frame and gets a step of 16 microseconds. The 100000
    // frame gives the second step, clamped, and the 50000 frame gives 0.05. The 66700 frame gives
    // the fourth step, clamped to the same bits as 100000, so the limit lies above 0.05 and below
    // 0.0667. The last tick advances nothing and only receives that fourth step.
    TEST_F(CApplicationFixture, TimeStepIsThePreviousFrameClampedToTheLimit)
    {
        m_Application.InitWith("");
        CStepRecorder steps;
        m_Application.AddUpdatable(&steps);

        // The clock is read at the end of each frame: each frame's length is
        // the next frame's step.
        m_Clock.Advance(100000);
        m_Application.Tick();
        m_Clock.Advance(50000);
        m_Application.Tick();
        m_Clock.Advance(66700);
        m_Application.Tick();
        m_Application.Tick();

        ASSERT_EQ(steps.m_Steps.size(), 4u);
        EXPECT_EQ(steps.m_Steps[0], 16.0f / 1000000.0f);
        // Compared by bits so that any difference in how the clamped value comes out fails the
        // test.
        EXPECT_EQ(Bits(steps.m_Steps[1]), 0x3D889A02u);
        EXPECT_EQ(steps.m_Steps[2], 0.05f);
        EXPECT_EQ(Bits(steps.m_Steps[3]), 0x3D889A02u);
        EXPECT_EQ(m_Application.GetFrameCount(), 4u);
        // The total is the plain sum of the advances, 216700, with no clamping, unlike the steps
        // above.
        EXPECT_EQ(m_Application.GetTotalTime(), 100000u + 50000u + 66700u);
        m_Application.RemoveUpdatable(&steps);
    }

    // Losing focus turns a tick into one input pump and a sleep. The updatables are skipped and
    // the focused time stays still, while the total time still follows the clock.
    TEST_F(CApplicationFixture, AnUnfocusedFramePumpsInputSleepsAndFreezesTheActors)
    {
        m_Application.InitWith("");
        // Handed over raw: the ordered-stop test records the application deleting its input
        // manager.
        auto* pInput = new ::Test::CCountingInputManager();
        pInput->Activate();
        m_Application.SetInputManager(pInput);
        CStepRecorder steps;
        m_Application.AddUpdatable(&steps);
        // Running the init actions first sets up the action stack whose top id is then compared
        // with and without focus.
        m_Application.PerformInitActions();

        m_Application.OnFocusLost();
        m_Clock.Advance(20000);
        const auto start = std::chrono::steady_clock::now();
        m_Application.Tick();
        const auto elapsed = std::chrono::steady_clock::now() - start;

        // Only a lower bound, since a sleep can overrun on a busy machine.
        EXPECT_GE(elapsed, std::chrono::milliseconds(150));
        EXPECT_EQ(pInput->m_iUpdates, 1);
        EXPECT_TRUE(steps.m_Steps.empty());
        EXPECT_EQ(m_Application.GetFocusedTime(), 0.0f);
        EXPECT_EQ(::Test::TopActionId(m_Application), 8);
        EXPECT_EQ(m_Application.GetTotalTime(), 20000u);

        m_Application.OnFocusGained();
        m_Application.Tick();
        EXPECT_EQ(pInput->m_iUpdates, 2);
        ASSERT_EQ(steps.m_Steps.size(), 1u);
        // The focused time grows by exactly the step the updatables received.
        EXPECT_EQ(m_Application.GetFocusedTime(), steps.m_Steps[0]);
        EXPECT_EQ(::Test::TopActionId(m_Application), 4);
        m_Application.RemoveUpdatable(&steps);
    }

    // A deactivated application makes Update return false and leaves the input unpumped, yet the
    // call still sleeps.
    TEST_F(CApplicationFixture, AnInactiveApplicationStateMachineSkipsTheWholeUpdate)
    {
        m_Application.InitWith("");
        auto* pInput = new ::Test::CCountingInputManager();
        pInput->Activate();
        m_Application.SetInputManager(pInput);
        m_Application.Deactivate();

        const auto start = std::chrono::steady_clock::now();
        EXPECT_FALSE(m_Application.Update(0.01f));
        EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(150));
        EXPECT_EQ(pInput->m_iUpdates, 0);
    }

    // The fixture with a recording renderer, cameras, GUI and layer items.
    struct CRenderFixture : public CApplicationFixture
    {
        ::Test::CRecordingCamera* m_pWorldCamera = new ::Test::CRecordingCamera("world camera");
        ::Test::CRecordingGui m_Gui;
        ::Test::CRecordingRenderable m_World{"world"};
        ::Test::CRecordingRenderable m_Under1{"under 1"};
        ::Test::CRecordingRenderable m_Over1{"over 1"};
        ::Test::CRecordingRenderable m_Under3{"under 3"};
        ::Test::CRecordingRenderable m_Over3{"over 3"};

        // The recording interface camera replaces the one InitWith created, so both cameras show
        // up by name in the log.
        void SetUp() override
        {
            CApplicationFixture::SetUp();
            m_Application.InitWith("");
            m_Application.SetSystem(new ::Test::CFakeSystem());
            m_Application.SetRenderer(new ::Test::CRecordingRenderer());
            m_Application.CreateViewports();
            m_Application.ReplaceInterfaceCamera(new ::Test::CRecordingCamera("interface camera"));
            m_Application.SetApplicationCamera(m_pWorldCamera);
            m_Application.SetInterfaceHandler(&m_Gui);
            // Items taken out of the application viewport are drawn into the interface viewport
            // instead, as the expected order shows.
            m_Over1.SetInApplicationViewport(false);
            m_Over3.SetInApplicationViewport(false);
            m_Application.AddToPreRenderList(&m_World);
            // Each layer gets its over item before its under item, and layer 3 is filled before
            // layer 1. Yet the expected order groups by viewport and then by layer number, so
            // adding order does not decide where an item is drawn.
            m_Application.AddToLayer3(&m_Over3);
            m_Application.AddToLayer3(&m_Under3);
            m_Application.AddToLayer1(&m_Over1);
            m_Application.AddToLayer1(&m_Under1);
            // Setup itself records calls; clearing keeps only the ones the test makes.
            Calls().clear();
        }
        void TearDown() override
        {
            m_Application.SetInterfaceHandler(nullptr);
            m_Application.SetApplicationCamera(nullptr);
            // The world camera was allocated by the fixture and is deleted here only after the
            // application has let go of it.
            delete m_pWorldCamera;
            m_Application.ClearPreRenderList();
            m_Application.RemoveFromLayer3(&m_Over3);
            m_Application.RemoveFromLayer3(&m_Under3);
            CApplicationFixture::TearDown();
        }
    };

    // One BeginFrame comes first, then every submission to the application viewport, then the
    // interface camera, GUI and overlays in the interface viewport. Only after that does each
    // viewport get one SetViewport, followed by a single Present.
    TEST_F(CRenderFixture, RenderSubmitsWorldThenInterfaceThenOverlaysAndDrawsOnce)
    {
        m_Application.Render();
        const std::vector<std::string> expected = {
            "BeginFrame",
            "world camera -> Application Viewport",
            "world -> Application Viewport",
            "under 1 -> Application Viewport",
            "under 3 -> Application Viewport",
            "interface camera -> Interface Viewport",
            "gui -> Interface Viewport",
            "world camera -> Interface Viewport",
            "over 1 -> Interface Viewport",
            "over 3 -> Interface Viewport",
            "SetViewport Application Viewport clear",
            "SetViewport Interface Viewport keep",
            "Present",
        };
        EXPECT_EQ(Calls(), expected);
    }

    // With no renderer set, Render records nothing, not even the start of a frame.
    TEST_F(CApplicationFixture, RenderWithoutRendererDoesNothing)
    {
        m_Application.InitWith("");
        ::Test::CRecordingRenderable item("item");
        m_Application.AddToPreRenderList(&item);
        m_Application.Render();
        EXPECT_TRUE(Calls().empty());
        m_Application.ClearPreRenderList();
    }

    // Four adds give three draws, so exactly one of the two lists dropped its repeated add; one
    // removal from each then leaves a single draw.
    TEST_F(CApplicationFixture, RenderListsKeepTheirOwnDuplicateRules)
    {
        m_Application.InitWith("");
        m_Application.SetSystem(new ::Test::CFakeSystem());
        m_Application.SetRenderer(new ::Test::CRecordingRenderer());
        m_Application.CreateViewports();
        ::Test::CRecordingRenderable item("item");
        m_Application.AddToPreRenderList(&item);
        m_Application.AddToPreRenderList(&item);
        m_Application.AddToLayer3(&item);
        m_Application.AddToLayer3(&item);
        Calls().clear();
        m_Application.Render();
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "item -> Application Viewport"), 3);

        m_Application.RemoveFromPreRenderList(&item);
        m_Application.RemoveFromLayer3(&item);
        Calls().clear();
        m_Application.Render();
        EXPECT_EQ(std::count(Calls().begin(), Calls().end(), "item -> Application Viewport"), 1);
        m_Application.ClearPreRenderList();

        int iDeleted = 0;
        // Layers 1 and 2 own what they hold: clearing each deletes its item, which the shared
        // counter tallies to 2.
        m_Application.AddToLayer1(new ::Test::CRecordingRenderable("owned 1", &iDeleted));
        m_Application.AddToLayer2(new ::Test::CRecordingRenderable("owned 2", &iDeleted));
        m_Application.ClearLayer1();
        m_Application.ClearLayer2();
        EXPECT_EQ(iDeleted, 2);
    }

    // The renderer reports 800 by 600 like the command line, so both viewports keep that size;
    // Windowed and DisableVSync are the only recorded calls.
    TEST_F(CApplicationFixture, ViewportsAreMadeAtTheInitSizeAndFittedToTheScreen)
    {
        m_Application.InitWith("-width 800 -height 600 -windowed -novsync");
        m_Application.SetSystem(new ::Test::CFakeSystem());
        m_Application.SetRenderer(new ::Test::CRecordingRenderer(800, 600));
        Calls().clear();
        m_Application.CreateViewports();

        Engine::CViewport* pApplicationViewport = m_Application.GetApplicationViewport();
        Engine::CViewport* pInterfaceViewport = m_Application.GetInterfaceViewport();
        ASSERT_NE(pApplicationViewport, nullptr);
        ASSERT_NE(pInterfaceViewport, nullptr);
        EXPECT_EQ(pApplicationViewport->GetName(), "Application Viewport");
        EXPECT_EQ(pInterfaceViewport->GetName(), "Interface Viewport");
        EXPECT_FALSE(pApplicationViewport->IsClearDisabled());
        EXPECT_TRUE(pInterfaceViewport->IsClearDisabled());
        EXPECT_EQ(pApplicationViewport->GetSize(), Maths::C2DSize<std::uint32_t>(800, 600));
        EXPECT_EQ(pInterfaceViewport->GetSize(), Maths::C2DSize<std::uint32_t>(800, 600));
        EXPECT_EQ(Calls(), (std::vector<std::string>{"Windowed", "DisableVSync"}));
    }

    // Without flags, vsync is turned on and windowed mode is never asked for.
    TEST_F(CApplicationFixture, ViewportsMatchingTheScreenKeepTheInitSize)
    {
        m_Application.InitWith("");
        m_Application.SetSystem(new ::Test::CFakeSystem());
        m_Application.SetRenderer(new ::Test::CRecordingRenderer());
        Calls().clear();
        m_Application.CreateViewports();
        EXPECT_EQ(m_Application.GetApplicationViewport()->GetSize(), Maths::C2DSize<std::uint32_t>(1024, 768));
        EXPECT_EQ(Calls(), (std::vector<std::string>{"EnableVSync"}));
    }

    // One pacing run: the command line, the refresh rate the fake system reports, and how many
    // waits the fake clock should record, each of the same interval in microseconds.
    struct CPacingCase
    {
        const char* m_szCommandLine;
        std::uint32_t m_uDisplayRate;
        std::size_t m_uWaits;
        std::uint64_t m_uInterval;
    };

    TEST_F(CApplicationFixture, WithVSyncEveryPresentedFrameWaitsOneRefreshOfTheDisplay)
    {
        // Traced: 1000000/75 rounds to 13333. The default line at a reported rate of 0 still
        // expects waits of 16667. With vsync off, no wait is made at all.
        const CPacingCase cases[] = {
            {"", 0, 100, 16667},
            {"-vsync", 75, 100, 13333},
            {"-novsync", 60, 0, 0},
        };
        for (const CPacingCase& testCase : cases)
        {
            SCOPED_TRACE(std::string("\"") + testCase.m_szCommandLine + "\" at " +
                         std::to_string(testCase.m_uDisplayRate) + " Hz");
            ::Test::CTestApplication<> application;
            application.InitWith(testCase.m_szCommandLine);
            auto* pSystem = new ::Test::CFakeSystem();
            pSystem->m_uRefreshRate = testCase.m_uDisplayRate;
            application.SetSystem(pSystem);
            // The plain null renderer: pacing needs nothing of the back-end.
            application.SetRenderer(new Engine::CNullRenderer(Maths::C2DSize<std::uint32_t>(1024, 768),
                                                              Maths::C2DSize<std::uint32_t>(1024, 768), true));
            application.CreateViewports();
            // The fake clock belongs to the fixture and is shared by all cases, so waits from
            // setup and earlier cases are cleared before counting.
            m_Clock.ClearWaits();

            for (int i = 0; i < 100; ++i)
                application.Tick();

            // One wait per tick, each of the full interval.
            EXPECT_EQ(m_Clock.GetWaits(), std::vector<std::uint64_t>(testCase.m_uWaits, testCase.m_uInterval));
            application.Stop();
        }
    }

    // No renderer means no presented frame, and so no wait on the clock.
    TEST_F(CApplicationFixture, AFrameWithoutARendererIsNotPaced)
    {
        m_Application.InitWith("");
        m_Application.Tick();
        EXPECT_TRUE(m_Clock.GetWaits().empty());
    }

    TEST_F(CApplicationFixture, SetStartedMakesTheMainActorActive)
    {
        m_Application.InitWith("");
        m_Application.SetStarted();
        EXPECT_TRUE(m_Application.IsStarted());
        EXPECT_EQ(m_Application.GetActiveActor(), m_Application.GetMainActor());
    }

    TEST_F(CApplicationFixture, TotalTimeOnlyGrows)
    {
        // The second call is smaller and is ignored, so the total never goes back.
        m_Application.SetTotalTimeIfGreater(500);
        m_Application.SetTotalTimeIfGreater(200);
        EXPECT_EQ(m_Application.GetTotalTime(), 500u);
    }

    // Requests a quit with its code from inside a frame.
    struct CQuitter : public Engine::IUpdatable
    {
        std::int32_t m_iCode;
        explicit CQuitter(std::int32_t _iCode) : m_iCode(_iCode) {}
        // RequestQuit is static, so any update can ask for a quit without a pointer to the
        // application.
        void Update(float) override { CApplication::RequestQuit(m_iCode); }
    };

    // The log lines of an ordered stop, compared both after a quit with code 0 and after a direct
    // Stop.
    const std::vector<std::string> s_StopLines = {
        "[System][Information] Stopping Application (Release)",
        "[System][Information] Stopping Localizer",
        "[System][Information] Stopping Resource Manager",
        "[System][Information] Stopping Application (Release) OK",
    };

    // A code of -1 ends Run after the frame in progress and returns the code, but skips the stop:
    // nothing is logged and the renderer remains.
    TEST_F(CApplicationFixture, AQuitWithMinusOneEndsTheLoopAfterTheFrameWithoutStop)
    {
        m_Application.InitWith("");
        // The frame's first init action creates the system.
        m_Application.SetRenderer(new ::Test::CRecordingRenderer());
        m_Application.CreateViewports();
        CQuitter quitter(-1);
        m_Application.AddUpdatable(&quitter);
        ::Test::CLogCapture log;
        Calls().clear();

        EXPECT_EQ(m_Application.Run(), -1);

        EXPECT_EQ(m_Application.GetFrameCount(), 1u);
        EXPECT_EQ(Calls().back(), "Present");
        EXPECT_FALSE(log.HasContaining("Stopping"));
        EXPECT_NE(m_Application.GetRenderer(), nullptr);
        m_Application.RemoveUpdatable(&quitter);
    }

    // A frame whose update ends with a quit requested has taken it: a
    // termination signal's limit stops there, and what the game does after
    // the update (its quit save) may take longer. In a child process of its
    // own, as the limit ends the process. The limit's timer is made to run
    // out after the update, whatever time the update took on a busy machine.
    TEST_F(CApplicationFixture, AnUpdateThatEndsWithAQuitStopsATerminationSignalsLimit)
    {
        // With a quit in the update, the child is expected to end with status 0 after SIGALRM
        // arrives; without one, it ends with the deadline's own status.
        for (const bool bQuit : {true, false})
        {
            SCOPED_TRACE(bQuit ? "quit" : "no quit");
            const ::Test::CChildEnd end = ::Test::RunInChild(
                [&] {
                    // raise delivers SIGTERM before returning, so the limit is already running
                    // when the update starts.
                    Engine::CTerminationDeadline::Install(std::chrono::seconds(60));
                    raise(SIGTERM);
                    CQuitter quitter(-1);
                    if (bQuit)
                        m_Application.AddUpdatable(&quitter);
                    m_Application.Update(0.016f);
                    // The limit runs out during a slow quit save: its timer
                    // signals SIGALRM.
                    raise(SIGALRM);
                    return std::string("went on");
                },
                true);
            // m_strError is printed only when the status differs from the expected one.
            EXPECT_EQ(end.m_iStatus, bQuit ? 0 : Engine::CTerminationDeadline::Status) << end.m_strError;
        }
    }

    // A quit asked for before Run returns its code without a frame. Run has still moved the init
    // actions onto the stack, leaving the list empty.
    TEST_F(CApplicationFixture, AQuitBeforeRunPlacesTheActionsButRunsNoFrame)
    {
        m_Application.InitWith("");
        CApplication::RequestQuit(-1);
        EXPECT_EQ(m_Application.Run(), -1);
        EXPECT_EQ(m_Application.GetFrameCount(), 0u);
        EXPECT_EQ(::Test::TopActionId(m_Application), 8);
        EXPECT_TRUE(m_Application.GetInitActions().empty());
    }

    TEST_F(CApplicationFixture, AQuitWithZeroRunsTheOrderedStop)
    {
        m_Application.InitWith("");
        m_Application.PerformInitActions();
        // Twelve ticks let start-up finish, which the ASSERT below checks before the test goes on.
        for (int i = 0; i < 12; ++i)
            m_Application.Tick();
        ASSERT_TRUE(m_Application.IsStarted());
        auto* pInput = new ::Test::CCountingInputManager();
        // Registering the application on both mouse and keyboard makes the stop take it off both;
        // the input manager reports zero listeners as it is deleted.
        pInput->GetMouse()->AddListener(&m_Application);
        pInput->GetKeyboard()->AddListener(&m_Application);
        m_Application.SetInputManager(pInput);
        // The renderer the start-up made goes, with its viewports, before
        // the recording one takes its place.
        delete m_Application.GetRenderer();
        m_Application.SetSystem(new ::Test::CFakeSystem());
        m_Application.SetRenderer(new ::Test::CRecordingRenderer());
        m_Application.CreateViewports();
        CQuitter quitter(0);
        m_Application.AddUpdatable(&quitter);
        ::Test::CLogCapture log;
        Calls().clear();

        EXPECT_EQ(m_Application.Run(), 0);

        EXPECT_EQ(log.GetLines(), s_StopLines);
        const std::vector<std::string> expectedCalls = {
            "BeginFrame", "SetViewport Application Viewport clear", "SetViewport Interface Viewport keep", "Present",
            "Shutdown",   "input manager deleted, listeners 0", "DestroyRenderer", "renderer deleted",
            "system deleted"};
        // Shutdown comes right after the one frame the quit came from. The input manager is
        // deleted next, then the renderer is destroyed and deleted, and the system goes last.
        EXPECT_EQ(Calls(), expectedCalls);
        // After the stop, each of these getters returns null.
        EXPECT_EQ(m_Application.GetMainActor(), nullptr);
        EXPECT_EQ(m_Application.GetInitializer(), nullptr);
        EXPECT_EQ(m_Application.GetRenderer(), nullptr);
        EXPECT_EQ(m_Application.GetApplicationViewport(), nullptr);
        EXPECT_EQ(m_Application.GetResourceManager(), nullptr);
        EXPECT_EQ(m_Application.GetCommandInterpreter(), nullptr);
        EXPECT_EQ(m_Application.GetLocalizer(), nullptr);
        m_Application.RemoveUpdatable(&quitter);
    }

    // Stopping while start-up is still under way logs exactly the same lines as the quit path,
    // with nothing extra for the waiting actions.
    TEST_F(CApplicationFixture, StopBeforeStartUpEndsDeletesTheWaitingActions)
    {
        m_Application.InitWith("");
        m_Application.PerformInitActions();
        m_Application.Tick();
        ::Test::CLogCapture log;
        m_Application.Stop();
        EXPECT_EQ(log.GetLines(), s_StopLines);
    }
}
