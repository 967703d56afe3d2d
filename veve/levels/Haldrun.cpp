/*
 * Runs the game's start-up, frames, flow states and shut-down on top of the game layer. Init
 * queues the start-up actions, and one of them writes the compiled script program into
 * m_pScriptProgram through its address. Update saves once when a quit is requested and keeps the
 * current progression steps playable. A game world the scripts ask for is built when its resource
 * reports ready, through m_GameWorldHandle and its subscriber; a newer request drops the older
 * one. LaunchLevel records m_pLevelInfoToLaunch, LoadLevel builds the level from it,
 * OnStateChanged starts, halts and destroys it, and Stop tears everything down in a fixed order
 * before the game layer's Stop.
 */
#include "veve/levels/Haldrun.h"

#include "base/Exception.h"
#include "base/FileName.h"
#include "base/Logger.h"
#include "base/PosixPath.h"
#include "base/WholeFileWriter.h"
#include "engine/platform/System.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "engine/resources/Program.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ScriptCompiler.h"
#include "engine/sound/DummySoundPlayer.h"
#include "game/GameInitActions.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/SystemModule.h"
#include "scriptapi/ScriptApi.h"
#include "scripting/BaseScriptProgram.h"
#include "engine/animation/VfxManager.h"
#include "engine/application/MainActor.h"
#include "game/GameState.h"
#include "game/ProgressionData.h"
#include "maths/MathUtils.h"
#include "veve/ScriptInterface.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/levels/SaveManager.h"
#include "veve/levels/VeveFlowStates.h"
#include "veve/levels/VeveInitActions.h"

#include <cstdio>

namespace Orx
{
    // The subscriber is bound to OnGameWorldReady once, here, so that each later SetGameWorldName
    // can hand it to whatever world resource it loads.
    CHaldrun::CHaldrun() : m_GameWorldReadySubscriber(this, &CHaldrun::OnGameWorldReady)
    {
        // The script API is installed at construction, before Init queues the actions that create
        // the script compiler and run the scripts' init.
        Scripting::InstallScriptApi();
    }

    CHaldrun::~CHaldrun()
    {
        // Leaves the ready event of a world resource still awaited, so the event can no longer
        // call into the deleted application.
        DropGameWorldRequest();
    }

    void CHaldrun::CreateInstance()
    {
        SetInstance(new CHaldrun());
    }

    CHaldrun* GetGame()
    {
        // The cast is unchecked: the result is only right when the instance was made by
        // CreateInstance.
        return static_cast<CHaldrun*>(Engine::CApplication::GetInstance());
    }

    void ExitGame()
    {
        Engine::CApplication::RequestQuit(-1);
    }

    bool CHaldrun::Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX,
                        std::int32_t _iY, std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine)
    {
        if (!Game::CGame::Init(_strCaption, _strTitle, _iX, _iY, _iWidth, _iHeight, _commandLine))
            return false;

        // The master file is named only under the master-file check level. Otherwise the resource
        // manager keeps whatever it had.
        if (GetResourceCheckLevel() == Engine::ResourceCheck::UseMasterFile)
            m_pResourceManager->SetMasterFileName(Base::CFileName("Data/MasterFile.kvsmasterfile"));

        const std::uint32_t uMask = GetLogSystemsMask();
        // Each action is initialised with its parameters before it is queued. The queue order is
        // compiler, script init, resource factories, then game-object factories.
        auto queue = [this](Engine::CInitAction* _pAction, Engine::CInitActionParams* _pParams) {
            _pAction->Init(_pParams);
            AddInitAction(_pAction);
        };
        queue(new Game::CCreateScriptCompiler(), new Engine::CInitActionParams(uMask));
        // The typed parameters carry the address of m_pScriptProgram. This is how the script init
        // action hands back the compiled program that OnLoadEnded, RunScriptFunction and Stop use.
        queue(new Game::CExecScriptInit(true),
              new Engine::CTypedInitActionParams<Engine::CProgram*>(uMask, &m_pScriptProgram));
        queue(new CAddResourceFactories(), new Engine::CInitActionParams(uMask));
        queue(new CAddGameObjectFactories(), new Engine::CInitActionParams(uMask));

        // Its modes are set once the viewports exist.
        m_pApplicationCamera = new Engine::CCamera2D();

        // These objects are deleted in Stop, not in the destructor.
        m_pStoryLine = new CLevelProgression();
        m_pEndlessLevels = new CLevelProgression();
        m_pPlayer = new CPlayer();
        return true;
    }

    bool CHaldrun::Update(float _fDt)
    {
        const bool bUpdated = Game::CGame::Update(_fDt);
        // m_bSavedOnQuit limits the save to the first frame on which a quit is seen. The save
        // comes before the bUpdated check, so a frame that failed still saves.
        if (Engine::CApplication::IsQuitRequested() && !m_bSavedOnQuit)
        {
            m_bSavedOnQuit = true;
            if (Game::CProfileManager* pProfiles = GetProfileManager())
                pProfiles->SaveCurrentSave();
        }
        if (!bUpdated)
            return false;
        if (m_pStoryLine)
        {
            // Only the current step is checked, once per frame. The story line unlocks it and
            // refreshes. The endless collection only refreshes, so its steps stay locked until
            // OnLevelWon unlocks them.
            Game::CProgressionStep* pStep = m_pStoryLine->GetCurrentStep();
            if (pStep && pStep->IsLocked())
            {
                pStep->Unlock();
                m_pStoryLine->RefreshCurrent();
            }
        }
        if (m_pEndlessLevels)
        {
            Game::CProgressionStep* pStep = m_pEndlessLevels->GetCurrentStep();
            if (pStep && pStep->IsLocked())
                m_pEndlessLevels->RefreshCurrent();
        }
        return true;
    }

    void CHaldrun::RegisterStates()
    {
        Game::CGame::RegisterStates();
        // These four ids come from Game::State and are registered after the game layer's own
        // states.
        RegisterState<CBeforeGameplay>(Game::State::BeforeGameplay, "BeforeGameplay");
        RegisterState<CWinLevel>(Game::State::WinLevel, "WinLevel");
        RegisterState<CLoseLevel>(Game::State::LoseLevel, "LoseLevel");
        // From here the ids come from the farm's own State namespace rather than Game::State.
        RegisterState<CTutorial>(State::Tutorial, "Tutorial");
        RegisterState<CAfterTutorial>(State::AfterTutorial, "AfterTutorial");
        RegisterState<CBeforeFieldPreview>(State::BeforeFieldPreview, "BeforeFieldPreview");
        RegisterState<CFieldPreview>(State::FieldPreview, "FieldPreview");
        RegisterState<CFieldPreviewToUpgrades>(State::FieldPreviewToUpgrades, "FieldPreviewToUpgrades");
        RegisterState<CUpgradesToFieldPreview>(State::UpgradesToFieldPreview, "UpgradesToFieldPreview");
        RegisterState<CUpgrades>(State::Upgrades, "Upgrades");
        RegisterState<CBeforeStartGameplay>(State::BeforeStartGameplay, "BeforeStartGameplay");
    }

    // A camera that is not a 2D one ends the program.
    void CHaldrun::OnViewportsCreated()
    {
        Engine::CCamera2D* pCamera = Base::DynamicCast<Engine::CCamera2D>(m_pApplicationCamera, true);
        pCamera->SetOriginMode(0);
        pCamera->SetSizeMode(1);
        if (m_pApplicationViewport)
            m_pApplicationViewport->SetSizeMode(1);
    }

    bool CHaldrun::OnKeyUp(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _uKey, bool _bHandledByGui)
    {
        return Game::CGame::OnKeyUp(_pKeyboard, _uKey, _bHandledByGui);
    }

    // A program that is not a script program ends the program.
    void CHaldrun::OnLoadEnded()
    {
        // There is nothing to collect before the script init action has written the program.
        if (!m_pScriptProgram)
            return;
        Base::DynamicCast<Scripting::CBaseScriptProgram>(m_pScriptProgram, true)->GarbageCollect();
    }

    Game::CProfileManager* CHaldrun::CreateProfileManager()
    {
        return new CSaveManager();
    }

    CSaveManager* CHaldrun::GetSaveManager() const
    {
        return static_cast<CSaveManager*>(GetProfileManager());
    }

    void CHaldrun::RegisterApplicationScriptInterface(Engine::CScriptCompiler* _pCompiler)
    {
        RegisterScriptInterface(_pCompiler);
    }

    void CHaldrun::RunScriptFunction(const Base::CString& _strName)
    {
        // The entry point is replaced on every call, and the program pointer is used without a
        // check: callers test it first, as Stop does.
        m_pScriptProgram->SetEntryPoint(_strName);
        m_pScriptProgram->Execute(nullptr, false, false);
    }

    void CHaldrun::Stop()
    {
        // The scripts' release is no start-up, even when the start-up was
        // cut short.
        EndStartUp();
        // EndStartUp runs first and the player goes next; the scripts are then released while the
        // GUI, the progressions and the compiler still exist.
        delete m_pPlayer;
        m_pPlayer = nullptr;
        if (m_pScriptProgram)
            RunScriptFunction("ReleaseScripts");
        if (GUI::CGuiManager* pGui = GetGuiManager())
        {
            if (GUI::CSystemModule* pSystemModule = pGui->GetSystemModule())
                pSystemModule->Clear(true);
        }
        delete m_pStoryLine;
        m_pStoryLine = nullptr;
        delete m_pEndlessLevels;
        m_pEndlessLevels = nullptr;
        if (Engine::CScriptCompiler* pCompiler = GetScriptCompiler())
            pCompiler->ReleaseProgram(m_pScriptProgram);
        m_pScriptProgram = nullptr;
        delete m_pApplicationCamera;
        m_pApplicationCamera = nullptr;

        // What the farm holds of the resources goes before the resource
        // manager, which stops only once every resource is released: the
        // world data still awaited, the cut-scene of a win or loss on
        // screen, the running level with its world, the game world and the
        // farm's file types.
        DropGameWorldRequest();
        // Without the true argument the cast gives null for any state other than a level-end
        // state, and only that state holds a cut-scene.
        if (auto* pEndState = Base::DynamicCast<CLevelEndState>(GetCurrentState()))
            pEndState->ReleaseCutScene();
        // OnUnloadLevel destroys the running level but keeps the live effects.
        OnUnloadLevel();
        Game::CWorld* pWorld = GetGameWorld();
        // The world is detached before it is deleted, so the game never points at a freed world.
        SetCurrentWorld(nullptr);
        delete pWorld;
        if (m_pResourceManager)
            RemoveFileTypes(*m_pResourceManager);

        Game::CGame::Stop();
    }

    // Never null: without a sound device, the silent player.
    Engine::CSoundPlayer* CHaldrun::CreateSoundPlayer()
    {
        try
        {
            // If the constructor throws, no player exists and the catch block supplies the silent
            // one.
            return new Engine::COpenALSoundPlayer(m_pOpenSoundDevice);
        }
        catch (const Base::CException& _exception)
        {
            Base::CLogger::GetInstance().Log(_exception.GetMessage(), 2, 0);
            return new Engine::CDummySoundPlayer();
        }
    }

    void CHaldrun::SetGameWorldName(const Base::CFileName& _fileName)
    {
        // The older request is dropped first, so an earlier, slower resource can never build a
        // world after this one.
        DropGameWorldRequest();
        // The handle keeps the resource until OnGameWorldReady or DropGameWorldRequest releases
        // it.
        m_GameWorldHandle = m_pResourceManager->LoadResource(_fileName);
        if (!m_GameWorldHandle.IsValidHandle())
            return;
        // A resource that is already loaded builds the world at once, inside this call; otherwise
        // the subscriber waits for the ready event.
        if (m_GameWorldHandle->IsReady())
            OnGameWorldReady();
        else
            m_GameWorldHandle->SubscribeReady(&m_GameWorldReadySubscriber);
    }

    void CHaldrun::SetStoryLineFromFile(const Base::CFileName& _fileName)
    {
        SetProgressionFromFile(m_pStoryLine, _fileName);
    }

    void CHaldrun::SetEndlessLevelsFromFile(const Base::CFileName& _fileName)
    {
        SetProgressionFromFile(m_pEndlessLevels, _fileName);
    }

    // A file whose resource is not progression data ends the program
    // ("Invalid handle implicit cast").
    void CHaldrun::SetProgressionFromFile(CLevelProgression* _pProgression, const Base::CFileName& _fileName)
    {
        // Before Init the progressions are null and nothing is loaded.
        if (!_pProgression || !m_pResourceManager)
            return;
        Engine::CTypedResourceHandle<Game::CProgressionData> hData;
        // Assigning the untyped result to the typed handle is the cast that the comment above
        // refers to.
        hData = m_pResourceManager->LoadResource(_fileName);
        _pProgression->SetData(hData);
    }

    void CHaldrun::OnGameWorldReady()
    {
        // The old world is detached and deleted before the new one is built, so at no point is a
        // freed world current.
        Game::CWorld* pOldWorld = GetGameWorld();
        SetCurrentWorld(nullptr);
        delete pOldWorld;

        // OnGameWorldReady runs either directly or from the event. Unsubscribing here means each
        // request builds at most one world.
        m_GameWorldHandle->UnsubscribeReady(&m_GameWorldReadySubscriber);
        Game::CWorld* pWorld = new Game::CWorld(m_GameWorldHandle->GetFileName().GetFullFileName());
        pWorld->Load(m_GameWorldHandle);
        SetCurrentWorld(pWorld);
        // Releasing the handle leaves it invalid, so a later DropGameWorldRequest returns at once.
        m_GameWorldHandle.Release();
    }

    void CHaldrun::DropGameWorldRequest()
    {
        // An invalid handle means no request is pending: none was made, or its world is already
        // built.
        if (!m_GameWorldHandle.IsValidHandle())
            return;
        m_GameWorldHandle->UnsubscribeReady(&m_GameWorldReadySubscriber);
        m_GameWorldHandle.Release();
    }
}

namespace Orx
{
    // --- The running level ---------------------------------------------------

    void CHaldrun::LaunchLevel(CLevelInfo* _pLevelInfo)
    {
        // Verify reports the message and returns false when the condition fails.
        if (!Base::Verify(_pLevelInfo != nullptr, "_pLevelInfo", "LaunchLevel without a level info: nothing is launched"))
            return;
        Game::CGame::LaunchLevel();
        // The info is stored after the game layer's launch request. LoadLevel reads it when the
        // level is actually loaded.
        m_pLevelInfoToLaunch = _pLevelInfo;
    }

    void CHaldrun::LoadLevel()
    {
        // The old level is unloaded before the checks below, so a load that fails leaves no level
        // at all.
        Game::CGame::UnloadLevel();
        if (!Base::Verify(m_pLevelInfoToLaunch != nullptr, "m_pLevelInfoToLaunch",
                          "No level info was launched: no level is loaded"))
            return;
        const Base::CFileName& levelName = m_pLevelInfoToLaunch->GetLevelName();
        // Level data of another class ends the program ("Invalid handle
        // implicit cast").
        Engine::CTypedResourceHandle<CLevelData> hData;
        if (m_pResourceManager)
            hData = m_pResourceManager->LoadResource(levelName);
        if (!Base::Verify(hData.IsValidHandle(), "hData.IsValidHandle()",
                          Base::ToOsPath(levelName.GetFullFileName()) + ": no level data: no level is loaded"))
            return;
        // When the data is already ready, the constructor puts the build off because the level has
        // no parent yet. AddChild then triggers the build through CLevel::OnParentChanged.
        m_pCurrentLevel = new CLevel(hData, m_pLevelInfoToLaunch);
        GetMainActor()->AddChild(m_pCurrentLevel);
    }

    void CHaldrun::DestroyLevel(bool _bDeleteEffects)
    {
        if (!m_pCurrentLevel)
            return;
        CLevel* pLevel = m_pCurrentLevel;
        // The member is cleared before teardown, so GetCurrentLevel returns null while the level
        // unloads.
        m_pCurrentLevel = nullptr;
        pLevel->Unload();
        // An attached level is destroyed by its parent. A level that was never attached is deleted
        // here.
        if (Base::CActor* pParent = pLevel->GetParent())
            pParent->DestroyChild(pLevel);
        else
            delete pLevel;
        // Effects are deleted only on request: GoBackToMainMenu and a reload after play ask for
        // it, while OnUnloadLevel does not.
        if (_bDeleteEffects && m_pVfxManager)
            m_pVfxManager->DeleteAll();
        // The pre-render list is cleared even when the effects stay.
        ClearPreRenderList();
    }

    void CHaldrun::OnUnloadLevel()
    {
        DestroyLevel(false);
    }

    void CHaldrun::OnStateChanged(Base::CState* _pPreviousState, Base::CState* _pNewState)
    {
        Game::CGame::OnStateChanged(_pPreviousState, _pNewState);
        if (!_pNewState)
            return;
        // When there is no previous state the value is -1, so the Paused and Gameplay tests below
        // fail.
        const std::int32_t iPrevious = _pPreviousState ? _pPreviousState->GetId() : -1;
        switch (_pNewState->GetId())
        {
        case Game::State::MainMenu:
            // The damaged saves are told on every entry to the main menu; TakeDamagedSaves decides
            // what is left to tell.
            TellDamagedSaves();
            break;
        case Game::State::GoBackToMainMenu:
            DestroyLevel(true);
            break;
        case Game::State::BeforeLoadingLevel:
            // A level is destroyed here only when play was running just before.
            if (iPrevious == Game::State::Gameplay)
                DestroyLevel(true);
            break;
        case Game::State::AfterLoadingLevel:
            if (m_pCurrentLevel)
                m_pCurrentLevel->StartTutorial();
            break;
        case Game::State::Paused:
            if (m_pCurrentLevel)
                m_pCurrentLevel->Deactivate();
            break;
        case Game::State::Gameplay:
            if (!m_pCurrentLevel)
                break;
            // Coming from Paused, the level is resumed without a reset. Otherwise Start, which
            // resets timer, lives and score, runs only for a level that is not yet active.
            if (iPrevious == Game::State::Paused)
                m_pCurrentLevel->Activate();
            else if (!m_pCurrentLevel->IsActive())
                m_pCurrentLevel->Start();
            break;
        case Game::State::BeforeWinLevel:
        case Game::State::BeforeLoseLevel:
            if (m_pCurrentLevel)
            {
                m_pCurrentLevel->Deactivate();
                // FreezeWorld deactivates the level's world and stops every game actor's animation
                // during the win and lose preludes.
                FreezeWorld(m_pCurrentLevel->GetWorld());
            }
            break;
        default:
            break;
        }
    }

    void CHaldrun::TellDamagedSaves()
    {
        CSaveManager* pSaves = GetSaveManager();
        if (!pSaves)
            return;
        // A save is settled only when no quit is pending. A save told while quitting stays damaged
        // and is told again on the next start.
        for (const CSaveManager::SDamagedSave& save : pSaves->TakeDamagedSaves())
        {
            TellPlayer(save.GetNotice());
            // A box a signal closed, or none shown as the game quits, was not
            // closed by the player: the next start tells it again.
            if (!Engine::CApplication::IsQuitRequested())
                pSaves->SettleToldSave(save);
        }
    }

    void CHaldrun::TellFailedSave(const Base::CFileName& _fileName, const Base::CString& _strReason)
    {
        // The flag makes the notice appear once per session; later failures return here without
        // telling.
        if (m_bToldFailedSave)
            return;
        m_bToldFailedSave = true;
        // A link is told with where it points: that may be what is missing.
        TellPlayer("Your progress could not be saved: " +
                   CSaveManager::ToldFileName(_fileName, Base::LinkTargetOnDisk(_fileName)) + ": " + _strReason);
    }

    // The system's box is left out while the game quits (CSdlSystem).
    void CHaldrun::TellPlayer(const Base::CString& _strText)
    {
        // The text is always logged. Without a system object it goes to standard error instead of
        // a box.
        Base::CLogger::GetInstance().Log(_strText, 1, 0);
        if (Engine::CSystem* pSystem = GetSystem())
            pSystem->ShowNotice(GetCaption(), _strText);
        else
            std::fprintf(stderr, "%s\n", _strText.c_str());
    }

    void CHaldrun::LaunchStoryStepOrMainMenu(std::uint32_t _uIndex)
    {
        // An index at or past the count returns to the menu. For example, with 5 steps, index 5
        // leads to GoBackToMainMenu.
        if (_uIndex < m_pStoryLine->GetLevelInfoCount())
            LaunchLevel(m_pStoryLine->GetLevelInfo(_uIndex));
        else
            GoBackToMainMenu();
    }

    void CHaldrun::OnLevelWon()
    {
        if (!m_pCurrentLevel)
            return;
        CLevelInfo* pInfo = m_pCurrentLevel->GetLevelInfo();
        if (!pInfo)
            return;
        // The best score is the fastest win, in hundredths of a second.
        const std::uint32_t uTime = static_cast<std::uint32_t>(
            static_cast<std::int32_t>(Maths::Round(m_pCurrentLevel->GetTimer() * 100.0f)));
        if (uTime < pInfo->GetBestScore())
            pInfo->SubmitScore(uTime);

        if (!m_pStoryLine)
            return;
        const std::int32_t iIndex = m_pStoryLine->GetLevelIndex(pInfo->GetLevelName());
        // This is the index of the last story step, compared below with the won level's index.
        const std::uint32_t uLast = m_pStoryLine->GetLevelInfoCount() - 1;
        const bool bTimerGauge = m_pCurrentLevel->HasTimerGauge();
        // Progress happens only while the story line runs, when the won level belongs to it and is
        // the story's current step, launched as such. A replay of an earlier step skips this
        // branch.
        if (!m_pStoryLine->IsOver() && iIndex != -1 && m_pStoryLine->GetCurrentLevelInfo() == m_pLevelInfoToLaunch)
        {
            m_pStoryLine->Progress();
            if (m_pEndlessLevels)
            {
                // Each endless step whose name is among the won level's unlocks is unlocked,
                // together with endless step 0. Matching a name twice only unlocks again.
                for (std::uint32_t i = 0; i < m_pEndlessLevels->GetLevelInfoCount(); ++i)
                {
                    Game::CProgressionStep* pStep = m_pEndlessLevels->GetStep(i);
                    for (std::uint32_t j = 0; j < pInfo->GetLevelUnlockedCount(); ++j)
                    {
                        if (pStep->GetLevelName() == pInfo->GetLevelUnlocked(j))
                        {
                            m_pEndlessLevels->GetStep(0)->Unlock();
                            pStep->Unlock();
                        }
                    }
                }
            }
            // With a time limit the win flow waits for the scripts.
            if (bTimerGauge)
                return;
            // Winning the last story step returns to the menu. Otherwise the step that Progress
            // just made current is launched.
            if (static_cast<std::uint32_t>(iIndex) == uLast)
                GoBackToMainMenu();
            else
                LaunchLevel(m_pStoryLine->GetCurrentLevelInfo());
            return;
        }
        // A replay after the story line is over, with no timer gauge and a level in the story,
        // goes on to the next step. From the last step, index plus one leads to the main menu.
        if (bTimerGauge || iIndex == -1 || !m_pStoryLine->IsOver())
            return;
        LaunchStoryStepOrMainMenu(static_cast<std::uint32_t>(iIndex) + 1);
    }

    void CHaldrun::OnLevelLost()
    {
        if (!m_pCurrentLevel)
            return;
        if (m_pCurrentLevel->IsEndless())
        {
            if (CLevelInfo* pInfo = m_pCurrentLevel->GetLevelInfo())
                pInfo->SubmitCycleCount(m_pCurrentLevel->GetCurrentCycle());
            return;
        }
        // The game layer's launch without an info leaves m_pLevelInfoToLaunch unchanged, so
        // LoadLevel loads the same level again.
        Game::CGame::LaunchLevel();
    }
}
