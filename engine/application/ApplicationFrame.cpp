/*
 * Runs the application's main loop and takes it down at the end. Run performs the queued init
 * actions, calls Tick until a quit is requested, then calls Stop unless an exit code other than
 * zero has been set. Each Tick turns the previous frame's measured duration into a capped time
 * step, then updates and renders. Update handles input and resources, then, only while focused,
 * the active actor and the registered updatables. Render draws the pre-render list and layers on
 * the application viewport, then the interface handler and the remaining layers on the interface
 * viewport. Stop deletes the owned subsystems one by one, first detaching children, listeners and
 * the renderer from whatever still holds them.
 */
#include "engine/application/Application.h"

#include "base/CommandInterpreter.h"
#include "base/Logger.h"
#include "base/NetworkManager.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/VfxManager.h"
#include "engine/application/AutoUpdater.h"
#include "engine/application/GuiManager.h"
#include "engine/application/Localizer.h"
#include "engine/application/MainActor.h"
#include "engine/application/ToolsReport.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/System.h"
#include "engine/platform/TerminationDeadline.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundPlayer.h"

#include <chrono>
#include <thread>

namespace Engine
{
    namespace
    {
        // The longest time step of a frame: the float 0x3D889A02.
        constexpr float s_fMaxTimeStep = 0.0667f;

        // Removes the child from the actor when it is one of its children.
        void DetachFromParent(Base::CActor* _pParent, Base::CActor* _pChild)
        {
            // Checking the parent link keeps a child that was never attached, or now sits under
            // another actor, from being removed from the wrong one.
            if (_pParent && _pChild && _pChild->GetParent() == _pParent)
                _pParent->RemoveChild(_pChild);
        }
    }

    void CApplication::SleepUnfocused()
    {
        // Update calls this when it skips a frame, so an idle frame costs a 150 ms wait instead of
        // spinning the loop at full speed.
        std::this_thread::sleep_for(std::chrono::milliseconds(150));
    }

    std::int32_t CApplication::Run()
    {
        PerformInitActions();
        while (!s_bQuitRequested)
            Tick();
        if (s_iExitCode != 0)
            return s_iExitCode;
        Stop();
        return s_iExitCode;
    }

    void CApplication::Tick()
    {
        // The previous frame's duration is divided by 1,000,000. A stored 20000 gives a step of
        // 0.02, while 100000 gives 0.1 and is cut to s_fMaxTimeStep, so one long frame cannot move
        // the simulation in a single large jump.
        float fDt = static_cast<float>(static_cast<double>(m_uLastFrameDuration) / 1000000.0);
        // The negated comparison also catches a NaN step, which fails every comparison, and
        // replaces it with the cap.
        if (!(fDt <= s_fMaxTimeStep))
            fDt = s_fMaxTimeStep;

        Update(fDt);
        Render();

        // The clock is read after rendering and any vsync wait, so the measured duration covers
        // the whole frame and becomes the next Tick's step.
        const std::int64_t iNow = static_cast<std::int64_t>(ReadClock());
        m_uLastFrameDuration = static_cast<std::uint64_t>(iNow - m_iLastTickTime);
        m_uTotalTime += m_uLastFrameDuration;
        ++m_uFrameCount;
        m_iLastTickTime = iNow;
    }

    bool CApplication::Update(float _fDt)
    {
        // An update that ends with a quit requested has taken it, however it
        // ends: a termination signal's limit stops there, and what the game
        // does after (its quit save) has none.
        struct CQuitTaken
        {
            ~CQuitTaken()
            {
                if (IsQuitRequested())
                    CTerminationDeadline::Disarm();
            }
        } const quitTaken;
        // When the base actor update fails, input and resources are not updated either and the
        // frame sleeps; the quit guard above still runs as the method returns.
        if (!Base::CActor::Update(_fDt))
        {
            SleepUnfocused();
            return false;
        }
        // Input and resources keep being updated without focus, so focus events and loading still
        // progress; only the steps after the focus check stop.
        if (m_pInputManager)
            m_pInputManager->Update(_fDt);
        if (m_pResourceManager)
            m_pResourceManager->Update(_fDt);
        if (!m_bFocus)
        {
            SleepUnfocused();
            return false;
        }
        // The active actor runs before the updatables; because the list is copied, an updatable
        // added during the loop first runs on the next frame.
        if (m_pActiveActor)
            m_pActiveActor->Update(_fDt);
        // A copy, so that an updatable may remove itself during its update.
        const std::vector<IUpdatable*> updatables = m_Updatables;
        for (IUpdatable* pUpdatable : updatables)
            pUpdatable->Update(_fDt);
        m_fFocusedTime += _fDt;
        return true;
    }

    void CApplication::RenderLayers(bool _bApplicationViewport, CViewport* _pViewport)
    {
        for (std::vector<IRenderableHelper*>* pLayer : {&m_Layer1, &m_Layer2, &m_Layer3})
        {
            for (IRenderableHelper* pItem : *pLayer)
            {
                // Each item is drawn only in the pass whose viewport matches its flag, so across
                // Render's two calls it is drawn once per frame, in layer order 1, 2, 3.
                if (pItem->IsInApplicationViewport() != _bApplicationViewport)
                    continue;
                CRenderTarget* pTarget = _pViewport;
                pItem->Render(pTarget);
            }
        }
    }

    void CApplication::Render()
    {
        if (!m_pRenderer)
            return;
        m_pRenderer->BeginFrame();

        if (m_pApplicationCamera)
            m_pApplicationCamera->Apply(m_pApplicationViewport);
        for (IRenderable* pRenderable : m_PreRenderList)
        {
            CRenderTarget* pTarget = m_pApplicationViewport;
            pRenderable->Render(pTarget);
        }
        RenderLayers(true, m_pApplicationViewport);

        if (m_pInterfaceCamera)
            m_pInterfaceCamera->Apply(m_pInterfaceViewport);
        if (m_pInterfaceHandler)
        {
            CRenderTarget* pTarget = m_pInterfaceViewport;
            static_cast<IRenderable*>(m_pInterfaceHandler)->Render(pTarget);
        }
        if (m_pApplicationCamera)
            m_pApplicationCamera->Apply(m_pInterfaceViewport);
        RenderLayers(false, m_pInterfaceViewport);

        m_pRenderer->RenderTargets();
        m_pRenderer->Present();
        // With vsync the pacer waits for the next refresh; otherwise it is only restarted and the
        // loop runs as fast as frames complete.
        if (m_bVSync)
            m_FramePacer.WaitForNextRefresh();
        else
            m_FramePacer.Restart();
    }

    void CApplication::Stop()
    {
        delete m_pToolsReport;
        m_pToolsReport = nullptr;

        // Children are unlinked from the main actor before deletion, since its destructor unlinks
        // children still linked and would otherwise reach freed objects.
        DetachFromParent(m_pMainActor, m_pSoundPlayer);
        delete m_pSoundPlayer;
        m_pSoundPlayer = nullptr;

        Log("Stopping Application (Release)");

        delete m_pInterfaceCamera;
        m_pInterfaceCamera = nullptr;

        Log("Stopping Localizer");
        delete m_pLocalizer;
        m_pLocalizer = nullptr;

        DetachFromParent(m_pMainActor, m_pAnimationPlayer);
        delete m_pVfxManager;
        m_pVfxManager = nullptr;
        delete m_pAnimationPlayer;
        m_pAnimationPlayer = nullptr;
        // The updater's connection belongs to the network manager: close it
        // while the manager still exists (the updater itself goes later).
        if (m_pAutoUpdater)
            m_pAutoUpdater->Stop();
        delete m_pNetworkManager;
        m_pNetworkManager = nullptr;

        // Children still linked (the auto-updater, the command interpreter)
        // are unlinked by the actor's destructor and deleted below.
        if (m_pActiveActor == m_pMainActor)
            m_pActiveActor = nullptr;
        delete m_pMainActor;
        m_pMainActor = nullptr;

        // The renderer owns the viewports: its Shutdown deletes them.
        if (m_pRenderer)
            m_pRenderer->Shutdown();
        // Only the pointers are cleared here, because the renderer's Shutdown already deleted the
        // viewports.
        m_pApplicationViewport = nullptr;
        m_pInterfaceViewport = nullptr;

        Log("Stopping Resource Manager");
        if (m_pResourceManager)
            m_pResourceManager->Release();
        delete m_pResourceManager;
        m_pResourceManager = nullptr;

        if (m_pCommandInterpreter)
            m_pCommandInterpreter->Shutdown();
        delete m_pCommandInterpreter;
        m_pCommandInterpreter = nullptr;

        if (m_pInputManager)
        {
            // Listeners are removed before the input manager is deleted, so no device calls back
            // into this application during teardown.
            if (CMouse* pMouse = m_pInputManager->GetMouse())
                pMouse->RemoveListener(this);
            if (CKeyboard* pKeyboard = m_pInputManager->GetKeyboard())
                pKeyboard->RemoveListener(this);
        }
        delete m_pInputManager;
        m_pInputManager = nullptr;

        // The renderer is handed back to the system that created it while that system still
        // exists.
        if (m_pSystem)
            m_pSystem->DestroyRenderer(m_pRenderer);
        delete m_pSystem;
        m_pSystem = nullptr;

        delete m_pAutoUpdater;
        m_pAutoUpdater = nullptr;

        if (m_pInitializer)
            m_pInitializer->PopAllStates();
        if (m_pActiveActor == m_pInitializer)
            m_pActiveActor = nullptr;
        delete m_pInitializer;
        m_pInitializer = nullptr;

        Log("Stopping Application (Release) OK");
    }
}
