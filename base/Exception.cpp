#include "base/Exception.h"

#include "base/Assert.h"

#include <string>

namespace Base
{
    CException::CException(const CString& _strExpression, const CString& _strMessage, const CString& _strFile,
                           std::uint32_t _uLine, const char* _szThrownFile, std::uint32_t _uThrownLine)
        : m_strMessage(_strMessage), m_strExpression(_strExpression), m_vecContexts(GetFatalContexts()),
          m_szThrownFile(_szThrownFile), m_uThrownLine(_uThrownLine)
    {
        ReportAssert(false, _strExpression, _strMessage, _strFile, _uLine);
    }

    void ReportExceptionEnd(const CException& _exception)
    {
        CString strDeveloper = "exception \"" + _exception.GetExpression() + "\" thrown at " +
                               ToSourceFileName(_exception.GetThrownFile()) + ", line " +
                               CString(std::to_string(_exception.GetThrownLine()));
        // The box shows the whole block, as a fatal check's does: the
        // compiler's messages and the files being read are what a player
        // without a terminal needs.
        ReportErrorEnd(
            FormatErrorBlock(_exception.GetMessage(), _exception.GetDetails(), _exception.GetContexts(), strDeveloper));
    }
}
