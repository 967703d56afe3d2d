/*
 * Per-frame updates of the game's flow states, all driven through the CGame singleton. Each Update
 * first runs the base update and stops if it returns false. It then waits on one condition
 * (start-up done, loads finished, a fade ended, readiness, a level result or a request) and
 * changes to the next state once that holds. The usual path runs main menu, fade to black, level
 * load, fade back and gameplay, then a win or lose pair that routes a level or main-menu request
 * onward. CPaused is pushed above another state and pops itself.
 */
#include "game/GameFlowStates.h"

#include "base/Assert.h"
#include "engine/animation/AnimationPlayer.h"
#include "game/Game.h"
#include "game/World.h"

namespace Game
{
    namespace
    {
        bool IsRequested(std::int32_t _iRequest)
        {
            // Compares the game's pending request with one of CGame's request constants.
            return CGame::GetInstance()->GetRequestedState() == _iRequest;
        }

        bool IsLevelOrMenuRequested()
        {
            // Either request lets the win, lose and edition states move on.
            return IsRequested(CGame::s_iRequestLevel) || IsRequested(CGame::s_iRequestMainMenu);
        }

        // A level request loads a level, a main-menu request leaves for the
        // menu. True when the state changed.
        bool RouteRequest()
        {
            CGame& game = *CGame::GetInstance();
            // The request is one value, so at most one branch matches; with no request nothing
            // changes and false tells the caller to keep waiting.
            if (IsRequested(CGame::s_iRequestLevel))
                game.ChangeState(State::BeforeLoadingLevel, nullptr);
            else if (IsRequested(CGame::s_iRequestMainMenu))
                game.ChangeState(State::BeforeGoBackToMainMenu, nullptr);
            else
                return false;
            return true;
        }
    }

    bool CInitGame::Update(float _fDt)
    {
        // A false base update ends this state's work for the frame; every Update below opens with
        // the same guard.
        if (!CGameState::Update(_fDt))
            return false;
        if (!GetGame().IsStarted())
            return true;
        ChangeTo(State::FirstLoading);
        // False signals that this update changed the state.
        return false;
    }

    bool CFirstLoading::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (GetGame().IsLoading())
            return true;
        ChangeTo(State::MainMenu);
        return false;
    }

    void CFirstLoading::Exit(Base::CState* _pNextState)
    {
        // The fade cover left from start-up is lifted as the flow leaves, before the base Exit
        // runs.
        FadeBack();
        CGameState::Exit(_pNextState);
    }

    bool CMainMenu::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        // Only a level request leaves the menu; a main-menu request is ignored here.
        if (!IsRequested(CGame::s_iRequestLevel))
            return true;
        ChangeTo(State::BeforeLoadingLevel);
        return false;
    }

    void CBeforeLoadingLevel::Enter(Base::CState* _pPreviousState)
    {
        CGameState::Enter(_pPreviousState);
        // The fade starts on entry and Update waits on IsFading, so the level load begins only
        // after the fade ends.
        FadeToBlack();
    }

    bool CBeforeLoadingLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (IsFading())
            return true;
        ChangeTo(State::LoadingLevel);
        return false;
    }

    void CLoadingLevel::Enter(Base::CState* _pPreviousState)
    {
        CGameState::Enter(_pPreviousState);
        // The load is started once, on entry; Update only polls IsLoading.
        GetGame().StartLevelLoad();
    }

    bool CLoadingLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (GetGame().IsLoading())
            return true;
        ChangeTo(State::AfterLoadingLevel);
        return false;
    }

    void CAfterLoadingLevel::Enter(Base::CState* _pPreviousState)
    {
        CGameState::Enter(_pPreviousState);
        FadeBack();
    }

    bool CAfterLoadingLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (IsFading())
            return true;
        ChangeTo(State::BeforeGameplay);
        return false;
    }

    bool CBeforeGameplay::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (!IsReady())
            return true;
        ChangeTo(State::Gameplay);
        return false;
    }

    bool CGameplay::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        // Won is tested first, so a frame where both won and lost hold takes the win path.
        if (GetGame().IsLevelWon())
            ChangeTo(State::BeforeWinLevel);
        else if (GetGame().IsLevelLost())
            ChangeTo(State::BeforeLoseLevel);
        else
            return true;
        return false;
    }

    // Either may be missing (no level loaded yet, a layer without an
    // animation player): what exists stops.
    void CPaused::Enter(Base::CState* _pPreviousState)
    {
        CGameState::Enter(_pPreviousState);
        // Stopped here and restarted in Exit, in the same order.
        if (Engine::CAnimationPlayer* pPlayer = GetGame().GetAnimationPlayer())
            pPlayer->Deactivate();
        if (CWorld* pWorld = GetGame().GetGameWorld())
            pWorld->Deactivate();
    }

    bool CPaused::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        CGame& game = GetGame();
        // The main menu is tested before a level request; in both cases the pause pops itself
        // before the change is made, so the change is not made with the pause still on top.
        if (IsRequested(CGame::s_iRequestMainMenu))
        {
            game.PopState();
            game.ChangeState(State::BeforeGoBackToMainMenu, nullptr);
            return false;
        }
        if (IsRequested(CGame::s_iRequestLevel))
        {
            game.PopState();
            game.ChangeState(State::BeforeLoadingLevel, nullptr);
            return false;
        }
        // With no request the pause lasts as long as the game reports paused; after that it pops
        // and returns true.
        if (!game.IsPaused())
            game.PopState();
        return true;
    }

    void CPaused::Exit(Base::CState* _pNextState)
    {
        CGame& game = GetGame();
        if (Engine::CAnimationPlayer* pPlayer = game.GetAnimationPlayer())
            pPlayer->Activate();
        if (CWorld* pWorld = game.GetGameWorld())
            pWorld->Activate();
        // Resume is called on every exit, whether the pause ended by itself or through a request.
        game.Resume();
        CGameState::Exit(_pNextState);
    }

    void CBeforeEdition::Enter(Base::CState* _pPreviousState)
    {
        CGameState::Enter(_pPreviousState);
        FadeToBlack();
    }

    bool CBeforeEdition::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        // Any update that reaches this point is treated as fatal.
        Base::VerifyFatal(false, "0", "Should not be in beforeEditon as editors are not availaible");
        return false;
    }

    void CBeforeEdition::Exit(Base::CState* _pNextState)
    {
        // The level is unloaded when the state is left, even though its Update never changes state
        // itself.
        GetGame().UnloadLevel();
        CGameState::Exit(_pNextState);
    }

    bool CEdition::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (IsLevelOrMenuRequested())
            ChangeTo(State::AfterEdition);
        // Returns true even in the update that changed to AfterEdition, whereas most other states
        // return false after changing.
        return true;
    }

    bool CAfterEdition::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        // RouteRequest returns true when it changed the state, so this returns false then; without
        // a request the state stays.
        return !RouteRequest();
    }

    bool CBeforeWinLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        // IsReady is true in this class, so the change happens on the first update unless a
        // derived class overrides it.
        if (!IsReady())
            return true;
        ChangeTo(State::WinLevel);
        return false;
    }

    bool CWinLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        // Only a level or main-menu request moves on; the routing itself happens in AfterWinLevel.
        if (!IsLevelOrMenuRequested())
            return true;
        ChangeTo(State::AfterWinLevel);
        return false;
    }

    bool CAfterWinLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        return !RouteRequest();
    }

    bool CBeforeLoseLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (!IsReady())
            return true;
        ChangeTo(State::LoseLevel);
        return false;
    }

    bool CLoseLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (!IsLevelOrMenuRequested())
            return true;
        ChangeTo(State::AfterLoseLevel);
        return false;
    }

    bool CAfterLoseLevel::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        return !RouteRequest();
    }

    void CBeforeGoBackToMainMenu::Enter(Base::CState* _pPreviousState)
    {
        CGameState::Enter(_pPreviousState);
        FadeToBlack();
    }

    bool CBeforeGoBackToMainMenu::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (IsFading())
            return true;
        ChangeTo(State::GoBackToMainMenu);
        return false;
    }

    bool CGoBackToMainMenu::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        // Nothing in this state starts a load; it only waits until none is running.
        if (GetGame().IsLoading())
            return true;
        ChangeTo(State::AfterGoBackToMainMenu);
        return false;
    }

    void CAfterGoBackToMainMenu::Enter(Base::CState* _pPreviousState)
    {
        CGameState::Enter(_pPreviousState);
        // Fades back in over the menu that GoBackToMainMenu waited for; Update waits on IsFading
        // before changing to MainMenu.
        FadeBack();
    }

    bool CAfterGoBackToMainMenu::Update(float _fDt)
    {
        if (!CGameState::Update(_fDt))
            return false;
        if (IsFading())
            return true;
        ChangeTo(State::MainMenu);
        return false;
    }
}
