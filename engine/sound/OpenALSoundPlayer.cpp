/*
 * Opens an OpenAL device and context and keeps that context current for the player's life. A
 * process-wide set records every fully opened player, so an exit handler can close those never
 * deleted. Open adds the player to the set only after every step succeeds, and each failing step
 * calls Close before throwing. Close removes the player, then releases the context before the
 * device.
 */
#include "engine/sound/OpenALSoundPlayer.h"

#include "base/Exception.h"
#include "base/StreamReader.h"
#include "engine/sound/OpenALSoundTrack.h"
#include "engine/sound/Sound.h"

#include <AL/al.h>
#include <AL/alc.h>

#include <cstdlib>
#include <set>

namespace Engine
{
    namespace
    {
        // A function-local static is built on its first call, which Open makes before registering
        // the exit handler.
        std::set<COpenALSoundPlayer*>& OpenPlayers()
        {
            static std::set<COpenALSoundPlayer*> s_Players;
            return s_Players;
        }
    }

    void COpenALSoundPlayer::CloseAllAtExit()
    {
        // Iterates a copy, because Close erases each player from the set.
        const std::set<COpenALSoundPlayer*> players = OpenPlayers();
        for (COpenALSoundPlayer* pPlayer : players)
            pPlayer->Close();
    }

    // Throws when the device, the context or making it current fails.
    COpenALSoundPlayer::COpenALSoundPlayer(DeviceOpener _pOpenDevice)
    {
        // Discards pending AL error state around the open, so it cannot reach the checks in Open.
        alGetError();
        ALCdevice* pDevice = _pOpenDevice ? _pOpenDevice(nullptr) : alcOpenDevice(nullptr);
        alGetError();
        Open(pDevice, nullptr);
    }

    // Throws as the other constructor does; a null device is a failed open.
    COpenALSoundPlayer::COpenALSoundPlayer(ALCdevice_struct* _pDevice, const int* _piContextAttributes)
    {
        Open(_pDevice, _piContextAttributes);
    }

    COpenALSoundPlayer::~COpenALSoundPlayer()
    {
        // Sources and buffers belong to the context: they go first.
        DeleteAllTracks();
        Close();
    }

    void COpenALSoundPlayer::Open(ALCdevice_struct* _pDevice, const int* _piContextAttributes)
    {
        // Stored first, so Close on any later failure closes this device too.
        m_pDevice = _pDevice;
        if (!m_pDevice)
            throw Base::CException("m_pDevice", "Unable to open sound device");

        m_pContext = alcCreateContext(m_pDevice, _piContextAttributes);
        // Clears the error state, so the check after making the context current sees only that
        // call.
        alGetError();
        if (!m_pContext)
        {
            Close();
            throw Base::CException("m_pContext", "Unable to create sound context");
        }
        const ALCboolean bCurrent = alcMakeContextCurrent(m_pContext);
        if (alGetError() != AL_NO_ERROR || bCurrent != ALC_TRUE)
        {
            Close();
            throw Base::CException("0", "alcMakeContextCurrent failed");
        }
        alcProcessContext(m_pContext);
        if (alGetError() != AL_NO_ERROR)
        {
            Close();
            throw Base::CException("0", "alcProcessContext failed");
        }
        // Runs before OpenAL's own clean-up, which the loader registered
        // earlier, and before the set of players goes, which is made first.
        std::set<COpenALSoundPlayer*>& players = OpenPlayers();
        // As a function-local static, the handler is registered once per process, on the first
        // successful open.
        static const bool s_bRegistered = std::atexit(&COpenALSoundPlayer::CloseAllAtExit) == 0;
        (void)s_bRegistered;
        players.insert(this);
    }

    void COpenALSoundPlayer::Close()
    {
        // Erasing a player that is not in the set does nothing, and the pointers are nulled, so
        // Close can run again from the destructor after the exit handler.
        OpenPlayers().erase(this);
        if (m_pContext)
        {
            // Unbinds the context before destroying it, if it is the current one.
            if (alcGetCurrentContext() == m_pContext)
                alcMakeContextCurrent(nullptr);
            alcDestroyContext(m_pContext);
            m_pContext = nullptr;
        }
        if (m_pDevice)
        {
            alcCloseDevice(m_pDevice);
            m_pDevice = nullptr;
        }
    }

    CSoundTrack* COpenALSoundPlayer::CreateTrack(const CTypedResourceHandle<CSound>& _hSound)
    {
        CSound* pSound = _hSound.Get();
        if (!pSound)
            return nullptr;
        if (pSound->IsStreamed())
        {
            // Streamed sounds read from their open stream; others read from the file bytes held in
            // memory.
            const Base::CStreamReader reader(pSound->GetStream());
            return new COpenALSoundTrack(_hSound, reader, this);
        }
        const Base::CStreamReader reader(&pSound->GetData());
        return new COpenALSoundTrack(_hSound, reader, this);
    }
}
