#pragma once

#include "base/String.h"

#include <cstdint>

namespace Engine
{
    // Creates the program's application object and makes it the global
    // instance; deletes it again and nulls the global instance.
    using CreateApplicationFunction = void (*)();
    using DestroyApplicationFunction = void (*)();

    // The systems mask (0) with which the entry point logs a standard-library
    // exception.
    std::uint32_t& GetLogSystemsMask();

    // The arguments of a process, without the program name, joined by single
    // blanks into the one text a command line is.
    Base::CString JoinCommandLine(int _iArgumentCount, const char* const* _ppArguments);

    // The body of the program's entry point: announces the start, creates the
    // application, initialises it with the command line and runs it. The
    // application is deleted only when Run returns 0. Any exception that
    // escapes ends the run with -1 and its block on standard error and in
    // the log (Base::ReportErrorEnd): the error box shows the block of a
    // Base::CException and of anything unknown; a standard-library exception
    // is logged without a box. Returns the exit code.
    std::int32_t RunEntryPoint(const Base::CString& _strCommandLine, CreateApplicationFunction _pCreate,
                               DestroyApplicationFunction _pDestroy);
}
