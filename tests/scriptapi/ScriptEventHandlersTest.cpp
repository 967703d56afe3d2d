/*
 * Tests event handler types that let scripts subscribe to a native event. The fixture registers a
 * handler type for a signature of two 32-bit unsigned values, plus a global Subscribe function
 * that passes a handler on to the fixture's event. In the shared script, one handler calls an
 * object's method through a delegate and another calls a plain global function; a native Raise
 * must reach both. A second test follows the reference counts on the object and the function when
 * SetCallback replaces them.
 */
#include "base/Event.h"
#include "scriptapi/ScriptApiFixture.h"

#include <gtest/gtest.h>

#include <cstdint>

namespace
{
    using StateSignature = void(std::uint32_t, std::uint32_t);
    using CStateHandler = Scripting::CAngelScriptSubscriber<StateSignature>;

    // A plain registered function cannot reach the fixture, so the event is found through this
    // pointer, which is set in the fixture's constructor and cleared in its destructor, and so is
    // valid only during a test.
    Base::CEvent<StateSignature>* s_pStateEvent = nullptr;
    void SubscribeToState(CStateHandler* _pHandler)
    {
        s_pStateEvent->Subscribe(_pHandler);
    }

    // The interface with a state-change handler type registered the way
    // the game's section does it, and an event scripts subscribe to.
    class ScriptEventHandlersTest : public ::Test::CScriptApiFixture
    {
    protected:
        ScriptEventHandlersTest()
        {
            s_pStateEvent = &m_StateEvent;
            // The handler type is registered before Subscribe, because Subscribe's declaration
            // names it.
            Scripting::CScriptApiRegistry registry(&Compiler(), &m_Record);
            registry.EventHandler<StateSignature>(
                "void GameStateChangedEvent (GameState _oldGameState, GameState _newGameState)",
                "CGameStateChangedEventHandler");
            registry.Function("void Subscribe(CGameStateChangedEventHandler@+ _handler)", &SubscribeToState);
        }
        ~ScriptEventHandlersTest() override { s_pStateEvent = nullptr; }

        Base::CEvent<StateSignature> m_StateEvent;
    };

    // The handlers are kept in script globals so they stay alive and subscribed after main
    // returns.
    const char* const s_szHandlers =
        "GameState g_methodOld, g_methodNew; int g_globalCalls = 0; GameState g_globalNew;\n"
        "class CListener : IEventHandler {\n"
        "  CGameStateChangedEventHandler@ m_handler;\n"
        "  void OnChange(GameState _old, GameState _new) { g_methodOld = _old; g_methodNew = _new; }\n"
        "}\n"
        "void OnGlobalChange(GameState _old, GameState _new) { ++g_globalCalls; g_globalNew = _new; }\n"
        "CListener@ g_listener; CGameStateChangedEventHandler@ g_global;\n"
        "void main() {\n"
        "  @g_listener = CListener();\n"
        "  @g_listener.m_handler = CGameStateChangedEventHandler();\n"
        "  g_listener.m_handler.SetCallback(g_listener, GameStateChangedEvent(g_listener.OnChange));\n"
        "  Subscribe(g_listener.m_handler);\n"
        "  @g_global = CGameStateChangedEventHandler();\n"
        "  g_global.SetCallback(null, OnGlobalChange);\n"
        "  Subscribe(g_global);\n"
        "}\n";

    TEST_F(ScriptEventHandlersTest, ARaiseReachesADelegateMethodAndAGlobalFunction)
    {
        // The registration recorded the handler and then the function, as the last two entries.
        ASSERT_EQ(m_Record.back().m_strKind, "function");
        ASSERT_EQ(m_Record[m_Record.size() - 2].m_strKind, "handler");
        Scripting::CAngelScriptProgram* pProgram = nullptr;
        ASSERT_TRUE(Run(pProgram, s_szHandlers));
        // One raise with 7 and 8 must reach both handlers; GameState globals are read back as
        // 32-bit integers.
        m_StateEvent.Raise(7u, 8u);
        EXPECT_EQ(Global<std::int32_t>(pProgram, "g_methodOld"), 7);
        EXPECT_EQ(Global<std::int32_t>(pProgram, "g_methodNew"), 8);
        // The global function ran exactly once for the single raise.
        EXPECT_EQ(Global<int>(pProgram, "g_globalCalls"), 1);
        EXPECT_EQ(Global<std::int32_t>(pProgram, "g_globalNew"), 8);
        for (const std::string& strLine : m_Log.GetLines())
            EXPECT_EQ(strLine.find("ERROR: "), std::string::npos) << strLine;
    }

    // The handler owns one reference to each: replacing them releases the
    // old object and function once each.
    TEST_F(ScriptEventHandlersTest, ASecondSetCallbackReleasesTheFirstObjectAndFunctionOnce)
    {
        Scripting::CAngelScriptProgram* pProgram = nullptr;
        ASSERT_TRUE(Run(pProgram, s_szHandlers));
        // g_global is the handler whose callback the script set to OnGlobalChange with no object.
        CStateHandler* pHandler = Global<CStateHandler*>(pProgram, "g_global");
        ASSERT_NE(pHandler, nullptr);
        AngelScript::asIScriptObject* pListener = Global<AngelScript::asIScriptObject*>(pProgram, "g_listener");
        AngelScript::asIScriptFunction* pFirst = pProgram->GetModule()->GetFunctionByName("OnGlobalChange");
        ASSERT_NE(pListener, nullptr);
        ASSERT_EQ(pHandler->GetFunction(), pFirst);

        // Both counts as they stand, then the handler takes one more of each.
        pListener->AddRef();
        // An AddRef followed by a Release leaves the count as it was and returns it, which reads
        // the current count.
        const int iListenerRefs = pListener->Release();
        pFirst->AddRef();
        const int iFunctionRefs = pFirst->Release();
        // SetCallback takes over the references passed to it, so the caller adds one for each
        // object it hands over.
        pListener->AddRef();
        pFirst->AddRef();
        pHandler->SetCallback(pListener, pFirst);
        EXPECT_EQ(pHandler->GetObject(), pListener);

        AngelScript::asIScriptFunction* pSecond = pProgram->GetModule()->GetFunctionByName("main");
        pSecond->AddRef();
        // The old function is pFirst, and pListener's count is back to iListenerRefs. It started
        // there, with the handler's object null, then gained one for the handler, and this call
        // released that one.
        pHandler->SetCallback(nullptr, pSecond);
        pListener->AddRef();
        EXPECT_EQ(pListener->Release(), iListenerRefs);
        pFirst->AddRef();
        // pFirst started at iFunctionRefs, including the handler's reference from the script.
        // Adding one and then replacing pFirst with itself left it at iFunctionRefs, and replacing
        // it now drops it to iFunctionRefs - 1.
        EXPECT_EQ(pFirst->Release(), iFunctionRefs - 1) << "the handler's own reference to it went too";
        EXPECT_EQ(pHandler->GetFunction(), pSecond);
    }
}
