#pragma once

#include "base/TypeInfo.h"
#include "engine/sound/SoundPlayer.h"

struct ALCdevice_struct;
struct ALCcontext_struct;

namespace Engine
{
    // The sound player over OpenAL: one device and one context, made
    // current for the player's whole life; its tracks stream through
    // OpenAL sources.
    class COpenALSoundPlayer : public CSoundPlayer
    {
        BASE_DECLARE_TYPE(COpenALSoundPlayer, CSoundPlayer)
    public:
        // Opens a device by name (null: the default device); null on failure.
        using DeviceOpener = ALCdevice_struct* (*)(const char* _szName);

        // Opens the default device through the opener (alcOpenDevice when
        // null) and a context with default attributes. Throws
        // Base::CException: "Unable to open sound device" (expression
        // "m_pDevice"), "Unable to create sound context" ("m_pContext"),
        // "alcMakeContextCurrent failed" or "alcProcessContext failed" ("0");
        // whatever it opened is closed again first.
        explicit COpenALSoundPlayer(DeviceOpener _pOpenDevice = nullptr);
        // The same over a device already opened (a loopback device, say),
        // which the player then owns and closes, with the context's
        // attribute list (0-terminated; null for the defaults). A null
        // device throws as a failed open does.
        COpenALSoundPlayer(ALCdevice_struct* _pDevice, const int* _piContextAttributes);
        // Deletes the tracks (sources and buffers) while the context is
        // still current, then releases the context and closes the device.
        // A player never deleted closes its device when the process exits.
        ~COpenALSoundPlayer() override;

        // A track of the sound reading the sound's open stream (streamed
        // sounds) or its bytes in memory; null for an invalid handle.
        CSoundTrack* CreateTrack(const CTypedResourceHandle<CSound>& _hSound) override;

        ALCdevice_struct* GetDevice() const { return m_pDevice; }

    private:
        // Throws as the constructors say.
        void Open(ALCdevice_struct* _pDevice, const int* _piContextAttributes);
        void Close();
        // Closes the device of every player still open, when the process
        // ends without deleting its application (any exit code but 0):
        // OpenAL would otherwise report a device left open on the terminal.
        static void CloseAllAtExit();

        ALCdevice_struct* m_pDevice = nullptr;
        ALCcontext_struct* m_pContext = nullptr;
    };
}
