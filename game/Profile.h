#pragma once

#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"

namespace Game
{
    // One player's saved progress, kept in one file. What it holds and how
    // its file is written belong to the game built on this one.
    class IProfile
    {
        BASE_DECLARE_ROOT_TYPE(IProfile)
    public:
        IProfile() = default;
        IProfile(const IProfile&) = delete;
        IProfile& operator=(const IProfile&) = delete;
        virtual ~IProfile() = default;

        // The name shown to the player.
        virtual const Base::CString& GetName() const = 0;
        virtual const Base::CFileName& GetFileName() const = 0;
        // Writes the profile to its own file and returns the CRC of the data
        // written; the null CRC when it could not be written.
        virtual Base::CCRC32 Save() = 0;
        virtual Base::CCRC32 SaveAs(const Base::CFileName& _fileName) = 0;
        // Copies the live game state into the profile.
        virtual void Store() = 0;
        // Copies the profile into the live game state.
        virtual void Apply() = 0;
    };
}
