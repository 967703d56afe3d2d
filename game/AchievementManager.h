#pragma once

namespace Game
{
    // The achievements of the game, created empty by the game application.
    // The achievements themselves come later.
    class CAchievementManager
    {
    public:
        CAchievementManager() = default;
        virtual ~CAchievementManager() = default;
        CAchievementManager(const CAchievementManager&) = delete;
        CAchievementManager& operator=(const CAchievementManager&) = delete;
    };
}
