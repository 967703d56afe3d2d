#pragma once

#include "base/Actor.h"
#include "base/Buffer.h"
#include "base/DirName.h"
#include "base/Event.h"
#include "base/String.h"
#include "engine/application/Language.h"
#include "engine/platform/InputListeners.h"
#include "engine/render/FramePacer.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <list>
#include <vector>

namespace Base
{
    class CCommandInterpreter;
    class CFileName;
    class CNetworkManager;
}

namespace Engine
{
    class CAnimationPlayer;
    class CAppInitializer;
    class CAutoUpdater;
    class CCamera;
    class CCamera2D;
    class CInitAction;
    class CInputManager;
    class CLocalizer;
    class CMainActor;
    class CRenderer;
    class CResourceManager;
    class CServiceManager;
    class CSoundPlayer;
    class CSystem;
    class CToolsReport;
    class CViewport;
    class CVfxManager;
    class IGuiManager;
    class IRenderable;
    class IRenderableHelper;

    // What the frame updates after the active actor in every focused frame.
    class IUpdatable
    {
    public:
        virtual ~IUpdatable() = default;
        virtual void Update(float _fDt) = 0;
    };

    // The one application object of the process: it owns every manager,
    // creates them through init actions, runs the frame loop and receives all
    // input. Every subsystem reaches the managers through GetInstance and the
    // getters below, which return null until the manager's init action ran.
    // The game and farm layers derive from it.
    class CApplication : public Base::CActor,
                         public IHandlesMouseEvents,
                         public IHandlesKeyboardEvents,
                         public IHandlesFocusEvents,
                         public IHandlesJoystickEvents
    {
    public:
        // The application has no type id of its own: it answers the actor's,
        // and is a type of the actor and of the four listener interfaces only.
        Base::CTypeID GetType() const override { return Base::CActor::GetStaticType(); }
        bool IsTypeOf(Base::CTypeID _id) const override { return IsStaticTypeOf(_id); }
        static bool IsStaticTypeOf(Base::CTypeID _id);

        using KeyEventSignature = bool(const CKeyboard*, KeyScanCode::Value, bool);
        using MouseButtonEventSignature = bool(const CMouse*, MouseButton::Type, bool);
        using MouseMoveEventSignature = bool(const CMouse*, const Maths::C2DVector<float>&, bool);
        using MouseWheelEventSignature = bool(const CMouse*, float, bool);
        using JoystickEventSignature = void(CJoystick*);
        using JoystickButtonEventSignature = bool(CJoystick*, std::uint32_t);
        using JoystickAxisEventSignature = bool(CJoystick*, std::uint32_t, float);

        using KeyEventSubscriber = Base::CEventSubscriber<KeyEventSignature>;
        using MouseButtonEventSubscriber = Base::CEventSubscriber<MouseButtonEventSignature>;
        using MouseMoveEventSubscriber = Base::CEventSubscriber<MouseMoveEventSignature>;
        using MouseWheelEventSubscriber = Base::CEventSubscriber<MouseWheelEventSignature>;
        using JoystickEventSubscriber = Base::CEventSubscriber<JoystickEventSignature>;
        using JoystickButtonEventSubscriber = Base::CEventSubscriber<JoystickButtonEventSignature>;
        using JoystickAxisEventSubscriber = Base::CEventSubscriber<JoystickAxisEventSignature>;

        // Reads the microsecond clock; the frame loop measures frames with it.
        using ClockFunction = std::uint64_t (*)();
        // Sleeps for a number of microseconds; the frame pacing waits with it.
        using WaitFunction = void (*)(std::uint64_t _uMicroseconds);

        // Registers the log system "System" and activates the application's
        // own state machine. A new application starts without a quit request.
        CApplication();
        // Frees the init actions that never reached the initializer; deletes
        // none of the managers (Stop does).
        ~CApplication() override;

        // Creates a plain engine application and makes it the global instance.
        static void Create();
        static CApplication* GetInstance() { return s_pInstance; }
        // Deletes the global instance, if any, and nulls the pointer.
        static void DestroyInstance();

        // The frame loop ends after the current tick with this exit code.
        static void RequestQuit(std::int32_t _iExitCode);
        static bool IsQuitRequested() { return s_bQuitRequested; }
        static std::int32_t GetExitCode() { return s_iExitCode; }

        // The clock the frame loop reads; null restores the system clock.
        static void SetClockFunction(ClockFunction _pClock);
        // Microseconds on that clock.
        static std::uint64_t ReadClock();
        // How the frame pacing waits; null restores the real sleep.
        static void SetWaitFunction(WaitFunction _pWait);

        // --- Actor -------------------------------------------------------
        // The frame's update: the application's own state, the input pump and
        // the load pump, then, only with the focus, the active actor and the
        // updatables. Without the focus, or when the application's own state
        // machine is not active, sleeps 150 ms and returns false.
        bool Update(float _fDt) override;

        // --- Application -------------------------------------------------
        // Places the init actions, then ticks until a quit is requested.
        // Returns a non-zero exit code at once; runs Stop for exit code 0.
        virtual std::int32_t Run();
        // Creates the initializer, the main actor and the managers the
        // engine owns from the start, queues the engine's init actions and
        // reads the command line. Returns true.
        virtual bool Init(const Base::CString& _strCaption, const Base::CString& _strTitle, std::int32_t _iX,
                          std::int32_t _iY, std::int32_t _iWidth, std::int32_t _iHeight, Base::CBuffer& _commandLine);
        // The ordered shut-down: deletes every manager, logging each step.
        virtual void Stop();
        // The sound player of the program; none in the engine.
        virtual CSoundPlayer* CreateSoundPlayer() { return nullptr; }
        // Appends the "arguments" file to the command line, then applies the
        // options. A missing or unreadable file is skipped silently.
        virtual void ParseCommandLine(Base::CBuffer& _commandLine);
        // Called for each "-tool" record of the command line once the record
        // is in the tools report; the engine itself has no tools.
        virtual void StartTool(const Base::CString& _strName) { (void)_strName; }
        // Registers the application's own states; derived layers call it first.
        virtual void RegisterStates();
        virtual void OnStarted() {}
        // Places the parked init actions, pushes the queue onto the
        // initializer and activates it. Actions whose dependencies are never
        // queued are reported (the program goes on) and not performed.
        virtual void PerformInitActions();
        virtual void OnViewportsCreated() {}

        // Hooks of the input events; their results are not used.
        virtual bool OnKeyDown(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey, bool _bHandledByGui);
        virtual bool OnKeyUp(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey, bool _bHandledByGui);
        virtual bool OnKeyRepeat(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey, bool _bHandledByGui);
        virtual bool OnMouseButtonDown(const CMouse* _pMouse, MouseButton::Type _eButton, bool _bHandledByGui);
        virtual bool OnMouseButtonUp(const CMouse* _pMouse, MouseButton::Type _eButton, bool _bHandledByGui);
        virtual bool OnMouseMove(const CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement, bool _bHandledByGui);
        virtual bool OnMouseWheelTurned(const CMouse* _pMouse, float _fDelta, bool _bHandledByGui);
        virtual bool OnJoystickAdded(CJoystick* _pJoystick);
        virtual bool OnJoystickRemoved(CJoystick* _pJoystick);
        virtual bool OnJoystickButtonDown(CJoystick* _pJoystick, std::uint32_t _uButton);
        virtual bool OnJoystickButtonUp(CJoystick* _pJoystick, std::uint32_t _uButton);
        virtual bool OnJoystickButtonRepeat(CJoystick* _pJoystick, std::uint32_t _uButton);
        virtual bool OnJoystickAxis(CJoystick* _pJoystick, std::uint32_t _uAxis, float _fValue);

        // --- Frame -------------------------------------------------------
        // One frame: Update and Render with the previous frame's length as
        // time step, at most 0.0667 s.
        void Tick();
        // Submits everything to the viewports, then has the renderer draw and
        // present. With vsync on, a presented frame then waits for the next
        // display refresh, whatever the renderer (the wait is here, not in
        // the back-ends, so every renderer gets it). Nothing before the
        // renderer exists.
        void Render();
        // The pacing of presented frames; its rate is the display's from
        // CreateViewports on.
        const CFramePacer& GetFramePacer() const { return m_FramePacer; }

        // --- Init actions ------------------------------------------------
        // Queues the action after its dependencies and before the first later
        // action of lower priority, and returns true; parks it and returns
        // false when a dependency is not queued yet. The action must have
        // its parameters; the initializer deletes it once it has run.
        bool AddInitAction(CInitAction* _pAction);
        // Takes the queued action of the id, and every queued action that
        // depends on it, out of the queue without deleting them.
        void RemoveInitAction(std::int32_t _iId);
        const std::list<CInitAction*>& GetInitActions() const { return m_InitActions; }
        const std::vector<CInitAction*>& GetDelayedInitActions() const { return m_DelayedInitActions; }

        // --- Start-up services -------------------------------------------
        // Creates the two viewports over the Init size, then fits them to the
        // renderer's screen size and applies full screen and vsync; the
        // frames are paced to the display's refresh rate from here on.
        void CreateViewports();
        // The main actor becomes the active actor; then OnStarted.
        void SetStarted();
        // Stores the flag and, with a renderer, applies it.
        void SetFullScreen(bool _bSetting);
        // Forwards the wish for text input to the input manager, if any.
        void EnableTextInput(bool _bEnable);
        void AutoUpdate();
        void SetVersion(const Base::CString& _strVersion) { m_strVersion = _strVersion; }
        void SetAppDataFolder(const Base::CDirName& _dirName) { m_AppDataFolder = _dirName; }
        // Replaces the total time only by a greater one.
        void SetTotalTimeIfGreater(std::uint64_t _uTotalTime);
        // The resource manager's check level; nothing without a resource manager.
        void SetResourceCheckLevel(std::int32_t _iLevel);
        std::int32_t GetResourceCheckLevel() const;
        // Loads the localized-text file, hands it to the localizer and makes
        // the system's language current. Does nothing unless both the
        // resource manager and the localizer exist; the language stays as it
        // is without a platform layer. The load's own failures end the
        // program as every load's do.
        void LoadLocalizedTexts(const Base::CFileName& _localizedTextFileName);

        // --- Render lists --------------------------------------------------
        void AddToPreRenderList(IRenderable* _pRenderable);
        void RemoveFromPreRenderList(IRenderable* _pRenderable);
        void ClearPreRenderList() { m_PreRenderList.clear(); }
        void AddToLayer1(IRenderableHelper* _pRenderable);
        void AddToLayer2(IRenderableHelper* _pRenderable);
        void AddToLayer3(IRenderableHelper* _pRenderable);
        void RemoveFromLayer3(IRenderableHelper* _pRenderable);
        // Delete every item of the layer and empty it.
        void ClearLayer1();
        void ClearLayer2();
        // Objects updated after the active actor in focused frames; not owned.
        void AddUpdatable(IUpdatable* _pUpdatable);
        void RemoveUpdatable(IUpdatable* _pUpdatable);

        // --- Input listeners -------------------------------------------------
        // Keys and mouse go to the interface handler first, then to the hook,
        // then to the event; the result tells whether the GUI took the event.
        bool OnKeyPressed(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey) override;
        bool OnKeyReleased(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey) override;
        bool OnKeyHeld(const CKeyboard* _pKeyboard, KeyScanCode::Value _uKey) override;
        bool OnCharacter(const CKeyboard* _pKeyboard, std::uint8_t _uCharacter) override;
        bool OnMouseButtonPressed(const CMouse* _pMouse, MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const CMouse* _pMouse, MouseButton::Type _eButton) override;
        bool OnMouseMoved(const CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const CMouse* _pMouse, float _fDelta) override;
        bool OnFocusLost() override;
        bool OnFocusGained() override;
        void OnJoystickConnected(CJoystick* _pJoystick) override;
        void OnJoystickDisconnected(CJoystick* _pJoystick) override;
        bool OnJoystickButtonPressed(CJoystick* _pJoystick, std::uint32_t _uButton) override;
        bool OnJoystickButtonReleased(CJoystick* _pJoystick, std::uint32_t _uButton) override;
        bool OnJoystickButtonHeld(CJoystick* _pJoystick, std::uint32_t _uButton) override;
        bool OnJoystickAxisMoved(CJoystick* _pJoystick, std::uint32_t _uAxis, float _fValue) override;

        // --- Input events ----------------------------------------------------
        void RegisterToEventKeyDown(KeyEventSubscriber* _pSubscriber) { m_EventKeyDown.Subscribe(_pSubscriber); }
        void UnregisterFromEventKeyDown(KeyEventSubscriber* _pSubscriber) { m_EventKeyDown.Unsubscribe(_pSubscriber); }
        void RegisterToEventKeyUp(KeyEventSubscriber* _pSubscriber) { m_EventKeyUp.Subscribe(_pSubscriber); }
        void UnregisterFromEventKeyUp(KeyEventSubscriber* _pSubscriber) { m_EventKeyUp.Unsubscribe(_pSubscriber); }
        void RegisterToEventKeyHeld(KeyEventSubscriber* _pSubscriber) { m_EventKeyHeld.Subscribe(_pSubscriber); }
        void UnregisterFromEventKeyHeld(KeyEventSubscriber* _pSubscriber) { m_EventKeyHeld.Unsubscribe(_pSubscriber); }
        void RegisterToEventMouseButtonDown(MouseButtonEventSubscriber* _pSubscriber)
        {
            m_EventMouseButtonDown.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventMouseButtonDown(MouseButtonEventSubscriber* _pSubscriber)
        {
            m_EventMouseButtonDown.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventMouseButtonUp(MouseButtonEventSubscriber* _pSubscriber)
        {
            m_EventMouseButtonUp.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventMouseButtonUp(MouseButtonEventSubscriber* _pSubscriber)
        {
            m_EventMouseButtonUp.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventMouseMove(MouseMoveEventSubscriber* _pSubscriber) { m_EventMouseMove.Subscribe(_pSubscriber); }
        void UnregisterFromEventMouseMove(MouseMoveEventSubscriber* _pSubscriber)
        {
            m_EventMouseMove.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventMouseWheel(MouseWheelEventSubscriber* _pSubscriber)
        {
            m_EventMouseWheel.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventMouseWheel(MouseWheelEventSubscriber* _pSubscriber)
        {
            m_EventMouseWheel.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventJoystickConnected(JoystickEventSubscriber* _pSubscriber)
        {
            m_EventJoystickConnected.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventJoystickConnected(JoystickEventSubscriber* _pSubscriber)
        {
            m_EventJoystickConnected.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventJoystickDisconnected(JoystickEventSubscriber* _pSubscriber)
        {
            m_EventJoystickDisconnected.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventJoystickDisconnected(JoystickEventSubscriber* _pSubscriber)
        {
            m_EventJoystickDisconnected.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventJoystickButtonDown(JoystickButtonEventSubscriber* _pSubscriber)
        {
            m_EventJoystickButtonDown.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventJoystickButtonDown(JoystickButtonEventSubscriber* _pSubscriber)
        {
            m_EventJoystickButtonDown.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventJoystickButtonUp(JoystickButtonEventSubscriber* _pSubscriber)
        {
            m_EventJoystickButtonUp.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventJoystickButtonUp(JoystickButtonEventSubscriber* _pSubscriber)
        {
            m_EventJoystickButtonUp.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventJoystickButtonHeld(JoystickButtonEventSubscriber* _pSubscriber)
        {
            m_EventJoystickButtonHeld.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventJoystickButtonHeld(JoystickButtonEventSubscriber* _pSubscriber)
        {
            m_EventJoystickButtonHeld.Unsubscribe(_pSubscriber);
        }
        void RegisterToEventJoystickAxis(JoystickAxisEventSubscriber* _pSubscriber)
        {
            m_EventJoystickAxis.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventJoystickAxis(JoystickAxisEventSubscriber* _pSubscriber)
        {
            m_EventJoystickAxis.Unsubscribe(_pSubscriber);
        }

        // --- Getters -------------------------------------------------------
        CLocalizer* GetLocalizer() const { return m_pLocalizer; }
        CSoundPlayer* GetSoundPlayer() const { return m_pSoundPlayer; }
        CInputManager* GetInputManager() const { return m_pInputManager; }
        Base::CActor* GetActiveActor() const { return m_pActiveActor; }
        CMainActor* GetMainActor() const { return m_pMainActor; }
        CAppInitializer* GetInitializer() const { return m_pInitializer; }
        CAnimationPlayer* GetAnimationPlayer() const { return m_pAnimationPlayer; }
        CVfxManager* GetVfxManager() const { return m_pVfxManager; }
        CResourceManager* GetResourceManager() const { return m_pResourceManager; }
        IGuiManager* GetInterfaceHandler() const { return m_pInterfaceHandler; }
        CRenderer* GetRenderer() const { return m_pRenderer; }
        CViewport* GetApplicationViewport() const { return m_pApplicationViewport; }
        CViewport* GetInterfaceViewport() const { return m_pInterfaceViewport; }
        CCamera* GetApplicationCamera() const { return m_pApplicationCamera; }
        CCamera2D* GetInterfaceCamera() const { return m_pInterfaceCamera; }
        Base::CCommandInterpreter* GetCommandInterpreter() const { return m_pCommandInterpreter; }
        Base::CNetworkManager* GetNetworkManager() const { return m_pNetworkManager; }
        CSystem* GetSystem() const { return m_pSystem; }
        CToolsReport* GetToolsReport() const { return m_pToolsReport; }
        CAutoUpdater* GetAutoUpdater() const { return m_pAutoUpdater; }
        const Base::CString& GetCaption() const { return m_strCaption; }
        const Base::CString& GetTitle() const { return m_strTitle; }
        const Base::CString& GetVersion() const { return m_strVersion; }
        const Base::CString& GetRendererName() const { return m_strRendererName; }
        const Base::CDirName& GetAppDataFolder() const { return m_AppDataFolder; }
        std::int32_t GetX() const { return m_iX; }
        std::int32_t GetY() const { return m_iY; }
        std::int32_t GetWidth() const { return m_iWidth; }
        std::int32_t GetHeight() const { return m_iHeight; }
        std::int32_t GetBackBufferWidth() const { return m_iBackBufferWidth; }
        std::int32_t GetBackBufferHeight() const { return m_iBackBufferHeight; }
        // The back-buffer size the renderer is asked for from then on.
        void SetBackBufferSize(std::int32_t _iWidth, std::int32_t _iHeight)
        {
            m_iBackBufferWidth = _iWidth;
            m_iBackBufferHeight = _iHeight;
        }
        Language::Type GetForcedLanguage() const { return m_eForcedLanguage; }
        bool IsStarted() const { return m_bStarted; }
        bool HasFocus() const { return m_bFocus; }
        bool IsFullScreen() const { return m_bFullScreen; }
        bool IsVSyncEnabled() const { return m_bVSync; }
        std::uint64_t GetTotalTime() const { return m_uTotalTime; }
        std::uint64_t GetFrameCount() const { return m_uFrameCount; }
        float GetFocusedTime() const { return m_fFocusedTime; }
        std::uint32_t GetLogSystemsMask() const { return m_uLogSystemsMask; }

    protected:
        // Makes the application the global instance; the layers' CreateInstance use it.
        static void SetInstance(CApplication* _pApplication) { s_pInstance = _pApplication; }
        // Logs at the given level with the application's "System" mask.
        void Log(const Base::CString& _strText, std::int32_t _iLevel = 0) const;

        Base::CActor* m_pActiveActor = nullptr;
        CCamera* m_pApplicationCamera = nullptr;
        CCamera2D* m_pInterfaceCamera = nullptr;
        CLocalizer* m_pLocalizer = nullptr;
        CResourceManager* m_pResourceManager = nullptr;
        CAnimationPlayer* m_pAnimationPlayer = nullptr;
        CVfxManager* m_pVfxManager = nullptr;
        std::uint32_t m_uLogSystemsMask = 0;
        CSystem* m_pSystem = nullptr;
        CViewport* m_pApplicationViewport = nullptr;
        CViewport* m_pInterfaceViewport = nullptr;
        Base::CCommandInterpreter* m_pCommandInterpreter = nullptr;
        CRenderer* m_pRenderer = nullptr;
        CInputManager* m_pInputManager = nullptr;
        CSoundPlayer* m_pSoundPlayer = nullptr;
        IGuiManager* m_pInterfaceHandler = nullptr;
        CToolsReport* m_pToolsReport = nullptr;
        std::vector<IRenderable*> m_PreRenderList;
        CAppInitializer* m_pInitializer = nullptr;
        CMainActor* m_pMainActor = nullptr;
        CServiceManager* m_pServiceManager = nullptr;
        Base::CNetworkManager* m_pNetworkManager = nullptr;
        std::int64_t m_iLastTickTime = 0;
        std::uint64_t m_uLastFrameDuration = 16;
        std::uint64_t m_uTotalTime = 0;
        std::uint64_t m_uFrameCount = 0;
        float m_fFocusedTime = 0.0f;
        Base::CString m_strCaption;
        Base::CString m_strTitle;
        Base::CString m_strVersion;
        Base::CDirName m_AppDataFolder;
        std::int32_t m_iX = 0;
        std::int32_t m_iY = 0;
        std::int32_t m_iWidth = 0;
        std::int32_t m_iHeight = 0;
        CAutoUpdater* m_pAutoUpdater = nullptr;
        std::vector<IRenderableHelper*> m_Layer1;
        std::vector<IRenderableHelper*> m_Layer2;
        std::vector<IRenderableHelper*> m_Layer3;
        std::vector<IUpdatable*> m_Updatables;
        std::int32_t m_iBackBufferWidth = 0;
        std::int32_t m_iBackBufferHeight = 0;
        Base::CString m_strRendererName;
        Language::Type m_eForcedLanguage = Language::None;
        bool m_bFullScreen = true;
        bool m_bVSync = true;
        bool m_bFocus = true;
        bool m_bStarted = false;

    private:
        // Sleeps the 150 ms of a frame that updates nothing.
        static void SleepUnfocused();
        static void Wait(std::uint64_t _uMicroseconds);
        // Renders the layers' items whose application-viewport flag equals the setting.
        void RenderLayers(bool _bApplicationViewport, CViewport* _pViewport);

        Base::CEvent<KeyEventSignature> m_EventKeyDown;
        Base::CEvent<KeyEventSignature> m_EventKeyUp;
        Base::CEvent<KeyEventSignature> m_EventKeyHeld;
        Base::CEvent<MouseButtonEventSignature> m_EventMouseButtonDown;
        Base::CEvent<MouseButtonEventSignature> m_EventMouseButtonUp;
        Base::CEvent<MouseMoveEventSignature> m_EventMouseMove;
        Base::CEvent<MouseWheelEventSignature> m_EventMouseWheel;
        Base::CEvent<JoystickEventSignature> m_EventJoystickConnected;
        Base::CEvent<JoystickEventSignature> m_EventJoystickDisconnected;
        Base::CEvent<JoystickButtonEventSignature> m_EventJoystickButtonDown;
        Base::CEvent<JoystickButtonEventSignature> m_EventJoystickButtonUp;
        Base::CEvent<JoystickButtonEventSignature> m_EventJoystickButtonHeld;
        Base::CEvent<JoystickAxisEventSignature> m_EventJoystickAxis;

        std::vector<CInitAction*> m_DelayedInitActions;
        std::list<CInitAction*> m_InitActions;

        static CApplication* s_pInstance;
        static bool s_bQuitRequested;
        static std::int32_t s_iExitCode;
        static ClockFunction s_pClock;
        static WaitFunction s_pWait;

        CFramePacer m_FramePacer{&CApplication::ReadClock, &CApplication::Wait};
    };
}
