/*
 * Tests the script bindings for input: the first case reads the registered ScanCode and
 * MouseButton enums and the mouse and keyboard types through the fixture's helpers, and the second
 * wires a script handler to a native mouse-button event. The second case gives the fixture's
 * application a new input manager and registers SubscribeToMouse, which forwards a script handler
 * to an event reached through a file-scope pointer. It then runs a subscribing script, raises the
 * event natively and reads the script's globals. The pointer must be set before the script runs,
 * and it is cleared only after the programs are discarded.
 */
#include "base/Event.h"
#include "engine/platform/InputManager.h"
#include "engine/platform/Mouse.h"
#include "scriptapi/EngineApiFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    using Strings = std::vector<std::string>;
    using MouseButtonSignature = bool(const Engine::CMouse&, Engine::MouseButton::Type);

    class ScriptInputApiTest : public ::Test::CEngineApiFixture
    {
    };

    TEST_F(ScriptInputApiTest, ScanCodesAndMouseButtonsKeepTheKeyboardsNumbers)
    {
        // EnumValues yields "Name = value" strings in registration order, so the checks below
        // compare whole strings.
        const Strings scanCodes = EnumValues("ScanCode");
        EXPECT_EQ(scanCodes.size(), 146u);
        // F13 must come directly after F12 in registration order even though its value is not one
        // more than F12's.
        const auto itF12 = std::find(scanCodes.begin(), scanCodes.end(), "F12 = 88");
        ASSERT_NE(itF12, scanCodes.end());
        ASSERT_NE(itF12 + 1, scanCodes.end());
        EXPECT_EQ(*(itF12 + 1), "F13 = 100");
        for (const char* szValue :
             {"Stop = 149", "MediaStop = 164", "Pause = 69", "NumLock = 197", "Error = 0", "MediaSelect = 237"})
            EXPECT_NE(std::find(scanCodes.begin(), scanCodes.end(), szValue), scanCodes.end()) << szValue;
        // No registered scan code may take the value 85.
        for (const std::string& strValue : scanCodes)
            EXPECT_EQ(strValue.find(" = 85"), std::string::npos) << strValue;
        EXPECT_EQ(EnumValues("MouseButton"), (Strings{"LeftButton = 1", "MiddleButton = 2", "RightButton = 4"}));

        EXPECT_EQ(MethodCount("CMouseInfo"), 1);
        EXPECT_EQ(MethodCount("CKeyboardInfo"), 0);
        // Each handler type takes its callback together with an IEventHandler object, which may be
        // null for a free function, as in the second test.
        EXPECT_NE(Engine()
                      ->GetTypeInfoByName("CKeyEventHandler")
                      ->GetMethodByDecl("void SetCallback(IEventHandler@, KeyEvent@)"),
                  nullptr);
        EXPECT_NE(Engine()
                      ->GetTypeInfoByName("CMouseButtonEventHandler")
                      ->GetMethodByDecl("void SetCallback(IEventHandler@, MouseButtonEvent@)"),
                  nullptr);
    }

    // Lets the registered native function reach the test's local event; it is null outside the
    // second test, so no script may call SubscribeToMouse then.
    Base::CEvent<MouseButtonSignature>* s_pMouseEvent = nullptr;
    void SubscribeToMouse(Scripting::CAngelScriptSubscriber<MouseButtonSignature>* _pHandler)
    {
        s_pMouseEvent->Subscribe(_pHandler);
    }

    // The application's mouse reaches a script handler of a mouse-button
    // event, which reads where the input put it.
    TEST_F(ScriptInputApiTest, AScriptHandlerReadsThePositionOfTheApplicationsMouse)
    {
        m_Application.SetInputManager(new Engine::CInputManager());
        Engine::CMouse* pMouse = m_Application.GetInputManager()->GetMouse();
        ASSERT_NE(pMouse, nullptr);
        Base::CEvent<MouseButtonSignature> mouseEvent;
        s_pMouseEvent = &mouseEvent;
        // asCALL_CDECL matches SubscribeToMouse as a plain free function.
        ASSERT_GE(Engine()->RegisterGlobalFunction("void SubscribeToMouse(CMouseButtonEventHandler@+)",
                                                   AngelScript::asFunctionPtr(&SubscribeToMouse),
                                                   AngelScript::asCALL_CDECL),
                  0);

        // main only subscribes; OnButton runs later, when the test raises the event, and stores
        // what it receives in globals the test then reads.
        ASSERT_TRUE(Run("CFloat2 g_position; MouseButton g_button; CMouseButtonEventHandler@ g_handler;\n"
                        "bool OnButton(const CMouseInfo@ _mouse, MouseButton _button) {\n"
                        "  g_position = _mouse.GetPosition(); g_button = _button; return true;\n"
                        "}\n"
                        "void main() {\n"
                        "  @g_handler = CMouseButtonEventHandler();\n"
                        "  g_handler.SetCallback(null, OnButton);\n"
                        "  SubscribeToMouse(g_handler);\n"
                        "}\n"));
        // The position is set before raising the event so the handler reads 312.5, 40 rather than
        // a default.
        pMouse->SetPosition(Maths::C2DVector<float>(312.5f, 40.0f));
        mouseEvent.Raise(*pMouse, Engine::MouseButton::RightButton);
        EXPECT_EQ(Global<Maths::C2DVector<float>>("g_position"), Maths::C2DVector<float>(312.5f, 40.0f));
        // The script's MouseButton global is read as a 32-bit integer and compared with the native
        // RightButton.
        EXPECT_EQ(Global<std::int32_t>("g_button"), Engine::MouseButton::RightButton);
        // Teardown reverses the setup: script programs first, then the event pointer, then the
        // input manager.
        DiscardPrograms();
        s_pMouseEvent = nullptr;
        m_Application.SetInputManager(nullptr);
    }
}
