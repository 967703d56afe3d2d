#pragma once

#include "base/String.h"

#include <cstdint>
#include <vector>

namespace Base
{
    // Thrown for failures a caller is expected to handle (an incompatible or
    // corrupt data file, a device that cannot be opened, a script project that
    // does not compile). Creating one reports it through the assertion
    // reporter, so it is logged even when caught.
    //
    // It also keeps what a person needs if it ends the program: what the
    // program was doing when it was made (the CFatalContext texts, innermost
    // first, which are gone once the stack has unwound), where in the source
    // it was thrown, and lines of detail a catcher adds before throwing it on
    // (a compiler's messages). See ReportErrorEnd.
    class CException
    {
    public:
        CException(const CString& _strExpression, const CString& _strMessage, const CString& _strFile = CString(),
                   std::uint32_t _uLine = 0, const char* _szThrownFile = __builtin_FILE(),
                   std::uint32_t _uThrownLine = __builtin_LINE());

        const CString& GetMessage() const { return m_strMessage; }
        const CString& GetExpression() const { return m_strExpression; }

        const std::vector<CString>& GetContexts() const { return m_vecContexts; }
        const char* GetThrownFile() const { return m_szThrownFile; }
        std::uint32_t GetThrownLine() const { return m_uThrownLine; }
        // One line each, shown under the message.
        const std::vector<CString>& GetDetails() const { return m_vecDetails; }
        void AddDetail(const CString& _strLine) { m_vecDetails.push_back(_strLine); }

    private:
        CString m_strMessage;
        CString m_strExpression;
        std::vector<CString> m_vecContexts;
        std::vector<CString> m_vecDetails;
        const char* m_szThrownFile;
        std::uint32_t m_uThrownLine;
    };

    // The end of a program by an exception that reached the entry point,
    // reported as a fatal check is (ReportErrorEnd): the message, the
    // details, what the program was doing when it was thrown and where it
    // was thrown. The box shows the block too.
    void ReportExceptionEnd(const CException& _exception);
}
