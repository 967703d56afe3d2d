/*
 * Forwards name and index lookups and additions to the shared paths data; when the handle holds no
 * data it answers as empty data would and adds nothing.
 */
#include "game/GameResourcePathManager.h"

#include "base/Assert.h"

namespace Game
{
    const Base::CFileName& CGameResourcePathManager::GetPath(const Base::CString& _strName) const
    {
        return m_hData.Get() ? m_hData->FindPath(_strName) : Base::CFileName::Empty();
    }

    const Base::CFileName& CGameResourcePathManager::GetPath(std::uint32_t _uIndex) const
    {
        if (m_hData.Get())
            return m_hData->GetPath(_uIndex);
        // Without data the count is in effect zero, so every index is out of range and is reported
        // as such.
        Base::Verify(false, "_uIndex < GetCount()", "Index out of bounds");
        return Base::CFileName::Empty();
    }

    void CGameResourcePathManager::AddPath(const Base::CString& _strName, const Base::CFileName& _fileName)
    {
        if (m_hData.Get())
            m_hData->AddPath(_strName, _fileName);
    }
}
