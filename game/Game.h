#pragma once

#include "base/Event.h"
#include "base/FileName.h"
#include "engine/application/Application.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CScriptCompiler;
}

namespace GUI
{
    class CGuiManager;
    class CGuiModule;
}

namespace Game
{
    class CAchievementManager;
    class CGameObject;
    class CGameObjectFactoryRegistry;
    class CGameObjectInstanceInfo;
    class CGameParamsManager;
    class CGameResourcePathManager;
    class CProfileManager;
    class CWorld;

    // The game application: the engine's application with the game flow
    // (its states are this actor's own), the game's start-up steps, the
    // current world, the script compiler, the profile and achievement
    // managers, the web-service queries, splash screens and the game's
    // command-line options. The farm's application derives from it and
    // fills the hooks.
    class CGame : public Engine::CApplication
    {
    public:
        using LoadEndedSubscriber = Base::CEventSubscriber<void()>;

        // The level request values the flow states react to.
        static constexpr std::int32_t s_iNoRequest = -1;
        static constexpr std::int32_t s_iRequestConsumed = 1;
        static constexpr std::int32_t s_iRequestMainMenu = 2;
        static constexpr std::int32_t s_iRequestLevel = 7;
        static constexpr std::int32_t s_iRequestEdition = 10;

        CGame();
        ~CGame() override;

        // The global application as the game application; null before it
        // is created.
        static CGame* GetInstance() { return static_cast<CGame*>(Engine::CApplication::GetInstance()); }
        static void DestroyInstance() { Engine::CApplication::DestroyInstance(); }

        // --- Application -------------------------------------------------
        // Always true: the engine's result is not used.
        bool Update(float _fDt) override;
        // The engine's Init (which registers the flow states, reads the
        // command line and enters "InitGame"), then the game's start-up
        // steps and managers. False, with nothing queued, when the
        // engine's Init fails.
        bool Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX, std::int32_t _iY,
                  std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine) override;
        // The game layer's part of the shut-down (its managers, the splash
        // screens, the GUI manager and its file types), then the engine's.
        void Stop() override;
        // The engine's options, then "-NoLinks", "-AddSplashScreen" and
        // "-SplashScreenDelay". A value that is missing or a splash-screen
        // name that is not a valid file name is logged and skipped (such
        // names told ten times, then how many more; a long one by its start).
        void ParseCommandLine(Base::CBuffer& _commandLine) override;
        // "ScriptDoc" queues the script documentation writer; other names
        // are ignored.
        void StartTool(const Base::CString& _strName) override;
        // The engine's state, then the 21 flow states by id.
        void RegisterStates() override;
        // Moves the GUI manager from the start-up runner to the main actor,
        // then the game's own start steps.
        void OnStarted() override;
        // The actor's change (its event reaches the scripts); the first
        // change to the main menu ends the start-up once the scripts have
        // built it.
        void OnStateChanged(Base::CState* _pPreviousState, Base::CState* _pNewState) override;
        // Alt with Return toggles full screen; true then.
        bool OnKeyDown(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _uKey,
                       bool _bHandledByGui) override;
        // Escape pauses, or resumes a paused game. Always false.
        bool OnKeyUp(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _uKey,
                     bool _bHandledByGui) override;

        // --- Hooks of a derived application ----------------------------------
        virtual void OnLoadEnded() {}
        virtual void OnUnusedHook1() {}
        virtual void OnUnusedHook2() {}
        virtual void OnLevelStart() {}
        virtual void OnLevelWon() {}
        virtual void OnLevelLost() {}
        virtual void OnPause() {}
        virtual void OnResume() {}
        virtual void LoadLevel() {}
        virtual void OnUnloadLevel() {}
        // Registers the derived application's own script interface with the
        // new compiler, right after the engine's; the game has none.
        virtual void RegisterApplicationScriptInterface(Engine::CScriptCompiler* _pCompiler) { (void)_pCompiler; }
        // Called once by Init; the game has no profiles of its own.
        virtual CProfileManager* CreateProfileManager() { return nullptr; }

        // --- Flow requests and level result ------------------------------
        void LaunchLevel();
        void GoBackToMainMenu() { m_iRequestedState = s_iRequestMainMenu; }
        void Edit() { m_iRequestedState = s_iRequestEdition; }
        std::int32_t GetRequestedState() const { return m_iRequestedState; }
        void ConsumeRequestedState() { m_iRequestedState = s_iRequestConsumed; }
        void StartLevelLoad();
        void UnloadLevel();
        void SetLevelWon();
        void SetLevelLost();
        bool IsLevelWon() const { return m_uLevelResult == 1; }
        bool IsLevelLost() const { return m_uLevelResult == 2; }

        // --- Pause -------------------------------------------------------------
        // False when already paused or when the current flow state cannot
        // pause. A current state that is not a flow state ends the program.
        bool Pause();
        // Clears the flag and calls OnResume; nothing when not paused.
        void Resume();
        bool IsPaused() const { return m_bPaused; }

        // --- World, objects and managers --------------------------------------
        // The world is not owned. Callers set null before deleting a world.
        void SetCurrentWorld(CWorld* _pWorld);
        CWorld* GetGameWorld() const { return m_pCurrentWorld; }
        CGameObjectFactoryRegistry* GetGameObjectFactoryRegistry() const { return m_pFactoryRegistry; }
        // A new object of the instance's type, not yet in a world; null after
        // the registry reported a type without factory.
        CGameObject* CreateGameObject(const CGameObjectInstanceInfo& _info) const;
        // Shuts down and deletes the previous compiler, keeps the new one
        // and has the script interface registered with it.
        void SetScriptCompiler(Engine::CScriptCompiler* _pCompiler);
        Engine::CScriptCompiler* GetScriptCompiler() const { return m_pScriptCompiler; }
        CProfileManager* GetProfileManager() const { return m_pProfileManager; }
        CAchievementManager* GetAchievementManager() const { return m_pAchievementManager; }
        // Null: the game keeps a place for shared parameters and resource
        // paths, which no application fills.
        CGameParamsManager* GetParamsManager() const { return m_pParamsManager; }
        CGameResourcePathManager* GetResourcePathManager() const { return m_pResourcePathManager; }
        // The GUI manager, the application's interface handler; null while
        // there is none.
        GUI::CGuiManager* GetGuiManager() const;
        // True while the resource manager has loads waiting, and without one.
        bool IsLoading() const;
        // Loads the mix file at once, whatever the loading mode, and adds
        // its entries to the sound player's mixer (when there is one).
        void LoadSoundMix(const Base::CFileName& _soundMixFileName);

        void RegisterToEventLoadEnded(LoadEndedSubscriber* _pSubscriber) { m_EventLoadEnded.Subscribe(_pSubscriber); }
        void UnregisterFromEventLoadEnded(LoadEndedSubscriber* _pSubscriber)
        {
            m_EventLoadEnded.Unsubscribe(_pSubscriber);
        }

        // --- Web service and options -----------------------------------------
        // Pings the service (blocking up to its time-out); false without
        // links, network or client.
        bool IsServiceAvailable() const;
        // Asks the service once per run; true without links, network or client.
        bool IsUpToDate() const;
        bool IsAutoUpdateEnabled() const { return false; }
        bool CanHaveExternalLinks() const { return m_bExternalLinks; }
        Engine::CServiceManager* GetServiceManager() const { return m_pServiceManager; }

        // --- Splash screens ----------------------------------------------------
        std::uint32_t GetSplashScreenCount() const { return static_cast<std::uint32_t>(m_SplashScreenFiles.size()); }
        float GetSplashScreenDelay() const { return m_fSplashScreenDelay; }
        const std::vector<Base::CFileName>& GetSplashScreenFiles() const { return m_SplashScreenFiles; }
        // Loads every splash-screen image into a material "SplashScreen<i>";
        // nothing when they are cached already.
        void CacheSplashScreens();
        void ClearSplashScreens() { m_SplashScreenMaterials.clear(); }
        // An index past the cached materials is reported and gives an empty
        // material.
        const Engine::CMaterial& GetSplashScreenMaterial(std::uint32_t _uIndex) const;
        // The same as a handle; an index past the cache is reported and
        // gives an empty handle.
        const Engine::CTypedResourceHandle<Engine::CMaterial>& GetSplashScreenMaterialHandle(
            std::uint32_t _uIndex) const;

        // --- Coordinates ---------------------------------------------------------
        // A screen position in pixels in world coordinates, through the
        // application camera over the application viewport; the position
        // itself without a 2D camera or with an empty viewport.
        Maths::C2DVector<float> GetWorldPosition(const Maths::C2DVector<float>& _screenPosition) const;
        // A position in a GUI module's design space in world coordinates,
        // through the module's render target; the position itself without a
        // module or target.
        Maths::C2DVector<float> GetWorldPositionFromInterface(const Maths::C2DVector<float>& _vPosition,
                                                              GUI::CGuiModule* _pModule) const;

    protected:
        // Ends the start-up that Init began, if it is still on. During it a
        // script exception ends the program (the game cannot go on without
        // what its scripts make), and the error block of an end lists the
        // data errors reported before it; afterwards script exceptions are
        // only reported.
        void EndStartUp();

    private:
        Base::CEvent<void()> m_EventLoadEnded;
        std::vector<Base::CFileName> m_SplashScreenFiles;
        std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>> m_SplashScreenMaterials;
        Engine::CScriptCompiler* m_pScriptCompiler = nullptr;
        CProfileManager* m_pProfileManager = nullptr;
        CAchievementManager* m_pAchievementManager = nullptr;
        CGameParamsManager* m_pParamsManager = nullptr;
        CGameResourcePathManager* m_pResourcePathManager = nullptr;
        CWorld* m_pCurrentWorld = nullptr;
        CGameObjectFactoryRegistry* m_pFactoryRegistry = nullptr;
        std::int32_t m_iRequestedState = s_iNoRequest;
        float m_fSplashScreenDelay = 0.0f;
        std::uint8_t m_uLevelResult = 0;
        // 255 until the service was asked, then 1 up to date, 0 outdated.
        mutable std::uint8_t m_uUpToDate = 255;
        bool m_bWasLoading = false;
        bool m_bPaused = false;
        bool m_bExternalLinks = true;
        bool m_bStartingUp = false;
    };
}
