/*
 * Forwards parameter reads and writes to the shared params data when the handle holds some.
 * Without data, reads answer 1.0 and index access is reported, matching what empty data gives.
 */
#include "game/GameParamsManager.h"

#include "base/Assert.h"

namespace Game
{
    namespace
    {
        // The same default CGameParamsData gives its list, so a missing name reads alike with or
        // without data.
        constexpr float s_fMissingValue = 1.0f;

        // Every index is past the count of no data.
        void ReportNoData()
        {
            Base::Verify(false, "_uIndex < GetCount()", "Index out of bounds");
        }
    }

    float CGameParamsManager::GetParam(const Base::CString& _strName) const
    {
        return m_hData.Get() ? m_hData->FindParam(_strName) : s_fMissingValue;
    }

    float CGameParamsManager::GetParam(std::uint32_t _uIndex) const
    {
        if (m_hData.Get())
            return m_hData->GetParamValue(_uIndex);
        ReportNoData();
        return s_fMissingValue;
    }

    void CGameParamsManager::SetParam(std::uint32_t _uIndex, float _fValue)
    {
        if (m_hData.Get())
            m_hData->SetParamValue(_uIndex, _fValue);
        else
            ReportNoData();
    }

    void CGameParamsManager::AddParam(const Base::CString& _strName, float _fValue)
    {
        // Without data the addition is dropped without a report, unlike SetParam.
        if (m_hData.Get())
            m_hData->AddParam(_strName, _fValue);
    }
}
