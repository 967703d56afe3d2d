/*
 * Runs the program's start-up and shutdown around one application object. RunEntryPoint wraps the
 * command line in a buffer and has the caller's create function install the global application. It
 * then initialises and runs that application, and hands it to the destroy function only on a zero
 * result. Every exception escaping that sequence is caught here, which disarms the termination
 * deadline and reports the error before returning -1.
 */
#include "engine/application/EntryPoint.h"

#include "base/Assert.h"
#include "base/Buffer.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "engine/application/Application.h"
#include "engine/platform/TerminationDeadline.h"

#include <cxxabi.h>
#include <cstdlib>
#include <exception>
#include <memory>
#include <string>
#include <typeinfo>

namespace Engine
{
    namespace
    {
        // The exception's type as the source writes it ("std::out_of_range").
        std::string TypeName(const std::exception& _exception)
        {
            const char* szMangled = typeid(_exception).name();
            int iStatus = 0;
            // __cxa_demangle allocates the readable name with malloc, so std::free releases it; a
            // nonzero status or null result falls back to the raw typeid name.
            const std::unique_ptr<char, void (*)(void*)> pName(abi::__cxa_demangle(szMangled, nullptr, nullptr, &iStatus),
                                                              &std::free);
            return iStatus == 0 && pName ? std::string(pName.get()) : std::string(szMangled);
        }
    }

    std::uint32_t& GetLogSystemsMask()
    {
        // A function-local static returned by reference, so callers can change the mask the
        // standard-exception catch logs with; it starts at 0.
        static std::uint32_t s_uMask = 0;
        return s_uMask;
    }

    Base::CString JoinCommandLine(int _iArgumentCount, const char* const* _ppArguments)
    {
        Base::CString strCommandLine;
        // Starting at 1 skips the program name: {"game", "-w", "800"} gives "-w 800", and a count
        // of 1 or less gives the empty text.
        for (int i = 1; i < _iArgumentCount; ++i)
        {
            if (i > 1)
                strCommandLine.push_back(' ');
            strCommandLine += Base::CString(_ppArguments[i]);
        }
        return strCommandLine;
    }

    std::int32_t RunEntryPoint(const Base::CString& _strCommandLine, CreateApplicationFunction _pCreate,
                               DestroyApplicationFunction _pDestroy)
    {
        Base::CBuffer commandLine(_strCommandLine.data(), _strCommandLine.GetLength());
        Base::CLogger::GetInstance().Log("Starting Application v1.0.0 Build #3906", 0, 0);

        // Stays -1 unless Run returns, so every exception path also ends with -1.
        std::int32_t iResult = -1;
        try
        {
            // The create function must have set the global instance, which is read back on the
            // next line.
            _pCreate();
            CApplication* pApplication = CApplication::GetInstance();
            pApplication->SetVersion("1.0.0");
            // A failed Init does not skip Run: it only requests a quit with -1, and the exit code
            // still comes from Run.
            if (!pApplication->Init("Hollowmere - Copyright Morvandel Studio", "Hollowmere", 0, 0, 1024, 768,
                                    commandLine))
                CApplication::RequestQuit(-1);
            iResult = pApplication->Run();
            if (iResult == 0)
                _pDestroy();
        }
        // Each end gives a person the same block as a fatal check: on
        // standard error and in the log, after the error's own line. The
        // error keeps its status: a termination signal's limit no longer
        // runs.
        catch (const Base::CException& exception)
        {
            CTerminationDeadline::Disarm();
            Base::ReportExceptionEnd(exception);
            iResult = -1;
        }
        catch (const std::exception& exception)
        {
            CTerminationDeadline::Disarm();
            Base::CLogger::GetInstance().Log(exception.what(), 2, GetLogSystemsMask());
            // No box for these; where they were thrown is not known.
            Base::ReportErrorEnd(Base::FormatErrorBlock(exception.what(), {}, {},
                                                        "standard exception " + Base::CString(TypeName(exception)) +
                                                            " caught by the entry point"),
                                 false);
            iResult = -1;
        }
        catch (...)
        {
            CTerminationDeadline::Disarm();
            Base::ReportErrorEnd(Base::FormatErrorBlock("Unhandle Exception", {}, {},
                                                        "an exception of unknown type caught by the entry point"));
            iResult = -1;
        }
        return iResult;
    }
}
