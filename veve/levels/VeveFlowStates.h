#pragma once

#include "base/EventSubscriber.h"
#include "base/String.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameFlowStates.h"
#include "game/GameResource.h"

#include <cstdint>

namespace Engine
{
    class CRtc;
    class CRtcData;
}

namespace Game
{
    class CTutorial;
}

namespace Orx
{
    // The ids of the farm's own flow states, after the game's.
    namespace State
    {
        enum Type : std::int32_t
        {
            Tutorial = 22,
            AfterTutorial = 23,
            BeforeFieldPreview = 24,
            FieldPreview = 25,
            FieldPreviewToUpgrades = 26,
            UpgradesToFieldPreview = 27,
            Upgrades = 28,
            BeforeStartGameplay = 29
        };
    }

    // A subscriber of one event of a single pointer argument that leaves the
    // event when it goes first, and forgets an event that goes first: a
    // state may be left before the tutorial or cut-scene it waits for ends,
    // and the level may take them away before the state is left.
    template <class TOwner, class TArgument>
    class CTrackingSubscriber : public Base::CEventSubscriber<void(TArgument*)>
    {
    public:
        using Event = typename Base::CEventSubscriber<void(TArgument*)>::Event;
        using MemberFunction = void (TOwner::*)(TArgument*);

        CTrackingSubscriber(TOwner* _pOwner, MemberFunction _pMember) : m_pOwner(_pOwner), m_pMember(_pMember) {}
        ~CTrackingSubscriber() override
        {
            if (m_pEvent)
                m_pEvent->Unsubscribe(this);
        }
        CTrackingSubscriber(const CTrackingSubscriber&) = delete;
        CTrackingSubscriber& operator=(const CTrackingSubscriber&) = delete;

        void Invoke(TArgument* _pArgument) override { (m_pOwner->*m_pMember)(_pArgument); }
        bool TracksEvents() const override { return true; }
        void OnSubscribed(Event* _pEvent) override { m_pEvent = _pEvent; }
        void OnUnsubscribed(Event* _pEvent) override
        {
            if (m_pEvent == _pEvent)
                m_pEvent = nullptr;
        }
        void OnEventDestroyed(Event* _pEvent) override { OnUnsubscribed(_pEvent); }

    private:
        TOwner* m_pOwner;
        MemberFunction m_pMember;
        Event* m_pEvent = nullptr;
    };

    // The running level's tutorial, launched, and whether it has ended.
    class CLevelTutorialRun
    {
    public:
        CLevelTutorialRun() : m_EndedSubscriber(this, &CLevelTutorialRun::OnTutorialEnded) {}

        // Launches the current level's tutorial; done at once when there is
        // no level or the level has none.
        void Launch();
        bool IsDone() const { return m_bDone; }

    private:
        void OnTutorialEnded(Game::CTutorial* _pTutorial);

        CTrackingSubscriber<CLevelTutorialRun, Game::CTutorial> m_EndedSubscriber;
        bool m_bDone = true;
    };

    // A cut-scene of the running level's info, shown in the level's world,
    // and whether it has ended.
    class CLevelCutScene
    {
    public:
        CLevelCutScene() : m_EndedSubscriber(this, &CLevelCutScene::OnCutSceneEnded) {}

        // Plays the cut-scene the localizer names for the identifier, as the
        // "Rtc" object of that name in the level's world. Done at once for an
        // empty identifier; also, after a report, when there is no level with
        // a world, no localized texts, no file name for the identifier or no
        // such file. A file that holds no cut-scene ends the program
        // ("Invalid handle implicit cast").
        void Play(const Base::CString& _strIdentifier, const char* _szObjectName);
        bool IsDone() const { return m_bDone; }
        // Lets go of the cut-scene's data; the object in the world keeps its
        // own.
        void Release();

    private:
        void OnCutSceneEnded(Engine::CRtc* _pRtc);

        CTrackingSubscriber<CLevelCutScene, Engine::CRtc> m_EndedSubscriber;
        Engine::CTypedResourceHandle<Engine::CRtcData> m_hData;
        // Owned by the level's world, where it stays until the level goes.
        Game::CGameResource<Engine::CRtc>* m_pObject = nullptr;
        bool m_bDone = true;
    };

    // State 6: the level's opening tutorial before play. No pause while it
    // runs: a pause asked for is dropped at once.
    class CBeforeGameplay : public Game::CBeforeGameplay
    {
        BASE_DECLARE_TYPE(CBeforeGameplay, Game::CBeforeGameplay)
    public:
        explicit CBeforeGameplay(std::int32_t _iId = Game::State::BeforeGameplay) : Game::CBeforeGameplay(_iId) {}

        void Enter(Base::CState* _pPreviousState) override;
        bool CanPause() const override { return false; }
        bool IsReady() override { return m_Tutorial.IsDone(); }

    private:
        CLevelTutorialRun m_Tutorial;
    };

    // States 13 and 16: the level info's win or lose cut-scene, then, on a
    // request to play or for the main menu, the game's after-win or
    // after-lose state. A request made during the cut-scene waits for its end.
    class CLevelEndState : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CLevelEndState, Game::CGameState)
    public:
        // The win's states with _bWin, else the loss's.
        CLevelEndState(std::int32_t _iId, bool _bWin) : Game::CGameState(_iId), m_bWin(_bWin) {}

        void Enter(Base::CState* _pPreviousState) override;
        void Exit(Base::CState* _pNextState) override;
        bool Update(float _fDt) override;
        // Lets go of the cut-scene's data without leaving the state: the
        // application's stop, which releases every resource while the state
        // is still current.
        void ReleaseCutScene() { m_CutScene.Release(); }

    private:
        CLevelCutScene m_CutScene;
        bool m_bWin;
    };

    class CWinLevel : public CLevelEndState
    {
        BASE_DECLARE_TYPE(CWinLevel, CLevelEndState)
    public:
        explicit CWinLevel(std::int32_t = Game::State::WinLevel) : CLevelEndState(Game::State::WinLevel, true) {}
    };

    class CLoseLevel : public CLevelEndState
    {
        BASE_DECLARE_TYPE(CLoseLevel, CLevelEndState)
    public:
        explicit CLoseLevel(std::int32_t = Game::State::LoseLevel) : CLevelEndState(Game::State::LoseLevel, false) {}
    };

    // The farm's states 22 to 29: one chain from the tutorial through the
    // field preview and the upgrades to gameplay. They are registered, but
    // nothing in the game flow leads to them. Each carries its own id,
    // whatever its factory hands over.

    // Runs the level's tutorial, then 23.
    class CTutorial : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CTutorial, Game::CGameState)
    public:
        explicit CTutorial(std::int32_t = State::Tutorial) : Game::CGameState(State::Tutorial) {}

        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;

    private:
        CLevelTutorialRun m_Tutorial;
    };

    // A state that passes on to the next at its first update.
    class CPassingState : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CPassingState, Game::CGameState)
    public:
        CPassingState(std::int32_t _iId, std::int32_t _iNextId) : Game::CGameState(_iId), m_iNextId(_iNextId) {}

        bool Update(float _fDt) override;

    private:
        std::int32_t m_iNextId;
    };

    class CAfterTutorial : public CPassingState
    {
        BASE_DECLARE_TYPE(CAfterTutorial, CPassingState)
    public:
        explicit CAfterTutorial(std::int32_t = State::AfterTutorial)
            : CPassingState(State::AfterTutorial, State::BeforeFieldPreview)
        {
        }
    };

    class CBeforeFieldPreview : public CPassingState
    {
        BASE_DECLARE_TYPE(CBeforeFieldPreview, CPassingState)
    public:
        explicit CBeforeFieldPreview(std::int32_t = State::BeforeFieldPreview)
            : CPassingState(State::BeforeFieldPreview, State::FieldPreview)
        {
        }
    };

    // Waits for a request: the upgrades (26 on to 28) or play (29).
    class CFieldPreview : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CFieldPreview, Game::CGameState)
    public:
        explicit CFieldPreview(std::int32_t = State::FieldPreview) : Game::CGameState(State::FieldPreview) {}

        bool Update(float _fDt) override;
    };

    class CFieldPreviewToUpgrades : public CPassingState
    {
        BASE_DECLARE_TYPE(CFieldPreviewToUpgrades, CPassingState)
    public:
        explicit CFieldPreviewToUpgrades(std::int32_t = State::FieldPreviewToUpgrades)
            : CPassingState(State::FieldPreviewToUpgrades, State::Upgrades)
        {
        }
    };

    class CUpgradesToFieldPreview : public CPassingState
    {
        BASE_DECLARE_TYPE(CUpgradesToFieldPreview, CPassingState)
    public:
        explicit CUpgradesToFieldPreview(std::int32_t = State::UpgradesToFieldPreview)
            : CPassingState(State::UpgradesToFieldPreview, State::FieldPreview)
        {
        }
    };

    // Waits for a request for the field preview (27 on to 25).
    class CUpgrades : public Game::CGameState
    {
        BASE_DECLARE_TYPE(CUpgrades, Game::CGameState)
    public:
        explicit CUpgrades(std::int32_t = State::Upgrades) : Game::CGameState(State::Upgrades) {}

        bool Update(float _fDt) override;
    };

    class CBeforeStartGameplay : public CPassingState
    {
        BASE_DECLARE_TYPE(CBeforeStartGameplay, CPassingState)
    public:
        explicit CBeforeStartGameplay(std::int32_t = State::BeforeStartGameplay)
            : CPassingState(State::BeforeStartGameplay, Game::State::Gameplay)
        {
        }
    };
}
