/*
 * Drives the farm's level flow states. Each state's Update first defers to the base game state,
 * then waits for a tutorial, a cut-scene or a request from the game, and calls ChangeTo with the
 * next state, returning false once it has. CLevelTutorialRun and CLevelCutScene are helpers that
 * the states hold; each keeps a done flag that its ended event sets, and each reads as done at
 * once when there is nothing to run. The unnamed-namespace helpers let every state read the
 * current level and the requested state; with no game there is no level and no request.
 */
#include "veve/levels/VeveFlowStates.h"

#include "base/Assert.h"
#include "base/FileSystem.h"
#include "base/PosixPath.h"
#include "engine/animation/Rtc.h"
#include "engine/application/Localizer.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/GameResourceData.h"
#include "game/Tutorial.h"
#include "game/World.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"

namespace Orx
{
    namespace
    {
        CLevel* CurrentLevel()
        {
            CHaldrun* pGame = GetGame();
            return pGame ? pGame->GetCurrentLevel() : nullptr;
        }

        std::int32_t RequestedState()
        {
            CHaldrun* pGame = GetGame();
            // s_iNoRequest when there is no game, so no state changes on a request.
            return pGame ? pGame->GetRequestedState() : Game::CGame::s_iNoRequest;
        }

        bool IsLevelOrMenuRequested()
        {
            const std::int32_t iRequest = RequestedState();
            return iRequest == Game::CGame::s_iRequestLevel || iRequest == Game::CGame::s_iRequestMainMenu;
        }

        void ReportNoCutScene(const Base::CString& _strIdentifier, const Base::CString& _strReason)
        {
            // The condition is always false, so this call only ever reports the reason.
            Base::Verify(false, "bCutScene",
                         "The cut-scene \"" + _strIdentifier + "\" is not played: " + _strReason);
        }
    }

    void CLevelTutorialRun::Launch()
    {
        CLevel* pLevel = CurrentLevel();
        Game::CTutorial* pTutorial = pLevel ? pLevel->GetTutorial() : nullptr;
        // With no level or no tutorial, the run counts as done at once, so a waiting state moves
        // on.
        m_bDone = pTutorial == nullptr;
        if (!pTutorial)
            return;
        // Subscribing before Launch means an end signalled from within Launch is still caught.
        pTutorial->RegisterToEventEnded(&m_EndedSubscriber);
        pTutorial->Launch();
    }

    void CLevelTutorialRun::OnTutorialEnded(Game::CTutorial* _pTutorial)
    {
        _pTutorial->UnregisterFromEventEnded(&m_EndedSubscriber);
        m_bDone = true;
    }

    // Done at once, after a report, for the cut-scenes that cannot play.
    void CLevelCutScene::Play(const Base::CString& _strIdentifier, const char* _szObjectName)
    {
        // Set first so that every early return below leaves the cut-scene done. An empty
        // identifier means there is no cut-scene and is not reported.
        m_bDone = true;
        if (_strIdentifier.empty())
            return;
        CHaldrun* pGame = GetGame();
        CLevel* pLevel = CurrentLevel();
        Engine::CResourceManager* pManager = pGame ? pGame->GetResourceManager() : nullptr;
        Game::CWorld* pWorld = pLevel ? pLevel->GetWorld() : nullptr;
        if (!pManager || !pWorld)
        {
            ReportNoCutScene(_strIdentifier, "there is no level world to show it in");
            return;
        }
        const Engine::CLocalizer* pLocalizer = pGame->GetLocalizer();
        if (!pLocalizer || !pLocalizer->AreTextsAvailable())
        {
            ReportNoCutScene(_strIdentifier, "there are no localized texts to name its file");
            return;
        }
        const Base::CFileName fileName = pLocalizer->LocalizeResource(_strIdentifier);
        if (!fileName.IsValid())
        {
            ReportNoCutScene(_strIdentifier, "the localized texts give it no file");
            return;
        }
        // The file is checked on disk through the manager's data path before anything is created,
        // so a missing file leaves no object behind.
        if (!Base::CFileSystem::GetInstance().DoesFileExist(pManager->ResolveDataPath(fileName)))
        {
            ReportNoCutScene(_strIdentifier, "its file " + Base::ToOsPath(fileName.GetFullFileName()) + " does not exist");
            return;
        }

        Engine::CTypedResourceHandle<Game::CGameResourceData> hResource =
            pManager->GetOrCreateResource<Game::CGameResourceData>(_szObjectName);
        // The data resource, named after the object, is marked ready and pointed at the loaded
        // file, so the "Rtc" object created below is built from it.
        hResource->SetReady();
        m_hData = pManager->LoadResource(fileName);
        hResource->m_hResource = m_hData;

        Game::CGameObjectInstanceInfo info;
        info.m_hData = hResource;
        info.m_strTypeName = "Rtc";
        info.m_strName = _szObjectName;
        info.m_DisplayLayer = Game::DisplayLayer::UnderGUI;
        m_pObject = Base::DynamicCast<Game::CGameResource<Engine::CRtc>>(pGame->CreateGameObject(info), true);
        pWorld->AddObject(pWorld->GetRootNode(), m_pObject);
        Engine::CRtc* pRtc = m_pObject->GetRtc();
        if (!pRtc)
        {
            ReportNoCutScene(_strIdentifier, "its object holds no cut-scene");
            return;
        }
        // The flag is cleared only once a cut-scene exists; OnCutSceneEnded sets it again.
        m_bDone = false;
        pRtc->RegisterToEventRtcEnded(&m_EndedSubscriber);
        pRtc->Play();
    }

    void CLevelCutScene::OnCutSceneEnded(Engine::CRtc* _pRtc)
    {
        _pRtc->UnregisterFromEventRtcEnded(&m_EndedSubscriber);
        m_bDone = true;
    }

    void CLevelCutScene::Release()
    {
        // Lets go of the cut-scene's file handle; it is called as the end state is left.
        m_hData.Release();
    }

    void CBeforeGameplay::Enter(Base::CState* _pPreviousState)
    {
        Game::CBeforeGameplay::Enter(_pPreviousState);
        m_Tutorial.Launch();
    }

    void CLevelEndState::Enter(Base::CState* _pPreviousState)
    {
        Game::CGameState::Enter(_pPreviousState);
        CLevel* pLevel = CurrentLevel();
        const CLevelInfo* pInfo = pLevel ? pLevel->GetLevelInfo() : nullptr;
        if (!pInfo)
            return;
        // m_bWin chooses both the cut-scene played here and, in Update, the state that follows.
        if (m_bWin)
            m_CutScene.Play(pInfo->GetWinRtcIdentifier(), "WinLevelRtc");
        else
            m_CutScene.Play(pInfo->GetLoseRtcIdentifier(), "LoseLevelRtc");
    }

    void CLevelEndState::Exit(Base::CState* _pNextState)
    {
        m_CutScene.Release();
        Game::CGameState::Exit(_pNextState);
    }

    bool CLevelEndState::Update(float _fDt)
    {
        if (!Game::CGameState::Update(_fDt))
            return false;
        // Stays until the cut-scene is over and a level or the main menu is requested.
        if (!m_CutScene.IsDone() || !IsLevelOrMenuRequested())
            return true;
        ChangeTo(m_bWin ? Game::State::AfterWinLevel : Game::State::AfterLoseLevel);
        return false;
    }

    void CTutorial::Enter(Base::CState* _pPreviousState)
    {
        Game::CGameState::Enter(_pPreviousState);
        m_Tutorial.Launch();
    }

    bool CTutorial::Update(float _fDt)
    {
        if (!Game::CGameState::Update(_fDt))
            return false;
        if (!m_Tutorial.IsDone())
            return true;
        ChangeTo(State::AfterTutorial);
        return false;
    }

    bool CPassingState::Update(float _fDt)
    {
        if (!Game::CGameState::Update(_fDt))
            return false;
        // Passes straight on to m_iNextId at the first update that the base lets through.
        ChangeTo(m_iNextId);
        return false;
    }

    bool CFieldPreview::Update(float _fDt)
    {
        if (!Game::CGameState::Update(_fDt))
            return false;
        const std::int32_t iRequest = RequestedState();
        // An Upgrades request leads on through FieldPreviewToUpgrades and a level request to
        // BeforeStartGameplay; any other request keeps the preview.
        if (iRequest == State::Upgrades)
            ChangeTo(State::FieldPreviewToUpgrades);
        else if (iRequest == Game::CGame::s_iRequestLevel)
            ChangeTo(State::BeforeStartGameplay);
        else
            return true;
        return false;
    }

    bool CUpgrades::Update(float _fDt)
    {
        if (!Game::CGameState::Update(_fDt))
            return false;
        // Only a request for the field preview leaves the upgrades, through
        // UpgradesToFieldPreview.
        if (RequestedState() != State::FieldPreview)
            return true;
        ChangeTo(State::UpgradesToFieldPreview);
        return false;
    }
}
