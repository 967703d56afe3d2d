/*
 * Runs the game application on top of the engine's. Init enters a start-up phase in which earlier
 * reports are kept and script exceptions are fatal. It queues the init actions for the GUI and
 * network managers and creates the profile and achievement managers at once. OnStarted hangs the
 * GUI manager under the main actor and creates the service manager, and Update tells when a
 * resource load has ended. The start-up phase ends at the first MainMenu state, at Stop or at
 * destruction. Level, pause and world calls set the game's state and call OnLevelStart, OnPause
 * and the like. The rest maps positions to the world and caches splash-screen materials.
 */
#include "game/Game.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/Logger.h"
#include "base/NetworkManager.h"
#include "base/StreamReader.h"
#include "engine/application/EngineInitActions.h"
#include "engine/application/GuiManager.h"
#include "engine/application/MainActor.h"
#include "engine/application/ServiceManager.h"
#include "engine/platform/Keyboard.h"
#include "engine/render/Camera2D.h"
#include "maths/Rect.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ScriptCompiler.h"
#include "engine/sound/SoundMixData.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundPlayer.h"
#include "game/AchievementManager.h"
#include "game/GameFlowStates.h"
#include "game/GameInitActions.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/ProfileManager.h"
#include "game/ScriptInterfaceHooks.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "scripting/ExecuteContext.h"

#include <cstdlib>

namespace Game
{
    namespace
    {
        // The types the game framework registers, in the order Stop
        // removes them.
        constexpr std::int32_t s_iServiceTimeout = 800;

        constexpr Engine::KeyScanCode::Value s_eEscape = static_cast<Engine::KeyScanCode::Value>(1);
        constexpr Engine::KeyScanCode::Value s_eReturn = static_cast<Engine::KeyScanCode::Value>(28);
        constexpr Engine::KeyScanCode::Value s_eAlt = static_cast<Engine::KeyScanCode::Value>(56);
    }

    // The factory registry lives as long as the game: only the destructor deletes it, and
    // CreateGameObject passes every request to it.
    CGame::CGame() : m_pFactoryRegistry(new CGameObjectFactoryRegistry())
    {
    }

    // Stop deletes the managers; what a run without Stop left goes here.
    CGame::~CGame()
    {
        // EndStartUp restores the report and script-exception settings even when neither MainMenu
        // nor Stop was reached. Passing null to SetScriptCompiler shuts the compiler down before
        // deleting it. Stop sets the pointers it deletes to null, so deleting them again here does
        // nothing.
        EndStartUp();
        SetScriptCompiler(nullptr);
        delete m_pServiceManager;
        m_pServiceManager = nullptr;
        delete m_pAchievementManager;
        delete m_pProfileManager;
        delete m_pFactoryRegistry;
    }

    bool CGame::Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX,
                     std::int32_t _iY, std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine)
    {
        // The start-up settings are on before the base Init, so its reports are covered too. When
        // the base Init fails, false is returned with start-up still on, and the destructor ends
        // it.
        m_bStartingUp = true;
        Base::SetEarlierReportsKept(true);
        Scripting::SetScriptExceptionsFatal(true);
        if (!Engine::CApplication::Init(_strCaption, _strTitle, _iX, _iY, _iWidth, _iHeight, _commandLine))
            return false;

        const std::uint32_t uMask = GetLogSystemsMask();
        // Each action is initialised with its parameters and then queued. The actions run later,
        // in the order they were queued.
        auto queue = [this](Engine::CInitAction* _pAction, Engine::CInitActionParams* _pParams) {
            _pAction->Init(_pParams);
            AddInitAction(_pAction);
        };
        queue(new CCreateGuiManagerState(),
              new Engine::CTypedInitActionParams<Engine::IGuiManager*>(uMask, &m_pInterfaceHandler));
        queue(new CAddGuiResourceLoadersState(), new Engine::CInitActionParams(uMask));
        // The profile and achievement managers are made right away, not through init actions.
        m_pProfileManager = CreateProfileManager();
        m_pAchievementManager = new CAchievementManager();
        queue(new Engine::CCreateNetworkManagerState(),
              new Engine::CTypedInitActionParams<Base::CNetworkManager*>(uMask, &m_pNetworkManager));
        return true;
    }

    void CGame::RegisterStates()
    {
        // The engine's own states are registered before the game-flow states.
        Engine::CApplication::RegisterStates();
        RegisterState<CInitGame>(State::InitGame, GetStateRegisteredName(State::InitGame));
        RegisterState<CFirstLoading>(State::FirstLoading, GetStateRegisteredName(State::FirstLoading));
        RegisterState<CMainMenu>(State::MainMenu, GetStateRegisteredName(State::MainMenu));
        RegisterState<CBeforeLoadingLevel>(State::BeforeLoadingLevel,
                                           GetStateRegisteredName(State::BeforeLoadingLevel));
        RegisterState<CLoadingLevel>(State::LoadingLevel, GetStateRegisteredName(State::LoadingLevel));
        RegisterState<CAfterLoadingLevel>(State::AfterLoadingLevel, GetStateRegisteredName(State::AfterLoadingLevel));
        RegisterState<CBeforeGameplay>(State::BeforeGameplay, GetStateRegisteredName(State::BeforeGameplay));
        RegisterState<CGameplay>(State::Gameplay, GetStateRegisteredName(State::Gameplay));
        RegisterState<CPaused>(State::Paused, GetStateRegisteredName(State::Paused));
        RegisterState<CBeforeEdition>(State::BeforeEdition, GetStateRegisteredName(State::BeforeEdition));
        RegisterState<CEdition>(State::Edition, GetStateRegisteredName(State::Edition));
        RegisterState<CAfterEdition>(State::AfterEdition, GetStateRegisteredName(State::AfterEdition));
        RegisterState<CBeforeWinLevel>(State::BeforeWinLevel, GetStateRegisteredName(State::BeforeWinLevel));
        RegisterState<CWinLevel>(State::WinLevel, GetStateRegisteredName(State::WinLevel));
        RegisterState<CAfterWinLevel>(State::AfterWinLevel, GetStateRegisteredName(State::AfterWinLevel));
        RegisterState<CBeforeLoseLevel>(State::BeforeLoseLevel, GetStateRegisteredName(State::BeforeLoseLevel));
        RegisterState<CLoseLevel>(State::LoseLevel, GetStateRegisteredName(State::LoseLevel));
        RegisterState<CAfterLoseLevel>(State::AfterLoseLevel, GetStateRegisteredName(State::AfterLoseLevel));
        RegisterState<CBeforeGoBackToMainMenu>(State::BeforeGoBackToMainMenu,
                                               GetStateRegisteredName(State::BeforeGoBackToMainMenu));
        RegisterState<CGoBackToMainMenu>(State::GoBackToMainMenu, GetStateRegisteredName(State::GoBackToMainMenu));
        RegisterState<CAfterGoBackToMainMenu>(State::AfterGoBackToMainMenu,
                                              GetStateRegisteredName(State::AfterGoBackToMainMenu));
    }

    // The words come from the user: a missing value or a name that is not a
    // file name is logged and skipped, never fatal.
    void CGame::ParseCommandLine(Base::CBuffer& _commandLine)
    {
        Engine::CApplication::ParseCommandLine(_commandLine);

        // The base application has already seen this same buffer. The loop below looks only for
        // the game's options and ignores every other word.
        Base::CStreamReader reader(&_commandLine);
        // Every word may repeat the option: the first ten are told, then
        // how many more.
        Base::CBoundedReport invalidSplashScreens;
        while (!reader.IsEndOfStream())
        {
            const Base::CString strWord = reader.ReadWord();
            if (strWord == "-NoLinks")
            {
                // With links off, IsServiceAvailable answers false and IsUpToDate answers true,
                // without asking the service.
                m_bExternalLinks = false;
            }
            else if (strWord == "-AddSplashScreen" || strWord == "-SplashScreenDelay")
            {
                if (reader.IsEndOfStream())
                {
                    // The continue returns to the loop test, which stops because the stream has
                    // ended.
                    Log(strWord + ": no value follows; the option is ignored", 1);
                    continue;
                }
                // The next word is taken as the value whatever it is. "-AddSplashScreen -NoLinks"
                // uses "-NoLinks" as a file name, and the links stay on.
                const Base::CString strValue = reader.ReadWord();
                if (strWord == "-SplashScreenDelay")
                    m_fSplashScreenDelay = static_cast<float>(std::atof(strValue.c_str()));
                else if (!strValue.empty() && Base::CFileName::IsValidText(strValue))
                    m_SplashScreenFiles.push_back(Base::CFileName(strValue));
                else if (invalidSplashScreens.Count())
                    Log(strWord + ": " + Base::ReportedPath(strValue, "\"") +
                            " is not a valid file name; the splash screen is skipped",
                        1);
            }
        }
        // Invalid names past the told ones are summed up in one closing line.
        if (invalidSplashScreens.GetUntold() > 0)
            Log(invalidSplashScreens.MorePlaces("-AddSplashScreen: names that are not valid file names",
                                                "; their splash screens are skipped"),
                1);
    }

    void CGame::StartTool(const Base::CString& _strName)
    {
        // "ScriptDoc" is the only tool name acted on; any other name is ignored without a report.
        if (_strName != "ScriptDoc")
            return;
        // The tool runs as an init action, queued after those Init queued.
        Engine::CInitAction* pAction = new CRunScriptDoc();
        pAction->Init(new Engine::CInitActionParams(GetLogSystemsMask()));
        AddInitAction(pAction);
    }

    void CGame::OnStarted()
    {
        if (GUI::CGuiManager* pGui = Base::DynamicCast<GUI::CGuiManager>(m_pInterfaceHandler, true))
        {
            // The GUI manager leaves any current parent first, so it is never a child of two
            // actors. With no main actor it stays detached.
            if (Base::CActor* pParent = pGui->GetParent())
                pParent->RemoveChild(pGui);
            if (Engine::CMainActor* pMainActor = GetMainActor())
                pMainActor->AddChild(pGui);
        }

        m_pServiceManager = new Engine::CServiceManager(m_pNetworkManager, Engine::CServiceManager::GetWebServiceHost(),
                                                        "games/services/service.py");
        // IsServiceAvailable compares a ping against this timeout.
        m_pServiceManager->SetTimeout(s_iServiceTimeout);
        m_pServiceManager->SetProductInfo(GetTitle(), GetVersion());
    }

    bool CGame::Update(float _fDt)
    {
        (void)Engine::CApplication::Update(_fDt);
        if (HasFocus())
        {
            // A load that ended while the window had no focus is told on the
            // first focused frame.
            if (m_bWasLoading && m_pResourceManager && !m_pResourceManager->IsLoading())
            {
                // The game's own OnLoadEnded runs before the event's subscribers are called.
                OnLoadEnded();
                m_EventLoadEnded.Raise();
            }
            m_bWasLoading = IsLoading();
        }
        return true;
    }

    void CGame::EndStartUp()
    {
        // Later calls return here, so the destructor, Stop and the MainMenu change can all call it
        // safely.
        if (!m_bStartingUp)
            return;
        m_bStartingUp = false;
        Base::SetEarlierReportsKept(false);
        Scripting::SetScriptExceptionsFatal(false);
    }

    void CGame::OnStateChanged(Base::CState* _pPreviousState, Base::CState* _pNewState)
    {
        Engine::CApplication::OnStateChanged(_pPreviousState, _pNewState);
        // Only the first MainMenu state ends start-up; every later one finds it already ended.
        if (_pNewState && _pNewState->GetId() == State::MainMenu)
            EndStartUp();
    }

    void CGame::Stop()
    {
        EndStartUp();
        // The service, achievement and profile managers go first. Their pointers are set to null
        // so the destructor's deletes do nothing.
        delete m_pServiceManager;
        m_pServiceManager = nullptr;
        delete m_pAchievementManager;
        m_pAchievementManager = nullptr;
        delete m_pProfileManager;
        m_pProfileManager = nullptr;
        // The resource manager stops only once every resource is released.
        ClearSplashScreens();

        // The game's file types leave the resource manager before the base Stop runs.
        if (m_pResourceManager)
            RemoveGameFileTypes(*m_pResourceManager);

        Log("Stopping Gui Manager");
        if (GUI::CGuiManager* pGui = Base::DynamicCast<GUI::CGuiManager>(m_pInterfaceHandler, true))
        {
            // Out of the actor tree first, so that no parent keeps it.
            if (Base::CActor* pParent = pGui->GetParent())
                pParent->RemoveChild(pGui);
            // Shutdown runs before the delete. The member is then set to null so that no later
            // read reaches the deleted manager.
            pGui->Shutdown();
            delete pGui;
        }
        m_pInterfaceHandler = nullptr;
        // The engine application stops last, after everything the game added.
        Engine::CApplication::Stop();
    }

    bool CGame::OnKeyDown(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _uKey, bool _bHandledByGui)
    {
        (void)_bHandledByGui;
        // Only Return while Alt is held acts, whether or not the GUI handled the key. Any other
        // key answers false.
        if (!_pKeyboard || !_pKeyboard->IsKeyDown(s_eAlt) || _uKey != s_eReturn)
            return false;
        // The renderer's own state is preferred. Example: a renderer in full screen leads to
        // SetFullScreen(false).
        SetFullScreen(m_pRenderer ? !m_pRenderer->IsFullscreen() : !IsFullScreen());
        return true;
    }

    bool CGame::OnKeyUp(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _uKey, bool _bHandledByGui)
    {
        (void)_pKeyboard;
        (void)_bHandledByGui;
        if (_uKey != s_eEscape)
            return false;
        // Escape toggles the pause. Resuming here has the same effect as Resume. Pause may refuse,
        // and the game then keeps running.
        if (m_bPaused)
        {
            m_bPaused = false;
            OnResume();
        }
        else
        {
            Pause();
        }
        // The answer is false even when the pause state changed.
        return false;
    }

    void CGame::LaunchLevel()
    {
        // The request is stored before OnLevelStart runs, so that hook already sees it.
        m_iRequestedState = s_iRequestLevel;
        OnLevelStart();
    }

    void CGame::StartLevelLoad()
    {
        // The pre-render list is emptied and the result reset before LoadLevel.
        ClearPreRenderList();
        m_uLevelResult = 0;
        LoadLevel();
    }

    void CGame::UnloadLevel()
    {
        ClearPreRenderList();
        m_uLevelResult = 0;
        OnUnloadLevel();
    }

    void CGame::SetLevelWon()
    {
        // The level result is 1 after SetLevelWon and 2 after SetLevelLost. StartLevelLoad and
        // UnloadLevel reset it to 0.
        m_uLevelResult = 1;
        OnLevelWon();
    }

    void CGame::SetLevelLost()
    {
        m_uLevelResult = 2;
        OnLevelLost();
    }

    // Ends the program when the current state is not a flow state; false
    // before any state exists.
    bool CGame::Pause()
    {
        // A second Pause returns false without calling OnPause again.
        if (m_bPaused)
            return false;
        Base::CState* pCurrent = GetCurrentState();
        if (!pCurrent)
            return false;
        const CGameState* pState = Base::DynamicCast<CGameState>(pCurrent, true);
        // The current state decides: a state that cannot pause leaves m_bPaused false.
        if (!pState->CanPause())
            return false;
        m_bPaused = true;
        OnPause();
        return true;
    }

    void CGame::Resume()
    {
        // OnResume runs only when the game was paused.
        if (!m_bPaused)
            return;
        m_bPaused = false;
        OnResume();
    }

    CGameObject* CGame::CreateGameObject(const CGameObjectInstanceInfo& _info) const
    {
        return m_pFactoryRegistry->CreateGameObject(_info);
    }

    void CGame::SetCurrentWorld(CWorld* _pWorld)
    {
        // The old world's renderable goes in every case, so that a world
        // replaced without a null in between is never drawn after its end.
        if (m_pCurrentWorld)
            RemoveFromPreRenderList(m_pCurrentWorld);
        if (_pWorld)
            AddToPreRenderList(_pWorld);
        // The world is removed only from an active actor that is its parent. A world hung
        // elsewhere stays where it is.
        if (m_pCurrentWorld && m_pActiveActor && m_pCurrentWorld->GetParent() == m_pActiveActor)
            m_pActiveActor->RemoveChild(m_pCurrentWorld);
        m_pCurrentWorld = _pWorld;
        // Without an active actor, the world is set and pre-rendered but not put in the actor
        // tree.
        if (m_pCurrentWorld && m_pActiveActor)
            m_pActiveActor->AddChild(m_pCurrentWorld);
    }

    // Passing the compiler that is set already changes nothing.
    void CGame::SetScriptCompiler(Engine::CScriptCompiler* _pCompiler)
    {
        if (_pCompiler == m_pScriptCompiler)
            return;
        if (m_pScriptCompiler)
        {
            // The game owns the compiler set here: the old one is shut down, then deleted.
            m_pScriptCompiler->Shutdown();
            delete m_pScriptCompiler;
        }
        m_pScriptCompiler = _pCompiler;
        if (m_pScriptCompiler)
        {
            // When no registration function is set, the compiler is kept without any script API
            // registered.
            if (ScriptApiRegistration pRegistration = GetScriptApiRegistration())
                pRegistration(m_pScriptCompiler);
        }
    }

    GUI::CGuiManager* CGame::GetGuiManager() const
    {
        return Base::DynamicCast<GUI::CGuiManager>(m_pInterfaceHandler, true);
    }

    bool CGame::IsLoading() const
    {
        // A missing resource manager counts as loading.
        return !m_pResourceManager || m_pResourceManager->IsLoading();
    }

    void CGame::LoadSoundMix(const Base::CFileName& _soundMixFileName)
    {
        if (!m_pResourceManager)
            return;
        // Deferred loading is switched off for this one request only, and the earlier setting is
        // put back whatever it was.
        const bool bDeferred = m_pResourceManager->IsDeferredLoading();
        m_pResourceManager->SetDeferredLoading(false);
        const Engine::CTypedResourceHandle<Engine::CSoundMixData> hMixData =
            m_pResourceManager->LoadResource(_soundMixFileName);
        m_pResourceManager->SetDeferredLoading(bDeferred);
        // Without a player or mixer, the mix data is loaded but added to nothing.
        if (m_pSoundPlayer && m_pSoundPlayer->GetSoundMixer())
            m_pSoundPlayer->GetSoundMixer()->AddMixData(hMixData);
    }

    bool CGame::IsServiceAvailable() const
    {
        // Any missing piece answers false without pinging.
        if (!m_bExternalLinks || !m_pNetworkManager || !m_pServiceManager)
            return false;
        const std::uint32_t uMilliseconds = static_cast<std::uint32_t>(m_pServiceManager->Ping());
        // Example: a ping of 120 against a timeout of 800 answers true.
        return uMilliseconds < static_cast<std::uint32_t>(m_pServiceManager->GetTimeout());
    }

    bool CGame::IsUpToDate() const
    {
        // While the cache holds 255, the answer is computed once and stored as 1 or 0, and later
        // calls reuse it.
        if (m_uUpToDate == 255)
        {
            if (!m_bExternalLinks || !m_pNetworkManager || !m_pServiceManager)
                m_uUpToDate = 1;
            else
                m_uUpToDate = m_pServiceManager->IsUpToDate(GetVersion()) ? 1 : 0;
        }
        return m_uUpToDate == 1;
    }

    void CGame::CacheSplashScreens()
    {
        // Only the counts are compared: a list with as many files as cached materials is not
        // rebuilt. With no resource manager, nothing is cached.
        if (m_SplashScreenMaterials.size() == m_SplashScreenFiles.size() || !m_pResourceManager)
            return;
        // Every material is rebuilt. Their names are fixed by index, "SplashScreen0" and on, so
        // GetOrCreateResource reuses the same materials on a later call.
        m_SplashScreenMaterials.clear();
        for (std::size_t i = 0; i < m_SplashScreenFiles.size(); ++i)
        {
            const Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                m_pResourceManager->LoadResource(m_SplashScreenFiles[i]);
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                m_pResourceManager->GetOrCreateResource<Engine::CMaterial>(
                    "SplashScreen" + Base::ConvertToString(static_cast<std::uint32_t>(i)));
            // The UVs span the whole texture, from 0,0 to 1,1.
            hMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
            hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
            hMaterial->SetTexture(hTexture);
            m_SplashScreenMaterials.push_back(hMaterial);
        }
    }

    // Reports an index past the cache and answers an empty material.
    const Engine::CMaterial& CGame::GetSplashScreenMaterial(std::uint32_t _uIndex) const
    {
        // The empty material is static, so the reference returned stays valid for the whole
        // program.
        static const Engine::CMaterial s_Empty;
        const Engine::CTypedResourceHandle<Engine::CMaterial>& hMaterial = GetSplashScreenMaterialHandle(_uIndex);
        return hMaterial.IsValidHandle() ? *hMaterial : s_Empty;
    }

    // Reports an index past the cache and answers an empty handle.
    const Engine::CTypedResourceHandle<Engine::CMaterial>& CGame::GetSplashScreenMaterialHandle(
        std::uint32_t _uIndex) const
    {
        static const Engine::CTypedResourceHandle<Engine::CMaterial> s_hEmpty;
        // Verify reports an index at or past the cache size, and the static empty handle is
        // answered.
        if (!Base::Verify(_uIndex < m_SplashScreenMaterials.size(), "_uIndex < m_SplashScreenMaterials.GetSize()",
                          "No splash screen " + Base::ConvertToString(_uIndex) + " is cached"))
            return s_hEmpty;
        return m_SplashScreenMaterials[_uIndex];
    }

    Maths::C2DVector<float> CGame::GetWorldPosition(const Maths::C2DVector<float>& _screenPosition) const
    {
        const Engine::CViewport* pViewport = GetApplicationViewport();
        auto* pCamera = Base::DynamicCast<Engine::CCamera2D>(GetApplicationCamera());
        // Without a viewport or camera, or with a zero-sized viewport, the position comes back
        // unchanged and nothing is divided by zero.
        if (!pViewport || !pCamera || pViewport->GetSize().width == 0 || pViewport->GetSize().height == 0)
            return _screenPosition;
        const Maths::C2DVector<float> vOrigin(static_cast<float>(pViewport->GetPosition().x),
                                              static_cast<float>(pViewport->GetPosition().y));
        const Maths::C2DVector<float> vOffset = _screenPosition - vOrigin;
        // Example: a viewport at 100,50 sized 800 by 600 and a screen point at 500,350 give u and
        // v of 0.5. A view rect with left -10, top -5 and size 20 by 15 then maps the point to
        // 0,2.5.
        const float fU = vOffset.x / static_cast<float>(pViewport->GetSize().width);
        const float fV = vOffset.y / static_cast<float>(pViewport->GetSize().height);
        const Maths::CRect<float>& rect = pCamera->ComputeViewRect(pViewport);
        const Maths::C2DSize<float> size = rect.GetSize();
        return Maths::C2DVector<float>(rect.left + fU * size.width, rect.top + fV * size.height);
    }

    Maths::C2DVector<float> CGame::GetWorldPositionFromInterface(const Maths::C2DVector<float>& _vPosition,
                                                                 GUI::CGuiModule* _pModule) const
    {
        // Without a module or render target, the position comes back unchanged.
        const Engine::CRenderTarget* pTarget = _pModule ? _pModule->GetRenderTarget() : nullptr;
        if (!pTarget)
            return _vPosition;
        Maths::C2DSize<float> viewSize;
        _pModule->GetCamera().GetViewSize(pTarget, viewSize);
        if (viewSize.width == 0.0f || viewSize.height == 0.0f)
            return _vPosition;
        // Example: a view 1024 by 768 drawn on a 512 by 384 target at 0,0 maps 512,384 to screen
        // 256,192.
        const Maths::C2DVector<float> vScreen(
            _vPosition.x * static_cast<float>(pTarget->GetSize().width) / viewSize.width +
                static_cast<float>(pTarget->GetPosition().x),
            _vPosition.y * static_cast<float>(pTarget->GetSize().height) / viewSize.height +
                static_cast<float>(pTarget->GetPosition().y));
        // The screen position then goes through the application camera, as GetWorldPosition does
        // for any screen point.
        return GetWorldPosition(vScreen);
    }
}
