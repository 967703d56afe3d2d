/*
 * Test doubles and helpers for driving the application without a platform. Recording fakes for the
 * renderer, cameras, renderables, GUI, input managers and system all append to one shared list
 * from Calls(), so a test can check the order in which the engine reached them. CFakeClock
 * replaces the application's clock and wait hooks with static functions over static state, and
 * CLogCapture gathers logger lines while it lives. CTestApplication makes itself the global
 * instance and lets a test swap managers in. CTestAction, TopActionId and QueuedIds script init
 * actions and read back the initializer's state.
 */
#pragma once

#include "base/Logger.h"
#include "engine/application/Application.h"
#include "engine/application/GuiManager.h"
#include "engine/application/InitAction.h"
#include "engine/application/MainActor.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/System.h"
#include "engine/render/Camera2D.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Renderable.h"
#include "engine/render/Renderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    // Whether the lines hold the expected ones in this order (others may lie
    // between).
    inline bool HasInOrder(const std::vector<std::string>& _lines, const std::vector<std::string>& _expected)
    {
        // The search resumes after each match. Lines {a, x, b} hold {a, b} but not {b, a}, and
        // expecting {a, a} needs two separate a lines.
        auto it = _lines.begin();
        for (const std::string& strLine : _expected)
        {
            it = std::find(it, _lines.end(), strLine);
            // An empty expectation never gets here and is always true.
            if (it == _lines.end())
                return false;
            ++it;
        }
        return true;
    }

    // Every line the logger announces while the capture lives.
    class CLogCapture : public Base::CLogger::LogSubscriber
    {
    public:
        // Registers on construction and unregisters in the destructor, so only lines logged during
        // the capture's lifetime are kept.
        CLogCapture() { Base::CLogger::GetInstance().RegisterToLogEvent(this); }
        ~CLogCapture() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }

        // Keeps every announced line in arrival order, duplicates included.
        void Invoke(const Base::CString& _strLine) override { m_Lines.push_back(_strLine); }

        const std::vector<std::string>& GetLines() const { return m_Lines; }
        // The index of the first line equal to the text, or -1.
        int Find(const std::string& _strLine) const
        {
            auto it = std::find(m_Lines.begin(), m_Lines.end(), _strLine);
            // The iterator distance gives the index of the first exact match.
            return it == m_Lines.end() ? -1 : static_cast<int>(it - m_Lines.begin());
        }
        bool Has(const std::string& _strLine) const { return Find(_strLine) >= 0; }
        // Matches a substring anywhere in a line, unlike Has, which needs the whole line.
        bool HasContaining(const std::string& _strText) const
        {
            return std::any_of(m_Lines.begin(), m_Lines.end(),
                               [&](const std::string& _strLine) { return _strLine.find(_strText) != std::string::npos; });
        }
        int Count(const std::string& _strLine) const
        {
            // Counts only exact, whole-line matches.
            return static_cast<int>(std::count(m_Lines.begin(), m_Lines.end(), _strLine));
        }
        // How many lines hold the text.
        int CountContaining(const std::string& _strText) const
        {
            // A line holding the text twice still counts once.
            return static_cast<int>(std::count_if(m_Lines.begin(), m_Lines.end(), [&](const std::string& _strLine) {
                return _strLine.find(_strText) != std::string::npos;
            }));
        }
        // Whether the lines hold these, in this order (others may lie between).
        bool HasInOrder(const std::vector<std::string>& _expected) const
        {
            return ::Test::HasInOrder(m_Lines, _expected);
        }

    private:
        // Only grows; nothing here clears it while the capture lives.
        std::vector<std::string> m_Lines;
    };

    // A microsecond clock that moves only when the test moves it.
    class CFakeClock
    {
    public:
        // Installs static functions as the application's hooks, so every clock object shares one
        // time and one wait list. Waits are cleared here, but the time is not reset.
        CFakeClock()
        {
            Engine::CApplication::SetClockFunction(&Now);
            Engine::CApplication::SetWaitFunction(&Wait);
            s_Waits.clear();
        }
        // Unhooks both functions so later code no longer reads this fake time.
        ~CFakeClock()
        {
            Engine::CApplication::SetClockFunction(nullptr);
            Engine::CApplication::SetWaitFunction(nullptr);
        }
        // Copying is forbidden because each copy's destructor would unhook the shared functions.
        CFakeClock(const CFakeClock&) = delete;
        CFakeClock& operator=(const CFakeClock&) = delete;

        void Advance(std::uint64_t _uMicroseconds) { s_uNow += _uMicroseconds; }
        // The waits the frame pacing asked for, in microseconds. Waiting
        // does not move this clock on, so frame lengths stay the test's.
        const std::vector<std::uint64_t>& GetWaits() const { return s_Waits; }
        void ClearWaits() { s_Waits.clear(); }

    private:
        // Static so their addresses can be passed as plain function pointers.
        static std::uint64_t Now() { return s_uNow; }
        static void Wait(std::uint64_t _uMicroseconds) { s_Waits.push_back(_uMicroseconds); }
        // Starts at 1000000 microseconds, which is one second. Because it is never reset, a second
        // fake clock continues from where the first left off.
        static inline std::uint64_t s_uNow = 1000000;
        static inline std::vector<std::uint64_t> s_Waits;
    };

    // The calls the recording fakes below saw, in order.
    inline std::vector<std::string>& Calls()
    {
        // A function-local static is built on first use and shared by every recording fake for the
        // rest of the program. Nothing in this header clears it.
        static std::vector<std::string> s_Calls;
        return s_Calls;
    }

    inline std::string TargetName(Engine::CRenderTarget* _pTarget)
    {
        Engine::CViewport* pViewport = Base::DynamicCast<Engine::CViewport>(_pTarget);
        // Gives "null" whenever DynamicCast yields no viewport.
        return pViewport ? std::string(pViewport->GetName()) : std::string("null");
    }

    class CRecordingRenderer : public Engine::CNullRenderer
    {
    public:
        // The first size is always 1024 by 768; only the second follows the arguments.
        CRecordingRenderer(std::uint32_t _uScreenWidth = 1024, std::uint32_t _uScreenHeight = 768)
            : CNullRenderer(Maths::C2DSize<std::uint32_t>(1024, 768),
                        Maths::C2DSize<std::uint32_t>(_uScreenWidth, _uScreenHeight), true)
        {
        }
        // Recorded so a test can see the renderer's deletion placed after "DestroyRenderer" or
        // "Shutdown".
        ~CRecordingRenderer() override { Calls().push_back("renderer deleted"); }

        void BeginFrame() override { Calls().push_back("BeginFrame"); }
        std::int32_t Present() override
        {
            Calls().push_back("Present");
            // Always reports 0 to the caller.
            return 0;
        }
        void Shutdown() override
        {
            Calls().push_back("Shutdown");
            // Records first, then lets the base renderer do its own shutdown.
            CNullRenderer::Shutdown();
        }
        void EnableVSync() override { Calls().push_back("EnableVSync"); }
        void DisableVSync() override { Calls().push_back("DisableVSync"); }
        // The mode is read at call time, so the entry shows what the renderer was set to when the
        // window mode was applied.
        void ApplyWindowMode() override { Calls().push_back(IsFullscreen() ? "FullScreen" : "Windowed"); }
        void SetViewport(Engine::CRenderTarget* _pTarget, bool _bClear, const Base::CColor&) override
        {
            // A viewport named main that is cleared gives "SetViewport main clear"; keeping the
            // contents gives " keep".
            Calls().push_back("SetViewport " + TargetName(_pTarget) + (_bClear ? " clear" : " keep"));
        }
    };

    class CRecordingCamera : public Engine::CCamera2D
    {
    public:
        explicit CRecordingCamera(const std::string& _strName) : m_strName(_strName) {}
        void Apply(Engine::CRenderTarget* _pTarget) override
        {
            // A camera named ui applied to no viewport records "ui -> null".
            Calls().push_back(m_strName + " -> " + TargetName(_pTarget));
        }

    private:
        std::string m_strName;
    };

    class CRecordingRenderable : public Engine::IRenderableHelper
    {
    public:
        // The optional counter lets a test count deletions of renderables owned by the engine; the
        // counter must outlive the object.
        explicit CRecordingRenderable(const std::string& _strName, int* _pDeletions = nullptr)
            : m_strName(_strName), m_pDeletions(_pDeletions)
        {
        }
        ~CRecordingRenderable() override
        {
            // Without a counter, deletion is silent.
            if (m_pDeletions)
                ++*m_pDeletions;
        }
        void Render(Engine::CRenderTarget*& _pTarget) override
        {
            Calls().push_back(m_strName + " -> " + TargetName(_pTarget));
        }

    private:
        std::string m_strName;
        int* m_pDeletions;
    };

    // A GUI manager that takes the events the test tells it to take.
    class CRecordingGui : public Engine::IGuiManager
    {
    public:
        // What every event handler below returns; tests flip it to make the GUI take events.
        bool m_bTake = false;

        void Render(Engine::CRenderTarget*& _pTarget) override { Calls().push_back("gui -> " + TargetName(_pTarget)); }
        bool OnMouseButtonPressed(const Engine::CMouse*, Engine::MouseButton::Type) override { return Take("pressed"); }
        bool OnMouseButtonReleased(const Engine::CMouse*, Engine::MouseButton::Type) override
        {
            return Take("released");
        }
        bool OnMouseMoved(const Engine::CMouse*, const Maths::C2DVector<float>&) override { return Take("moved"); }
        bool OnMouseWheel(const Engine::CMouse*, float) override { return Take("wheel"); }
        bool OnKeyPressed(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override { return Take("key pressed"); }
        bool OnKeyReleased(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override
        {
            return Take("key released");
        }
        bool OnKeyHeld(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override { return Take("key held"); }
        bool OnCharacter(const Engine::CKeyboard*, std::uint8_t) override { return Take("character"); }

    private:
        bool Take(const std::string& _strWhat)
        {
            // Each handler records its event, for example "gui pressed", whatever it returns.
            Calls().push_back("gui " + _strWhat);
            return m_bTake;
        }
    };

    class CCountingInputManager : public Engine::CInputManager
    {
    public:
        int m_iUpdates = 0;
        ~CCountingInputManager() override
        {
            // Counts the listeners still registered on the mouse and keyboard at deletion. A test
            // expecting full cleanup looks for "input manager deleted, listeners 0".
            const std::size_t uListeners = GetMouse()->GetListeners().size() + GetKeyboard()->GetListeners().size();
            Calls().push_back("input manager deleted, listeners " + std::to_string(uListeners));
        }
        bool Update(float _fDt) override
        {
            // Counted before the base update, so a failing update still counts.
            ++m_iUpdates;
            return Engine::CInputManager::Update(_fDt);
        }
    };

    // Records the wishes for text input ("EnableTextInput on/off").
    class CTextInputRecorder : public Engine::CInputManager
    {
    public:
        void EnableTextInput(bool _bEnable) override
        {
            // Only records; the base input manager never sees the wish.
            Calls().push_back(std::string("EnableTextInput ") + (_bEnable ? "on" : "off"));
        }
    };

    class CFakeSystem : public Engine::CSystem
    {
    public:
        ~CFakeSystem() override { Calls().push_back("system deleted"); }
        void DestroyRenderer(Engine::CRenderer*& _pRenderer) override
        {
            Calls().push_back("DestroyRenderer");
            // Deletes the renderer and nulls the caller's pointer. With a CRecordingRenderer this
            // records "DestroyRenderer" and then "renderer deleted".
            delete _pRenderer;
            _pRenderer = nullptr;
        }

        // The rest of the platform layer does nothing.
        Engine::CSysConsole* CreateConsole() override { return nullptr; }
        void CreateMainWindow(const Base::CString&, std::uint32_t, std::uint32_t, std::uint32_t, std::uint32_t) override
        {
        }
        Engine::CRenderer* CreateRenderer(const Maths::C2DSize<std::uint32_t>&, const Maths::C2DSize<std::uint32_t>&,
                                          bool) override
        {
            // The fake creates nothing: renderer, input and network creation all give null, so a
            // test installs its own fakes.
            return nullptr;
        }
        Engine::CInputManager* CreateInputManager() override { return nullptr; }
        Base::CNetworkManager* CreateNetworkManager() override { return nullptr; }
        std::uint32_t GetDesktopWidth() override { return 0; }
        std::uint32_t GetDesktopHeight() override { return 0; }
        // Answers from the public field below, so a test can set the rate before the engine asks.
        std::uint32_t GetDisplayRefreshRate() override { return m_uRefreshRate; }
        std::uint32_t GetDoubleClickTime() override { return m_uDoubleClickTime; }
        std::uint32_t GetDoubleClickRadius() override { return m_uDoubleClickRadius; }
        const Base::CDirName& GetUserDataFolder() override { return Base::CDirName::Empty(); }
        void ShowCursor() override {}
        void HideCursor() override {}
        bool IsCursorVisible() override { return true; }
        Engine::Language::Type GetOSLanguage() override { return Engine::Language::English; }
        // The shell calls are recorded ("OpenURL <address>", "ShellOpen
        // <file>") and carried out nowhere.
        void OpenURL(const Base::CString& _strURL) override { Calls().push_back("OpenURL " + std::string(_strURL)); }
        void OpenInNotepad(const Base::CFileName&) override {}
        void ShellOpen(const Base::CFileName& _fileName) override
        {
            Calls().push_back("ShellOpen " + std::string(_fileName.GetFullFileName()));
        }
        Base::CString GetClipboardText() override { return m_strClipboard; }
        bool SetRendererName(const Base::CString&) override { return false; }

        // What the clipboard holds: empty unless a test says.
        Base::CString m_strClipboard;

        // What GetDisplayRefreshRate answers: unknown unless a test says.
        std::uint32_t m_uRefreshRate = 0;
        // What GetDoubleClickTime answers, in milliseconds.
        std::uint32_t m_uDoubleClickTime = DefaultDoubleClickTime;
        // What GetDoubleClickRadius answers, in pixels.
        std::uint32_t m_uDoubleClickRadius = DefaultDoubleClickRadius;
    };

    // An application of the given layer that is the global instance while it
    // lives and lets the test install fakes in place of managers.
    template <class TBase = Engine::CApplication>
    class CTestApplication : public TBase
    {
    public:
        // Registers as the global instance from the start, so code reaching for the instance
        // during the test finds this object.
        CTestApplication() { TBase::SetInstance(this); }
        ~CTestApplication() override
        {
            // Clears the instance only if it is still this object, leaving in place any
            // application that took over since.
            if (Engine::CApplication::GetInstance() == this)
                TBase::SetInstance(nullptr);
        }

        // Init with the entry point's window and the given command line.
        bool InitWith(const std::string& _strCommandLine)
        {
            // Kept in a member so GetCommandLineText can give back the exact bytes after Init.
            m_CommandLine = Base::CBuffer(_strCommandLine.data(), static_cast<std::uint32_t>(_strCommandLine.size()));
            // The caption, title, position 0,0 and size 1024 by 768 are fixed; only the command
            // line varies.
            return this->Init("Caption", "Hollowmere", 0, 0, 1024, 768, m_CommandLine);
        }
        std::string GetCommandLineText() const
        {
            return std::string(reinterpret_cast<const char*>(m_CommandLine.GetData()), m_CommandLine.GetSize());
        }

        // Unlike SetSystem and SetInputManager, this setter deletes nothing, so the test decides
        // the renderer's fate.
        void SetRenderer(Engine::CRenderer* _pRenderer) { this->m_pRenderer = _pRenderer; }
        // Both replace, and delete, what the init actions may have created.
        void SetSystem(Engine::CSystem* _pSystem)
        {
            delete this->m_pSystem;
            // Deletes whatever the init actions created before taking the new one; passing null
            // just deletes the current one.
            this->m_pSystem = _pSystem;
        }
        void SetInputManager(Engine::CInputManager* _pInputManager)
        {
            delete this->m_pInputManager;
            this->m_pInputManager = _pInputManager;
        }
        void SetInterfaceHandler(Engine::IGuiManager* _pGui) { this->m_pInterfaceHandler = _pGui; }
        // The test keeps ownership and clears it before the application goes.
        void SetLocalizer(Engine::CLocalizer* _pLocalizer) { this->m_pLocalizer = _pLocalizer; }
        // Not owned: the test deletes it after taking it back.
        void SetAnimationPlayer(Engine::CAnimationPlayer* _pPlayer) { this->m_pAnimationPlayer = _pPlayer; }
        // Replaced without deleting the previous camera.
        void SetApplicationCamera(Engine::CCamera* _pCamera) { this->m_pApplicationCamera = _pCamera; }
        void ReplaceInterfaceCamera(Engine::CCamera2D* _pCamera)
        {
            delete this->m_pInterfaceCamera;
            // The old interface camera is deleted here; the new one is stored as it is.
            this->m_pInterfaceCamera = _pCamera;
        }
        void ReplaceResourceManager(Engine::CResourceManager* _pResourceManager)
        {
            delete this->m_pResourceManager;
            // The old manager is deleted, so passing null is how a test tears down the manager it
            // gave earlier.
            this->m_pResourceManager = _pResourceManager;
        }

    private:
        Base::CBuffer m_CommandLine;
    };

    // An init action with the id, priority and dependencies it is given. It
    // records its id when performed and completes after _iFailures failures.
    class CTestAction : public Engine::CInitAction
    {
    public:
        CTestAction(std::int32_t _iId, std::int32_t _iPriority, Dependencies _dependencies, int _iFailures = 0)
            : m_iId(_iId), m_iPriority(_iPriority), m_Dependencies(std::move(_dependencies)), m_iFailures(_iFailures)
        {
            // Gives the action its parameters at construction, so it can be queued straight away.
            Init(new Engine::CInitActionParams(0));
        }

        bool Update(float _fDt) override
        {
            // The base update runs first on every call, including the failing ones.
            CInitAction::Update(_fDt);
            Calls().push_back("perform " + std::to_string(m_iId));
            // With two failures the action records "perform" three times and returns false, false,
            // then true.
            if (m_iFailures > 0)
            {
                --m_iFailures;
                return false;
            }
            // Finishes only on the successful call, after the failures have run out.
            Finish();
            return true;
        }
        std::int32_t GetPriority() const override { return m_iPriority; }
        const Dependencies& GetDependencies() const override { return m_Dependencies; }
        std::int32_t GetId() const override { return m_iId; }

    private:
        std::int32_t m_iId;
        std::int32_t m_iPriority;
        Dependencies m_Dependencies;
        int m_iFailures;
    };

    // The id of the init action on top of the initializer, or -1.
    inline std::int32_t TopActionId(const Engine::CApplication& _application)
    {
        // -1 when there is no initializer at all.
        if (!_application.GetInitializer())
            return -1;
        const Engine::CInitAction* pAction =
            Base::DynamicCast<Engine::CInitAction>(_application.GetInitializer()->GetCurrentState());
        // Also -1 when the current state is not an init action.
        return pAction ? pAction->GetId() : -1;
    }

    // The ids of the queued init actions, in queue order.
    inline std::vector<std::int32_t> QueuedIds(const Engine::CApplication& _application)
    {
        std::vector<std::int32_t> ids;
        // Read through the application's getter on every call, so the vector is a snapshot of the
        // queue at that moment.
        for (const Engine::CInitAction* pAction : _application.GetInitActions())
            ids.push_back(pAction->GetId());
        return ids;
    }
}
