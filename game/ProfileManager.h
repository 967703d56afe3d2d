#pragma once

namespace Game
{
    // The player profiles of the program, made by the application built on
    // the game (its CreateProfileManager). The profiles come later.
    class CProfileManager
    {
    public:
        CProfileManager() = default;
        virtual ~CProfileManager() = default;
        CProfileManager(const CProfileManager&) = delete;
        CProfileManager& operator=(const CProfileManager&) = delete;
    };
}
