/*
 * Keeps a program's name, second text and stored entry point, falling back to a shared "main"
 * string when none is stored. SetEntryPoint compares effective names and passes them to
 * OnEntryPointChanged, which does nothing in the base.
 */
#include "engine/resources/Program.h"

namespace Engine
{
    CProgram::CProgram(const Base::CString& _strName, const Base::CString& _strSecondText)
        : m_strName(_strName), m_strSecondText(_strSecondText)
    {
    }

    void CProgram::OnEntryPointChanged(const Base::CString& _strOldEntryPoint, const Base::CString& _strNewEntryPoint)
    {
        (void)_strOldEntryPoint;
        (void)_strNewEntryPoint;
    }

    const Base::CString& CProgram::GetDefaultEntryPoint()
    {
        static const Base::CString s_strMain("main");
        return s_strMain;
    }

    const Base::CString& CProgram::GetEntryPoint() const
    {
        return m_strEntryPoint.empty() ? GetDefaultEntryPoint() : m_strEntryPoint;
    }

    bool CProgram::SetEntryPoint(const Base::CString& _strName)
    {
        if (_strName == GetEntryPoint())
            return false;
        // Copied before the store, because GetEntryPoint may return a reference to m_strEntryPoint
        // itself.
        const Base::CString strOld = GetEntryPoint();
        m_strEntryPoint = _strName;
        OnEntryPointChanged(strOld, GetEntryPoint());
        return true;
    }
}
