#pragma once

#include "base/String.h"
#include "engine/application/ApplicationState.h"

#include <cstdint>

namespace Game
{
    class CGame;

    // The ids of the game flow states, which are also their registration
    // order.
    namespace State
    {
        enum Type : std::int32_t
        {
            InitGame = 0,
            FirstLoading = 1,
            MainMenu = 2,
            BeforeLoadingLevel = 3,
            LoadingLevel = 4,
            AfterLoadingLevel = 5,
            BeforeGameplay = 6,
            Gameplay = 7,
            Paused = 8,
            BeforeEdition = 9,
            Edition = 10,
            AfterEdition = 11,
            BeforeWinLevel = 12,
            WinLevel = 13,
            AfterWinLevel = 14,
            BeforeLoseLevel = 15,
            LoseLevel = 16,
            AfterLoseLevel = 17,
            BeforeGoBackToMainMenu = 18,
            GoBackToMainMenu = 19,
            AfterGoBackToMainMenu = 20,
            Count = 21
        };
    }

    // The registered name of a flow state id ("InitGame" for 0); empty
    // outside 0 to 20.
    const char* GetStateRegisteredName(std::int32_t _iState);
    // "Game::State::" and the state's name, "InitApplication" for id 0; the
    // empty text outside 0 to 20.
    Base::CString ConvertToString(std::int32_t _iState);

    // The base of the game flow states, states of the game application's
    // own state machine. Entering logs the registered name and consumes a
    // request for this state; exiting logs the id's text. Every update first
    // pushes "Paused" over a state that may pause while the game is paused,
    // or drops a pause that a state which cannot pause finds.
    class CGameState : public Engine::CApplicationState
    {
        BASE_DECLARE_TYPE(CGameState, Engine::CApplicationState)
    public:
        explicit CGameState(std::int32_t _iId) : Engine::CApplicationState(_iId) {}
        ~CGameState() override = default;

        bool Update(float _fDt) override;
        void Enter(Base::CState* _pPreviousState) override;
        void Exit(Base::CState* _pNextState) override;

        virtual bool CanPause() const { return false; }

    protected:
        static CGame& GetGame();
        // Change the game's top state to the id (the flow's transitions).
        static void ChangeTo(std::int32_t _iId);
        // Whether the GUI manager runs a fade; false without a GUI manager.
        static bool IsFading();
        // The GUI manager's fade to black and back, each over 0.2 s;
        // nothing without a GUI manager.
        static void FadeToBlack();
        static void FadeBack();
    };
}
