/*
 * Every count change goes through ChangeCogCount, which stores the new count before raising the
 * event, so a subscriber reading GetCogCount sees the new value.
 */
#include "veve/levels/Player.h"

#include "base/Assert.h"
#include "base/Convert.h"

namespace Orx
{
    void CPlayer::ChangeCogCount(std::uint32_t _uCount)
    {
        const std::uint32_t uOld = m_uCogCount;
        m_uCogCount = _uCount;
        m_CogCountChanged.Raise(uOld, _uCount);
    }

    void CPlayer::AddCogs(std::uint32_t _uCogsCount)
    {
        // The sum wraps past 4294967295.
        ChangeCogCount(m_uCogCount + _uCogsCount);
    }

    void CPlayer::RemoveCogs(std::uint32_t _uCogsCount)
    {
        // Removing 5 of 3 is reported, sets 0 and raises (3, 0).
        if (!Base::Verify(_uCogsCount <= m_uCogCount, "_cogsCount <= m_CogsCount",
                          "Cannot remove " + Base::ConvertToString(_uCogsCount) + " cogs from " +
                              Base::ConvertToString(m_uCogCount) + ": the count becomes 0"))
        {
            ChangeCogCount(0);
            return;
        }
        ChangeCogCount(m_uCogCount - _uCogsCount);
    }

    void CPlayer::SetCogCount(std::uint32_t _uCogsCount)
    {
        if (_uCogsCount != m_uCogCount)
            ChangeCogCount(_uCogsCount);
    }
}
