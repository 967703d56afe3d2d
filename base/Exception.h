#pragma once

#include "base/String.h"

#include <cstdint>

namespace Base
{
    // Thrown for failures a caller is expected to handle (an incompatible or
    // corrupt data file, a device that cannot be opened, a script project that
    // does not compile). Creating one reports it through the assertion
    // reporter, so it is logged even when caught.
    class CException
    {
    public:
        CException(const CString& _strExpression, const CString& _strMessage, const CString& _strFile = CString(),
                   std::uint32_t _uLine = 0);

        const CString& GetMessage() const { return m_strMessage; }
        const CString& GetExpression() const { return m_strExpression; }

    private:
        CString m_strMessage;
        CString m_strExpression;
    };
}
