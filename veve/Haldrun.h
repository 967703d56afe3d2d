#pragma once

#include "engine/sound/OpenALSoundPlayer.h"
#include "game/Game.h"

namespace Engine
{
    class CProgram;
}

namespace Orx
{
    // The farm application, the one application object of the program. The
    // farm's levels, player, camera and sound come with the farm gameplay.
    class CHaldrun : public Game::CGame
    {
    public:
        // Hands the game layer the script interface.
        CHaldrun();
        ~CHaldrun() override = default;

        // Creates the farm application and makes it the global instance.
        static void CreateInstance();
        // Deletes the global instance, if any, and nulls the pointer.
        static void DestroyInstance() { Game::CGame::DestroyInstance(); }

        // The game layer's Init, then the master file (when the data is
        // checked) and the farm's init actions. Returns false, doing nothing
        // more, when the game layer's Init failed.
        bool Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX, std::int32_t _iY,
                  std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine) override;
        // The farm's part of the shut-down, then the game layer's.
        void Stop() override;
        // The OpenAL sound player; when it cannot start, its exception's
        // text is logged as an error and the silent player stands in.
        Engine::CSoundPlayer* CreateSoundPlayer() override;
        // The farm's own script interface, after the engine's.
        void RegisterApplicationScriptInterface(Engine::CScriptCompiler* _pCompiler) override;

        // The game's compiled scripts; null until the start-up compiled them.
        Engine::CProgram* GetScriptProgram() const { return m_pProgram; }

    protected:
        // How the sound player opens its device; null for OpenAL's own.
        void SetSoundDeviceOpener(Engine::COpenALSoundPlayer::DeviceOpener _pOpener) { m_pOpenSoundDevice = _pOpener; }

    private:
        Engine::COpenALSoundPlayer::DeviceOpener m_pOpenSoundDevice = nullptr;
        // The game's compiled script program, kept by the script init action.
        Engine::CProgram* m_pProgram = nullptr;
    };

    // The global application as the farm application.
    CHaldrun* GetGame();
}
