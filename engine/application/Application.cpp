/*
 * Holds the process-wide application: a single instance reached through a static pointer, plus
 * injectable clock and wait functions and quit flags kept in statics. Init records the window
 * geometry, makes the initializer and main actor, and queues the engine's init actions in order,
 * each told where to store what it creates. The initializer stays the active actor until
 * SetStarted hands over to the main actor. Once a renderer exists, CreateViewports builds the
 * application and interface viewports. The remaining methods keep render layers, a pre-render list
 * and updatables as plain pointer lists.
 */
#include "engine/application/Application.h"

#include "base/Clock.h"
#include "base/Logger.h"
#include "engine/application/AutoUpdater.h"
#include "engine/application/EngineInitActions.h"
#include "engine/application/InitAction.h"
#include "engine/application/InitApplication.h"
#include "engine/application/Localizer.h"
#include "engine/application/MainActor.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/System.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <chrono>
#include <thread>

namespace Engine
{
    CApplication* CApplication::s_pInstance = nullptr;
    bool CApplication::s_bQuitRequested = false;
    std::int32_t CApplication::s_iExitCode = 0;
    CApplication::ClockFunction CApplication::s_pClock = nullptr;
    CApplication::WaitFunction CApplication::s_pWait = nullptr;

    // True only for the listed base actor and event-handler types.
    bool CApplication::IsStaticTypeOf(Base::CTypeID _id)
    {
        return _id == Base::CActor::GetStaticType() || _id == IHandlesMouseEvents::GetStaticType() ||
               _id == IHandlesKeyboardEvents::GetStaticType() || _id == IHandlesFocusEvents::GetStaticType() ||
               _id == IHandlesJoystickEvents::GetStaticType();
    }

    CApplication::CApplication()
    {
        // The statics are reset for each new instance, so it starts with no pending quit and an
        // exit code of 0.
        s_bQuitRequested = false;
        s_iExitCode = 0;
        // The mask of the "System" log system, passed to every init action and used by Log.
        m_uLogSystemsMask = Base::CLogger::GetInstance().AddSystem("System");
        Activate();
    }

    CApplication::~CApplication()
    {
        // Actions that never reached the initializer belong to nobody else.
        for (CInitAction* pAction : m_InitActions)
        {
            pAction->Detach();
            delete pAction;
        }
        for (CInitAction* pAction : m_DelayedInitActions)
        {
            pAction->Detach();
            delete pAction;
        }
        // Cleared only when it points here, so deleting another instance leaves the registered one
        // reachable.
        if (s_pInstance == this)
            s_pInstance = nullptr;
    }

    void CApplication::Create()
    {
        // This replaces the static pointer; the constructor itself does not set it.
        s_pInstance = new CApplication();
    }

    void CApplication::DestroyInstance()
    {
        delete s_pInstance;
        s_pInstance = nullptr;
    }

    void CApplication::RequestQuit(std::int32_t _iExitCode)
    {
        // This only records the request and the code; nothing here stops the loop.
        s_bQuitRequested = true;
        s_iExitCode = _iExitCode;
    }

    void CApplication::SetClockFunction(ClockFunction _pClock)
    {
        s_pClock = _pClock;
    }

    std::uint64_t CApplication::ReadClock()
    {
        // A clock set through SetClockFunction replaces the system clock; setting a null one
        // restores the system clock.
        return s_pClock ? s_pClock() : Base::GetTimeMicroseconds();
    }

    void CApplication::SetWaitFunction(WaitFunction _pWait)
    {
        s_pWait = _pWait;
    }

    void CApplication::Wait(std::uint64_t _uMicroseconds)
    {
        // Likewise, a wait function that has been set replaces sleeping the thread for the given
        // microseconds.
        if (s_pWait)
            s_pWait(_uMicroseconds);
        else
            std::this_thread::sleep_for(std::chrono::microseconds(_uMicroseconds));
    }

    void CApplication::Log(const Base::CString& _strText, std::int32_t _iLevel) const
    {
        Base::CLogger::GetInstance().Log(_strText, _iLevel, m_uLogSystemsMask);
    }

    bool CApplication::Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX,
                            std::int32_t _iY, std::int32_t _iWidth, std::int32_t _iHeight,
                            Base::CBuffer& _commandLine)
    {
        m_strCaption = _strCaption;
        m_strTitle = _strTitle;
        m_iX = _iX;
        m_iY = _iY;
        m_iWidth = _iWidth;
        m_iHeight = _iHeight;
        // The back buffer starts at the window's size.
        m_iBackBufferWidth = _iWidth;
        m_iBackBufferHeight = _iHeight;

        // State 0 is registered before ChangeState selects it.
        RegisterStates();
        ChangeState(0, nullptr);

        // The initializer runs first as the active actor; the main actor is activated now but only
        // takes over at SetStarted.
        m_pInitializer = new CAppInitializer();
        m_pMainActor = new CMainActor();
        m_pMainActor->Activate();
        m_pActiveActor = m_pInitializer;

        m_pInterfaceCamera = new CCamera2D();
        // The tick clock starts here, so the first frame's time is measured from Init.
        m_iLastTickTime = static_cast<std::int64_t>(ReadClock());

        m_pAutoUpdater = new CAutoUpdater();
        m_pMainActor->AddChild(m_pAutoUpdater);

        const std::uint32_t uMask = m_uLogSystemsMask;
        // Each queued action is initialised with its params and appended. The params carry the log
        // mask and, for typed ones, the address of the member the action fills.
        auto queue = [this](CInitAction* _pAction, CInitActionParams* _pParams) {
            _pAction->Init(_pParams);
            AddInitAction(_pAction);
        };
        // Actions are queued in this order: system, main window, renderer, resource manager,
        // default shaders, input, command interpreter, animation player, effects manager,
        // localizer, sound player, then the last action.
        queue(new CCreateSystemState(), new CTypedInitActionParams<CSystem*>(uMask, &m_pSystem));
        queue(new CCreateMainWindowState(), new CInitActionParams(uMask));
        queue(new CCreateRendererState(), new CTypedInitActionParams<CRenderer*>(uMask, &m_pRenderer));
        // The resource manager is made here directly, before its own init action is queued.
        m_pResourceManager = new CResourceManager();
        queue(new CCreateResourceManagerState(), new CInitActionParams(uMask));
        queue(new CCreateDefaultShadersState(), new CInitActionParams(uMask));
        queue(new CCreateInputManagerState(), new CTypedInitActionParams<CInputManager*>(uMask, &m_pInputManager));
        queue(new CCreateCommandInterpreterState(),
              new CTypedInitActionParams<Base::CCommandInterpreter*>(uMask, &m_pCommandInterpreter));
        queue(new CCreateAnimationPlayerState(),
              new CTypedInitActionParams<CAnimationPlayer*>(uMask, &m_pAnimationPlayer));
        queue(new CCreateVfxManagerState(), new CTypedInitActionParams<CVfxManager*>(uMask, &m_pVfxManager));
        queue(new CCreateLocalizerState(), new CTypedInitActionParams<CLocalizer*>(uMask, &m_pLocalizer));
        queue(new CCreateSoundPlayerState(), new CTypedInitActionParams<CSoundPlayer*>(uMask, &m_pSoundPlayer));
        queue(new CLastInitAction(), new CInitActionParams(uMask));

        // The command line is parsed after all actions are queued, and Init reports true in every
        // case.
        ParseCommandLine(_commandLine);
        return true;
    }

    void CApplication::RegisterStates()
    {
        RegisterState<CInitApplication>(0, "ApplicationInitApplication");
    }

    void CApplication::CreateViewports()
    {
        // Without a renderer, no viewport is made and the display settings below are not applied.
        if (!m_pRenderer)
            return;
        // Both viewports start at the origin and cover the window size given to Init.
        const Maths::CRect<std::uint32_t> rect(0, 0, static_cast<std::uint32_t>(m_iWidth),
                                               static_cast<std::uint32_t>(m_iHeight));
        m_pApplicationViewport = m_pRenderer->CreateViewport(rect);
        m_pApplicationViewport->SetName("Application Viewport");
        m_pInterfaceViewport = m_pRenderer->CreateViewport(rect);
        m_pInterfaceViewport->SetName("Interface Viewport");
        // Only the interface viewport has clearing disabled.
        m_pInterfaceViewport->SetClearDisabled(true);

        // The hook runs once both viewports exist and before any resize.
        OnViewportsCreated();

        const Maths::C2DSize<std::uint32_t> screenSize = m_pRenderer->GetScreenSize();
        // When the renderer's screen differs from the requested size, for example 1920x1080
        // against a 1280x720 window, both viewports are resized to the screen.
        if (screenSize.width != static_cast<std::uint32_t>(m_iWidth) ||
            screenSize.height != static_cast<std::uint32_t>(m_iHeight))
        {
            m_pApplicationViewport->OnWindowResized(screenSize);
            m_pInterfaceViewport->OnWindowResized(screenSize);
        }
        m_pRenderer->SetFullscreen(m_bFullScreen);
        // The frame pacer learns the refresh rate only when a system exists.
        if (m_pSystem)
            m_FramePacer.SetRefreshRate(m_pSystem->GetDisplayRefreshRate());
        if (m_bVSync)
            m_pRenderer->EnableVSync();
        else
            m_pRenderer->DisableVSync();
    }

    void CApplication::SetStarted()
    {
        // The main actor becomes the active one before OnStarted runs.
        m_pActiveActor = m_pMainActor;
        m_bStarted = true;
        OnStarted();
    }

    void CApplication::SetFullScreen(bool _bSetting)
    {
        m_bFullScreen = _bSetting;
        // The setting is kept even without a renderer, and CreateViewports applies it later.
        if (m_pRenderer)
            m_pRenderer->SetFullscreen(_bSetting);
    }

    void CApplication::EnableTextInput(bool _bEnable)
    {
        // Ignored until the input manager exists.
        if (m_pInputManager)
            m_pInputManager->EnableTextInput(_bEnable);
    }

    void CApplication::AutoUpdate()
    {
        if (m_pAutoUpdater)
            (void)m_pAutoUpdater->IsActive();
    }

    void CApplication::SetTotalTimeIfGreater(std::uint64_t _uTotalTime)
    {
        // Total time only grows: a value of 50 after 80 keeps 80.
        if (_uTotalTime > m_uTotalTime)
            m_uTotalTime = _uTotalTime;
    }

    void CApplication::SetResourceCheckLevel(std::int32_t _iLevel)
    {
        // The level is cast to the check enum as given; without a resource manager it is dropped.
        if (m_pResourceManager)
            m_pResourceManager->SetCheckLevel(static_cast<ResourceCheck::Type>(_iLevel));
    }

    std::int32_t CApplication::GetResourceCheckLevel() const
    {
        // Reads as None when there is no resource manager.
        return m_pResourceManager ? static_cast<std::int32_t>(m_pResourceManager->GetCheckLevel())
                                  : static_cast<std::int32_t>(ResourceCheck::None);
    }

    // Does nothing without a resource manager or a localizer.
    void CApplication::LoadLocalizedTexts(const Base::CFileName& _localizedTextFileName)
    {
        if (!m_pResourceManager || !m_pLocalizer)
            return;
        const CTypedResourceHandle<CLocalizedTexts> hTexts = m_pResourceManager->LoadResource(_localizedTextFileName);
        m_pLocalizer->SetTexts(hTexts);
        // The language follows the OS only when a system exists; otherwise none is set here.
        if (m_pSystem)
            m_pLocalizer->SetLanguage(m_pSystem->GetOSLanguage());
    }

    void CApplication::AddToPreRenderList(IRenderable* _pRenderable)
    {
        // There is no duplicate check here, unlike the layers, and removal takes out the first
        // match only.
        m_PreRenderList.push_back(_pRenderable);
    }

    void CApplication::RemoveFromPreRenderList(IRenderable* _pRenderable)
    {
        auto it = std::find(m_PreRenderList.begin(), m_PreRenderList.end(), _pRenderable);
        if (it != m_PreRenderList.end())
            m_PreRenderList.erase(it);
    }

    namespace
    {
        // Layers hold each helper at most once.
        void AddOnce(std::vector<IRenderableHelper*>& _layer, IRenderableHelper* _pRenderable)
        {
            if (std::find(_layer.begin(), _layer.end(), _pRenderable) == _layer.end())
                _layer.push_back(_pRenderable);
        }

        // Deletes every helper the layer holds, so clearing a layer frees its helpers.
        void DeleteAll(std::vector<IRenderableHelper*>& _layer)
        {
            for (IRenderableHelper* pRenderable : _layer)
                delete pRenderable;
            _layer.clear();
        }
    }

    void CApplication::AddToLayer1(IRenderableHelper* _pRenderable)
    {
        AddOnce(m_Layer1, _pRenderable);
    }

    void CApplication::AddToLayer2(IRenderableHelper* _pRenderable)
    {
        AddOnce(m_Layer2, _pRenderable);
    }

    void CApplication::AddToLayer3(IRenderableHelper* _pRenderable)
    {
        AddOnce(m_Layer3, _pRenderable);
    }

    void CApplication::RemoveFromLayer3(IRenderableHelper* _pRenderable)
    {
        // Takes the helper out of layer 3 without deleting it.
        auto it = std::find(m_Layer3.begin(), m_Layer3.end(), _pRenderable);
        if (it != m_Layer3.end())
            m_Layer3.erase(it);
    }

    void CApplication::ClearLayer1()
    {
        DeleteAll(m_Layer1);
    }

    void CApplication::ClearLayer2()
    {
        DeleteAll(m_Layer2);
    }

    void CApplication::AddUpdatable(IUpdatable* _pUpdatable)
    {
        // Appends even when the updatable is already present; RemoveUpdatable drops one occurrence
        // per call.
        m_Updatables.push_back(_pUpdatable);
    }

    void CApplication::RemoveUpdatable(IUpdatable* _pUpdatable)
    {
        auto it = std::find(m_Updatables.begin(), m_Updatables.end(), _pUpdatable);
        if (it != m_Updatables.end())
            m_Updatables.erase(it);
    }
}
