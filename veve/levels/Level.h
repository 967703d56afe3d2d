#pragma once

#include "base/Actor.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Vector2D.h"
#include "veve/actors/ProductData.h"
#include "veve/levels/LevelData.h"

#include <cstdint>
#include <deque>
#include <vector>

namespace GUI
{
    class CGuiModule;
    class CWindow;
}

namespace Game
{
    class CTraveler;
    class CTravelerManager;
    class CTutorial;
    class CWorld;
}

namespace Orx
{
    class CLevelInfo;
    class CMarvin;
    class CUpgradeManager;

    // Deactivates the world and stops the animation of each of its game
    // actors; nothing for null.
    void FreezeWorld(Game::CWorld* _pWorld);

    // The level being played: it owns the level's world, runs the timer, the
    // entropy gauge and the endless rounds, counts the products handed in
    // against the objectives (each flown to the heads-up display first) and
    // decides, once per frame while active, whether the level is won or
    // lost. It lives under the application's main actor; its results go to
    // its level info. Inactive until Start.
    class CLevel : public Base::CActor
    {
        BASE_DECLARE_TYPE(CLevel, Base::CActor)
    public:
        using EntropyChangedEvent = Base::CEvent<void(float, float)>;
        using TimerChangedEvent = Base::CEvent<void()>;
        using ObjectivesUpdatedEvent = Base::CEvent<void(std::uint32_t)>;
        using CycleWonEvent = Base::CEvent<void()>;
        using ProductHandle = Engine::CTypedResourceHandle<CProductData>;
        using MaterialHandle = Engine::CTypedResourceHandle<Engine::CMaterial>;

        // The handle must be valid. The world and the intro are built once
        // the data is ready and the level has a parent, whichever comes
        // last; until then the level decides nothing.
        CLevel(const Engine::CTypedResourceHandle<CLevelData>& _hData, CLevelInfo* _pLevelInfo);
        // The world and the held tutorial are Unload's to delete; child
        // actors still attached (the traveler manager) go with the level.
        ~CLevel() override;

        // Builds the world, the gauge, the objectives and the intro. Without
        // a parent yet, waits for one. A level without a loaded world is
        // reported with its file and gets an empty world.
        void OnLevelDataLoaded();
        // Prepares the held tutorial, if any.
        void StartTutorial();
        // Starts or restarts play: timer, rounds, lives and score reset, play
        // count + 1, intro gone, in-game tutorial launched.
        void Start();
        // Destroys the held tutorial, leaves the game without current world
        // and deletes the world.
        void Unload();
        // The level's rules for one frame. False, doing nothing, while
        // inactive.
        bool Update(float _fDt) override;
        void OnParentChanged(Base::CActor* _pPreviousParent) override;

        // Adds to the gauge, clamped to 0..1, without event. A non-zero
        // amount on a level without gauge is reported and gives it one; 0
        // changes nothing there.
        void AddEntropy(float _fValue);
        // Whether the first objective of that product still misses one;
        // false for a product no objective names.
        bool IsProductNeeded(const ProductHandle& _hProduct) const;
        // Notes where the product was dropped; a needed product is queued to
        // fly to the display and counts when it arrives. Returns whether it
        // was needed.
        bool DeliverProduct(const ProductHandle& _hProduct, float _fX, float _fY);

        std::uint32_t GetScore() const { return m_uScore; }
        std::uint32_t GetScoreGoal() const { return m_uScoreGoal; }
        std::uint32_t GetCurrentCycle() const { return m_uCurrentCycle; }
        std::int32_t GetLives() const { return m_iLives; }
        float GetTimer() const { return m_fTimer; }
        // The time limit shown: the first round's in an endless level's
        // first round, else the level's.
        float GetTotalTime() const;
        float GetMaxGoldTime() const { return m_hData->m_fMaxGoldTime; }
        bool IsEndless() const { return m_hData->m_bEndless; }
        // A time limit that applies: one is set and the player is not in
        // casual mode.
        bool HasTimerGauge() const;
        bool HasEntropyGauge() const { return m_fEntropyValue != -1.0f; }
        float GetEntropyValue() const { return m_fEntropyValue; }
        float GetEntropyRate() const { return m_hData->m_fEntropyRate; }
        MaterialHandle GetEntropyMaterial() const { return m_hData->m_hEntropyMaterial; }
        const Base::CFileName& GetMusicFileName() const { return m_hData->m_Music; }
        std::uint32_t GetGoalProductCount() const { return static_cast<std::uint32_t>(m_MissingQuantities.size()); }
        // Each ends the program for an index past the list it reads.
        std::uint32_t GetGoalMissingQuantity(std::uint32_t _uIndex) const;
        // The material of the objective's product patch; empty without one.
        MaterialHandle GetGoalProductMaterial(std::uint32_t _uIndex) const;
        std::uint32_t GetScoreForProduct(std::uint32_t _uIndex) const;

        CLevelInfo* GetLevelInfo() const { return m_pLevelInfo; }
        Game::CTutorial* GetTutorial() const { return m_pTutorial; }
        CUpgradeManager* GetUpgradeManager() const { return m_pUpgradeManager; }
        Game::CWorld* GetWorld() const { return m_pWorld; }
        Game::CTravelerManager* GetTravelerManager() const { return m_pTravelerManager; }
        // A flight of the product's picture (its patch's material, at its
        // size) from the point it is centred on to the window of the
        // heads-up display's form: in the module "EndlessInGame" in an
        // endless level, else "InGame". Drawn above the GUI; the caller sets
        // its value and listens to its arrival. Null when the module, the
        // form or the window is missing, reported with what the caller then
        // does (_strInstead).
        Game::CTraveler* LaunchProductFlight(const ProductHandle& _hProduct, const Maths::C2DVector<float>& _vCentre,
                                             const Base::CString& _strForm, const Base::CString& _strWindow,
                                             float _fDuration, const Base::CString& _strInstead);
        // The world's object named "Marvin"; null without one or without a
        // world. An object of another class under that name ends the
        // program.
        CMarvin* GetMarvin() const;
        const Engine::CTypedResourceHandle<CLevelData>& GetLevelData() const { return m_hData; }
        // Products accepted and not yet flown, the one in flight excluded.
        std::uint32_t GetQueuedProductCount() const { return static_cast<std::uint32_t>(m_DeliveryQueue.size()); }
        bool IsFlyInBusy() const { return m_bFlyInBusy; }

        void RegisterToEventEntropyChanged(EntropyChangedEvent::Subscriber* _pSubscriber)
        {
            m_EventEntropyChanged.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventEntropyChanged(EntropyChangedEvent::Subscriber* _pSubscriber)
        {
            m_EventEntropyChanged.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventTimerChanged(TimerChangedEvent::Subscriber* _pSubscriber)
        {
            m_EventTimerChanged.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventTimerChanged(TimerChangedEvent::Subscriber* _pSubscriber)
        {
            m_EventTimerChanged.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventObjectivesUpdated(ObjectivesUpdatedEvent::Subscriber* _pSubscriber)
        {
            m_EventObjectivesUpdated.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventObjectivesUpdated(ObjectivesUpdatedEvent::Subscriber* _pSubscriber)
        {
            m_EventObjectivesUpdated.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventCycleWon(CycleWonEvent::Subscriber* _pSubscriber) { m_EventCycleWon.Subscribe(_pSubscriber); }
        void UnregisterFromEventCycleWon(CycleWonEvent::Subscriber* _pSubscriber)
        {
            m_EventCycleWon.Unsubscribe(_pSubscriber);
        }

    private:
        void OnTutorialEnded(Game::CTutorial* _pTutorial);
        void OnProductDelivered(std::uint32_t _uObjective);
        // The index of the first objective of that product; -1 when none.
        std::int32_t FindObjective(const ProductHandle& _hProduct) const;
        bool IsObjectiveOpen(std::int32_t _iObjective) const;
        bool AreObjectivesComplete() const;
        bool IsRewardPending() const;
        void Win();
        void Lose();
        // The entropy rules of the frame; true when the frame ends there.
        bool UpdateEntropy(float _fDt, bool _bObjectivesComplete, bool _bRewardPending);
        // Counts the endless round that reached its limit; true when that
        // lost the level.
        bool EndRound();
        // Flies the queue's products, dropping those no longer needed, until
        // one is in flight or the queue is empty.
        void StartFlyIn();
        // Counts a product of the objective: missing quantity - 1 (not in an
        // endless level), its score, the objectives-updated event.
        void CountProduct(std::uint32_t _uObjective);
        // The held tutorial leaves its event and its parent and is deleted.
        void DestroyTutorial();
        // The held tutorial becomes a child of the level's parent.
        void HoldTutorial(const Engine::CTypedResourceHandle<Game::CTutorialData>& _hData);
        Base::CString GetLevelFileName() const;

        Base::CEventMemberSubscriber<CLevel, void()> m_DataReadySubscriber;
        Base::CEventMemberSubscriber<CLevel, void(Game::CTutorial*)> m_TutorialEndedSubscriber;
        Base::CEventMemberSubscriber<CLevel, void(std::uint32_t)> m_TravelerArrivedSubscriber;
        EntropyChangedEvent m_EventEntropyChanged;
        TimerChangedEvent m_EventTimerChanged;
        ObjectivesUpdatedEvent m_EventObjectivesUpdated;
        CycleWonEvent m_EventCycleWon;
        std::vector<std::int32_t> m_MissingQuantities;
        std::deque<ProductHandle> m_DeliveryQueue;
        Engine::CTypedResourceHandle<CLevelData> m_hData;
        Game::CWorld* m_pWorld = nullptr;
        CLevelInfo* m_pLevelInfo;
        Game::CTutorial* m_pTutorial = nullptr;
        CUpgradeManager* m_pUpgradeManager = nullptr;
        Game::CTravelerManager* m_pTravelerManager = nullptr;
        float m_fEntropyValue = -1.0f;
        float m_fTimer = -1.0f;
        std::uint32_t m_uCurrentCycle = 0;
        std::int32_t m_iLives = -1;
        std::uint32_t m_uScoreGoal = 0;
        std::uint32_t m_uScore = 0;
        Maths::C2DVector<float> m_vDropPosition;
        bool m_bFlyInBusy = false;
        // The data is ready but the level had no parent to hang its intro on.
        bool m_bBuildPending = false;
        bool m_bBuilt = false;
    };
}
