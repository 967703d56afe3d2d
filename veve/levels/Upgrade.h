#pragma once

#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <vector>

namespace Orx
{
    enum class UpgradeCategory : std::int32_t
    {
        Marvin = 1,
        Factories = 2,
        Animals = 3,
        Plants = 4,
    };

    // An upgrade the scripts define and price, level by level; level i is
    // entry i of every per-level list. Every level starts locked. A level
    // at or past the count is reported by each accessor, which then gives
    // 0, empty text, an invalid material or locked; Lock and Unlock then
    // change nothing.
    class CUpgrade
    {
        BASE_DECLARE_ROOT_TYPE(CUpgrade)
    public:
        using MaterialHandle = Engine::CTypedResourceHandle<Engine::CMaterial>;

        CUpgrade(const Base::CString& _strName, UpgradeCategory _eCategory) : m_strName(_strName), m_eCategory(_eCategory)
        {
        }
        virtual ~CUpgrade() = default;
        CUpgrade(const CUpgrade&) = delete;
        CUpgrade& operator=(const CUpgrade&) = delete;

        // Appends one locked level.
        void AddLevel(const Base::CString& _strNameIdentifier, const Base::CString& _strDescriptionIdentifier,
                      const MaterialHandle& _hMaterial, float _fEffect, std::uint32_t _uCost);

        const Base::CString& GetName() const { return m_strName; }
        UpgradeCategory GetCategory() const { return m_eCategory; }
        std::uint32_t GetLevelCount() const { return static_cast<std::uint32_t>(m_Effects.size()); }
        float GetEffect(std::uint32_t _uLevel) const;
        std::uint32_t GetLevelCost(std::uint32_t _uLevel) const;
        // The name identifier given with the first level; empty without levels.
        const Base::CString& GetNameIdentifier() const;
        const Base::CString& GetDescriptionIdentifier(std::uint32_t _uLevel) const;
        const MaterialHandle& GetMaterial(std::uint32_t _uLevel) const;
        void Lock(std::uint32_t _uLevel);
        void Unlock(std::uint32_t _uLevel);
        bool IsLocked(std::uint32_t _uLevel) const;

    private:
        bool CheckLevel(std::uint32_t _uLevel) const;

        std::vector<MaterialHandle> m_Materials;
        std::vector<float> m_Effects;
        Base::CString m_strName;
        UpgradeCategory m_eCategory;
        std::vector<Base::CString> m_NameIdentifiers;
        std::vector<Base::CString> m_DescriptionIdentifiers;
        std::vector<std::uint32_t> m_Costs;
        std::vector<std::uint8_t> m_Locks;
    };

    // The upgrades of the running level, in creation order; it owns them.
    class CUpgradeManager
    {
    public:
        CUpgradeManager() = default;
        ~CUpgradeManager();
        CUpgradeManager(const CUpgradeManager&) = delete;
        CUpgradeManager& operator=(const CUpgradeManager&) = delete;

        // Adds one level to the upgrade of that name, creating it first (in
        // that category) when there is none; an existing upgrade keeps its
        // category. The material is requested through the application's
        // resource manager; an empty name gives an invalid material.
        CUpgrade* CreateUpgrade(const Base::CString& _strName, const Base::CString& _strNameIdentifier,
                                const Base::CString& _strDescriptionIdentifier, const Base::CFileName& _materialFileName,
                                float _fValue, std::uint32_t _uCost, UpgradeCategory _eCategory);
        std::uint32_t GetUpgradeCount(UpgradeCategory _eCategory) const;
        // The _uIndex-th upgrade of the category in creation order; null
        // when there are not that many.
        CUpgrade* GetUpgrade(std::uint32_t _uIndex, UpgradeCategory _eCategory) const;

    private:
        std::vector<CUpgrade*> m_Upgrades;
    };
}
