#pragma once

#include "base/String.h"
#include "engine/resources/NameTables.h"

#include <cstdint>

namespace Engine
{
    // The scripts' sound functions, on the application's sound player. Each
    // does nothing (PlayMusic returns 0) while there is no application, no
    // resource manager or no sound player.

    // Streams the file and plays it on a new track; the track's id, or 0
    // when no track started (a name that is not valid, the sound's play
    // limit reached, a player without output). A file that cannot be
    // opened ends the program with the resource manager's report.
    std::uint64_t PlayMusic(const Base::CString& _musicFileName, bool _bLoop);
    // Stops the track of the id with a fade-out of that many seconds (at
    // once for 0 or less); nothing for 0 or an id of a track that is gone.
    void StopMusic(std::uint64_t _id, float _fFadeOutTime);
    // Loads the file as an ordinary sound resource (deferred by default) and
    // plays it; a sound that cannot play is dropped silently.
    void PlaySound(const Base::CString& _strSoundFileName, bool _bLoop);
    // Every track, at once and without fade-out.
    void StopAllSounds();
    void PauseAllSounds(SoundType::Type _soundType);
    void ResumeAllSounds(SoundType::Type _soundType);
}
