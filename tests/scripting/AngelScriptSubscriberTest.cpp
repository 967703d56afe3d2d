/*
 * Tests the subscriber template that lets script code handle native events. The fixture registers
 * a string type, a button and mouse type, an enum and the IEventHandler interface, one handler
 * type per event declaration, and global functions that subscribe handlers. These functions reach
 * the fixture's CEvents through s_pEvents. Tests compile scripts that create handlers, set
 * callbacks and subscribe them, then raise the events from native code and read the script's
 * globals. Other tests check garbage collection of handler cycles, the cached type id and the
 * SetCallback declarations. The rest check the reference count, the GC flag and the handler's list
 * of events.
 */
#include "scripting/AngelScriptSubscriber.h"

#include "base/Event.h"
#include "scripting/ScriptTestClasses.h"
#include "scripting/ScriptTypeRegistrar.h"
#include "scripting/ScriptingTestSupport.h"
#include "scripting/StringType.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace
{
    // Exposed to scripts as CMouseInfo, a reference type with only GetX.
    struct CMouse
    {
        int GetX() const { return m_iX; }
        int m_iX = 0;
    };
    // The values match the script enum MouseButton registered in the fixture, so a raised value
    // arrives in the script as the same integer.
    enum class MouseButton : std::int32_t
    {
        Left = 0,
        Right = 1,
    };

    using EntropySignature = void(float, float);
    using CogSignature = void(std::uint32_t, std::uint32_t);
    using KeySignature = bool(const Base::CString&, std::uint8_t, bool);
    using MouseSignature = bool(const CMouse&, MouseButton);
    using ClickSignature = void(::Test::CButton*);
    using StyleSignature = void();

    // One event per signature; m_Style serves both the style and the fade handler types.
    struct CEvents
    {
        Base::CEvent<EntropySignature> m_Entropy;
        Base::CEvent<CogSignature> m_Cogs;
        Base::CEvent<KeySignature> m_Key;
        Base::CEvent<MouseSignature> m_Mouse;
        Base::CEvent<ClickSignature> m_Click;
        Base::CEvent<StyleSignature> m_Style;
    };
    // The registered script functions are plain functions with no fixture argument, so they reach
    // the events through this pointer. The fixture sets it when constructed and clears it when
    // destroyed.
    CEvents* s_pEvents = nullptr;

    // The member pointer picks the event, so each instantiation serves one registered script
    // function.
    template <class TSignature, Base::CEvent<TSignature> CEvents::*Member>
    void Subscribe(Scripting::CAngelScriptSubscriber<TSignature>* _pHandler)
    {
        (s_pEvents->*Member).Subscribe(_pHandler);
    }
    template <class TSignature, Base::CEvent<TSignature> CEvents::*Member>
    void Unsubscribe(Scripting::CAngelScriptSubscriber<TSignature>* _pHandler)
    {
        (s_pEvents->*Member).Unsubscribe(_pHandler);
    }

    class AngelScriptSubscriberTest : public ::Test::CScriptFixture
    {
    protected:
        AngelScriptSubscriberTest()
        {
            s_pEvents = &m_Events;
            Scripting::CAngelScriptCompiler* pCompiler = &Compiler();
            // opAssign is added so that scripts can assign strings, as OnKey does with g_Text.
            Scripting::RegisterStringType(pCompiler).Method(
                "CString& opAssign(const CString&in)",
                static_cast<Base::CString& (Base::CString::*)(const Base::CString&)>(&Base::CString::operator=));
            Scripting::CScriptTypeRegistrar<::Test::CButton>(pCompiler, "CButton").RegisterReferenceType();
            Scripting::CScriptTypeRegistrar<CMouse>(pCompiler, "CMouseInfo")
                .RegisterReferenceType()
                .Method("int GetX() const", &CMouse::GetX);
            Engine()->RegisterEnum("MouseButton");
            Engine()->RegisterEnumValue("MouseButton", "Left", 0);
            Engine()->RegisterEnumValue("MouseButton", "Right", 1);
            // Script classes implement this interface to own a method callback.
            Scripting::RegisterInterface(pCompiler, "IEventHandler");

            using namespace Scripting;
            // Native signature, script funcdef declaration, then the handler type's name.
            RegisterEventHandler<EntropySignature>(pCompiler, "void EntropyEvent(float _fOldValue, float _fNewValue)",
                                                   "CEntropyEventHandler");
            RegisterEventHandler<CogSignature>(pCompiler, "void CogCountChangedEvent(uint, uint)",
                                               "CCogCountChangedEventHandler");
            RegisterEventHandler<KeySignature>(pCompiler, "bool TextKeyEvent(const CString&in, uint8, bool)",
                                               "CTextKeyEventHandler");
            RegisterEventHandler<MouseSignature>(pCompiler, "bool MouseButtonEvent (const CMouseInfo@, MouseButton)",
                                                 "CMouseButtonEventHandler");
            RegisterEventHandler<ClickSignature>(pCompiler, "void ButtonEvent (CButton@)", "CButtonEventHandler");
            RegisterEventHandler<StyleSignature>(pCompiler, "void StyleLoadedEvent ()", "CStyleLoadedEventHandler");
            // A second type with the same signature as StyleLoaded but its own name and funcdef.
            RegisterEventHandler<StyleSignature>(pCompiler, "void FadeEvent ()", "CFadeEventHandler");

            RegisterGlobalFunction(pCompiler, "void RegisterToEventEntropy(CEntropyEventHandler@+ _h)",
                                   &Subscribe<EntropySignature, &CEvents::m_Entropy>);
            RegisterGlobalFunction(pCompiler, "void RegisterToEventCogs(CCogCountChangedEventHandler@+ _h)",
                                   &Subscribe<CogSignature, &CEvents::m_Cogs>);
            RegisterGlobalFunction(pCompiler, "void RegisterToEventKey(CTextKeyEventHandler@+ _h)",
                                   &Subscribe<KeySignature, &CEvents::m_Key>);
            RegisterGlobalFunction(pCompiler, "void RegisterToEventMouse(CMouseButtonEventHandler@+ _h)",
                                   &Subscribe<MouseSignature, &CEvents::m_Mouse>);
            RegisterGlobalFunction(pCompiler, "void RegisterToEventClick(CButtonEventHandler@+ _h)",
                                   &Subscribe<ClickSignature, &CEvents::m_Click>);
            RegisterGlobalFunction(pCompiler, "void RegisterToEventStyle(CStyleLoadedEventHandler@+ _h)",
                                   &Subscribe<StyleSignature, &CEvents::m_Style>);
            // The fade registration also subscribes to m_Style, so raising the style event runs
            // fade handlers.
            RegisterGlobalFunction(pCompiler, "void RegisterToEventFade(CFadeEventHandler@+ _h)",
                                   &Subscribe<StyleSignature, &CEvents::m_Style>);
            // Only the style event has a script-callable unsubscribe.
            RegisterGlobalFunction(pCompiler, "void UnregisterFromEventStyle(CStyleLoadedEventHandler@+ _h)",
                                   &Unsubscribe<StyleSignature, &CEvents::m_Style>);
        }
        // m_Events dies with the fixture, so the global pointer is cleared rather than left
        // dangling.
        ~AngelScriptSubscriberTest() override { s_pEvents = nullptr; }

        CEvents m_Events;
    };

    TEST_F(AngelScriptSubscriberTest, HandlersReceiveEveryKindOfArgument)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile(
            "handlers",
            "float g_Old = 0; float g_New = 0; uint g_A = 0; uint g_B = 0; CString g_Text; uint g_Code = 0;\n"
            "bool g_Down = false; int g_MouseX = 0; int g_Button = -1; bool g_Clicked = false; int g_Calls = 0;\n"
            "class Listener : IEventHandler\n"
            "{\n"
            "    void OnEntropy(float _fOld, float _fNew) { g_Old = _fOld; g_New = _fNew; }\n"
            "}\n"
            "CEntropyEventHandler@ g_Entropy; CCogCountChangedEventHandler@ g_Cogs;\n"
            "CTextKeyEventHandler@ g_Key1; CTextKeyEventHandler@ g_Key2;\n"
            "CMouseButtonEventHandler@ g_Mouse; CButtonEventHandler@ g_Click;\n"
            "void OnCogs(uint _a, uint _b) { g_A = _a; g_B = _b; }\n"
            "bool OnKey(const CString&in _text, uint8 _code, bool _down)\n"
            "{ g_Text = _text; g_Code = _code; g_Down = _down; g_Calls++; return true; }\n"
            "bool OnMouse(const CMouseInfo@ _mouse, MouseButton _button)\n"
            "{ g_MouseX = _mouse.GetX(); g_Button = _button; return true; }\n"
            "void OnClick(CButton@ _button) { g_Clicked = _button !is null; }\n"
            "void main()\n"
            "{\n"
            "    Listener listener;\n"
            "    @g_Entropy = CEntropyEventHandler();\n"
            "    g_Entropy.SetCallback(listener, EntropyEvent(listener.OnEntropy));\n"
            "    RegisterToEventEntropy(g_Entropy);\n"
            "    @g_Cogs = CCogCountChangedEventHandler(); g_Cogs.SetCallback(null, OnCogs);\n"
            "    RegisterToEventCogs(g_Cogs);\n"
            "    @g_Key1 = CTextKeyEventHandler(); g_Key1.SetCallback(null, OnKey); RegisterToEventKey(g_Key1);\n"
            "    @g_Key2 = CTextKeyEventHandler(); g_Key2.SetCallback(null, OnKey); RegisterToEventKey(g_Key2);\n"
            "    @g_Mouse = CMouseButtonEventHandler(); g_Mouse.SetCallback(null, OnMouse);\n"
            "    RegisterToEventMouse(g_Mouse);\n"
            "    @g_Click = CButtonEventHandler(); g_Click.SetCallback(null, OnClick); RegisterToEventClick(g_Click);\n"
            "}\n");
        // main subscribes every handler; the script globals keep the handlers alive after main
        // returns.
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));

        // 0.25 and -8.5 are exact in binary, so exact float comparison is sound.
        m_Events.m_Entropy.Raise(0.25f, -8.5f);
        EXPECT_EQ(Global<float>(pProgram, "g_Old"), 0.25f);
        EXPECT_EQ(Global<float>(pProgram, "g_New"), -8.5f);
        // 4000000000 is above the int32 maximum, so it checks that uint arrives unsigned.
        m_Events.m_Cogs.Raise(4000000000u, 7u);
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "g_A"), 4000000000u);
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "g_B"), 7u);
        // Both key handlers answer true; neither stops the other, and the
        // raise answers false.
        EXPECT_FALSE(m_Events.m_Key.Raise(Base::CString("typed"), 200, true));
        // g_Calls counts both handlers' calls, since both handlers ran.
        EXPECT_EQ(Global<int>(pProgram, "g_Calls"), 2);
        EXPECT_EQ(Global<Base::CString>(pProgram, "g_Text"), "typed");
        // 200 is above the int8 range, so it checks that uint8 arrives unsigned.
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "g_Code"), 200u);
        EXPECT_TRUE(Global<bool>(pProgram, "g_Down"));
        CMouse mouse;
        mouse.m_iX = 321;
        // The mouse is passed by const reference and read back through GetX; Right arrives as 1.
        EXPECT_FALSE(m_Events.m_Mouse.Raise(mouse, MouseButton::Right));
        EXPECT_EQ(Global<int>(pProgram, "g_MouseX"), 321);
        EXPECT_EQ(Global<int>(pProgram, "g_Button"), 1);
        ::Test::CButton button;
        // The button's address reaches the script as a non-null handle.
        m_Events.m_Click.Raise(&button);
        EXPECT_TRUE(Global<bool>(pProgram, "g_Clicked"));
    }

    TEST_F(AngelScriptSubscriberTest, AHandlerRunsOnlyWithACallbackItsContextAccepts)
    {
        Scripting::CAngelScriptProgram* pProgram =
            Compile("refused", "int g_Style = 0;\n"
                               "class Listener : IEventHandler { void On() { g_Style += 100; } }\n"
                               "void OnStyle() { g_Style++; }\n"
                               "CStyleLoadedEventHandler@ g_Unset; CStyleLoadedEventHandler@ g_Refused;\n"
                               "void main()\n"
                               "{\n"
                               "    @g_Unset = CStyleLoadedEventHandler(); RegisterToEventStyle(g_Unset);\n"
                               "    Listener listener;\n"
                               "    @g_Refused = CStyleLoadedEventHandler();\n"
                               "    g_Refused.SetCallback(listener, OnStyle);\n"
                               "    RegisterToEventStyle(g_Refused);\n"
                               "}\n");
        // g_Unset never gets a callback, and g_Refused pairs a global function with an object
        // owner.
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        m_Events.m_Style.Raise();
        // Neither handler ran the script: g_Style stays 0, and the refused callback's error was
        // logged.
        EXPECT_EQ(Global<int>(pProgram, "g_Style"), 0);
        EXPECT_TRUE(m_Log.Has("[Error] Call Stack"));
    }

    TEST_F(AngelScriptSubscriberTest, AHandlerInACycleIsCollectedAndLeavesItsEvent)
    {
        // Holder keeps the handler, and the handler's callback keeps Holder, so after main only
        // this cycle and the event hold them.
        Scripting::CAngelScriptProgram* pProgram =
            Compile("cycle", "int g_Style = 0;\n"
                             "class Holder : IEventHandler\n"
                             "{\n"
                             "    CStyleLoadedEventHandler@ m_Handler;\n"
                             "    void On() { g_Style++; }\n"
                             "}\n"
                             "void main()\n"
                             "{\n"
                             "    Holder holder;\n"
                             "    @holder.m_Handler = CStyleLoadedEventHandler();\n"
                             "    holder.m_Handler.SetCallback(holder, StyleLoadedEvent(holder.On));\n"
                             "    RegisterToEventStyle(holder.m_Handler);\n"
                             "}\n");
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        m_Events.m_Style.Raise();
        // While subscribed, the first raise runs On once.
        EXPECT_EQ(Global<int>(pProgram, "g_Style"), 1);

        pProgram->GarbageCollect();
        // Preset to 1 so that an unchanged value would fail; after collection the count of objects
        // still tracked must be 0.
        AngelScript::asUINT uLeft = 1;
        Engine()->GetGCStatistics(&uLeft);
        EXPECT_EQ(uLeft, 0u);
        m_Events.m_Style.Raise();
        // The collected handler left the event: the second raise changes nothing.
        EXPECT_EQ(Global<int>(pProgram, "g_Style"), 1);
    }

    TEST_F(AngelScriptSubscriberTest, HandlerTypesOfOneSignatureShareTheFirstTypeId)
    {
        using THandler = Scripting::CAngelScriptSubscriber<StyleSignature>;
        // No handler of this signature exists yet, so no id is cached.
        EXPECT_EQ(THandler::GetCachedTypeId(), -1);
        Scripting::CAngelScriptProgram* pProgram =
            Compile("shared", "int g_Fades = 0;\n"
                              "void OnFade() { g_Fades++; }\n"
                              "CFadeEventHandler@ g_Fade;\n"
                              "void main()\n"
                              "{ @g_Fade = CFadeEventHandler(); g_Fade.SetCallback(null, OnFade); RegisterToEventFade(g_Fade); }\n");
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        // The fade script created a CFadeEventHandler, yet the cached id is that of
        // CStyleLoadedEventHandler, the first type registered for the signature, though the two
        // type ids differ.
        EXPECT_EQ(THandler::GetCachedTypeId(), Engine()->GetTypeIdByDecl("CStyleLoadedEventHandler"));
        EXPECT_NE(Engine()->GetTypeIdByDecl("CFadeEventHandler"), Engine()->GetTypeIdByDecl("CStyleLoadedEventHandler"));
        m_Events.m_Style.Raise();
        // The fade handler sits on m_Style, so the style raise runs OnFade.
        EXPECT_EQ(Global<int>(pProgram, "g_Fades"), 1);

        // The compiler's end forgets the id with the slots.
        ShutdownCompiler();
        EXPECT_EQ(THandler::GetCachedTypeId(), -1);
        EXPECT_EQ(Scripting::CScriptTypeRegistrar<THandler>::GetCompiler(), nullptr);
    }

    TEST_F(AngelScriptSubscriberTest, SetCallbackIsDeclaredWithTheFuncdefNamedAfterTheType)
    {
        // The funcdef in each declaration is the function name from the event declaration, e.g.
        // StyleLoadedEvent for CStyleLoadedEventHandler.
        struct
        {
            const char* m_szType;
            const char* m_szDeclaration;
        } const cases[] = {
            {"CStyleLoadedEventHandler", "void CStyleLoadedEventHandler::SetCallback(IEventHandler@, StyleLoadedEvent@)"},
            {"CMouseButtonEventHandler", "void CMouseButtonEventHandler::SetCallback(IEventHandler@, MouseButtonEvent@)"},
        };
        for (const auto& testCase : cases)
        {
            const AngelScript::asITypeInfo* pType = Engine()->GetTypeInfoByName(testCase.m_szType);
            ASSERT_NE(pType, nullptr) << testCase.m_szType;
            const AngelScript::asIScriptFunction* pMethod = pType->GetMethodByName("SetCallback");
            ASSERT_NE(pMethod, nullptr) << testCase.m_szType;
            EXPECT_STREQ(pMethod->GetDeclaration(true, false, false), testCase.m_szDeclaration);
        }

        // "Handler" twice: both go.
        EXPECT_TRUE(Scripting::RegisterEventHandler<void(float)>(&Compiler(), "void TestEvent(float)",
                                                                 "CHandlerTestEventHandler"));
        EXPECT_STREQ(Engine()->GetTypeInfoByName("CHandlerTestEventHandler")->GetMethodByName("SetCallback")
                         ->GetDeclaration(true, false, false),
                     "void CHandlerTestEventHandler::SetCallback(IEventHandler@, TestEvent@)");

        // A refused funcdef: false, the type is there, and builds fail.
        EXPECT_FALSE(Scripting::RegisterEventHandler<void(std::uint32_t)>(&Compiler(), "void BrokenEvent(CNothing@)",
                                                                          "CBrokenEventHandler"));
        // The handler type is registered anyway, and the engine's broken state makes every later
        // build fail, even an empty main.
        EXPECT_NE(Engine()->GetTypeInfoByName("CBrokenEventHandler"), nullptr);
        EXPECT_EQ(CompileError("broken", "void main() {}\n"), "Cannot compile scripts");
    }

    TEST_F(AngelScriptSubscriberTest, TheCountKeepsItsFlagApartAndAGoneHandlerLeavesItsEvents)
    {
        using THandler = Scripting::CAngelScriptSubscriber<StyleSignature>;
        auto* pHandler = new THandler();
        // A new handler starts with one reference; setting the GC flag leaves the count at 1.
        EXPECT_EQ(pHandler->GetRefCount(), 1);
        pHandler->SetGCFlag();
        EXPECT_TRUE(pHandler->GetGCFlag());
        EXPECT_EQ(pHandler->GetRefCount(), 1);
        // AddRef returns the new count and clears the flag.
        EXPECT_EQ(pHandler->AddRef(), 2);
        EXPECT_FALSE(pHandler->GetGCFlag());
        pHandler->SetGCFlag();
        // Release clears the flag too, so the flag and the count are kept apart.
        EXPECT_EQ(pHandler->Release(), 1);
        EXPECT_FALSE(pHandler->GetGCFlag());

        {
            Base::CEvent<StyleSignature> shortLived;
            // The same handler is subscribed once here and twice to m_Style; each subscription
            // counts, giving 3 entries.
            shortLived.Subscribe(pHandler);
            m_Events.m_Style.Subscribe(pHandler);
            m_Events.m_Style.Subscribe(pHandler);
            EXPECT_EQ(pHandler->GetEvents().size(), 3u);
        }
        // The destroyed event removed its entry from the handler, leaving the two m_Style entries;
        // one Unsubscribe removes one of them.
        EXPECT_EQ(pHandler->GetEvents().size(), 2u);
        m_Events.m_Style.Unsubscribe(pHandler);
        EXPECT_EQ(pHandler->GetEvents().size(), 1u);
        // Without a callback the raise runs nothing.
        m_Events.m_Style.Raise();

        // The last Release deletes the handler, which removes it from the event that still holds
        // it.
        EXPECT_EQ(pHandler->Release(), 0);
        // The event no longer names it (the leak checker and the sanitizer
        // see any use of the deleted handler).
        m_Events.m_Style.Raise();
        m_Events.m_Style.Clear();
    }
}
