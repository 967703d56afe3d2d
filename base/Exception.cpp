#include "base/Exception.h"

#include "base/Assert.h"

namespace Base
{
    CException::CException(const CString& _strExpression, const CString& _strMessage, const CString& _strFile,
                           std::uint32_t _uLine)
        : m_strMessage(_strMessage), m_strExpression(_strExpression)
    {
        ReportAssert(false, _strExpression, _strMessage, _strFile, _uLine);
    }
}
