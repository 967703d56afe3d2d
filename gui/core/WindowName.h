#pragma once

#include "base/CRCString.h"
#include "base/String.h"

namespace GUI
{
    // A window name as windows keep it: only the CRC of its text.
    class CWindowName
    {
    public:
        CWindowName() = default;
        explicit CWindowName(const Base::CString& _strText) : m_Name(_strText) {}

        const Base::CCRCString& GetName() const { return m_Name; }
        operator const Base::CCRCString&() const { return m_Name; }

    private:
        Base::CCRCString m_Name;
    };
}
