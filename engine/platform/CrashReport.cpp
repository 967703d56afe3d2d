#include "engine/platform/CrashReport.h"

#include "base/Logger.h"
#include "engine/platform/ProcessorTimeBound.h"
#include "engine/platform/SignalSafeEnd.h"
#include "engine/platform/SignalSafeWrite.h"
#include "engine/platform/TerminationDeadline.h"

#include <execinfo.h>
#include <fcntl.h>
#include <signal.h>
#include <ucontext.h>
#include <unistd.h>

#include <cstring>

namespace Engine
{
    namespace
    {
        // Every name and text the handler writes fits these; longer ones
        // are cut.
        constexpr std::size_t kTextSize = 512;
        constexpr std::size_t kPathSize = 4096;
        constexpr int kMaximumFrames = 64;
        constexpr int kExitCode = 255;

        const int s_handledSignals[] = {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT};

        // The handler's own stack: a stack overflow leaves none to run on.
        alignas(16) char s_alternateStack[64 * 1024];

        volatile sig_atomic_t s_bInstalled = 0;
        volatile sig_atomic_t s_bReporting = 0;

        // A zero-terminated text in fixed storage, for the handler, which
        // must not allocate.
        class CFixedText
        {
        public:
            CFixedText(char* _szBuffer, std::size_t _uSize) : m_szBuffer(_szBuffer), m_uSize(_uSize)
            {
                if (m_uSize > 0)
                    m_szBuffer[0] = 0;
            }

            void Append(const char* _szText, std::size_t _uLength)
            {
                for (std::size_t i = 0; i < _uLength && m_uLength + 1 < m_uSize; ++i)
                    m_szBuffer[m_uLength++] = _szText[i];
                if (m_uSize > 0)
                    m_szBuffer[m_uLength] = 0;
            }
            void Append(const char* _szText) { Append(_szText, std::strlen(_szText)); }

            // "0x", then at least 8 lower-case digits and every significant one.
            void AppendHex(std::uintptr_t _uValue)
            {
                char digits[2 * sizeof(std::uintptr_t)];
                std::size_t uCount = 0;
                do
                {
                    digits[uCount++] = "0123456789abcdef"[_uValue & 0xFu];
                    _uValue >>= 4;
                } while (_uValue != 0);
                while (uCount < 8)
                    digits[uCount++] = '0';
                Append("0x");
                while (uCount > 0)
                    Append(&digits[--uCount], 1);
            }

            std::size_t GetLength() const { return m_uLength; }

        private:
            char* m_szBuffer;
            std::size_t m_uSize;
            std::size_t m_uLength = 0;
        };

        const char* GetExceptionName(std::uint32_t _uCode)
        {
            switch (_uCode)
            {
            case CCrashReport::DatatypeMisalignment:
                return "STATUS_DATATYPE_MISALIGNMENT";
            case CCrashReport::Breakpoint:
                return "STATUS_BREAKPOINT";
            case CCrashReport::SingleStep:
                return "STATUS_SINGLE_STEP";
            case CCrashReport::IllegalInstruction:
                return "STATUS_ILLEGAL_INSTRUCTION";
            case CCrashReport::FloatDivideByZero:
                return "STATUS_FLOAT_DIVIDE_BY_ZERO";
            case CCrashReport::FloatOverflow:
                return "STATUS_FLOAT_OVERFLOW";
            case CCrashReport::FloatUnderflow:
                return "STATUS_FLOAT_UNDERFLOW";
            case CCrashReport::IntegerDivideByZero:
                return "STATUS_INTEGER_DIVIDE_BY_ZERO";
            case CCrashReport::IntegerOverflow:
                return "STATUS_INTEGER_OVERFLOW";
            case CCrashReport::PrivilegedInstruction:
                return "STATUS_PRIVILEGED_INSTRUCTION";
            default:
                return "";
            }
        }

        // The handler's log file, opened for appending; -1 without one.
        int OpenLogFile()
        {
            static char s_szPath[kPathSize];
            return OpenLogFileSignalSafe(s_szPath, sizeof(s_szPath));
        }

        // The faulting instruction and, for a bad memory access, whether it
        // was a write; 0 and false where the processor's context is not read.
        void ReadContext(const void* _pContext, std::uintptr_t& _uInstruction, bool& _bWrite)
        {
            _uInstruction = 0;
            _bWrite = false;
            if (!_pContext)
                return;
            const ucontext_t* pContext = static_cast<const ucontext_t*>(_pContext);
#if defined(__x86_64__)
            _uInstruction = static_cast<std::uintptr_t>(pContext->uc_mcontext.gregs[REG_RIP]);
            // Bit 1 of the page-fault error code: the access was a write.
            _bWrite = (pContext->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#elif defined(__i386__)
            _uInstruction = static_cast<std::uintptr_t>(pContext->uc_mcontext.gregs[REG_EIP]);
            _bWrite = (pContext->uc_mcontext.gregs[REG_ERR] & 2) != 0;
#elif defined(__aarch64__)
            _uInstruction = static_cast<std::uintptr_t>(pContext->uc_mcontext.pc);
#else
            (void)pContext;
#endif
        }

        // One log entry per call-stack entry, from the faulting instruction
        // outwards. The C library describes each entry into a pipe (its
        // description is safe in a signal handler, and the pipe keeps it
        // from allocating); the address alone stands in when there is none.
        void WriteCallStack(int _iLog, std::uintptr_t _uInstruction)
        {
            void* frames[kMaximumFrames];
            const int iCount = ::backtrace(frames, kMaximumFrames);
            // The handler's own frames come first.
            int iFirst = 0;
            for (int i = 0; i < iCount; ++i)
            {
                if (reinterpret_cast<std::uintptr_t>(frames[i]) == _uInstruction)
                {
                    iFirst = i;
                    break;
                }
            }

            int pipeHandles[2] = {-1, -1};
            const bool bPipe = ::pipe2(pipeHandles, O_CLOEXEC | O_NONBLOCK) == 0;
            for (int i = iFirst; i < iCount; ++i)
            {
                char line[kTextSize];
                std::size_t uLength = 0;
                if (bPipe)
                {
                    ::backtrace_symbols_fd(&frames[i], 1, pipeHandles[1]);
                    const ssize_t iRead = ::read(pipeHandles[0], line, sizeof(line));
                    uLength = iRead > 0 ? static_cast<std::size_t>(iRead) : 0;
                    // What did not fit is dropped.
                    char rest[kTextSize];
                    while (::read(pipeHandles[0], rest, sizeof(rest)) > 0)
                    {
                    }
                    while (uLength > 0 && (line[uLength - 1] == '\n' || line[uLength - 1] == '\r'))
                        --uLength;
                }
                if (uLength == 0)
                {
                    CFixedText text(line, sizeof(line));
                    text.AppendHex(reinterpret_cast<std::uintptr_t>(frames[i]));
                    uLength = text.GetLength();
                }
                WriteLogEntrySignalSafe(_iLog, "Information", line, uLength);
            }
            if (bPipe)
            {
                ::close(pipeHandles[0]);
                ::close(pipeHandles[1]);
            }
        }

        void HandleFatalSignal(int _iSignal, siginfo_t* _pInfo, void* _pContext)
        {
            // A fault inside the report ends the process at once.
            if (s_bReporting)
            {
                EndProcessSignalSafe(kExitCode);
                return;
            }
            s_bReporting = 1;

            std::uintptr_t uInstruction = 0;
            bool bWrite = false;
            ReadContext(_pContext, uInstruction, bWrite);
            const int iSignalCode = _pInfo ? _pInfo->si_code : 0;
            const std::uintptr_t uAccessed = _pInfo ? reinterpret_cast<std::uintptr_t>(_pInfo->si_addr) : 0;

            char text[kTextSize];
            const std::size_t uLength =
                CCrashReport::FormatExceptionText(text, sizeof(text), CCrashReport::GetExceptionCode(_iSignal, iSignalCode),
                                                  uInstruction, bWrite, uAccessed);
            const int iLog = OpenLogFile();
            WriteLogEntrySignalSafe(iLog, "Error", text, uLength);
            static const char s_szDump[] = "Error Dump:";
            WriteLogEntrySignalSafe(iLog, "Information", s_szDump, sizeof(s_szDump) - 1);
            WriteCallStack(iLog, uInstruction);

            static const char s_szMessage[] = "Error: Unhandle Exception\n";
            WriteWholeSignalSafe(STDERR_FILENO, s_szMessage, sizeof(s_szMessage) - 1);
            // A step that prepared its end (a script build) is named too, as
            // its own end would name it: the report alone says nothing of
            // the data that made the program fault.
            const Base::CPreparedFatalEnd* pStep = CProcessorTimeBound::GetEndInForce();
            if (pStep && !pStep->m_strContextLines.empty())
            {
                const Base::CString& strLines = pStep->m_strContextLines;
                WriteWholeSignalSafe(STDERR_FILENO, strLines.data(), strLines.size());
                static const char s_szEntry[] = "Unhandle Exception\n";
                WriteLogEntrySignalSafe(iLog, "Error", s_szEntry, sizeof(s_szEntry) - 1, strLines.data(),
                                        strLines.size());
            }
            if (iLog >= 0)
                ::close(iLog);
            EndProcessSignalSafe(kExitCode);
        }
    }

    // Reports nothing when the alternate stack or a handler cannot be set.
    void CCrashReport::Install()
    {
        if (s_bInstalled)
            return;
        s_bInstalled = 1;

        // Both can allocate on their first use, which the handler must not:
        // the unwinder is loaded and the log file name built here.
        void* frames[2];
        ::backtrace(frames, 2);
        (void)Base::CLogger::GetLogFileName();

        stack_t alternateStack;
        std::memset(&alternateStack, 0, sizeof(alternateStack));
        alternateStack.ss_sp = s_alternateStack;
        alternateStack.ss_size = sizeof(s_alternateStack);
        ::sigaltstack(&alternateStack, nullptr);

        struct sigaction action;
        std::memset(&action, 0, sizeof(action));
        action.sa_sigaction = &HandleFatalSignal;
        action.sa_flags = SA_SIGINFO | SA_ONSTACK;
        sigemptyset(&action.sa_mask);
        for (const int iSignal : s_handledSignals)
            sigaddset(&action.sa_mask, iSignal);
        // Nor does an ending of another kind (a termination signal, a
        // deadline, a bound's time) cut the report short.
        for (const CTerminationSignal& signal : TerminationSignals)
            sigaddset(&action.sa_mask, signal.m_iNumber);
        for (const int iSignal : {SIGALRM, SIGXCPU})
            sigaddset(&action.sa_mask, iSignal);
        for (const int iSignal : s_handledSignals)
            ::sigaction(iSignal, &action, nullptr);
    }

    std::uint32_t CCrashReport::GetExceptionCode(int _iSignal, int _iSignalCode)
    {
        switch (_iSignal)
        {
        case SIGSEGV:
            return AccessViolation;
        case SIGBUS:
            // Other bus errors are failed reads of mapped files: the in-page
            // error, which has no name here.
            return _iSignalCode == BUS_ADRALN ? DatatypeMisalignment : 0xC0000006u;
        case SIGILL:
            return _iSignalCode == ILL_PRVOPC || _iSignalCode == ILL_PRVREG ? PrivilegedInstruction
                                                                            : IllegalInstruction;
        case SIGFPE:
            switch (_iSignalCode)
            {
            case FPE_INTDIV:
                return IntegerDivideByZero;
            case FPE_INTOVF:
                return IntegerOverflow;
            case FPE_FLTDIV:
                return FloatDivideByZero;
            case FPE_FLTOVF:
                return FloatOverflow;
            case FPE_FLTUND:
                return FloatUnderflow;
            case FPE_FLTRES:
                return 0xC000008Fu;
            case FPE_FLTSUB:
                return 0xC000008Cu;
            default:
                // Invalid operation.
                return 0xC0000090u;
            }
        default:
            return 0;
        }
    }

    std::size_t CCrashReport::FormatExceptionText(char* _szBuffer, std::size_t _uSize, std::uint32_t _uCode,
                                                  std::uintptr_t _uInstructionAddress, bool _bWrite,
                                                  std::uintptr_t _uAccessedAddress)
    {
        if (!_szBuffer || _uSize == 0)
            return 0;
        CFixedText text(_szBuffer, _uSize);
        if (_uCode == AccessViolation)
        {
            text.Append("ACCESS_VIOLATION (");
            text.AppendHex(_uCode);
            text.Append(") at ");
            text.AppendHex(_uInstructionAddress);
            text.Append(" trying to ");
            text.Append(_bWrite ? "write" : "read");
            text.Append(" address ");
            text.AppendHex(_uAccessedAddress);
        }
        else
            text.Append(GetExceptionName(_uCode));
        text.Append("\n");
        return text.GetLength();
    }
}
