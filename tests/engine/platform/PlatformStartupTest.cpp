// The engine's first start-up steps on the platform layer: the system with
// the user folder and the log file, the main window and the input pump.
#include "engine/application/EngineInitActions.h"

#include "base/Logger.h"
#include "engine/platform/PlatformTestSetup.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/platform/SdlSystem.h"
#include "engine/support/AppTestSupport.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <sys/stat.h>

namespace
{
    using Engine::CApplication;

    // Each test gets its own temporary home folder and application. Members are destroyed in
    // reverse order, so the application goes before the folder it wrote into.
    struct CStartupFixture : public ::testing::Test
    {
        ::Test::CTempDir m_Home;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<> m_Application;

        // Static because SetHomeFolderFunction takes a plain function, which cannot reach the
        // fixture; Home reads this value back on each call.
        static inline std::string s_strHome;
        static Base::CString Home() { return Base::CString(s_strHome); }

        void SetUp() override
        {
            s_strHome = m_Home.GetPath();
            // Points the system's home lookup at the temporary folder, so the user folder is
            // created there.
            Engine::CSdlSystem::SetHomeFolderFunction(&Home);
            // As in a new process: what is logged before the system action
            // sets the log file waits for it.
            Base::CLogger::GetLogFileName() = Base::CFileName();
            // Drops SDL events left in the queue by earlier tests, so they cannot reach this
            // test's pump.
            SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        }
        void TearDown() override
        {
            // Stops the application, forgets the log file and puts the test platform back, so the
            // next test starts as if in a new process.
            m_Application.Stop();
            Base::CLogger::GetLogFileName() = Base::CFileName();
            ::Test::InstallTestPlatform();
        }

        // The user folder, built by appending a fixed relative path to the temporary home.
        std::string UserFolder() const { return m_Home.GetPath() + ".local/share/Morvandel Studio/Hollowmere/"; }

        // Runs the system, main window and input manager actions.
        void StartPlatform(const std::string& _strCommandLine = "")
        {
            // An ASSERT inside this helper returns only from the helper, so after a failed start
            // the calling test still continues.
            ASSERT_TRUE(m_Application.InitWith(_strCommandLine));
            m_Application.PerformInitActions();
            // The application is ticked after PerformInitActions, and the input manager must exist
            // once these ticks are done.
            for (int i = 0; i < 4; ++i)
                m_Application.Tick();
            ASSERT_NE(m_Application.GetInputManager(), nullptr);
        }

        Engine::CSdlSystem* System() const { return Base::DynamicCast<Engine::CSdlSystem>(m_Application.GetSystem()); }
    };

    TEST_F(CStartupFixture, TheUserFolderIsCreatedOnFirstStartAndTheLogIsWrittenInIt)
    {
        struct stat info;
        // A fresh temporary home has no user folder yet, so stat fails.
        ASSERT_NE(stat(UserFolder().c_str(), &info), 0);
        StartPlatform();

        ASSERT_EQ(stat(UserFolder().c_str(), &info), 0);
        EXPECT_TRUE(S_ISDIR(info.st_mode));
        // The application's data folder is the user folder in CDirName form.
        EXPECT_EQ(std::string(m_Application.GetAppDataFolder()),
                  std::string(Base::CDirName(Base::CString(UserFolder()))));
        const std::string strLog = ::Test::ReadWholeFile(UserFolder() + "event.log");
        // Log lines end with CRLF, and the whole log is printed on failure.
        EXPECT_NE(strLog.find("[System][Information] Starting System\r\n"), std::string::npos) << strLog;
        EXPECT_NE(strLog.find("[System][Information] System Started\r\n"), std::string::npos);
        EXPECT_NE(strLog.find("[System][Information] Input Manager Started\r\n"), std::string::npos);
    }

    TEST_F(CStartupFixture, AnExistingUserFolderIsLeftAsItIs)
    {
        // The path contains spaces, hence the quotes around it.
        ASSERT_EQ(system(("mkdir -p '" + UserFolder() + "'").c_str()), 0);
        ::Test::WriteWholeFile(UserFolder() + "save.dat", "progress");
        StartPlatform();
        EXPECT_EQ(::Test::ReadWholeFile(UserFolder() + "save.dat"), "progress");
    }

    TEST_F(CStartupFixture, TheWindowTakesTheBackBufferSizeAndTheRendererChoice)
    {
        StartPlatform("-windowed -width 800 -height 600 -renderer D3D9");
        Engine::CSdlSystem* pSystem = System();
        ASSERT_NE(pSystem, nullptr);
        // Asking for D3D9 leaves OpenGL unselected, and the window title comes from the test
        // application.
        EXPECT_FALSE(pSystem->IsOpenGLSelected());
        SDL_Window* pWindow = SDL_GetWindowFromID(pSystem->GetMainWindowID());
        ASSERT_NE(pWindow, nullptr);
        int iWidth = 0;
        int iHeight = 0;
        SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
        EXPECT_EQ(iWidth, 800);
        EXPECT_EQ(iHeight, 600);
        EXPECT_STREQ(SDL_GetWindowTitle(pWindow), "Caption");
    }

    TEST_F(CStartupFixture, ASizeThatIsNoPositiveNumberOpensTheDefaultWindow)
    {
        // "abc" is no number and -600 is no positive one, so both fall back to 1024x768, which the
        // renderer also reports.
        StartPlatform("-windowed -width abc -height -600");
        SDL_Window* pWindow = SDL_GetWindowFromID(System()->GetMainWindowID());
        ASSERT_NE(pWindow, nullptr);
        int iWidth = 0;
        int iHeight = 0;
        SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
        EXPECT_EQ(iWidth, 1024);
        EXPECT_EQ(iHeight, 768);
        ASSERT_NE(m_Application.GetRenderer(), nullptr);
        EXPECT_EQ(m_Application.GetRenderer()->GetScreenSize(), Maths::C2DSize<std::uint32_t>(1024, 768));
    }

    struct CWindowSizeCase
    {
        const char* m_szCommandLine;
        // What the window is opened at and the renderer asked for.
        Maths::C2DSize<std::uint32_t> m_Used;
        Maths::C2DSize<std::uint32_t> m_Picture;
        // Null when the size must be used without any warning.
        const char* m_szWarning;
    };

    struct CWindowSizeFixture : public CStartupFixture, public ::testing::WithParamInterface<CWindowSizeCase>
    {
    };

    // A size no window can have is said once, with the size used for the
    // window and the picture alike: in a window under the Direct3D 9
    // renderer the size fitted to the desktop (the dummy driver's, 1024x768,
    // without a frame), full screen the window's default size. A size a
    // window can have is used as before, without a word.
    TEST_P(CWindowSizeFixture, ASizeNoWindowCanHaveIsSaidOnceAndASizeThatCanBeMadeIsUsed)
    {
        // The warning is checked in two places: once on stderr, with the "Warning: " prefix and a
        // newline, and once in the captured log.
        const CWindowSizeCase& test = GetParam();
        ::Test::CLogCapture log;
        ::testing::internal::CaptureStderr();
        StartPlatform(test.m_szCommandLine);
        const std::string strError = ::testing::internal::GetCapturedStderr();
        ASSERT_NE(System()->GetMainWindowID(), 0u);
        EXPECT_EQ(m_Application.GetBackBufferWidth(), static_cast<std::int32_t>(test.m_Used.width));
        EXPECT_EQ(m_Application.GetBackBufferHeight(), static_cast<std::int32_t>(test.m_Used.height));
        ASSERT_NE(m_Application.GetRenderer(), nullptr);
        EXPECT_EQ(m_Application.GetRenderer()->GetScreenSize(), test.m_Picture);
        const std::string strWarning = test.m_szWarning ? test.m_szWarning : "";
        EXPECT_EQ(strError, test.m_szWarning ? "Warning: " + strWarning + "\n" : "");
        // The count must be exactly 1, so a warning said twice fails.
        EXPECT_EQ(log.Count("[Warning] " + strWarning), test.m_szWarning ? 1 : 0);
    }

    // Worked cases: a windowed width of 20000 becomes the desktop's 1024 and keeps height 700. A
    // height of 16385 becomes 768. Full screen falls back to 1024x768. A width of 16384 is kept
    // for the back buffer without a warning, while the renderer reports 1024x700.
    INSTANTIATE_TEST_SUITE_P(
        Sizes, CWindowSizeFixture,
        ::testing::Values(
            CWindowSizeCase{"-windowed -width 20000 -height 700", {1024, 700}, {1024, 700},
                            "no window can have the size 20000x700; the size 1024x700 is used"},
            CWindowSizeCase{"-windowed -width 600 -height 16385", {600, 768}, {600, 768},
                            "no window can have the size 600x16385; the size 600x768 is used"},
            CWindowSizeCase{"-width 20000 -height 700", {1024, 768}, {1024, 768},
                            "no window can have the size 20000x700; the size 1024x768 is used"},
            CWindowSizeCase{"-windowed -width 16384 -height 700", {16384, 700}, {1024, 700}, nullptr}));

    TEST_F(CStartupFixture, TheInputManagerServesTheWindowWithTheApplicationAsEveryListener)
    {
        StartPlatform();
        auto* pInput = Base::DynamicCast<Engine::CSdlInputManager>(m_Application.GetInputManager());
        ASSERT_NE(pInput, nullptr);
        EXPECT_EQ(pInput->GetWindowID(), System()->GetMainWindowID());
        EXPECT_TRUE(pInput->IsActive());
        // Each listener list holds the application exactly once and nothing else.
        EXPECT_EQ(pInput->GetMouse()->GetListeners(), (std::vector<Engine::IHandlesMouseEvents*>{&m_Application}));
        EXPECT_EQ(pInput->GetKeyboard()->GetListeners(),
                  (std::vector<Engine::IHandlesKeyboardEvents*>{&m_Application}));
        EXPECT_EQ(pInput->GetControllerListeners(), (std::vector<Engine::IHandlesJoystickEvents*>{&m_Application}));
        EXPECT_EQ(pInput->GetFocusListeners(), (std::vector<Engine::IHandlesFocusEvents*>{&m_Application}));

        // The window's focus reaches the frame through the pump.
        SDL_Event event;
        // Zeroing the event leaves every field not set below at zero.
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = pInput->GetWindowID();
        event.window.event = SDL_WINDOWEVENT_FOCUS_LOST;
        // SDL_PushEvent returns 1 when the event was queued.
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        // One tick pumps the event through to the focus listener.
        m_Application.Tick();
        EXPECT_FALSE(m_Application.HasFocus());
    }

    TEST_F(CStartupFixture, ClosingTheWindowEndsTheRunWithMinusOneAndWithoutStop)
    {
        StartPlatform();
        SDL_Event event;
        std::memset(&event, 0, sizeof(event));
        event.type = SDL_WINDOWEVENT;
        event.window.windowID = System()->GetMainWindowID();
        event.window.event = SDL_WINDOWEVENT_CLOSE;
        ASSERT_EQ(SDL_PushEvent(&event), 1);
        ::Test::CLogCapture log;
        // The close event ends Run with -1; no stop is logged and the system is still there.
        EXPECT_EQ(m_Application.Run(), -1);
        EXPECT_FALSE(log.HasContaining("Stopping Application"));
        EXPECT_NE(m_Application.GetSystem(), nullptr);
    }
}
