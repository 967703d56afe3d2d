#pragma once

#include <cstddef>
#include <cstdint>

namespace Engine
{
    // The crash report: when the processor faults in the program (a bad
    // memory access, a division by zero, an illegal instruction) or the
    // program aborts, the log file gets, at level Error, the name of the
    // exception ("ACCESS_VIOLATION (0xc0000005) at <instruction> trying to
    // read address <address>", "STATUS_INTEGER_DIVIDE_BY_ZERO" ...; nothing
    // for a fault without a name), then "Error Dump:" and one line per
    // call-stack entry from the faulting instruction outwards, at level
    // Information. Then "Unhandle Exception" goes to standard error and the
    // process ends with exit code 255. During a step bounded by a
    // CProcessorTimeBound (a script build) the "while" lines of the step's
    // prepared end follow it, on standard error and, after "Unhandle
    // Exception", in an entry of the log at level Error, so that a fault no
    // check foresaw still names the files the step read. Nothing else ends
    // the process while the report is written. Everything the handler does
    // is async-signal-safe: it writes the log file itself instead of going
    // through the logger.
    class CCrashReport
    {
    public:
        // The exception codes the report names.
        static constexpr std::uint32_t AccessViolation = 0xC0000005u;
        static constexpr std::uint32_t DatatypeMisalignment = 0x80000002u;
        static constexpr std::uint32_t Breakpoint = 0x80000003u;
        static constexpr std::uint32_t SingleStep = 0x80000004u;
        static constexpr std::uint32_t IllegalInstruction = 0xC000001Du;
        static constexpr std::uint32_t FloatDivideByZero = 0xC000008Eu;
        static constexpr std::uint32_t FloatOverflow = 0xC0000091u;
        static constexpr std::uint32_t FloatUnderflow = 0xC0000093u;
        static constexpr std::uint32_t IntegerDivideByZero = 0xC0000094u;
        static constexpr std::uint32_t IntegerOverflow = 0xC0000095u;
        static constexpr std::uint32_t PrivilegedInstruction = 0xC0000096u;

        CCrashReport() = delete;

        // Installs the handlers of SIGSEGV, SIGBUS, SIGFPE, SIGILL and
        // SIGABRT, run on an alternate stack of the calling (main) thread so
        // that a stack overflow is reported too. Installing again changes
        // nothing. Nothing is reported when a handler cannot be installed.
        static void Install();

        // The exception code that stands for the signal with its cause
        // (siginfo's si_code); 0 for a signal the processor did not raise
        // (an abort).
        static std::uint32_t GetExceptionCode(int _iSignal, int _iSignalCode);

        // Writes the report's first text for the code into the buffer,
        // zero-terminated and cut to fit: the exception's name (with the
        // instruction address, the kind of access and the accessed address
        // for an access violation), then a line feed; only the line feed for
        // a code without a name. Numbers are "0x" and lower-case hexadecimal
        // digits, at least 8 and every significant one. Returns the length.
        // Async-signal-safe.
        static std::size_t FormatExceptionText(char* _szBuffer, std::size_t _uSize, std::uint32_t _uCode,
                                               std::uintptr_t _uInstructionAddress, bool _bWrite,
                                               std::uintptr_t _uAccessedAddress);
    };
}
