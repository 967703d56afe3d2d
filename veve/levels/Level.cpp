/*
 * Runs one level from its level data: the world, the counts of products still missing, score and
 * score goal, lives, timer, an optional entropy gauge and tutorials. The constructor subscribes to
 * the data, but the build waits until the level has a parent, because the intro tutorial is added
 * beside the level; OnParentChanged resumes a deferred build. Each Update decides the win or the
 * loss from the objectives, the entropy gauge, the time limit, or, for endless levels, rounds that
 * end at the total time. Delivered products are queued and fly one at a time as travelers to their
 * display window; each arrival counts the product and starts the next flight.
 */
#include "veve/levels/Level.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "game/GameActor.h"
#include "game/GameObject.h"
#include "game/Traveler.h"
#include "game/Tutorial.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/Form.h"
#include "gui/widgets/PopupForm.h"
#include "maths/MathUtils.h"
#include "veve/actors/Marvin.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/levels/Upgrade.h"

namespace Orx
{
    namespace
    {
        // How long a delivered product's picture takes to reach the display.
        constexpr float s_fFlyInDuration = 0.2f;
    }

    // The subscribers are bound in the initialiser list because OnLevelDataLoaded may run inside
    // this constructor. Having no parent yet, it then only marks the build as pending.
    CLevel::CLevel(const Engine::CTypedResourceHandle<CLevelData>& _hData, CLevelInfo* _pLevelInfo)
        : m_DataReadySubscriber(this, &CLevel::OnLevelDataLoaded),
          m_TutorialEndedSubscriber(this, &CLevel::OnTutorialEnded),
          m_TravelerArrivedSubscriber(this, &CLevel::OnProductDelivered), m_hData(_hData), m_pLevelInfo(_pLevelInfo)
    {
        if (m_hData.IsValidHandle())
        {
            if (m_hData->IsReady())
                OnLevelDataLoaded();
            else
                m_hData->SubscribeReady(&m_DataReadySubscriber);
        }
        // The upgrade manager is owned directly and deleted in the destructor. The traveler
        // manager is a child and goes with the other children.
        m_pUpgradeManager = new CUpgradeManager();
        m_pTravelerManager = new Game::CTravelerManager();
        AddChild(m_pTravelerManager);
    }

    CLevel::~CLevel()
    {
        delete m_pUpgradeManager;
        // Leaves the data's ready event, so a data load finishing later cannot call into the
        // deleted level.
        if (m_hData.IsValidHandle())
            m_hData->UnsubscribeReady(&m_DataReadySubscriber);
        m_hData.Release();
        // A level deleted on its own, not through its parent, still holds
        // them.
        DestroyAllChildren();
    }

    Base::CString CLevel::GetLevelFileName() const
    {
        // With no data the result is an empty string.
        return m_hData.IsValidHandle() ? Base::CString(m_hData->GetFileName().GetFullFileName()) : Base::CString();
    }

    void CLevel::OnLevelDataLoaded()
    {
        // The level unsubscribes on every call, including a deferred first one. A later build
        // comes from OnParentChanged, not from the event.
        m_hData->UnsubscribeReady(&m_DataReadySubscriber);
        // m_bBuilt makes the build run at most once.
        if (m_bBuilt)
            return;
        // The intro lives beside the level: without a parent there is no
        // place for it yet.
        if (!GetParent())
        {
            m_bBuildPending = true;
            return;
        }
        m_bBuildPending = false;
        m_bBuilt = true;

        const CLevelData& data = *m_hData;
        // The world needs a valid and ready handle. Otherwise it is made without a name and is not
        // loaded, but it still becomes the current world.
        const bool bWorldReady = data.m_hWorld.IsValidHandle() && data.m_hWorld->IsReady();
        m_pWorld = new Game::CWorld(bWorldReady ? Base::CString(data.m_hWorld->GetFileName().GetFullFileName())
                                                : Base::CString());
        if (Base::Verify(bWorldReady, "m_hWorld.IsValidHandle()",
                         GetLevelFileName() + ": the level has no loaded world; it is played empty"))
            m_pWorld->Load(data.m_hWorld);
        if (CHaldrun* pGame = GetGame())
            pGame->SetCurrentWorld(m_pWorld);

        // The sign of the rate picks the start: a positive rate starts empty at 0, a negative one
        // full at 1. A zero rate keeps the member's initial value.
        if (data.m_fEntropyRate != 0.0f)
            m_fEntropyValue = data.m_fEntropyRate > 0.0f ? 0.0f : 1.0f;
        // This copy belongs to the level; CountProduct counts it down, and AreObjectivesComplete
        // reads it.
        m_MissingQuantities = data.m_Quantities;
        if (data.m_hIntro.IsValidHandle())
            HoldTutorial(data.m_hIntro);
        m_uScoreGoal = data.m_uFirstScoreGoal;
    }

    void CLevel::OnParentChanged(Base::CActor* _pPreviousParent)
    {
        Base::CActor::OnParentChanged(_pPreviousParent);
        // This runs only when a build was deferred for lack of a parent and the level has now been
        // attached.
        if (m_bBuildPending && GetParent())
            OnLevelDataLoaded();
    }

    void CLevel::HoldTutorial(const Engine::CTypedResourceHandle<Game::CTutorialData>& _hData)
    {
        m_pTutorial = new Game::CTutorial(_hData);
        m_pTutorial->RegisterToEventEnded(&m_TutorialEndedSubscriber);
        // The tutorial becomes a sibling of the level. Without a parent it stays detached, and
        // DestroyTutorial deletes it directly.
        if (Base::CActor* pParent = GetParent())
            pParent->AddChild(m_pTutorial);
    }

    void CLevel::DestroyTutorial()
    {
        if (!m_pTutorial)
            return;
        Game::CTutorial* pTutorial = m_pTutorial;
        // The member is cleared before teardown, so a re-entrant DestroyTutorial returns at once.
        m_pTutorial = nullptr;
        pTutorial->UnregisterFromEventEnded(&m_TutorialEndedSubscriber);
        if (Base::CActor* pParent = pTutorial->GetParent())
            pParent->DestroyChild(pTutorial);
        else
            delete pTutorial;
    }

    void CLevel::StartTutorial()
    {
        // The tutorial is only prepared here; Start launches the in-game tutorial itself.
        if (m_pTutorial)
            m_pTutorial->Prepare();
    }

    void CLevel::Start()
    {
        m_fTimer = 0.0f;
        Activate();
        if (m_pWorld)
            m_pWorld->Activate();
        m_uCurrentCycle = 0;
        // Each start resets the timer, cycle, lives, score and score goal from the data. Play
        // count rises once per start, not per load.
        m_iLives = m_hData->m_iLifeCount;
        m_uScore = 0;
        m_uScoreGoal = m_hData->m_uFirstScoreGoal;
        if (m_pLevelInfo)
            m_pLevelInfo->IncrementPlayCount();
        // The intro tutorial is replaced by the in-game one, which is prepared and launched at
        // once.
        DestroyTutorial();
        if (m_hData->m_hInGameTutorial.IsValidHandle())
        {
            HoldTutorial(m_hData->m_hInGameTutorial);
            m_pTutorial->Prepare();
            m_pTutorial->Launch();
        }
    }

    void CLevel::OnTutorialEnded(Game::CTutorial* _pTutorial)
    {
        // When m_pTutorial is null, the tutorial named by the event is used instead. It is
        // deactivated, not destroyed; DestroyTutorial later removes it.
        Game::CTutorial* pTutorial = m_pTutorial ? m_pTutorial : _pTutorial;
        if (!pTutorial)
            return;
        pTutorial->UnregisterFromEventEnded(&m_TutorialEndedSubscriber);
        pTutorial->Deactivate();
    }

    void CLevel::Unload()
    {
        DestroyTutorial();
        if (CHaldrun* pGame = GetGame())
        {
            // The current world is cleared only when it is this level's, so a world set by someone
            // else stays current.
            if (pGame->GetGameWorld() == m_pWorld)
                pGame->SetCurrentWorld(nullptr);
        }
        delete m_pWorld;
        m_pWorld = nullptr;
    }

    float CLevel::GetTotalTime() const
    {
        // Only cycle 0 of an endless level uses the first lose time. Every later cycle, and every
        // other level, uses the normal lose time.
        return IsEndless() && m_uCurrentCycle == 0 ? m_hData->m_fFirstLoseTime : m_hData->m_fLoseTime;
    }

    bool CLevel::HasTimerGauge() const
    {
        const CHaldrun* pGame = GetGame();
        const CPlayer* pPlayer = pGame ? pGame->GetPlayer() : nullptr;
        // A positive lose time, an existing player and a player outside casual mode are all needed
        // for the gauge.
        return m_hData->m_fLoseTime > 0.0f && pPlayer && !pPlayer->IsInCasualMode();
    }

    // Ends the program for an index past the list.
    std::uint32_t CLevel::GetGoalMissingQuantity(std::uint32_t _uIndex) const
    {
        Base::VerifyFatal(_uIndex < m_MissingQuantities.size(), "_index < m_MissingQuantities.GetSize()",
                          "Objective index " + Base::ConvertToString(_uIndex) + " is out of range");
        return static_cast<std::uint32_t>(m_MissingQuantities[_uIndex]);
    }

    // Ends the program for an index past the product list.
    CLevel::MaterialHandle CLevel::GetGoalProductMaterial(std::uint32_t _uIndex) const
    {
        const std::vector<ProductHandle>& products = m_hData->m_Products;
        Base::VerifyFatal(_uIndex < products.size(), "_index < m_Products.GetSize()",
                          "Objective index " + Base::ConvertToString(_uIndex) + " is out of range");
        const ProductHandle& hProduct = products[_uIndex];
        if (!hProduct.IsValidHandle() || !hProduct->m_hPatch.IsValidHandle())
            return MaterialHandle();
        return hProduct->m_hPatch->GetMaterial();
    }

    // Ends the program for an index past the score list.
    std::uint32_t CLevel::GetScoreForProduct(std::uint32_t _uIndex) const
    {
        const std::vector<std::int32_t>& scores = m_hData->m_Scores;
        Base::VerifyFatal(_uIndex < scores.size(), "_index < m_Scores.GetSize()",
                          "Objective index " + Base::ConvertToString(_uIndex) + " is out of range");
        return static_cast<std::uint32_t>(scores[_uIndex]);
    }

    // --- Rules of a frame -----------------------------------------------------

    bool CLevel::AreObjectivesComplete() const
    {
        // An endless level never completes its objectives. Note that an empty list counts as
        // complete, which is why Update requires a built level.
        if (IsEndless())
            return false;
        for (std::int32_t iMissing : m_MissingQuantities)
        {
            if (iMissing != 0)
                return false;
        }
        return true;
    }

    // A "RewardPopup" of another class than a popup form ends the program.
    bool CLevel::IsRewardPending() const
    {
        const CHaldrun* pGame = GetGame();
        const GUI::CGuiManager* pGui = pGame ? pGame->GetGuiManager() : nullptr;
        const GUI::CSystemModule* pSystemModule = pGui ? pGui->GetSystemModule() : nullptr;
        GUI::CForm* pForm = pSystemModule ? pSystemModule->GetForm("RewardPopup") : nullptr;
        if (!pForm)
            return false;
        const GUI::CPopupForm* pPopup = Base::DynamicCast<GUI::CPopupForm>(pForm, true);
        // A reward is pending while the popup shows or has more entries queued.
        return pPopup->IsVisible() || pPopup->GetQueuedCount() > 0;
    }

    // A free function, also called by the application for the win and lose preludes. A null world
    // is ignored.
    void FreezeWorld(Game::CWorld* _pWorld)
    {
        if (!_pWorld)
            return;
        _pWorld->Deactivate();
        for (std::uint32_t i = 0; i < _pWorld->GetObjectCount(); ++i)
        {
            if (Game::CGameActor* pActor = Base::DynamicCast<Game::CGameActor>(_pWorld->GetObjectAt(i)))
                pActor->StopAnimation();
        }
    }

    void CLevel::Win()
    {
        if (m_pLevelInfo)
        {
            m_pLevelInfo->IncrementWonCount();
            // The win counts as gold when the timer is at or under the data's maximum gold time.
            if (m_fTimer <= m_hData->m_fMaxGoldTime)
                m_pLevelInfo->IncrementGoldCount();
        }
        if (CHaldrun* pGame = GetGame())
            pGame->SetLevelWon();
    }

    void CLevel::Lose()
    {
        if (m_pLevelInfo)
            m_pLevelInfo->IncrementLostCount();
        if (CHaldrun* pGame = GetGame())
            pGame->SetLevelLost();
        // A negative timer stops Update from counting time for the rest of the level.
        m_fTimer = -1.0f;
    }

    bool CLevel::UpdateEntropy(float _fDt, bool _bObjectivesComplete, bool _bRewardPending)
    {
        const CLevelData& data = *m_hData;
        const bool bEmpty = m_fEntropyValue <= 0.0f;
        const bool bFull = m_fEntropyValue >= 1.0f;
        // m_bEntropyLoseIfEmpty picks which end loses. With the flag set, a value of 0 is the
        // losing end and 1 the winning end; without it, the reverse.
        const bool bLostEnd = (bEmpty && data.m_bEntropyLoseIfEmpty) || (bFull && !data.m_bEntropyLoseIfEmpty);
        const bool bWonEnd = (bEmpty && !data.m_bEntropyLoseIfEmpty) || (bFull && data.m_bEntropyLoseIfEmpty);
        if (bLostEnd)
        {
            // Only the gauge ends the level here: the level info keeps its
            // counts.
            if (data.m_bEntropyDefeat)
                GetGame()->SetLevelLost();
        }
        else if ((bWonEnd || data.m_bEntropyDefeat) && _bObjectivesComplete)
        {
            if (_bRewardPending)
                FreezeWorld(m_pWorld);
            else
                Win();
            return true;
        }

        // The gauge advances and is clamped to 0..1, raising its event only on change. For
        // example, 0.97 with rate 0.1 and dt 0.5 gives 1.02, which is clamped to 1.0 and raised as
        // (0.97, 1.0).
        const float fOld = m_fEntropyValue;
        m_fEntropyValue += data.m_fEntropyRate * _fDt;
        if (m_fEntropyValue > 1.0f)
            m_fEntropyValue = 1.0f;
        else if (m_fEntropyValue < 0.0f)
            m_fEntropyValue = 0.0f;
        if (m_fEntropyValue != fOld)
            m_EventEntropyChanged.Raise(fOld, m_fEntropyValue);
        return false;
    }

    bool CLevel::EndRound()
    {
        // A life is lost only when the round's score is below its goal. The last life calls Lose
        // and ends the round loop.
        if (m_uScore < m_uScoreGoal)
        {
            --m_iLives;
            if (m_iLives <= 0)
            {
                Lose();
                return true;
            }
        }
        m_fTimer = 0.0f;
        // The goal grows by the data's ratio each round and is floored: 100 at 1.5 gives 150, and
        // 7 at 1.5 gives 10.
        const float fGoal = m_hData->m_fScoreRatio * static_cast<float>(m_uScoreGoal);
        m_uScoreGoal = static_cast<std::uint32_t>(Maths::Floor(fGoal));
        ++m_uCurrentCycle;
        m_EventCycleWon.Raise();
        return false;
    }

    bool CLevel::Update(float _fDt)
    {
        if (!Base::CActor::Update(_fDt))
            return false;
        CHaldrun* pGame = GetGame();
        // A level whose data never came has nothing to decide: without this
        // its empty objective list would win it.
        if (!m_bBuilt || !pGame || pGame->IsLevelWon() || pGame->IsLevelLost())
            return true;

        // Both results are computed once per frame and shared by the gauge and the plain objective
        // test.
        const bool bObjectivesComplete = AreObjectivesComplete();
        const bool bRewardPending = IsRewardPending();
        if (HasEntropyGauge())
        {
            if (UpdateEntropy(_fDt, bObjectivesComplete, bRewardPending))
                return true;
        }
        else if (bObjectivesComplete)
        {
            if (bRewardPending)
                FreezeWorld(m_pWorld);
            else
                Win();
            return true;
        }

        // A negative timer means Lose already ran, so time no longer counts.
        if (m_fTimer < 0.0f)
            return true;
        m_fTimer += _fDt;
        m_EventTimerChanged.Raise();

        // The gauge may have lost the level earlier in this frame: a second
        // result would count a loss the gauge does not count.
        if (pGame->IsLevelLost())
            return true;
        const CLevelData& data = *m_hData;
        const CPlayer* pPlayer = pGame->GetPlayer();
        const bool bCasual = !pPlayer || pPlayer->IsInCasualMode();
        if (!data.m_bEndless)
        {
            // A level that is not endless loses once its timer reaches a positive lose time,
            // unless the player is casual or absent.
            if (m_fTimer >= data.m_fLoseTime && data.m_fLoseTime > 0.0f && !bCasual)
                Lose();
            return true;
        }
        // An endless level ends a round instead, at GetTotalTime; the score check in EndRound
        // decides whether a life goes.
        if (m_fTimer >= GetTotalTime())
            EndRound();
        return true;
    }

    // --- Entropy from producers -----------------------------------------------

    void CLevel::AddEntropy(float _fValue)
    {
        // A level without gauge stays without one for producers that add
        // nothing.
        if (!HasEntropyGauge() && _fValue == 0.0f)
            return;
        // Past the guard, having no gauge means the value is nonzero. Verify then reports, and the
        // value is still added and clamped.
        Base::Verify(HasEntropyGauge() || _fValue == 0.0f, "HasEntropyGauge() || _fValue == 0.0f",
                     "Try to increase entropy in a level without entropy");
        // The sum is clamped to 0..1. Unlike UpdateEntropy, no change event is raised.
        float fValue = m_fEntropyValue + _fValue;
        if (fValue <= 0.0f)
            fValue = 0.0f;
        else if (fValue >= 1.0f)
            fValue = 1.0f;
        m_fEntropyValue = fValue;
    }

    // --- Product delivery -----------------------------------------------------

    std::int32_t CLevel::FindObjective(const ProductHandle& _hProduct) const
    {
        // The result is -1 for an invalid handle or a product the level does not list. Products
        // match by the identity of the object they point to.
        if (!_hProduct.IsValidHandle())
            return -1;
        const std::vector<ProductHandle>& products = m_hData->m_Products;
        for (std::size_t i = 0; i < products.size(); ++i)
        {
            if (products[i].IsValidHandle() && products[i].Get() == _hProduct.Get())
                return static_cast<std::int32_t>(i);
        }
        return -1;
    }

    bool CLevel::IsObjectiveOpen(std::int32_t _iObjective) const
    {
        // An objective is open only when its index is in range and its missing count is above
        // zero, so -1 from FindObjective is never open.
        return _iObjective >= 0 && static_cast<std::size_t>(_iObjective) < m_MissingQuantities.size() &&
               m_MissingQuantities[static_cast<std::size_t>(_iObjective)] > 0;
    }

    bool CLevel::IsProductNeeded(const ProductHandle& _hProduct) const
    {
        return IsObjectiveOpen(FindObjective(_hProduct));
    }

    bool CLevel::DeliverProduct(const ProductHandle& _hProduct, float _fX, float _fY)
    {
        // The drop position is recorded even for an unneeded product. Each queued flight starts
        // from whatever position is latest when it begins.
        m_vDropPosition = Maths::C2DVector<float>(_fX, _fY);
        if (!IsProductNeeded(_hProduct))
            return false;
        // The queue may hold more copies than are missing; StartFlyIn skips the surplus.
        m_DeliveryQueue.push_back(_hProduct);
        // Only one flight runs at a time. The next starts from OnProductDelivered.
        if (!m_bFlyInBusy)
            StartFlyIn();
        return true;
    }

    Game::CTraveler* CLevel::LaunchProductFlight(const ProductHandle& _hProduct, const Maths::C2DVector<float>& _vCentre,
                                                 const Base::CString& _strForm, const Base::CString& _strWindow,
                                                 float _fDuration, const Base::CString& _strInstead)
    {
        // The GUI module depends on the level kind: "EndlessInGame" for endless levels, "InGame"
        // for the others.
        const Base::CString strModule = IsEndless() ? "EndlessInGame" : "InGame";
        const CHaldrun* pGame = GetGame();
        const GUI::CGuiManager* pGui = pGame ? pGame->GetGuiManager() : nullptr;
        GUI::CGuiModule* pModule = pGui ? pGui->GetModule(strModule) : nullptr;
        if (!Base::Verify(pModule != nullptr, "pModule", "GUI module '" + strModule + "' not found: " + _strInstead))
            return nullptr;
        GUI::CForm* pForm = pModule->GetForm(_strForm);
        if (!Base::Verify(pForm != nullptr, "pForm",
                          "Form '" + _strForm + "' not found in GUI module '" + strModule + "': " + _strInstead))
            return nullptr;
        const GUI::CWindow* pTarget = pForm->GetChild(_strWindow);
        if (!Base::Verify(pTarget != nullptr, "pWindow",
                          "Window '" + _strWindow + "' not found in form '" + _strForm + "': " + _strInstead))
            return nullptr;

        Maths::C2DSize<float> size;
        MaterialHandle hMaterial;
        if (_hProduct.IsValidHandle() && _hProduct->m_hPatch.IsValidHandle())
        {
            size = _hProduct->m_hPatch->GetSize();
            hMaterial = _hProduct->m_hPatch->GetMaterial();
        }
        // The traveler starts centred on the drop position: centre (100, 50) with size 40×20 gives
        // a start of (80, 40). Without a patch the size stays default.
        const Maths::C2DVector<float> vStart(_vCentre.x - size.width * 0.5f, _vCentre.y - size.height * 0.5f);
        // pGame is non-null here, since a module could only be found through its GUI manager.
        const Maths::C2DVector<float> vEnd = pGame->GetWorldPositionFromInterface(pTarget->GetAbsolutePosition(), pModule);
        Game::CTraveler* pTraveler = m_pTravelerManager->CreateTraveler(vStart, vEnd, _fDuration);
        pTraveler->SetMaterial(hMaterial);
        pTraveler->SetSize(size);
        pTraveler->SetInApplicationViewport(false);
        return pTraveler;
    }

    CMarvin* CLevel::GetMarvin() const
    {
        // A null world passes null through. With the true argument, an object named "Marvin" of
        // another class is fatal.
        return Base::DynamicCast<CMarvin>(m_pWorld ? m_pWorld->GetGameObject("Marvin") : nullptr, true);
    }

    void CLevel::StartFlyIn()
    {
        // The loop drains the queue until one flight is launched. Each product whose flight cannot
        // start is counted at once, and the loop moves on.
        while (!m_DeliveryQueue.empty())
        {
            const ProductHandle hProduct = m_DeliveryQueue.front();
            m_DeliveryQueue.pop_front();
            const std::int32_t iObjective = FindObjective(hProduct);
            // A surplus copy: the objective was met meanwhile. The products
            // behind it still get their turn.
            if (!IsObjectiveOpen(iObjective))
                continue;
            const std::uint32_t uObjective = static_cast<std::uint32_t>(iObjective);

            const bool bEndless = IsEndless();
            Game::CTraveler* pTraveler = LaunchProductFlight(
                hProduct, m_vDropPosition, bEndless ? "ScoreForm" : "ObjectivesForm",
                bEndless ? Base::CString("MoneyValue") : "ObjectiveImage" + Base::ConvertToString(uObjective),
                s_fFlyInDuration, "the delivered product counts at once");
            if (!pTraveler)
            {
                CountProduct(uObjective);
                continue;
            }
            // The objective index rides on the traveler, and the arrived event hands it back to
            // OnProductDelivered.
            pTraveler->SetUserValue(uObjective);
            pTraveler->RegisterToEventArrived(&m_TravelerArrivedSubscriber);
            m_bFlyInBusy = true;
            return;
        }
    }

    void CLevel::CountProduct(std::uint32_t _uObjective)
    {
        // An endless level keeps its missing counts; the score is added for both kinds when the
        // index has a score.
        if (!IsEndless() && _uObjective < m_MissingQuantities.size())
            --m_MissingQuantities[_uObjective];
        const std::vector<std::int32_t>& scores = m_hData->m_Scores;
        if (_uObjective < scores.size())
            m_uScore += static_cast<std::uint32_t>(scores[_uObjective]);
        m_EventObjectivesUpdated.Raise(_uObjective);
    }

    void CLevel::OnProductDelivered(std::uint32_t _uObjective)
    {
        CountProduct(_uObjective);
        // The busy flag is cleared before StartFlyIn, so the next queued product can take its
        // turn.
        m_bFlyInBusy = false;
        StartFlyIn();
    }
}
