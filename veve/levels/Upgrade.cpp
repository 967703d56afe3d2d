/*
 * Keeps each upgrade's levels as parallel lists that AddLevel fills in step, so every list holds
 * one entry per level and level i is read at index i of each. Every per-level accessor goes
 * through CheckLevel first; for an index at or past the count, the accessor falls back to a
 * neutral value. CUpgradeManager owns the upgrades it creates. It finds an upgrade by name when
 * the scripts add further levels, and it counts or indexes upgrades within one category in
 * creation order.
 */
#include "veve/levels/Upgrade.h"

#include "base/Assert.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceManager.h"

namespace Orx
{
    void CUpgrade::AddLevel(const Base::CString& _strNameIdentifier, const Base::CString& _strDescriptionIdentifier,
                            const MaterialHandle& _hMaterial, float _fEffect, std::uint32_t _uCost)
    {
        m_Materials.push_back(_hMaterial);
        m_Effects.push_back(_fEffect);
        m_NameIdentifiers.push_back(_strNameIdentifier);
        m_DescriptionIdentifiers.push_back(_strDescriptionIdentifier);
        m_Costs.push_back(_uCost);
        // 1 marks a level locked; Unlock sets 0 and IsLocked tests for 1.
        m_Locks.push_back(1);
    }

    bool CUpgrade::CheckLevel(std::uint32_t _uLevel) const
    {
        // Gives the check's result, which every caller branches on. With three levels, level 3
        // fails the check and is reported.
        return Base::Verify(_uLevel < GetLevelCount(), "_level < GetLevelCount()",
                            "Upgrade '" + m_strName + "' has no such level");
    }

    float CUpgrade::GetEffect(std::uint32_t _uLevel) const
    {
        return CheckLevel(_uLevel) ? m_Effects[_uLevel] : 0.0f;
    }

    std::uint32_t CUpgrade::GetLevelCost(std::uint32_t _uLevel) const
    {
        return CheckLevel(_uLevel) ? m_Costs[_uLevel] : 0u;
    }

    const Base::CString& CUpgrade::GetNameIdentifier() const
    {
        return m_NameIdentifiers.empty() ? Base::CString::Empty() : m_NameIdentifiers.front();
    }

    const Base::CString& CUpgrade::GetDescriptionIdentifier(std::uint32_t _uLevel) const
    {
        return CheckLevel(_uLevel) ? m_DescriptionIdentifiers[_uLevel] : Base::CString::Empty();
    }

    const CUpgrade::MaterialHandle& CUpgrade::GetMaterial(std::uint32_t _uLevel) const
    {
        // A default handle, static so that a reference to it can still be returned for a bad
        // level.
        static const MaterialHandle s_None;
        return CheckLevel(_uLevel) ? m_Materials[_uLevel] : s_None;
    }

    void CUpgrade::Lock(std::uint32_t _uLevel)
    {
        if (CheckLevel(_uLevel))
            m_Locks[_uLevel] = 1;
    }

    void CUpgrade::Unlock(std::uint32_t _uLevel)
    {
        if (CheckLevel(_uLevel))
            m_Locks[_uLevel] = 0;
    }

    bool CUpgrade::IsLocked(std::uint32_t _uLevel) const
    {
        // A level past the count counts as locked.
        return !CheckLevel(_uLevel) || m_Locks[_uLevel] == 1;
    }

    CUpgradeManager::~CUpgradeManager()
    {
        for (CUpgrade* pUpgrade : m_Upgrades)
            delete pUpgrade;
    }

    CUpgrade* CUpgradeManager::CreateUpgrade(const Base::CString& _strName, const Base::CString& _strNameIdentifier,
                                             const Base::CString& _strDescriptionIdentifier,
                                             const Base::CFileName& _materialFileName, float _fValue,
                                             std::uint32_t _uCost, UpgradeCategory _eCategory)
    {
        CUpgrade::MaterialHandle hMaterial;
        Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        // Without a valid file name, an application or its resource manager, the handle stays
        // empty and the level is still added.
        if (_materialFileName.IsValid() && pApplication && pApplication->GetResourceManager())
            hMaterial = pApplication->GetResourceManager()->LoadResource(_materialFileName);

        CUpgrade* pUpgrade = nullptr;
        // Linear search by name: a second call with the same name adds a level to the first
        // upgrade instead of making another.
        for (CUpgrade* pCandidate : m_Upgrades)
            if (pCandidate->GetName() == _strName)
            {
                pUpgrade = pCandidate;
                break;
            }
        if (!pUpgrade)
        {
            pUpgrade = new CUpgrade(_strName, _eCategory);
            m_Upgrades.push_back(pUpgrade);
        }
        pUpgrade->AddLevel(_strNameIdentifier, _strDescriptionIdentifier, hMaterial, _fValue, _uCost);
        return pUpgrade;
    }

    std::uint32_t CUpgradeManager::GetUpgradeCount(UpgradeCategory _eCategory) const
    {
        std::uint32_t uCount = 0;
        for (const CUpgrade* pUpgrade : m_Upgrades)
            if (pUpgrade->GetCategory() == _eCategory)
                ++uCount;
        return uCount;
    }

    CUpgrade* CUpgradeManager::GetUpgrade(std::uint32_t _uIndex, UpgradeCategory _eCategory) const
    {
        for (CUpgrade* pUpgrade : m_Upgrades)
            if (pUpgrade->GetCategory() == _eCategory && _uIndex-- == 0)
                return pUpgrade;
        return nullptr;
    }
}
