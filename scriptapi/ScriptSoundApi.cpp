// Index of this file: the section of the script interface's sound, 21 and
// last of the interface's order: "SoundType", the six sound functions,
// "CSoundMixer" and "CSoundPlayer" (RegisterSoundSection).
#include "scriptapi/ScriptSoundApi.h"

#include "base/FileName.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundTrack.h"
#include "scriptapi/ScriptApiSections.h"

namespace Engine
{
    namespace
    {
        CSoundPlayer* GetPlayer()
        {
            CApplication* pApplication = CApplication::GetInstance();
            return pApplication ? pApplication->GetSoundPlayer() : nullptr;
        }

        // Plays the sound that the load gives; the track holds its own
        // reference, the temporary handles go here.
        CSoundTrack* PlayFile(const Base::CString& _strFileName, bool _bLoop, bool _bStreamed)
        {
            CApplication* pApplication = CApplication::GetInstance();
            CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
            CSoundPlayer* pPlayer = GetPlayer();
            if (!pManager || !pPlayer)
                return nullptr;
            const Base::CFileName fileName(_strFileName);
            const CTypedResourceHandle<CSound> hSound(_bStreamed ? pManager->LoadStreamed(fileName)
                                                                 : pManager->LoadResource(fileName));
            return pPlayer->Play(hSound, _bLoop, 0.0f);
        }
    }

    std::uint64_t PlayMusic(const Base::CString& _musicFileName, bool _bLoop)
    {
        CSoundTrack* pTrack = PlayFile(_musicFileName, _bLoop, true);
        CSoundPlayer* pPlayer = GetPlayer();
        return pTrack && pPlayer ? pPlayer->TrackToId(pTrack) : 0;
    }

    // The id is looked up among the player's live tracks, so an id whose
    // track is gone names nothing.
    void StopMusic(std::uint64_t _id, float _fFadeOutTime)
    {
        CSoundPlayer* pPlayer = GetPlayer();
        if (CSoundTrack* pTrack = pPlayer ? pPlayer->FindTrack(_id) : nullptr)
            pTrack->Stop(_fFadeOutTime);
    }

    void PlaySound(const Base::CString& _strSoundFileName, bool _bLoop)
    {
        PlayFile(_strSoundFileName, _bLoop, false);
    }

    void StopAllSounds()
    {
        if (CSoundPlayer* pPlayer = GetPlayer())
            pPlayer->StopAllSounds();
    }

    void PauseAllSounds(SoundType::Type _soundType)
    {
        if (CSoundPlayer* pPlayer = GetPlayer())
            pPlayer->PauseAllSounds(_soundType);
    }

    void ResumeAllSounds(SoundType::Type _soundType)
    {
        if (CSoundPlayer* pPlayer = GetPlayer())
            pPlayer->ResumeAllSounds(_soundType);
    }
}

namespace Scripting
{
    // Scripts see the two types of sound they play; the mixer's other types
    // stay native.
    void RegisterSoundSection(CScriptApiRegistry& _registry)
    {
        namespace SoundType = Engine::SoundType;
        _registry.Enum("SoundType");
        _registry.EnumValue("SoundType", "FX", SoundType::FX);
        _registry.EnumValue("SoundType", "Music", SoundType::Music);
        _registry.Function("uint64 PlayMusic(const CString&in _musicFileName, bool _bLoop)", &Engine::PlayMusic);
        _registry.Function("void StopMusic(uint64 _id, float _fFadeOutTime)", &Engine::StopMusic);
        _registry.Function("void PlaySound(const CString&in _strSoundFileName, bool _bLoop)", &Engine::PlaySound);
        _registry.Function("void StopAllSounds()", &Engine::StopAllSounds);
        _registry.Function("void PauseAllSounds(SoundType _soundType)", &Engine::PauseAllSounds);
        _registry.Function("void ResumeAllSounds(SoundType _soundType)", &Engine::ResumeAllSounds);

        using Engine::CSoundMixer;
        _registry.ReferenceType<CSoundMixer>("CSoundMixer")
            .Method("float GetGeneralVolume(SoundType _soundType) const", &CSoundMixer::GetGeneralVolume)
            .Method("void SetGeneralVolume(SoundType _soundType, float _fVolume)", &CSoundMixer::SetGeneralVolume);
        _registry.ReferenceType<Engine::CSoundPlayer>("CSoundPlayer")
            .Method("CSoundMixer@ GetSoundMixer()", &Engine::CSoundPlayer::GetSoundMixer);
    }
}
