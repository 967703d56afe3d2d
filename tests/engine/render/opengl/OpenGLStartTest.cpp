// The engine's start-up asked for the OpenGL renderer on a video driver
// without OpenGL (SDL's dummy driver).
#include "base/Exception.h"
#include "base/Logger.h"
#include "engine/platform/SdlSystem.h"
#include "engine/support/AppTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace
{
    // Runs the engine start on SDL's dummy video driver, with the home folder hooks pointed at a
    // temporary folder. TearDown undoes each change.
    class COpenGLStartTest : public ::testing::Test
    {
    protected:
        // Static, because the hooks take plain function pointers, and Home can only reach the path
        // through a static.
        static inline std::string s_strHome;
        static Base::CString Home() { return Base::CString(s_strHome); }
        // The environment names the real user's folder, which goes before
        // the home.
        static Base::CString NoDataHome() { return Base::CString(); }

        void SetUp() override
        {
            // The previous driver setting is kept so that TearDown can restore it or unset it.
            if (const char* szDriver = std::getenv("SDL_VIDEODRIVER"))
            {
                m_bHadDriver = true;
                m_strDriver = szDriver;
            }
            setenv("SDL_VIDEODRIVER", "dummy", 1);
            // The user folder and its log go to the temporary home.
            s_strHome = m_Home.GetPath();
            Engine::CSdlSystem::SetHomeFolderFunction(&Home);
            Engine::CSdlSystem::SetDataHomeFunction(&NoDataHome);
            // The log file name is cleared before and after each test, so none carries over
            // between tests.
            Base::CLogger::GetLogFileName() = Base::CFileName();
        }

        void TearDown() override
        {
            // Stopped first, while the hooks and the driver setting are still as the test set
            // them.
            m_Application.Stop();
            Base::CLogger::GetLogFileName() = Base::CFileName();
            Engine::CSdlSystem::SetHomeFolderFunction(nullptr);
            Engine::CSdlSystem::SetDataHomeFunction(nullptr);
            if (m_bHadDriver)
                setenv("SDL_VIDEODRIVER", m_strDriver.c_str(), 1);
            else
                unsetenv("SDL_VIDEODRIVER");
        }

        ::Test::CTempDir m_Home;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<> m_Application;
        bool m_bHadDriver = false;
        std::string m_strDriver;
    };

    TEST_F(COpenGLStartTest, WithoutOpenGLTheRendererEndsTheStartWithTheMissingPixelFormat)
    {
        // Init succeeds, and the missing pixel format shows only once ticks start the renderer.
        ASSERT_TRUE(m_Application.InitWith("-windowed -renderer OpenGL"));
        m_Application.PerformInitActions();
        std::string strMessage;
        try
        {
            // Up to eight ticks run and the exception ends them. If none comes, the message stays
            // empty and the check below fails.
            for (int i = 0; i < 8; ++i)
                m_Application.Tick();
        }
        catch (const Base::CException& exception)
        {
            strMessage = exception.GetMessage();
        }
        EXPECT_EQ(strMessage, "OpenGL graphic pixel format not handled by hardware");
        // The window was made all the same, without OpenGL.
        auto* pSystem = Base::DynamicCast<Engine::CSdlSystem>(m_Application.GetSystem());
        ASSERT_NE(pSystem, nullptr);
        EXPECT_TRUE(pSystem->IsOpenGLSelected());
        EXPECT_NE(pSystem->GetMainWindowID(), 0u);
        // After the failure the application keeps no renderer.
        EXPECT_EQ(m_Application.GetRenderer(), nullptr);
    }
}
