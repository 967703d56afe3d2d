#pragma once

#include "game/GameState.h"

#include <cstdint>

namespace Game
{
    // The 21 flow states. Each passes its own id to the base; the id a
    // state factory hands over is not used. A state returns false from the
    // update in which it changed to another state.

    // Waits for the last start-up action.
    class CInitGame : public CGameState
    {
        BASE_DECLARE_TYPE(CInitGame, CGameState)
    public:
        explicit CInitGame(std::int32_t = State::InitGame) : CGameState(State::InitGame) {}
        bool Update(float _fDt) override;
    };

    // Waits until start-up's loads are done; lifts the fade cover on exit.
    class CFirstLoading : public CGameState
    {
        BASE_DECLARE_TYPE(CFirstLoading, CGameState)
    public:
        explicit CFirstLoading(std::int32_t = State::FirstLoading) : CGameState(State::FirstLoading) {}
        bool Update(float _fDt) override;
        void Exit(Base::CState* _pNextState) override;
    };

    // Waits for a level request.
    class CMainMenu : public CGameState
    {
        BASE_DECLARE_TYPE(CMainMenu, CGameState)
    public:
        explicit CMainMenu(std::int32_t = State::MainMenu) : CGameState(State::MainMenu) {}
        bool Update(float _fDt) override;
    };

    // Fades to black.
    class CBeforeLoadingLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CBeforeLoadingLevel, CGameState)
    public:
        explicit CBeforeLoadingLevel(std::int32_t = State::BeforeLoadingLevel) : CGameState(State::BeforeLoadingLevel)
        {
        }
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
    };

    // Starts the level load and waits for it.
    class CLoadingLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CLoadingLevel, CGameState)
    public:
        explicit CLoadingLevel(std::int32_t = State::LoadingLevel) : CGameState(State::LoadingLevel) {}
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
    };

    // Fades back in.
    class CAfterLoadingLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CAfterLoadingLevel, CGameState)
    public:
        explicit CAfterLoadingLevel(std::int32_t = State::AfterLoadingLevel) : CGameState(State::AfterLoadingLevel) {}
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
    };

    // Goes on to the gameplay once ready.
    class CBeforeGameplay : public CGameState
    {
        BASE_DECLARE_TYPE(CBeforeGameplay, CGameState)
    public:
        explicit CBeforeGameplay(std::int32_t = State::BeforeGameplay) : CGameState(State::BeforeGameplay) {}
        bool Update(float _fDt) override;
        bool CanPause() const override { return true; }
        virtual bool IsReady() { return true; }
    };

    // Waits for the level result.
    class CGameplay : public CGameState
    {
        BASE_DECLARE_TYPE(CGameplay, CGameState)
    public:
        explicit CGameplay(std::int32_t = State::Gameplay) : CGameState(State::Gameplay) {}
        bool Update(float _fDt) override;
        bool CanPause() const override { return true; }
    };

    // Pushed over a state that may pause: stops the animation player and the
    // current world until the game resumes or a request takes the flow on.
    class CPaused : public CGameState
    {
        BASE_DECLARE_TYPE(CPaused, CGameState)
    public:
        explicit CPaused(std::int32_t = State::Paused) : CGameState(State::Paused) {}
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
        void Exit(Base::CState* _pNextState) override;
    };

    // The editing flow has no way in: nothing requests or changes to it.
    class CBeforeEdition : public CGameState
    {
        BASE_DECLARE_TYPE(CBeforeEdition, CGameState)
    public:
        explicit CBeforeEdition(std::int32_t = State::BeforeEdition) : CGameState(State::BeforeEdition) {}
        void Enter(Base::CState* _pPreviousState) override;
        // Ends the program: there are no editors.
        bool Update(float _fDt) override;
        void Exit(Base::CState* _pNextState) override;
    };

    class CEdition : public CGameState
    {
        BASE_DECLARE_TYPE(CEdition, CGameState)
    public:
        explicit CEdition(std::int32_t = State::Edition) : CGameState(State::Edition) {}
        bool Update(float _fDt) override;
    };

    class CAfterEdition : public CGameState
    {
        BASE_DECLARE_TYPE(CAfterEdition, CGameState)
    public:
        explicit CAfterEdition(std::int32_t = State::AfterEdition) : CGameState(State::AfterEdition) {}
        bool Update(float _fDt) override;
    };

    class CBeforeWinLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CBeforeWinLevel, CGameState)
    public:
        explicit CBeforeWinLevel(std::int32_t = State::BeforeWinLevel) : CGameState(State::BeforeWinLevel) {}
        bool Update(float _fDt) override;
        bool CanPause() const override { return true; }
        virtual bool IsReady() { return true; }
    };

    // Waits for a request.
    class CWinLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CWinLevel, CGameState)
    public:
        explicit CWinLevel(std::int32_t = State::WinLevel) : CGameState(State::WinLevel) {}
        bool Update(float _fDt) override;
    };

    // Routes the request: a level, or the main menu.
    class CAfterWinLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CAfterWinLevel, CGameState)
    public:
        explicit CAfterWinLevel(std::int32_t = State::AfterWinLevel) : CGameState(State::AfterWinLevel) {}
        bool Update(float _fDt) override;
    };

    class CBeforeLoseLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CBeforeLoseLevel, CGameState)
    public:
        explicit CBeforeLoseLevel(std::int32_t = State::BeforeLoseLevel) : CGameState(State::BeforeLoseLevel) {}
        bool Update(float _fDt) override;
        bool CanPause() const override { return true; }
        virtual bool IsReady() { return true; }
    };

    // Waits for a request.
    class CLoseLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CLoseLevel, CGameState)
    public:
        explicit CLoseLevel(std::int32_t = State::LoseLevel) : CGameState(State::LoseLevel) {}
        bool Update(float _fDt) override;
    };

    // Routes the request: a level, or the main menu.
    class CAfterLoseLevel : public CGameState
    {
        BASE_DECLARE_TYPE(CAfterLoseLevel, CGameState)
    public:
        explicit CAfterLoseLevel(std::int32_t = State::AfterLoseLevel) : CGameState(State::AfterLoseLevel) {}
        bool Update(float _fDt) override;
    };

    // Fades to black.
    class CBeforeGoBackToMainMenu : public CGameState
    {
        BASE_DECLARE_TYPE(CBeforeGoBackToMainMenu, CGameState)
    public:
        explicit CBeforeGoBackToMainMenu(std::int32_t = State::BeforeGoBackToMainMenu)
            : CGameState(State::BeforeGoBackToMainMenu)
        {
        }
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
    };

    // Waits until nothing loads.
    class CGoBackToMainMenu : public CGameState
    {
        BASE_DECLARE_TYPE(CGoBackToMainMenu, CGameState)
    public:
        explicit CGoBackToMainMenu(std::int32_t = State::GoBackToMainMenu) : CGameState(State::GoBackToMainMenu) {}
        bool Update(float _fDt) override;
    };

    // Fades back in, then the main menu.
    class CAfterGoBackToMainMenu : public CGameState
    {
        BASE_DECLARE_TYPE(CAfterGoBackToMainMenu, CGameState)
    public:
        explicit CAfterGoBackToMainMenu(std::int32_t = State::AfterGoBackToMainMenu)
            : CGameState(State::AfterGoBackToMainMenu)
        {
        }
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
    };
}
