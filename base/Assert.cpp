#include "base/Assert.h"

#include "base/Logger.h"
#include "base/TypeInfo.h"

#include <csignal>
#include <cstdio>
#include <cstdlib>

namespace Base
{
    namespace
    {
        CString FormatReport(const CString& _strExpression, const CString& _strMessage,
                             const CString& _strFile, std::uint32_t _uLine)
        {
            // Reports longer than the buffer are truncated.
            char buffer[4096];
            std::snprintf(buffer, sizeof(buffer), "%s failed\n %s \nin %s at line %u", _strExpression.c_str(),
                          _strMessage.c_str(), _strFile.c_str(), static_cast<unsigned>(_uLine));
            return CString(buffer);
        }

        void DefaultErrorBox(const CString&) {}

        FatalEndFunction& FatalEnd()
        {
            static FatalEndFunction s_pFunction = nullptr;
            return s_pFunction;
        }

        ErrorBoxFunction& ErrorBox()
        {
            static ErrorBoxFunction s_pFunction = &DefaultErrorBox;
            return s_pFunction;
        }
    }

    void ReportAssert(bool _bPassed, const CString& _strExpression, const CString& _strMessage,
                      const CString& _strFile, std::uint32_t _uLine)
    {
        if (_bPassed)
            return;
        CLogger::GetInstance().Log(FormatReport(_strExpression, _strMessage, _strFile, _uLine), 2, 1);
    }

    void ReportAssertBox(bool _bPassed, const CString& _strExpression, const CString& _strMessage,
                         const CString& _strFile, std::uint32_t _uLine)
    {
        if (_bPassed)
            return;
        ShowErrorBox(FormatReport(_strExpression, _strMessage, _strFile, _uLine));
    }

    void OutputDebugText(const CString& _strText)
    {
        std::fprintf(stderr, "%s\n", _strText.c_str());
    }

    void SetFatalEndFunction(FatalEndFunction _pFunction)
    {
        FatalEnd() = _pFunction;
    }

    void EndProcess()
    {
        if (FatalEnd())
            FatalEnd()();
        std::fflush(nullptr);
        // A fatal check is not a crash: no handler of the system (the crash
        // report) runs after its report.
        std::signal(SIGABRT, SIG_DFL);
        std::abort();
    }

    void ShowErrorBox(const CString& _strText)
    {
        std::fprintf(stderr, "Error: %s\n", _strText.c_str());
        ErrorBox()(_strText);
    }

    void SetErrorBoxFunction(ErrorBoxFunction _pFunction)
    {
        ErrorBox() = _pFunction ? _pFunction : &DefaultErrorBox;
    }

    namespace Detail
    {
        void ReportBadCast()
        {
            VerifyFatal(false, "!_bAssertIfNULL || (_bAssertIfNULL && p)", "Bad cast, object type is not this one");
            EndProcess();
        }
    }
}
