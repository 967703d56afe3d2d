#include "engine/platform/CrashReport.h"

#include "base/Assert.h"
#include "base/Logger.h"
#include "engine/platform/ProcessorTimeBound.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <signal.h>

#include <chrono>
#include <cstdint>
#include <cstdlib>
#include <cstring>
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
