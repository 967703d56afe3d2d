#include "engine/platform/CrashReport.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "engine/platform/ProcessorTimeBound.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

namespace
{
    // Hidden from the optimizer, so the faults below happen at run time.
    volatile std::uintptr_t s_uNullAddress = 0;
    volatile int s_iZero = 0;

    // The sanitizers would stop these before the processor faults.
    __attribute__((noinline, no_sanitize_address, no_sanitize_undefined)) int ReadAddressZero()
    {
        return *reinterpret_cast<volatile int*>(s_uNullAddress);
    }

    __attribute__((noinline, no_sanitize_address, no_sanitize_undefined)) int DivideByZero()
    {
        return 7 / s_iZero;
    }

    // The death tests' children inherit this; a sanitizer build then leaves
    // the fatal signals to the program's own handlers.
    class CSanitizerSignalsOff
    {
    public:
        CSanitizerSignalsOff()
        {
            const char* szPrevious = std::getenv("ASAN_OPTIONS");
            m_bHadPrevious = szPrevious != nullptr;
            if (szPrevious)
                m_strPrevious = szPrevious;
            const std::string strOptions = (m_bHadPrevious ? m_strPrevious + ":" : std::string()) +
                                           "handle_segv=0:handle_sigbus=0:handle_sigfpe=0:handle_sigill=0:"
                                           "handle_abort=0";
            ::setenv("ASAN_OPTIONS", strOptions.c_str(), 1);
        }
        ~CSanitizerSignalsOff()
        {
            if (m_bHadPrevious)
                ::setenv("ASAN_OPTIONS", m_strPrevious.c_str(), 1);
            else
                ::unsetenv("ASAN_OPTIONS");
        }

    private:
        bool m_bHadPrevious = false;
        std::string m_strPrevious;
    };

    // Far above what a busy machine takes for any step of the crash below.
    constexpr std::chrono::seconds s_CrashStepBound(60);

    // The signals of the process's "Sig..." line of its status in the
    // proc file system ("SigBlk", "ShdPnd"), as a mask; 0 when it cannot
    // be read (the process is gone).
    std::uint64_t ReadSignalLine(pid_t _pid, const std::string& _strName)
    {
        std::ifstream status("/proc/" + std::to_string(_pid) + "/status");
        std::string strLine;
        while (std::getline(status, strLine))
        {
            if (strLine.rfind(_strName + ":", 0) == 0)
                return std::stoull(strLine.substr(_strName.size() + 1), nullptr, 16);
        }
        return 0;
    }

    std::uint64_t SignalBit(int _iSignal)
    {
        return std::uint64_t(1) << (_iSignal - 1);
    }

    // Polls until the predicate holds or the child has ended (its status
    // then in _iStatus and _bEnded set), at most s_CrashStepBound; false when
    // neither came.
    template <class TPredicate>
    bool WaitForCrashChild(pid_t _pid, TPredicate _predicate, int& _iStatus, bool& _bEnded)
    {
        const auto deadline = std::chrono::steady_clock::now() + s_CrashStepBound;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (!_bEnded && ::waitpid(_pid, &_iStatus, WNOHANG) == _pid)
                _bEnded = true;
            if (_bEnded || _predicate())
                return true;
            ::usleep(2000);
        }
        return false;
    }

    std::string Format(std::uint32_t _uCode, std::uintptr_t _uInstruction = 0, bool _bWrite = false,
                       std::uintptr_t _uAccessed = 0)
    {
        char buffer[256];
        const std::size_t uLength =
            Engine::CCrashReport::FormatExceptionText(buffer, sizeof(buffer), _uCode, _uInstruction, _bWrite, _uAccessed);
        EXPECT_EQ(uLength, std::strlen(buffer));
        return buffer;
    }
}

TEST(CCrashReportTest, ExceptionTexts)
{
    struct CCase
    {
        std::uint32_t m_uCode;
        const char* m_szText;
    };
    const CCase cases[] = {
        {0x80000002u, "STATUS_DATATYPE_MISALIGNMENT\n"},  {0x80000003u, "STATUS_BREAKPOINT\n"},
        {0x80000004u, "STATUS_SINGLE_STEP\n"},            {0xC000001Du, "STATUS_ILLEGAL_INSTRUCTION\n"},
        {0xC000008Eu, "STATUS_FLOAT_DIVIDE_BY_ZERO\n"},   {0xC0000091u, "STATUS_FLOAT_OVERFLOW\n"},
        {0xC0000093u, "STATUS_FLOAT_UNDERFLOW\n"},        {0xC0000094u, "STATUS_INTEGER_DIVIDE_BY_ZERO\n"},
        {0xC0000095u, "STATUS_INTEGER_OVERFLOW\n"},       {0xC0000096u, "STATUS_PRIVILEGED_INSTRUCTION\n"},
        // Codes without a name give only the line feed.
        {0, "\n"},                                        {0xC0000006u, "\n"},
        {0xC0000090u, "\n"},
    };
    for (const CCase& testCase : cases)
        EXPECT_EQ(Format(testCase.m_uCode), testCase.m_szText) << testCase.m_uCode;

    // Every significant digit of a 64-bit address, and never fewer than 8.
    EXPECT_EQ(Format(0xC0000005u, 0x401a2bu, false, 0),
              "ACCESS_VIOLATION (0xc0000005) at 0x00401a2b trying to read address 0x00000000\n");
    EXPECT_EQ(Format(0xC0000005u, 0x7f12345678abu, true, 0xdeadbeef0u),
              "ACCESS_VIOLATION (0xc0000005) at 0x7f12345678ab trying to write address 0xdeadbeef0\n");

    // Cut to the buffer, always terminated.
    char small[12];
    EXPECT_EQ(Engine::CCrashReport::FormatExceptionText(small, sizeof(small), 0xC0000094u, 0, false, 0), 11u);
    EXPECT_STREQ(small, "STATUS_INTE");
}

TEST(CCrashReportTest, SignalsStandForTheExceptionCodes)
{
    struct CCase
    {
        int m_iSignal;
        int m_iCode;
        std::uint32_t m_uException;
    };
    const CCase cases[] = {
        {SIGSEGV, SEGV_MAPERR, 0xC0000005u}, {SIGSEGV, SEGV_ACCERR, 0xC0000005u}, {SIGBUS, BUS_ADRALN, 0x80000002u},
        {SIGILL, ILL_ILLOPC, 0xC000001Du},   {SIGILL, ILL_PRVOPC, 0xC0000096u},   {SIGFPE, FPE_INTDIV, 0xC0000094u},
        {SIGFPE, FPE_INTOVF, 0xC0000095u},   {SIGFPE, FPE_FLTDIV, 0xC000008Eu},   {SIGFPE, FPE_FLTOVF, 0xC0000091u},
        {SIGFPE, FPE_FLTUND, 0xC0000093u},   {SIGABRT, 0, 0u},
    };
    for (const CCase& testCase : cases)
        EXPECT_EQ(Engine::CCrashReport::GetExceptionCode(testCase.m_iSignal, testCase.m_iCode), testCase.m_uException)
            << testCase.m_iSignal << " " << testCase.m_iCode;
}

// A child that faults leaves the report in its log, says so on standard
// error and ends with exit code 255.
TEST(CCrashReportTest, FaultsLeaveTheReportInTheLog)
{
    struct CCase
    {
        const char* m_szName;
        int (*m_pFault)();
        // The first entry, whole or (for the access violation) as a pattern.
        const char* m_szFirstEntry;
    };
    const CCase cases[] = {
        {"read of address 0", &ReadAddressZero,
         "\\[Error\\] ACCESS_VIOLATION \\(0xc0000005\\) at 0x([0-9a-f]{8,16}) trying to read address 0x00000000\n"},
        {"division by zero", &DivideByZero, "\\[Error\\] STATUS_INTEGER_DIVIDE_BY_ZERO\n"},
        {"abort", []() -> int { std::abort(); }, "\\[Error\\] \n"},
    };
    CSanitizerSignalsOff sanitizerSignalsOff;
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szName);
        ::Test::CLogFile log;
        EXPECT_EXIT(
            {
                Engine::CCrashReport::Install();
                Engine::CCrashReport::Install();
                Base::CLogger::GetInstance().Log("before the fault", 0, 0);
                testCase.m_pFault();
            },
            ::testing::ExitedWithCode(255), "Unhandle Exception");

        // No ASSERT here: a death test's child runs this loop again and
        // must reach its own iteration.
        const std::vector<std::string> lines = log.ReadLines();
        if (lines.size() < 4)
        {
            ADD_FAILURE() << "the log has " << lines.size() << " entries";
            continue;
        }
        EXPECT_EQ(lines[0], "[Information] before the fault");
        std::smatch match;
        EXPECT_TRUE(std::regex_match(lines[1], match, std::regex(testCase.m_szFirstEntry))) << lines[1];
        EXPECT_EQ(lines[2], "[Information] Error Dump:");
        for (std::size_t i = 3; i < lines.size(); ++i)
            EXPECT_EQ(lines[i].rfind("[Information] ", 0), 0u) << lines[i];
        if (match.size() == 2)
        {
            // The call stack starts at the faulting instruction.
            std::smatch frame;
            EXPECT_TRUE(std::regex_search(lines[3], frame, std::regex("\\[0x([0-9a-f]+)\\]"))) << lines[3];
            if (frame.size() == 2)
            {
                EXPECT_EQ(std::stoull(frame[1].str(), nullptr, 16), std::stoull(match[1].str(), nullptr, 16));
            }
        }
    }
}

// A fault while a step is bounded (a script build) names the files the step
// read after the report, as the step's own end would; once the step is over
// the report is as before.
TEST(CCrashReportTest, AFaultDuringABoundedStepNamesWhatTheStepWasDoing)
{
    const struct
    {
        const char* m_szName;
        bool m_bBoundGone;
        const char* m_szError;
    } cases[] = {
        {"bound in force", false,
         "^Error: Unhandle Exception\n  while compiling /data/Scripts/a.kvass\n  while compiling "
         "/data/Scripts/b.kvass\n$"},
        {"bound gone", true, "^Error: Unhandle Exception\n$"},
    };
    CSanitizerSignalsOff sanitizerSignalsOff;
    for (const auto& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szName);
        ::Test::CLogFile log;
        EXPECT_EXIT(
            {
                Engine::CCrashReport::Install();
                const Base::CPreparedFatalEnd end =
                    Base::PrepareFatalEnd("step", "Cannot compile scripts", {"the step took too long"},
                                          {"compiling /data/Scripts/a.kvass", "compiling \\data\\Scripts\\b.kvass"});
                std::optional<Engine::CProcessorTimeBound> bound;
                bound.emplace(std::chrono::seconds(30), end, 9);
                if (testCase.m_bBoundGone)
                    bound.reset();
                ReadAddressZero();
            },
            ::testing::ExitedWithCode(255), testCase.m_szError);

        const std::vector<std::string> lines = log.ReadLines();
        const std::string strEntry = "[Error] Unhandle Exception\n  while compiling /data/Scripts/a.kvass\n  while "
                                     "compiling /data/Scripts/b.kvass\n";
        if (testCase.m_bBoundGone)
        {
            EXPECT_FALSE(log.Contains("Unhandle Exception"));
            continue;
        }
        // The report comes whole first. No ASSERT: a death test's child runs
        // this loop again.
        if (lines.size() < 4)
        {
            ADD_FAILURE() << "the log has " << lines.size() << " entries";
            continue;
        }
        EXPECT_EQ(lines[0].rfind("[Error] ACCESS_VIOLATION", 0), 0u) << lines[0];
        EXPECT_EQ(lines[1], "[Information] Error Dump:");
        EXPECT_EQ(lines.back(), strEntry);
    }
}

// A termination signal, a deadline's or a bound's timer that comes while the
// report is being written waits until the report is whole: it must neither
// cut the report short nor run its own handler, which ends the process with
// a status of its own. The child's report cannot get its first byte into the
// log, a named pipe this test has filled, until the signal is pending.
TEST(CCrashReportTest, AnEndingOfAnotherKindWaitsForTheWholeReport)
{
    struct CCase
    {
        const char* m_szName;
        int m_iSignal;
    };
    const CCase cases[] = {
        {"SIGTERM", SIGTERM}, {"SIGINT", SIGINT}, {"SIGHUP", SIGHUP}, {"SIGALRM", SIGALRM}, {"SIGXCPU", SIGXCPU},
    };
    // The status of the other handler, which no end of the report's gives.
    constexpr int iOtherStatus = 3;
    for (const CCase& testCase : cases)
    {
        SCOPED_TRACE(testCase.m_szName);
        ::Test::CLogFile log;
        ::Test::CTempDir folder;
        const std::string strErrorPath = folder.File("error.txt");
        ::unlink(log.GetPath().c_str());
        ASSERT_EQ(::mkfifo(log.GetPath().c_str(), 0600), 0) << std::strerror(errno);

        // Full: not one byte more goes in until this test reads.
        const int iRead = ::open(log.GetPath().c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(iRead, 0) << std::strerror(errno);
        const int iFill = ::open(log.GetPath().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
        ASSERT_GE(iFill, 0) << std::strerror(errno);
        const std::string strBlock(4096, '.');
        std::size_t uFilled = 0;
        for (std::size_t uSize : {strBlock.size(), std::size_t(1)})
        {
            ssize_t iWritten = 0;
            while ((iWritten = ::write(iFill, strBlock.data(), uSize)) > 0)
                uFilled += static_cast<std::size_t>(iWritten);
            ASSERT_EQ(errno, EAGAIN) << std::strerror(errno);
        }
        ::close(iFill);

        const pid_t child = ::fork();
        ASSERT_GE(child, 0) << std::strerror(errno);
        if (child == 0)
        {
            ::close(iRead);
            const int iError = ::open(strErrorPath.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0600);
            if (iError < 0 || ::dup2(iError, STDERR_FILENO) < 0)
                ::_exit(2);
            struct sigaction other;
            std::memset(&other, 0, sizeof(other));
            other.sa_handler = [](int) { ::_exit(iOtherStatus); };
            sigemptyset(&other.sa_mask);
            if (::sigaction(testCase.m_iSignal, &other, nullptr) != 0)
                ::_exit(2);
            Engine::CCrashReport::Install();
            ReadAddressZero();
            ::_exit(2);
        }

        // In the handler (the fault's signal blocked) and so held, then the
        // signal sent and either pending, blocked, or already done its work.
        int iStatus = 0;
        bool bEnded = false;
        const bool bInHandler = WaitForCrashChild(
            child, [&]() { return (ReadSignalLine(child, "SigBlk") & SignalBit(SIGSEGV)) != 0; }, iStatus, bEnded);
        EXPECT_TRUE(bInHandler && !bEnded) << "the child did not reach the crash handler";
        if (bInHandler && !bEnded)
        {
            ::kill(child, testCase.m_iSignal);
            const bool bSettled = WaitForCrashChild(
                child,
                [&]() {
                    const std::uint64_t uBit = SignalBit(testCase.m_iSignal);
                    return (ReadSignalLine(child, "ShdPnd") & uBit) != 0 &&
                           (ReadSignalLine(child, "SigBlk") & uBit) != 0;
                },
                iStatus, bEnded);
            EXPECT_TRUE(bSettled) << "the signal was neither held nor taken";
        }

        // Everything the child writes until its end. The pipe has no writer
        // too before the report opens it: only the child's end is the end.
        std::string strLog;
        const auto deadline = std::chrono::steady_clock::now() + s_CrashStepBound;
        for (;;)
        {
            char chunk[4096];
            const ssize_t iCount = ::read(iRead, chunk, sizeof(chunk));
            if (iCount > 0)
            {
                strLog.append(chunk, static_cast<std::size_t>(iCount));
                continue;
            }
            if (iCount < 0 && errno != EAGAIN && errno != EINTR)
            {
                ADD_FAILURE() << "the log cannot be read: " << std::strerror(errno);
                break;
            }
            if (bEnded)
                break;
            if (std::chrono::steady_clock::now() >= deadline)
            {
                ADD_FAILURE() << "the child did not end";
                break;
            }
            if (::waitpid(child, &iStatus, WNOHANG) == child)
                bEnded = true;
            else
                ::usleep(2000);
        }
        ::close(iRead);
        if (!bEnded)
        {
            ::kill(child, SIGKILL);
            ::waitpid(child, &iStatus, 0);
            continue;
        }

        EXPECT_TRUE(WIFEXITED(iStatus) && WEXITSTATUS(iStatus) == 255)
            << (WIFEXITED(iStatus) ? "exit status " + std::to_string(WEXITSTATUS(iStatus))
                                   : "ended by signal " + std::to_string(WTERMSIG(iStatus)));
        EXPECT_EQ(::Test::ReadWholeFile(strErrorPath), "Error: Unhandle Exception\n");
        ASSERT_GE(strLog.size(), uFilled);
        EXPECT_EQ(strLog.find_first_not_of('.'), uFilled);
        // Its entries, each ended by CR LF; the first keeps its own line feed.
        const std::string strReport = strLog.substr(uFilled);
        std::vector<std::string> entries;
        std::size_t uStart = 0;
        for (std::size_t uEnd; (uEnd = strReport.find("\r\n", uStart)) != std::string::npos; uStart = uEnd + 2)
            entries.push_back(strReport.substr(uStart, uEnd - uStart));
        EXPECT_EQ(uStart, strReport.size()) << "an entry cut short: " << strReport.substr(uStart);
        if (entries.size() < 3)
        {
            ADD_FAILURE() << "the report has " << entries.size() << " entries:\n" << strReport;
            continue;
        }
        EXPECT_TRUE(std::regex_match(entries[0], std::regex("\\[Error\\] ACCESS_VIOLATION \\(0xc0000005\\) at "
                                                             "0x[0-9a-f]{8,16} trying to read address 0x00000000\n")))
            << entries[0];
        EXPECT_EQ(entries[1], "[Information] Error Dump:");
        for (std::size_t i = 2; i < entries.size(); ++i)
            EXPECT_EQ(entries[i].rfind("[Information] ", 0), 0u) << entries[i];
    }
}
