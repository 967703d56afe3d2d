#pragma once

#include "engine/application/Application.h"

namespace Game
{
    // The game application: the engine's application with the game
    // framework's managers and init actions. The flow states, the GUI, the
    // scripts and the worlds come with the game framework.
    class CGame : public Engine::CApplication
    {
    public:
        CGame() = default;
        ~CGame() override = default;

        // The global application as the game application.
        static CGame* GetInstance() { return static_cast<CGame*>(Engine::CApplication::GetInstance()); }
        static void DestroyInstance() { Engine::CApplication::DestroyInstance(); }

        // The engine's Init, then the game layer's init actions. Returns true.
        bool Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX, std::int32_t _iY,
                  std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine) override;
        // Moves the GUI manager from the start-up runner to the main actor.
        void OnStarted() override;
        // The game layer's part of the shut-down (the GUI manager goes),
        // then the engine's.
        void Stop() override;
    };
}
