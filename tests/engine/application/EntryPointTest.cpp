/*
 * Runs Engine::RunEntryPoint with a test application whose first frame quits with 0 or -1 or
 * throws one of three kinds of exception, chosen through the file-level s_eBehaviour that Run sets
 * before each call. CreateApplication and DestroyApplication are the callbacks handed to the entry
 * point, and the fixture routes error boxes into a vector while log lines and standard error are
 * captured. Each test then checks the returned status, whether the application instance survives,
 * the log and the error text. The last test repeats the throwing cases after a termination signal,
 * each in a child process.
 */
#include "engine/application/EntryPoint.h"

#include "base/Assert.h"
#include "base/Exception.h"
#include "engine/platform/TerminationDeadline.h"
#include "engine/support/AppTestSupport.h"
#include "support/ChildRun.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <regex>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Engine::CApplication;

    // What the first frame does; FailInit instead makes Init report failure.
    enum class EBehaviour
    {
        QuitWithZero,
        QuitWithMinusOne,
        ThrowException,
        ThrowStandardException,
        ThrowSomethingElse,
        FailInit
    };

    // Read by both Init and the frame step; Run sets it before each entry point call, and it keeps
    // its value from one test to the next.
    EBehaviour s_eBehaviour = EBehaviour::QuitWithZero;
    // Whether the frame takes a termination signal first, with a limit of a
    // tenth of a second.
    bool s_bSignalFirst = false;

    // A function-local static, built on first use; SetUp empties it before each test.
    std::vector<std::string>& ErrorBoxes()
    {
        static std::vector<std::string> s_Boxes;
        return s_Boxes;
    }

    void CaptureErrorBox(const Base::CString& _strText)
    {
        ErrorBoxes().push_back(_strText);
    }

    // An application that does in its first frame what the test asks.
    class CEntryApplication : public ::Test::CTestApplication<>
    {
    public:
        bool Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX, std::int32_t _iY,
                  std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine) override
        {
            // The base Init's result is dropped; only s_eBehaviour decides what this Init returns.
            CApplication::Init(_strCaption, _strTitle, _iX, _iY, _iWidth, _iHeight, _commandLine);
            // Copied with the buffer's own size, so the text needs no terminator; the copy is
            // static so the test can read it after the application is destroyed.
            s_strCommandLine.assign(reinterpret_cast<const char*>(_commandLine.GetData()), _commandLine.GetSize());
            // Registers the step so its Update runs in each frame the application performs.
            AddUpdatable(&m_Step);
            return s_eBehaviour != EBehaviour::FailInit;
        }

        static inline std::string s_strCommandLine;

    private:
        struct CStep : public Engine::IUpdatable
        {
            void Update(float) override
            {
                if (s_bSignalFirst)
                {
                    // A short limit, whatever the platform layer made
                    // meanwhile installed.
                    Engine::CTerminationDeadline::Install(std::chrono::milliseconds(100));
                    raise(SIGTERM);
                }
                // The signal comes before this switch, so the quit or throw below happens in the
                // same frame, after the signal.
                switch (s_eBehaviour)
                {
                case EBehaviour::QuitWithZero:
                    CApplication::RequestQuit(0);
                    break;
                case EBehaviour::QuitWithMinusOne:
                // FailInit shares the quit with -1, though its test shows no frame runs after a
                // failed Init.
                case EBehaviour::FailInit:
                    CApplication::RequestQuit(-1);
                    break;
                case EBehaviour::ThrowException:
                    // The first argument is the failed check's text and the second the message;
                    // both reappear in the logged report and the fatal block.
                    throw Base::CException("Version == 3", "Incompatible file Data/Levels/Level1.ahslevel");
                case EBehaviour::ThrowStandardException:
                    throw std::runtime_error("out of memory");
                case EBehaviour::ThrowSomethingElse:
                    // A thrown int belongs to no exception class, which takes the entry point's
                    // unknown-type path.
                    throw 42;
                }
            }
        } m_Step;
    };

    void CreateApplication()
    {
        // The pointer is not kept; the tests reach the object through CApplication::GetInstance.
        new CEntryApplication();
    }

    void DestroyApplication()
    {
        CApplication::DestroyInstance();
    }

    struct CEntryPointFixture : public ::testing::Test
    {
        ::Test::CFakeClock m_Clock;
        ::Test::CLogCapture m_Log;

        void SetUp() override
        {
            ErrorBoxes().clear();
            Base::SetErrorBoxFunction(&CaptureErrorBox);
        }
        void TearDown() override
        {
            // Cleared so later tests do not write into this file's vector.
            Base::SetErrorBoxFunction(nullptr);
            // The entry point leaves the application alive unless Run returned 0.
            if (CApplication* pApplication = CApplication::GetInstance())
            {
                // The -1 paths leave a live application, stopped and destroyed here so the next
                // test starts without an instance.
                pApplication->Stop();
                CApplication::DestroyInstance();
            }
        }

        std::int32_t Run(EBehaviour _eBehaviour, const char* _szCommandLine = "")
        {
            s_eBehaviour = _eBehaviour;
            return Engine::RunEntryPoint(_szCommandLine, &CreateApplication, &DestroyApplication);
        }
    };

    TEST(EntryPoint, TheCommandLineIsTheArgumentsJoinedByBlanks)
    {
        const char* arguments[] = {"hollowmere", "-width", "800", "-windowed"};
        // The first argument is dropped and the rest joined with single blanks and no trailing
        // one; with only that first argument the result is empty.
        EXPECT_EQ(Engine::JoinCommandLine(4, arguments), "-width 800 -windowed");
        EXPECT_EQ(Engine::JoinCommandLine(1, arguments), "");
        EXPECT_EQ(Engine::GetLogSystemsMask(), 0u);
    }

    TEST_F(CEntryPointFixture, AQuitWithZeroStopsAndDeletesTheApplication)
    {
        EXPECT_EQ(Run(EBehaviour::QuitWithZero, "-windowed"), 0);

        // Status 0 is the case in which the entry point stops and destroys the application itself.
        EXPECT_EQ(CApplication::GetInstance(), nullptr);
        EXPECT_EQ(CEntryApplication::s_strCommandLine, "-windowed");
        ASSERT_FALSE(m_Log.GetLines().empty());
        EXPECT_EQ(m_Log.GetLines().front(), "[Information] Starting Application v1.0.0 Build #3906");
        EXPECT_TRUE(m_Log.HasInOrder({"[System][Information] Stopping Application (Release)",
                                      "[System][Information] Stopping Localizer",
                                      "[System][Information] Stopping Resource Manager",
                                      "[System][Information] Stopping Application (Release) OK"}));
        EXPECT_TRUE(ErrorBoxes().empty());
    }

    TEST_F(CEntryPointFixture, AQuitWithMinusOneLeavesTheApplicationAliveWithoutStop)
    {
        EXPECT_EQ(Run(EBehaviour::QuitWithMinusOne), -1);

        ASSERT_NE(CApplication::GetInstance(), nullptr);
        EXPECT_EQ(CApplication::GetInstance()->GetVersion(), "1.0.0");
        EXPECT_EQ(CApplication::GetInstance()->GetTitle(), "Hollowmere");
        // A frame count of 1 shows the entry point ended after the single frame that asked to
        // quit.
        EXPECT_EQ(CApplication::GetInstance()->GetFrameCount(), 1u);
        EXPECT_FALSE(m_Log.HasContaining("Stopping"));
    }

    TEST_F(CEntryPointFixture, AFailedInitStillRunsButNoFrame)
    {
        EXPECT_EQ(Run(EBehaviour::FailInit), -1);

        ASSERT_NE(CApplication::GetInstance(), nullptr);
        // A failed Init means no frame runs, so the step's RequestQuit is never reached, yet the
        // result is still -1.
        EXPECT_EQ(CApplication::GetInstance()->GetFrameCount(), 0u);
        EXPECT_FALSE(m_Log.HasContaining("Stopping"));
    }

    TEST_F(CEntryPointFixture, AnExceptionInAFrameShowsItsFatalBlockInTheErrorBoxAndOnStandardError)
    {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(EBehaviour::ThrowException), -1);
        const std::string strError = ::testing::internal::GetCapturedStderr();

        // The box shows what standard error shows.
        EXPECT_EQ(ErrorBoxes(), (std::vector<std::string>{strError}));
        // Reported as a fatal check is, with where it was thrown; the
        // report line is logged once, when it was made, and the block after.
        EXPECT_TRUE(std::regex_match(strError, std::regex("Fatal error: Incompatible file Data/Levels/Level1\\.ahslevel\n"
                                                          "Developer details: exception \"Version == 3\" thrown at "
                                                          "tests/engine/application/EntryPointTest\\.cpp, line [0-9]+\n")))
            << strError;
        // Find gives the line's position in the log, below 0 when absent; the report must come
        // before the fatal block logged with the error text.
        const int iReport = m_Log.Find("[][Error] Version == 3 failed\n Incompatible file Data/Levels/Level1.ahslevel "
                                       "\nin  at line 0");
        EXPECT_GE(iReport, 0);
        EXPECT_GT(m_Log.Find("[][Error] " + strError), iReport);
        EXPECT_FALSE(m_Log.HasContaining("Stopping"));
        EXPECT_NE(CApplication::GetInstance(), nullptr);
    }

    TEST_F(CEntryPointFixture, AStandardExceptionIsLoggedAsAnErrorWithoutABoxThenTheFatalBlock)
    {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(EBehaviour::ThrowStandardException), -1);
        const std::string strError = ::testing::internal::GetCapturedStderr();

        // Unlike the other two kinds, a standard exception shows no box.
        EXPECT_TRUE(ErrorBoxes().empty());
        EXPECT_EQ(strError, "Fatal error: out of memory\n"
                            "Developer details: standard exception std::runtime_error caught by the entry point\n");
        const std::vector<std::string>& lines = m_Log.GetLines();
        ASSERT_GE(lines.size(), 2u);
        // The exception's message is logged as an error first, and the fatal block is the very
        // last line.
        EXPECT_EQ(lines[lines.size() - 2], "[Error] out of memory");
        EXPECT_EQ(lines.back(), "[][Error] " + strError);
    }

    TEST_F(CEntryPointFixture, AnythingElseShowsUnhandleException)
    {
        ::testing::internal::CaptureStderr();
        EXPECT_EQ(Run(EBehaviour::ThrowSomethingElse), -1);
        const std::string strError = ::testing::internal::GetCapturedStderr();
        EXPECT_EQ(strError, "Fatal error: Unhandle Exception\n"
                            "Developer details: an exception of unknown type caught by the entry point\n");

        EXPECT_EQ(ErrorBoxes(), (std::vector<std::string>{strError}));
    }

    // An error's end keeps its own status though a termination signal came
    // just before, in the frame that fails: what follows the report (the
    // error's box, the end of the process) may outlast the signal's limit.
    // In a child process of its own, as the limit ends the process.
    TEST_F(CEntryPointFixture, AnErrorsEndKeepsItsStatusAfterATerminationSignal)
    {
        // Each throwing behaviour in turn, each in a fresh child.
        for (const EBehaviour eBehaviour :
             {EBehaviour::ThrowException, EBehaviour::ThrowStandardException, EBehaviour::ThrowSomethingElse})
        {
            SCOPED_TRACE(static_cast<int>(eBehaviour));
            const ::Test::CChildEnd end = ::Test::RunInChild(
                [&] {
                    // Set inside the lambda so the frame raises the signal before it throws.
                    s_bSignalFirst = true;
                    const std::int32_t iResult = Run(eBehaviour);
                    // Waiting 300 milliseconds, three times the 100 millisecond limit, gives the
                    // deadline time to end the child before the lambda returns.
                    std::this_thread::sleep_for(std::chrono::milliseconds(300));
                    return std::to_string(iResult);
                },
                true);
            // Status 0 and a returned -1 show the child ended normally with the entry point's own
            // error status.
            EXPECT_EQ(end.m_iStatus, 0) << end.m_strError;
            EXPECT_EQ(end.m_strReturned, "-1");
        }
    }
}
