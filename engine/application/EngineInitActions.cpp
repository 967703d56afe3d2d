/*
 * Runs the engine's start-up steps, each as one init action that the application's queue calls
 * once per frame until it finishes. Each action's Update first lets the base CInitAction::Update
 * decide whether it may run; a refusal means nothing is done and false is returned. An action that
 * ran publishes the object it made through GetTarget and then calls Finish. GetDependencies lists
 * the ids of the actions that must come first: 8 is the system, 4 the main window, 5 the renderer
 * and 6 the resource manager. The platform layer, main window and renderer therefore come before
 * every subsystem.
 */
#include "engine/application/EngineInitActions.h"

#include "base/Assert.h"
#include "base/CommandInterpreter.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "base/NetworkManager.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/VfxManager.h"
#include "engine/application/Application.h"
#include "engine/application/Localizer.h"
#include "engine/application/MainActor.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SdlSystem.h"
#include "engine/render/Renderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundPlayer.h"

namespace Engine
{
    const CInitAction::Dependencies& CCreateSystemState::GetDependencies() const
    {
        // A function-local static is built once on the first call, so the queue can keep the
        // reference. Empty means the system action waits on no other action.
        static const Dependencies s_Dependencies;
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateMainWindowState::GetDependencies() const
    {
        // Waits only on the system action (id 8), since the window is opened through the platform
        // layer.
        static const Dependencies s_Dependencies{8};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateRendererState::GetDependencies() const
    {
        // Waits on the main window (id 4), whose chosen size the renderer reads back.
        static const Dependencies s_Dependencies{4};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateInputManagerState::GetDependencies() const
    {
        // Needs both the platform layer (8) and the window (4) whose input it listens to.
        static const Dependencies s_Dependencies{8, 4};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateResourceManagerState::GetDependencies() const
    {
        // Waits on the renderer (id 5).
        static const Dependencies s_Dependencies{5};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateDefaultShadersState::GetDependencies() const
    {
        // Waits on both the renderer (5) and the resource manager (6).
        static const Dependencies s_Dependencies{5, 6};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateCommandInterpreterState::GetDependencies() const
    {
        // This action and the next four all wait only on the resource manager (id 6).
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateAnimationPlayerState::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateVfxManagerState::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateLocalizerState::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateSoundPlayerState::GetDependencies() const
    {
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CLastInitAction::GetDependencies() const
    {
        // Declares no dependency of its own; it comes last through its priority of 0 in the
        // queue's order.
        static const Dependencies s_Dependencies;
        return s_Dependencies;
    }

    const CInitAction::Dependencies& CCreateNetworkManagerState::GetDependencies() const
    {
        // Same prerequisites as the input manager: the platform layer (8) and the main window (4).
        static const Dependencies s_Dependencies{8, 4};
        return s_Dependencies;
    }

    bool CCreateSystemState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting System");
        CApplication* pApplication = CApplication::GetInstance();
        // The new system is published to the target before it is used, so later actions can reach
        // it through the application.
        CSdlSystem* pSystem = new CSdlSystem();
        *GetTarget<CSystem>() = pSystem;
        pSystem->SetRendererName(pApplication->GetRendererName());

        // The per-user folder joins the platform's user data folder, a fixed folder name and the
        // application title. It becomes the application's data folder whether or not it exists
        // yet.
        const Base::CDirName folder = pSystem->GetUserDataFolder() + "Morvandel Studio" + pApplication->GetTitle();
        pApplication->SetAppDataFolder(folder);
        Base::CFileSystem& fileSystem = Base::CFileSystem::GetInstance();
        if (!fileSystem.IsDirectory(folder))
            fileSystem.CreateDirectory(folder);
        // The log file is named only after the folder has been created, so later log lines land in
        // that folder.
        Base::CLogger::GetLogFileName() = Base::CFileName::Combine(folder, "event.log");
        Finish("System Started");
        return true;
    }

    bool CCreateMainWindowState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Creating Main Window");
        CApplication* pApplication = CApplication::GetInstance();
        // Without a platform layer no window is opened, but the action still finishes and start-up
        // goes on.
        if (CSystem* pSystem = pApplication->GetSystem())
        {
            // A size no window can have is no reason to end the game: the
            // size the platform can open is said once and asked of the
            // renderer too, as the renderer's own fallback does.
            const Maths::C2DSize<std::uint32_t> asked(static_cast<std::uint32_t>(pApplication->GetBackBufferWidth()),
                                                      static_cast<std::uint32_t>(pApplication->GetBackBufferHeight()));
            const Maths::C2DSize<std::uint32_t> windowSize(static_cast<std::uint32_t>(pApplication->GetWidth()),
                                                           static_cast<std::uint32_t>(pApplication->GetHeight()));
            const Maths::C2DSize<std::uint32_t> size =
                pSystem->ChooseMainWindowSize(asked, windowSize, pApplication->IsFullScreen());
            // The back-buffer size is stored only when the platform chose another size. The
            // renderer action, which waits on this one, then reads the chosen size.
            if (size != asked)
            {
                Base::ReportWarning("no window can have the size " + SizeText(asked) + "; the size " + SizeText(size) +
                                    " is used");
                pApplication->SetBackBufferSize(static_cast<std::int32_t>(size.width),
                                                static_cast<std::int32_t>(size.height));
            }
            // The position is cast to unsigned just as the sizes are. The window is opened at the
            // chosen size, not at the window size.
            pSystem->CreateMainWindow(pApplication->GetCaption(), static_cast<std::uint32_t>(pApplication->GetX()),
                                      static_cast<std::uint32_t>(pApplication->GetY()), size.width, size.height);
        }
        Finish("Main Window Created");
        return true;
    }

    bool CCreateRendererState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Renderer");
        CApplication* pApplication = CApplication::GetInstance();
        if (CSystem* pSystem = pApplication->GetSystem())
        {
            const Maths::C2DSize<std::uint32_t> windowSize(static_cast<std::uint32_t>(pApplication->GetWidth()),
                                                           static_cast<std::uint32_t>(pApplication->GetHeight()));
            const Maths::C2DSize<std::uint32_t> backBufferSize(
                static_cast<std::uint32_t>(pApplication->GetBackBufferWidth()),
                static_cast<std::uint32_t>(pApplication->GetBackBufferHeight()));
            *GetTarget<CRenderer>() = pSystem->CreateRenderer(windowSize, backBufferSize, pApplication->IsFullScreen());
            // The viewports are created only after the renderer has been stored in the target.
            pApplication->CreateViewports();
            pSystem->HideCursor();
        }
        Finish("Renderer Started");
        return true;
    }

    bool CCreateInputManagerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Input Manager");
        CApplication* pApplication = CApplication::GetInstance();
        CSystem* pSystem = pApplication->GetSystem();
        // The target is written even when it is null, so a missing platform layer leaves no input
        // manager rather than an unset one.
        CInputManager* pInputManager = pSystem ? pSystem->CreateInputManager() : nullptr;
        *GetTarget<CInputManager>() = pInputManager;
        if (pInputManager)
        {
            pInputManager->GetMouse()->AddListener(pApplication);
            pInputManager->GetKeyboard()->AddListener(pApplication);
            pInputManager->AddControllerListener(pApplication);
            pInputManager->AddFocusListener(pApplication);
            // The listeners are added before activation, so the first input events already reach
            // the application.
            pInputManager->Activate();
        }
        Finish("Input Manager Started");
        return true;
    }

    bool CCreateResourceManagerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting ResourceManager");
        CResourceManager* pResourceManager = CApplication::GetInstance()->GetResourceManager();
        // A missing manager and a failed Init are handled the same way. The action returns false
        // without calling Finish, so it runs again on a later frame.
        if (!pResourceManager || !pResourceManager->Init())
        {
            Log("Cannot start resource manager", 3);
            return false;
        }
        Finish("ResourceManager Started");
        return true;
    }

    bool CCreateDefaultShadersState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        // Finishes at once; it only gives later actions a point after the renderer and resource
        // manager to depend on.
        Finish();
        return true;
    }

    bool CCreateCommandInterpreterState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Command Interpreter");
        Base::CCommandInterpreter* pInterpreter = new Base::CCommandInterpreter();
        *GetTarget<Base::CCommandInterpreter>() = pInterpreter;
        // The interpreter is initialised before it joins the main actor's children.
        pInterpreter->Init();
        CApplication::GetInstance()->GetMainActor()->AddChild(pInterpreter);
        Finish("Command Interpreter Started");
        return true;
    }

    bool CCreateAnimationPlayerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Animation Player");
        CAnimationPlayer* pPlayer = new CAnimationPlayer();
        *GetTarget<CAnimationPlayer>() = pPlayer;
        pPlayer->Activate();
        CApplication::GetInstance()->GetMainActor()->AddChild(pPlayer);
        // The standard handlers are added after the player is active and parented.
        AddStandardHandlers(*pPlayer);
        Log("Animation Player Started");
        Finish();
        return true;
    }

    bool CCreateVfxManagerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Rtc Player");
        CVfxManager* pManager = new CVfxManager();
        *GetTarget<CVfxManager>() = pManager;
        pManager->Activate();
        CApplication::GetInstance()->GetMainActor()->AddChild(pManager);
        Finish();
        return true;
    }

    bool CCreateLocalizerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Localizer");
        CLocalizer* pLocalizer = new CLocalizer();
        *GetTarget<CLocalizer>() = pLocalizer;
        const Language::Type eForced = CApplication::GetInstance()->GetForcedLanguage();
        // Only values below Language::None are forced; None and anything above it leave the
        // localizer's own choice. The localizer is not added under the main actor.
        if (eForced < Language::None)
            pLocalizer->ForceLanguage(eForced);
        Finish("Localizer Started");
        return true;
    }

    bool CCreateSoundPlayerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Sound player");
        CApplication* pApplication = CApplication::GetInstance();
        CSoundPlayer* pPlayer = pApplication->CreateSoundPlayer();
        *GetTarget<CSoundPlayer>() = pPlayer;
        // The application may give no sound player.
        if (pPlayer)
        {
            pApplication->GetMainActor()->AddChild(pPlayer);
            pPlayer->Activate();
        }
        else
        {
            // A missing sound player is only logged. The action still finishes and returns true,
            // so start-up goes on without sound.
            Log("Cannot start sound player", 1);
        }
        Finish();
        return true;
    }

    bool CLastInitAction::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Application Started OK");
        // Marks the application as started; this runs last because the action's priority is 0.
        CApplication::GetInstance()->SetStarted();
        Finish();
        return true;
    }

    bool CCreateNetworkManagerState::Update(float _fDt)
    {
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Starting Network Manager");
        CSystem* pSystem = CApplication::GetInstance()->GetSystem();
        Base::CNetworkManager* pNetworkManager = pSystem ? pSystem->CreateNetworkManager() : nullptr;
        *GetTarget<Base::CNetworkManager>() = pNetworkManager;
        // Init is called only on a manager the platform gave. A null one is still stored in the
        // target, and the action finishes either way.
        if (pNetworkManager)
            pNetworkManager->Init();
        Finish("Network Manager Started");
        return true;
    }
}
