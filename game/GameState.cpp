/*
 * Maps flow state ids to names and gives the game flow states their common behaviour: logging on
 * enter and exit, pause handling on each update, and fades through the game's GUI manager. Every
 * helper reaches the game through GetGame, which dereferences the game's instance without a check,
 * so the game must exist before any state runs.
 */
#include "game/GameState.h"

#include "base/Color.h"
#include "base/Logger.h"
#include "game/Game.h"
#include "gui/core/GuiManager.h"

namespace Game
{
    namespace
    {
        // Every fade of the flow.
        constexpr float s_fFadeTime = 0.2f;

        // Indexed by state id, so the entries must follow the order of State::Type.
        const char* const s_aszNames[State::Count] = {
            "InitGame",   "FirstLoading",   "MainMenu",      "BeforeLoadingLevel", "LoadingLevel",
            "AfterLoadingLevel", "BeforeGameplay", "Gameplay", "Paused", "BeforeEdition",
            "Edition",    "AfterEdition",   "BeforeWinLevel", "WinLevel",          "AfterWinLevel",
            "BeforeLoseLevel", "LoseLevel",  "AfterLoseLevel", "BeforeGoBackToMainMenu", "GoBackToMainMenu",
            "AfterGoBackToMainMenu"};
    }

    const char* GetStateRegisteredName(std::int32_t _iState)
    {
        if (_iState < 0 || _iState >= State::Count)
            return "";
        return s_aszNames[_iState];
    }

    Base::CString ConvertToString(std::int32_t _iState)
    {
        if (_iState < 0 || _iState >= State::Count)
            return Base::CString();
        // Id 0 is registered as "InitGame" but its text reads otherwise: ConvertToString(0) gives
        // "Game::State::InitApplication", while ConvertToString(7) gives "Game::State::Gameplay".
        const char* szName = _iState == State::InitGame ? "InitApplication" : s_aszNames[_iState];
        return Base::CString("Game::State::") + szName;
    }

    CGame& CGameState::GetGame()
    {
        return *CGame::GetInstance();
    }

    void CGameState::ChangeTo(std::int32_t _iId)
    {
        GetGame().ChangeState(_iId, nullptr);
    }

    bool CGameState::IsFading()
    {
        const GUI::CGuiManager* pGuiManager = GetGame().GetGuiManager();
        return pGuiManager && pGuiManager->IsFading();
    }

    void CGameState::FadeToBlack()
    {
        if (GUI::CGuiManager* pGuiManager = GetGame().GetGuiManager())
            pGuiManager->FadeIn(Base::CColor::Black(), s_fFadeTime, nullptr, nullptr);
    }

    void CGameState::FadeBack()
    {
        if (GUI::CGuiManager* pGuiManager = GetGame().GetGuiManager())
            pGuiManager->FadeOut(s_fFadeTime, nullptr);
    }

    bool CGameState::Update(float _fDt)
    {
        // A false base update ends this update before any pause handling.
        if (!Engine::CApplicationState::Update(_fDt))
            return false;
        CGame& game = GetGame();
        // A pausable state pushes Paused over itself; a state that cannot pause, other than Paused
        // itself, resumes the game, so a pause requested there is dropped.
        if (CanPause() && game.IsPaused())
            game.PushState(State::Paused, nullptr);
        else if (game.IsPaused() && GetId() != State::Paused)
            game.Resume();
        return true;
    }

    void CGameState::Enter(Base::CState* _pPreviousState)
    {
        Engine::CApplicationState::Enter(_pPreviousState);
        CGame& game = GetGame();
        Base::CLogger::GetInstance().Log("Entering " + game.GetStateName(GetId()), 0, 0);
        // Only a request naming this state is consumed; a request for another state stays pending.
        if (game.GetRequestedState() == GetId())
            game.ConsumeRequestedState();
    }

    void CGameState::Exit(Base::CState* _pNextState)
    {
        Engine::CApplicationState::Exit(_pNextState);
        Base::CLogger::GetInstance().Log("Exiting " + ConvertToString(GetId()), 0, 0);
    }
}
