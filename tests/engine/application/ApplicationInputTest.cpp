/*
 * Tests how the application passes keyboard, mouse, character, focus and joystick input to an
 * interface handler, to its own overridable hooks and to subscribers of its events. Every hook,
 * recorder and fake GUI appends a line to the shared Calls() list. The tests compare that list
 * with the expected order: the GUI first, then the hook, then the event, each tagged with whether
 * the GUI took the input. Routes() lists one public entry point per input kind together with the
 * lines it should produce, so the direct-call tests loop over them. One test drives the same path
 * through CSdlInputManager with real SDL events.
 */
#include "engine/application/Application.h"

#include "base/EventSubscriber.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/support/AppTestSupport.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>

namespace
{
    using Engine::CApplication;
    using ::Test::Calls;

    // Records the hooks with the GUI flag they were given; returns true from
    // every hook, which must change nothing.
    class CHookApplication : public ::Test::CTestApplication<>
    {
    public:
        bool OnKeyDown(const Engine::CKeyboard*, Engine::KeyScanCode::Value _uKey, bool _bGui) override
        {
            return Hook("OnKeyDown " + std::to_string(_uKey), _bGui);
        }
        bool OnKeyUp(const Engine::CKeyboard*, Engine::KeyScanCode::Value _uKey, bool _bGui) override
        {
            return Hook("OnKeyUp " + std::to_string(_uKey), _bGui);
        }
        bool OnKeyRepeat(const Engine::CKeyboard*, Engine::KeyScanCode::Value _uKey, bool _bGui) override
        {
            return Hook("OnKeyRepeat " + std::to_string(_uKey), _bGui);
        }
        bool OnMouseButtonDown(const Engine::CMouse*, Engine::MouseButton::Type _eButton, bool _bGui) override
        {
            return Hook("OnMouseButtonDown " + std::to_string(_eButton), _bGui);
        }
        bool OnMouseButtonUp(const Engine::CMouse*, Engine::MouseButton::Type _eButton, bool _bGui) override
        {
            return Hook("OnMouseButtonUp " + std::to_string(_eButton), _bGui);
        }
        bool OnMouseMove(const Engine::CMouse*, const Maths::C2DVector<float>& _vMovement, bool _bGui) override
        {
            // Only the x part is recorded, cut to an int, so a movement of (3, -2) shows as
            // "OnMouseMove 3".
            return Hook("OnMouseMove " + std::to_string(static_cast<int>(_vMovement.x)), _bGui);
        }
        bool OnMouseWheelTurned(const Engine::CMouse*, float _fDelta, bool _bGui) override
        {
            return Hook("OnMouseWheelTurned " + std::to_string(static_cast<int>(_fDelta)), _bGui);
        }

    private:
        // Appends " gui" or " free" to the hook's text. The true it returns is what the tests show
        // has no effect on the entry point's result.
        bool Hook(const std::string& _strWhat, bool _bGui)
        {
            Calls().push_back(_strWhat + (_bGui ? " gui" : " free"));
            return true;
        }
    };

    // A subscriber of any input event that records what it got and returns true.
    template <class TSignature>
    class CRecorder;

    // Specialised only for signatures that return bool, which every input event signature used
    // here does.
    template <class... TArgs>
    class CRecorder<bool(TArgs...)> : public Base::CEventSubscriber<bool(TArgs...)>
    {
    public:
        explicit CRecorder(std::string _strName) : m_strName(std::move(_strName)) {}
        bool Invoke(TArgs... _args) override
        {
            // Packs the arguments into a tuple and reads the last one as the GUI flag, so each
            // signature used must end with that bool; an empty argument list would not compile.
            const bool bGui = std::get<sizeof...(TArgs) - 1>(std::tuple<TArgs...>(_args...));
            Calls().push_back(m_strName + (bGui ? " gui" : " free"));
            return true;
        }

    private:
        std::string m_strName;
    };

    struct CInputFixture : public ::testing::Test
    {
        // Declared first and so destroyed last, after the GUI and the recorders that were handed
        // to it.
        CHookApplication m_Application;
        ::Test::CRecordingGui m_Gui;
        Engine::CMouse m_Mouse;
        Engine::CKeyboard m_Keyboard;
        CRecorder<CApplication::KeyEventSignature> m_KeyDown{"KeyDown"};
        CRecorder<CApplication::KeyEventSignature> m_KeyUp{"KeyUp"};
        CRecorder<CApplication::KeyEventSignature> m_KeyHeld{"KeyHeld"};
        CRecorder<CApplication::MouseButtonEventSignature> m_ButtonDown{"MouseButtonDown"};
        CRecorder<CApplication::MouseButtonEventSignature> m_ButtonUp{"MouseButtonUp"};
        CRecorder<CApplication::MouseMoveEventSignature> m_Move{"MouseMove"};
        CRecorder<CApplication::MouseWheelEventSignature> m_Wheel{"MouseWheel"};

        void SetUp() override
        {
            // Calls() is shared by every recorder, so it is emptied before the recorders are
            // registered.
            Calls().clear();
            m_Application.RegisterToEventKeyDown(&m_KeyDown);
            m_Application.RegisterToEventKeyUp(&m_KeyUp);
            m_Application.RegisterToEventKeyHeld(&m_KeyHeld);
            m_Application.RegisterToEventMouseButtonDown(&m_ButtonDown);
            m_Application.RegisterToEventMouseButtonUp(&m_ButtonUp);
            m_Application.RegisterToEventMouseMove(&m_Move);
            m_Application.RegisterToEventMouseWheel(&m_Wheel);
        }
        // Detaches the GUI before the members are destroyed, because m_Gui is declared after the
        // application and so is destroyed before it.
        void TearDown() override { m_Application.SetInterfaceHandler(nullptr); }
    };

    // One input kind: m_Offer calls the application's public entry point. The strings are the
    // lines expected from the GUI, from the hook (with its value) and from the event subscriber,
    // without the " gui" or " free" tag.
    struct CRoute
    {
        std::function<bool(CApplication&, const Engine::CKeyboard&, const Engine::CMouse&)> m_Offer;
        std::string m_strGui;
        std::string m_strHook;
        std::string m_strEvent;
    };

    const std::vector<CRoute>& Routes()
    {
        // Built once, on the first call. The number in each hook text is the value of the key or
        // button enum passed in, so the rows also pin those values, e.g. "OnKeyDown 28" for
        // Return.
        static const std::vector<CRoute> s_Routes = {
            {[](CApplication& _app, const Engine::CKeyboard& _k, const Engine::CMouse&) { return _app.OnKeyPressed(&_k, Engine::KeyScanCode::Return); },
             "gui key pressed", "OnKeyDown 28", "KeyDown"},
            {[](CApplication& _app, const Engine::CKeyboard& _k, const Engine::CMouse&) { return _app.OnKeyReleased(&_k, Engine::KeyScanCode::Escape); },
             "gui key released", "OnKeyUp 1", "KeyUp"},
            {[](CApplication& _app, const Engine::CKeyboard& _k, const Engine::CMouse&) { return _app.OnKeyHeld(&_k, Engine::KeyScanCode::RightControl); },
             "gui key held", "OnKeyRepeat 157", "KeyHeld"},
            {[](CApplication& _app, const Engine::CKeyboard&, const Engine::CMouse& _m) {
                 return _app.OnMouseButtonPressed(&_m, Engine::MouseButton::LeftButton);
             },
             "gui pressed", "OnMouseButtonDown 1", "MouseButtonDown"},
            {[](CApplication& _app, const Engine::CKeyboard&, const Engine::CMouse& _m) {
                 return _app.OnMouseButtonReleased(&_m, Engine::MouseButton::RightButton);
             },
             "gui released", "OnMouseButtonUp 4", "MouseButtonUp"},
            {[](CApplication& _app, const Engine::CKeyboard&, const Engine::CMouse& _m) {
                 return _app.OnMouseMoved(&_m, Maths::C2DVector<float>(3.0f, -2.0f));
             },
             "gui moved", "OnMouseMove 3", "MouseMove"},
            {[](CApplication& _app, const Engine::CKeyboard&, const Engine::CMouse& _m) {
                 return _app.OnMouseWheel(&_m, -1.0f);
             },
             "gui wheel", "OnMouseWheelTurned -1", "MouseWheel"},
        };
        return s_Routes;
    }

    TEST_F(CInputFixture, WithoutGuiManagerEventsGoToTheHookAndTheEventAsNotHandled)
    {
        for (const CRoute& route : Routes())
        {
            Calls().clear();
            // Without a handler, every entry returns false even though the hook and the recorder
            // both return true; no GUI line appears, and both lines are tagged free.
            EXPECT_FALSE(route.m_Offer(m_Application, m_Keyboard, m_Mouse)) << route.m_strHook;
            EXPECT_EQ(Calls(), (std::vector<std::string>{route.m_strHook + " free", route.m_strEvent + " free"}));
        }
    }

    TEST_F(CInputFixture, TheGuiIsOfferedEveryEventFirstAndItsAnswerIsPassedOn)
    {
        m_Application.SetInterfaceHandler(&m_Gui);
        // Both answers of the GUI are tried for every route. Its answer becomes the entry's result
        // and sets the tag on both the hook and the event.
        for (bool bTake : {false, true})
        {
            m_Gui.m_bTake = bTake;
            const std::string strFlag = bTake ? " gui" : " free";
            for (const CRoute& route : Routes())
            {
                Calls().clear();
                EXPECT_EQ(route.m_Offer(m_Application, m_Keyboard, m_Mouse), bTake) << route.m_strHook;
                EXPECT_EQ(Calls(), (std::vector<std::string>{route.m_strGui, route.m_strHook + strFlag,
                                                             route.m_strEvent + strFlag}));
            }
        }
    }

    // A listener after the application: it hears only what nobody took.
    class CLateListener : public Engine::IHandlesKeyboardEvents, public Engine::IHandlesMouseEvents
    {
    public:
        bool OnKeyPressed(const Engine::CKeyboard*, Engine::KeyScanCode::Value _eKey) override
        {
            Calls().push_back("late key " + std::to_string(_eKey));
            return false;
        }
        // Release, hold, move and wheel are not recorded, since the test checks only presses and
        // characters.
        bool OnKeyReleased(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override { return false; }
        bool OnKeyHeld(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override { return false; }
        bool OnCharacter(const Engine::CKeyboard*, std::uint8_t _uCharacter) override
        {
            Calls().push_back("late character " + std::to_string(_uCharacter));
            return false;
        }
        bool OnMouseButtonPressed(const Engine::CMouse*, Engine::MouseButton::Type _eButton) override
        {
            Calls().push_back("late button " + std::to_string(_eButton));
            return false;
        }
        bool OnMouseButtonReleased(const Engine::CMouse*, Engine::MouseButton::Type) override { return false; }
        bool OnMouseMoved(const Engine::CMouse*, const Maths::C2DVector<float>&) override { return false; }
        bool OnMouseWheel(const Engine::CMouse*, float) override { return false; }
    };

    TEST_F(CInputFixture, PumpedEventsReachTheGuiFirstAndCarryItsAnswer)
    {
        constexpr std::uint32_t uWindow = 42;
        // Every pushed event below carries this window id.
        Engine::CSdlInputManager manager(uWindow);
        CLateListener late;
        // The application listens before the late listener on both devices, so the late one is
        // reached only when the application does not take the event.
        manager.GetKeyboard()->AddListener(&m_Application);
        manager.GetKeyboard()->AddListener(&late);
        manager.GetMouse()->AddListener(&m_Application);
        manager.GetMouse()->AddListener(&late);
        manager.Activate();
        m_Application.SetInterfaceHandler(&m_Gui);
        // Empties SDL's queue so that only the events pushed below are processed.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);

        auto pushFrame = [&](bool _bTake) {
            m_Gui.m_bTake = _bTake;
            SDL_Event events[3];
            // Zeroing gives every field not set below a defined value.
            std::memset(events, 0, sizeof(events));
            events[0].type = SDL_KEYDOWN;
            events[0].key.windowID = uWindow;
            events[0].key.keysym.scancode = SDL_SCANCODE_RETURN;
            events[1].type = SDL_MOUSEBUTTONDOWN;
            events[1].button.windowID = uWindow;
            events[1].button.button = SDL_BUTTON_LEFT;
            events[2].type = SDL_TEXTINPUT;
            events[2].text.windowID = uWindow;
            events[2].text.text[0] = 'k';
            for (SDL_Event& event : events)
                ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
            // Cleared after pushing and just before Update, so only this frame's processing is
            // recorded.
            Calls().clear();
            manager.Update(0.016f);
        };

        pushFrame(true);
        // With the GUI taking everything, the late listener hears nothing. The mouse event is
        // recorded before the key although the key was pushed first, and the character reaches
        // only the GUI.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"gui pressed", "OnMouseButtonDown 1 gui", "MouseButtonDown gui",
                                                     "gui key pressed", "OnKeyDown 28 gui", "KeyDown gui",
                                                     "gui character"}));

        // Let go of both, then the GUI leaves them to the others.
        SDL_Event release[2];
        std::memset(release, 0, sizeof(release));
        release[0].type = SDL_KEYUP;
        release[0].key.windowID = uWindow;
        release[0].key.keysym.scancode = SDL_SCANCODE_RETURN;
        release[1].type = SDL_MOUSEBUTTONUP;
        release[1].button.windowID = uWindow;
        release[1].button.button = SDL_BUTTON_LEFT;
        for (SDL_Event& event : release)
            ASSERT_EQ(SDL_PushEvent(&event), 1);
        // These calls are not checked, because pushFrame clears the list before its own update.
        manager.Update(0.016f);

        pushFrame(false);
        // With the GUI declining, each event goes on to the late listener after the application's
        // event, and the character 'k' reaches it as 107.
        EXPECT_EQ(Calls(), (std::vector<std::string>{"gui pressed", "OnMouseButtonDown 1 free", "MouseButtonDown free",
                                                     "late button 1", "gui key pressed", "OnKeyDown 28 free",
                                                     "KeyDown free", "late key 28", "gui character",
                                                     "late character 107"}));
    }

    TEST_F(CInputFixture, CharactersGoToTheGuiOnly)
    {
        // Without a handler, a character returns false and records nothing, because characters
        // have no hook or event of their own.
        EXPECT_FALSE(m_Application.OnCharacter(&m_Keyboard, 'a'));
        EXPECT_TRUE(Calls().empty());
        m_Application.SetInterfaceHandler(&m_Gui);
        m_Gui.m_bTake = true;
        EXPECT_TRUE(m_Application.OnCharacter(&m_Keyboard, 'a'));
        EXPECT_EQ(Calls(), (std::vector<std::string>{"gui character"}));
    }

    TEST_F(CInputFixture, FocusEventsSetTheFocusFlag)
    {
        // The flag starts set.
        EXPECT_TRUE(m_Application.HasFocus());
        m_Application.OnFocusLost();
        EXPECT_FALSE(m_Application.HasFocus());
        m_Application.OnFocusGained();
        EXPECT_TRUE(m_Application.HasFocus());
    }

    TEST_F(CInputFixture, JoystickEventsAreRaisedAndNeverStopTheDevice)
    {
        // One object serves all three subscriber kinds; the overloads of Invoke are told apart by
        // their parameters.
        struct CJoystickRecorder : public CApplication::JoystickButtonEventSubscriber,
                                   public CApplication::JoystickAxisEventSubscriber,
                                   public CApplication::JoystickEventSubscriber
        {
            bool Invoke(Engine::CJoystick*, std::uint32_t _uButton) override
            {
                Calls().push_back("button " + std::to_string(_uButton));
                return true;
            }
            bool Invoke(Engine::CJoystick*, std::uint32_t _uAxis, float) override
            {
                Calls().push_back("axis " + std::to_string(_uAxis));
                return true;
            }
            void Invoke(Engine::CJoystick*) override { Calls().push_back("connection"); }
        } recorder;
        m_Application.RegisterToEventJoystickConnected(&recorder);
        m_Application.RegisterToEventJoystickDisconnected(&recorder);
        m_Application.RegisterToEventJoystickButtonDown(&recorder);
        m_Application.RegisterToEventJoystickButtonUp(&recorder);
        m_Application.RegisterToEventJoystickButtonHeld(&recorder);
        m_Application.RegisterToEventJoystickAxis(&recorder);

        m_Application.OnJoystickConnected(nullptr);
        // Each entry returns false even though the recorder returns true, so a joystick event
        // never counts as taken. Connect and disconnect both record "connection".
        EXPECT_FALSE(m_Application.OnJoystickButtonPressed(nullptr, 1));
        EXPECT_FALSE(m_Application.OnJoystickButtonReleased(nullptr, 2));
        EXPECT_FALSE(m_Application.OnJoystickButtonHeld(nullptr, 3));
        EXPECT_FALSE(m_Application.OnJoystickAxisMoved(nullptr, 4, 0.5f));
        m_Application.OnJoystickDisconnected(nullptr);
        EXPECT_EQ(Calls(), (std::vector<std::string>{"connection", "button 1", "button 2", "button 3", "axis 4",
                                                     "connection"}));
    }
}
