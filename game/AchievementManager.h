#pragma once

#include "base/FileName.h"
#include "base/String.h"
#include "base/Uncopyable.h"

#include <cstdint>
#include <vector>

namespace Game
{
    class CAchievement;

    // Owns every achievement of the game, in creation order. The scripts
    // build the list; names need not be unique, and the lookups then give
    // the first one created.
    class CAchievementManager : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CAchievementManager, Base::IUncopyable)
    public:
        CAchievementManager() = default;
        // Destroys the achievements first to last.
        ~CAchievementManager() override;

        // The preview is requested from the application's resource manager;
        // a file that cannot be loaded (or no resource manager) leaves the
        // preview empty, and the achievement is created all the same.
        CAchievement* CreateAchievement(const Base::CString& _strName, const Base::CString& _strNameIdentifier,
                                        const Base::CString& _strDescriptionIdentifier,
                                        const Base::CFileName& _previewMaterialFileName);
        // Nothing for null or an achievement the manager does not list.
        void DestroyAchievement(CAchievement* _pAchievement);

        // Null when none matches. Names compare exactly, case included.
        CAchievement* GetAchievementByName(const Base::CString& _strAchievementName) const;
        CAchievement* GetAchievementByID(std::uint32_t _ID) const;
        // Null at or past the count.
        CAchievement* GetAchievementByIndex(std::uint32_t _index) const;
        std::uint32_t GetAchievementCount() const { return static_cast<std::uint32_t>(m_vecAchievements.size()); }

    private:
        std::vector<CAchievement*> m_vecAchievements;
    };
}
