/*
 * Tests for the script type registrar. The fixture points the file-static s_pWorld at its own
 * CWorld, so the free functions handed to scripts reach objects that the test can inspect
 * natively. Before compiling, each test chooses which Register* steps to run: value types (colour,
 * vectors, size, string, counted material handle), window reference types with their handle casts,
 * and game types whose inherited methods must reach the right base part. Scripts are then compiled
 * and run, and their globals or the native objects are read back. Further tests cover reference
 * counts, shared string literals, per-class registrar slots, a refused registration and null-safe
 * value adapters.
 */
#include "scripting/ScriptTypeRegistrar.h"

#include "base/Color.h"
#include "engine/render/Material.h"
#include "maths/MathUtils.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"
#include "maths/Vector3D.h"
#include "scripting/ScriptTestClasses.h"
#include "scripting/ScriptingTestSupport.h"
#include "scripting/StringType.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace
{
    using Float2 = Maths::C2DVector<float>;
    using Size2f = Maths::C2DSize<float>;
    using MaterialHandle = Engine::CTypedResourceHandle<Engine::CMaterial>;

    // The native objects the scripts reach.
    struct CWorld
    {
        ::Test::CURLButton m_UrlButton;
        ::Test::CCheckBox m_CheckBox;
        ::Test::CSlider m_Slider;
        ::Test::CGameActor m_Actor;
        ::Test::CGameObject m_Object;
        // Loaded in the fixture constructor; scripts see this same handle as g_Material, so its
        // count shows every script-side copy.
        MaterialHandle m_hMaterial;
    };
    // Set by the fixture constructor and cleared by its destructor; every helper below
    // dereferences it, so they may be called only while a fixture exists.
    CWorld* s_pWorld = nullptr;

    ::Test::CWindow* GetUrlButtonAsWindow() { return &s_pWorld->m_UrlButton; }
    ::Test::CWindow* GetCheckBoxAsWindow() { return &s_pWorld->m_CheckBox; }
    ::Test::CWindow* GetNullWindow() { return nullptr; }
    ::Test::CButton* GetUrlButtonAsButton() { return &s_pWorld->m_UrlButton; }
    ::Test::CSlider* GetSlider() { return &s_pWorld->m_Slider; }
    ::Test::CGauge* GetSliderAsGauge() { return &s_pWorld->m_Slider; }
    ::Test::CGameActor* GetActor() { return &s_pWorld->m_Actor; }
    ::Test::CGameObject* GetObject() { return &s_pWorld->m_Object; }
    // Compares raw addresses, so it is true only when both handles were converted to the same
    // CWindow subobject.
    bool IsSameWindow(::Test::CWindow* _pA, ::Test::CWindow* _pB) { return _pA == _pB; }
    bool IsActorPart(::Test::CGameObject* _pObject)
    {
        // The static_cast applies the offset of the CGameObject part within CGameActor, so this is
        // true only if the script passed that adjusted part rather than the actor's start address.
        return _pObject == static_cast<::Test::CGameObject*>(&s_pWorld->m_Actor);
    }
    // Each component value used in these makers is exactly representable in binary floating point,
    // which is why the tests can compare them with EXPECT_EQ.
    Base::CColor MakeColor() { return Base::CColor(0.25f, 0.5f, 0.75f, 1.0f); }
    Float2 MakeFloat2() { return Float2(1.5f, -2.25f); }
    Size2f MakeSize() { return Size2f(640.0f, 480.5f); }
    Maths::C3DVector MakeFloat3() { return Maths::C3DVector(0.125f, 3.0f, -7.5f); }
    // Reads the count through the world's own handle; the material test treats 1 as the count
    // before any script copies it.
    std::uint32_t MaterialRefs() { return s_pWorld->m_hMaterial->GetRefCount(); }

    // The copy assignment of a value class, for its "opAssign".
    template <class T>
    constexpr auto Assign()
    {
        // The cast selects the copy-assignment overload out of a set that may also hold a move
        // assignment, giving one member pointer whose signature matches the script's "T&
        // opAssign(const T&in)".
        return static_cast<T& (T::*)(const T&)>(&T::operator=);
    }

    // An initialised compiler with a small interface shaped like the game's.
    class ScriptTypeRegistrarTest : public ::Test::CScriptFixture
    {
    protected:
        // s_pWorld is set first so that any helper a script calls during compilation already has a
        // world to use.
        ScriptTypeRegistrarTest()
        {
            s_pWorld = &m_World;
            m_World.m_hMaterial = Manager().GetOrCreateResource<Engine::CMaterial>("Test.ahsmaterial");
        }
        // Prevents a later test from dereferencing the world of a destroyed fixture.
        ~ScriptTypeRegistrarTest() override { s_pWorld = nullptr; }

        // Registers the types and functions that the window and game registrations depend on;
        // GetPosition and SetPosition on CGameActor name CFloat2, so this must run first.
        void RegisterValueTypes()
        {
            Scripting::CAngelScriptCompiler* pCompiler = &Compiler();
            // The string type comes from its own helper, and this chain only adds its copy
            // assignment.
            Scripting::RegisterStringType(pCompiler).Method("CString& opAssign(const CString&in)",
                                                            Assign<Base::CString>());
            // The colour is registered with the flag true and no opAssign; the values test expects
            // a script-declared CColor to read all zeros.
            Scripting::CScriptTypeRegistrar<Base::CColor>(pCompiler, "CColor")
                .RegisterValueType(true)
                .Property("float r", offsetof(Base::CColor, r))
                .Property("float g", offsetof(Base::CColor, g))
                .Property("float b", offsetof(Base::CColor, b))
                .Property("float a", offsetof(Base::CColor, a));
            // Registered with the flag false, so this type, CFloat2 and CFloat3 are each given an
            // explicit copy assignment.
            Scripting::CScriptTypeRegistrar<Size2f>(pCompiler, "CSize2f")
                .RegisterValueType(false)
                .Method("CSize2f& opAssign(const CSize2f&in)", Assign<Size2f>())
                .Property("float width", offsetof(Size2f, width))
                .Property("float height", offsetof(Size2f, height));
            Scripting::CScriptTypeRegistrar<Float2>(pCompiler, "CFloat2")
                .RegisterValueType(false)
                .Method("CFloat2& opAssign(const CFloat2&in)", Assign<Float2>())
                .Property("float x", offsetof(Float2, x))
                .Property("float y", offsetof(Float2, y));
            Scripting::CScriptTypeRegistrar<Maths::C3DVector>(pCompiler, "CFloat3")
                .RegisterValueType(false)
                .Method("CFloat3& opAssign(const CFloat3&in)", Assign<Maths::C3DVector>())
                .Property("float x", offsetof(Maths::C3DVector, x))
                .Property("float y", offsetof(Maths::C3DVector, y))
                .Property("float z", offsetof(Maths::C3DVector, z));
            // Asked for plain data, but a counted handle is copied by its
            // copy operations only.
            Scripting::CScriptTypeRegistrar<MaterialHandle>(pCompiler, "CMaterial")
                .RegisterValueType(true)
                .Method("CMaterial& opAssign(const CMaterial&in)", Assign<MaterialHandle>());
            // Each maker returns a registered value type by value; the values test checks that
            // every field arrives unchanged.
            Scripting::RegisterGlobalFunction(pCompiler, "CColor MakeColor()", &MakeColor);
            Scripting::RegisterGlobalFunction(pCompiler, "CFloat2 MakeFloat2()", &MakeFloat2);
            Scripting::RegisterGlobalFunction(pCompiler, "CSize2f MakeSize()", &MakeSize);
            Scripting::RegisterGlobalFunction(pCompiler, "CFloat3 MakeFloat3()", &MakeFloat3);
            Scripting::RegisterGlobalFunction(pCompiler, "uint MaterialRefs()", &MaterialRefs);
            // Bound straight to the maths library function with the parameter name its script
            // declaration uses.
            Scripting::RegisterGlobalFunction(pCompiler, "float ACos(float _fCosVal)", &Maths::ACos);
            // Registered by address, so the script global is the world's handle itself rather than
            // a copy; each script copy of it raises the material's count.
            Engine()->RegisterGlobalProperty("CMaterial g_Material", &m_World.m_hMaterial);
        }

        // Every window type registers an implicit cast and a reference cast to each script base it
        // should convert to; the casts test relies on exactly these pairs.
        void RegisterWindowTypes()
        {
            using namespace Test;
            Scripting::CAngelScriptCompiler* pCompiler = &Compiler();
            // The root registers both casts to its own type.
            Scripting::CScriptTypeRegistrar<CWindow>(pCompiler, "CWindow")
                .RegisterReferenceType()
                .Method("void Hide()", &CWindow::Hide)
                .Method("bool IsVisible() const", &CWindow::IsVisible)
                .RegisterImplicitCast<CWindow>("CWindow")
                .RegisterRefCast<CWindow>("CWindow");
            Scripting::CScriptTypeRegistrar<CButton>(pCompiler, "CButton")
                .RegisterReferenceType()
                .Method("void Hide()", static_cast<void (CButton::*)()>(&CWindow::Hide))
                .RegisterRefCast<CWindow>("CWindow")
                .RegisterImplicitCast<CWindow>("CWindow");
            // Registered with casts to both ancestors, so cast<CButton> on a window and
            // cast<CURLButton> on a button can both succeed for the URL button.
            Scripting::CScriptTypeRegistrar<CURLButton>(pCompiler, "CURLButton")
                .RegisterReferenceType()
                .RegisterImplicitCast<CWindow>("CWindow")
                .RegisterRefCast<CWindow>("CWindow")
                .RegisterImplicitCast<CButton>("CButton")
                .RegisterRefCast<CButton>("CButton");
            Scripting::CScriptTypeRegistrar<CCheckBox>(pCompiler, "CCheckBox")
                .RegisterReferenceType()
                .RegisterImplicitCast<CWindow>("CWindow")
                .RegisterRefCast<CWindow>("CWindow");
            Scripting::CScriptTypeRegistrar<CGauge>(pCompiler, "CGauge")
                .RegisterReferenceType()
                .Method("void SetValue(float _fValue)", &CGauge::SetValue)
                .RegisterImplicitCast<CWindow>("CWindow")
                .RegisterRefCast<CWindow>("CWindow");
            // No cast between the slider and the gauge, as in the game.
            Scripting::CScriptTypeRegistrar<CSlider>(pCompiler, "CSlider")
                .RegisterReferenceType()
                .Method("void SetValue(float _fValue)", static_cast<void (CSlider::*)(float)>(&CGauge::SetValue))
                .RegisterImplicitCast<CWindow>("CWindow")
                .RegisterRefCast<CWindow>("CWindow");
            // Both window getters return a CWindow handle, so the scripts can test downcasts from
            // a base handle to the real class and to a wrong class.
            Scripting::RegisterGlobalFunction(pCompiler, "CWindow@ GetUrlButtonAsWindow()", &GetUrlButtonAsWindow);
            Scripting::RegisterGlobalFunction(pCompiler, "CWindow@ GetCheckBoxAsWindow()", &GetCheckBoxAsWindow);
            // Gives the scripts a null CWindow handle, so a cast of null can be checked to stay
            // null.
            Scripting::RegisterGlobalFunction(pCompiler, "CWindow@ GetNullWindow()", &GetNullWindow);
            Scripting::RegisterGlobalFunction(pCompiler, "CButton@ GetUrlButtonAsButton()", &GetUrlButtonAsButton);
            Scripting::RegisterGlobalFunction(pCompiler, "CSlider@ GetSlider()", &GetSlider);
            // Returns the same slider as GetSlider, but typed as a gauge, for the override and
            // identity checks.
            Scripting::RegisterGlobalFunction(pCompiler, "CGauge@ GetSliderAsGauge()", &GetSliderAsGauge);
            Scripting::RegisterGlobalFunction(pCompiler, "bool IsSameWindow(CWindow@, CWindow@)", &IsSameWindow);
        }

        // CGameActor's inherited methods are bound as CGameActor member pointers, so a call on an
        // actor handle is adjusted to the game-object part rather than starting at the actor's
        // address.
        void RegisterGameTypes()
        {
            using namespace Test;
            Scripting::CAngelScriptCompiler* pCompiler = &Compiler();
            // The base game object is registered as a reference type with casts to its own type,
            // just as CWindow is.
            Scripting::CScriptTypeRegistrar<CGameObject>(pCompiler, "CGameObject")
                .RegisterReferenceType()
                .Method("void SetVisible(bool)", &CGameObject::SetVisible)
                .Method("bool IsVisible()const", &CGameObject::IsVisible)
                .RegisterImplicitCast<CGameObject>("CGameObject")
                .RegisterRefCast<CGameObject>("CGameObject");
            // The game-object methods typed for the actor carry the position
            // of its game-object part.
            Scripting::CScriptTypeRegistrar<CGameActor>(pCompiler, "CGameActor")
                .RegisterReferenceType()
                .Method<void (CGameActor::*)(bool)>("void SetVisible(bool)", &CGameObject::SetVisible)
                .Method<bool (CGameActor::*)() const>("bool IsVisible()const", &CGameObject::IsVisible)
                .Method<const Float2& (CGameActor::*)() const>("const CFloat2& GetPosition()const",
                                                               &CGameObject::GetPosition)
                .Method<void (CGameActor::*)(const Float2&)>("void SetPosition(const CFloat2&in _vLocalPosition)",
                                                             &CGameObject::SetPosition)
                .Method("int GetActorValue() const", &CGameActor::GetActorValue)
                .RegisterImplicitCast<CGameObject>("CGameObject")
                .RegisterRefCast<CGameObject>("CGameObject");
            // Returns the world's actor, whose game-object part is separate from its actor part.
            Scripting::RegisterGlobalFunction(pCompiler, "CGameActor@ GetActor()", &GetActor);
            // A standalone game object, so SetVisible can be checked on a plain CGameObject as
            // well as on the actor.
            Scripting::RegisterGlobalFunction(pCompiler, "CGameObject@ GetObject()", &GetObject);
            // The native side of the part check: true only if a CGameObject handle that came from
            // an actor points at the adjusted part.
            Scripting::RegisterGlobalFunction(pCompiler, "bool IsActorPart(CGameObject@)", &IsActorPart);
        }

        // The order matters: the game types name CFloat2, which only exists after
        // RegisterValueTypes.
        void RegisterAll()
        {
            RegisterValueTypes();
            RegisterWindowTypes();
            RegisterGameTypes();
        }

        // The fixture's own world; the material handle, s_pWorld and g_Material all refer into it.
        CWorld m_World;
    };

    TEST_F(ScriptTypeRegistrarTest, FloatValuesCrossByValueExactlyAndAColorStartsAtZero)
    {
        RegisterAll();
        // g_Default is copy-constructed from a returned colour as part of global initialisation,
        // while the others are assigned inside main.
        Scripting::CAngelScriptProgram* pProgram = Compile("values", "CColor g_Color; CColor g_Made;\n"
                                                                     "CFloat2 g_Float2; CSize2f g_Size; CFloat3 g_Float3;\n"
                                                                     "CColor g_Default(MakeColor());\n"
                                                                     "void main()\n"
                                                                     "{\n"
                                                                     "    CColor c;\n"
                                                                     "    g_Color = c;\n"
                                                                     "    g_Made = MakeColor();\n"
                                                                     "    g_Float2 = MakeFloat2();\n"
                                                                     "    g_Size = MakeSize();\n"
                                                                     "    g_Float3 = MakeFloat3();\n"
                                                                     "}\n");
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        // Global returns a reference into the program's storage for the named global, so the
        // values are read after Execute has run main.
        const Base::CColor& color = Global<Base::CColor>(pProgram, "g_Color");
        // A script-declared CColor is default-initialised and then assigned, so each channel must
        // read exactly zero.
        EXPECT_EQ(color.r, 0.0f);
        EXPECT_EQ(color.g, 0.0f);
        EXPECT_EQ(color.b, 0.0f);
        EXPECT_EQ(color.a, 0.0f);
        const Base::CColor& made = Global<Base::CColor>(pProgram, "g_Made");
        EXPECT_EQ(made.r, 0.25f);
        EXPECT_EQ(made.g, 0.5f);
        EXPECT_EQ(made.b, 0.75f);
        EXPECT_EQ(made.a, 1.0f);
        // Checks the copy construction used in a global's initialiser, as well as the assignments
        // done in main.
        EXPECT_EQ(Global<Base::CColor>(pProgram, "g_Default").b, 0.75f);
        EXPECT_EQ(Global<Float2>(pProgram, "g_Float2").x, 1.5f);
        EXPECT_EQ(Global<Float2>(pProgram, "g_Float2").y, -2.25f);
        EXPECT_EQ(Global<Size2f>(pProgram, "g_Size").width, 640.0f);
        EXPECT_EQ(Global<Size2f>(pProgram, "g_Size").height, 480.5f);
        EXPECT_EQ(Global<Maths::C3DVector>(pProgram, "g_Float3").x, 0.125f);
        EXPECT_EQ(Global<Maths::C3DVector>(pProgram, "g_Float3").y, 3.0f);
        EXPECT_EQ(Global<Maths::C3DVector>(pProgram, "g_Float3").z, -7.5f);
    }

    TEST_F(ScriptTypeRegistrarTest, ACopiedMaterialCountsItsReference)
    {
        // Globals: the engine keeps script locals of value types on 4-byte
        // boundaries, where the sanitizer build checks the handle's code.
        RegisterAll();
        // Before any script runs, only the world's handle counts the material.
        ASSERT_EQ(MaterialRefs(), 1u);
        // g_Copy is initialised with a copy of g_Material while the program is built, and g_Other
        // starts empty.
        Scripting::CAngelScriptProgram* pProgram = Compile("material", "CMaterial g_Copy(g_Material);\n"
                                                                       "CMaterial g_Other;\n"
                                                                       "void main() { g_Other = g_Material; }\n"
                                                                       "void Drop() { g_Other = CMaterial(); }\n");
        // The count went from 1 to 2 before main ran, through g_Copy's copy construction.
        EXPECT_EQ(MaterialRefs(), 2u);
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        // main's assignment into g_Other adds a third reference.
        EXPECT_EQ(MaterialRefs(), 3u);
        // Drop assigns an empty handle over g_Other, releasing the reference that main added.
        pProgram->SetEntryPoint("Drop");
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(MaterialRefs(), 2u);
        // Shutting the compiler down destroys the script globals, which releases g_Copy's
        // reference and leaves only the world's.
        ShutdownCompiler();
        EXPECT_EQ(MaterialRefs(), 1u);
    }

    TEST_F(ScriptTypeRegistrarTest, StringLiteralsBecomeCStringsCutAtAnEscapedNul)
    {
        // Only the value types are needed, since the string type is registered with them.
        RegisterValueTypes();
        // The C++ text "ab\\0cd" gives the script a \0 escape, so the script literal holds a NUL;
        // the CString built from it stops there and becomes "ab". g_Copy passes through a copy
        // construction and then an assignment.
        Scripting::CAngelScriptProgram* pProgram =
            Compile("strings", "CString g_Plain; CString g_Cut; CString g_Copy;\n"
                               "void main() { g_Plain = \"hello\"; g_Cut = \"ab\\0cd\"; CString s(g_Plain); g_Copy = s; }\n");
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(Global<Base::CString>(pProgram, "g_Plain"), "hello");
        EXPECT_EQ(Global<Base::CString>(pProgram, "g_Cut"), "ab");
        EXPECT_EQ(Global<Base::CString>(pProgram, "g_Copy"), "hello");
    }

    // One text's constant serves every script that writes it: giving one
    // program back leaves the literal whole for the others.
    TEST_F(ScriptTypeRegistrarTest, ALiteralOutlivesTheReleaseOfAnotherProgramWithTheSameText)
    {
        // Both programs are compiled from the same text, so both use the same literal.
        RegisterValueTypes();
        const std::string strSource = "CString g_Text;\nvoid main() { g_Text = \"a literal of two programs\"; }\n";
        Scripting::CAngelScriptProgram* pFirst = Compile("first", strSource);
        Scripting::CAngelScriptProgram* pSecond = Compile("second", strSource);
        ASSERT_TRUE(pFirst->Execute(nullptr, false, false));
        EXPECT_EQ(Global<Base::CString>(pFirst, "g_Text"), "a literal of two programs");

        // Taken out of the fixture's list first, because it is released here by hand.
        m_vecPrograms.erase(std::find(m_vecPrograms.begin(), m_vecPrograms.end(), pFirst));
        Compiler().ReleaseProgram(pFirst);
        // A full collection frees anything the first program left behind before the second runs,
        // so a literal freed too early would show up now.
        Engine()->GarbageCollect(AngelScript::asGC_FULL_CYCLE);
        // Runs the second program only after the first has been released, so its literal must
        // still be intact.
        ASSERT_TRUE(pSecond->Execute(nullptr, false, false));
        EXPECT_EQ(Global<Base::CString>(pSecond, "g_Text"), "a literal of two programs");
    }

    TEST_F(ScriptTypeRegistrarTest, ACosIsRegisteredAsAGlobalFunction)
    {
        // ACos is registered in RegisterValueTypes, so no other types are needed.
        RegisterValueTypes();
        // g_One starts at 5 so that reading exactly 0 proves ACos(1) ran; ACos(-1) is pi and
        // ACos(0) is pi/2.
        Scripting::CAngelScriptProgram* pProgram =
            Compile("acos", "float g_One = 5; float g_MinusOne = 0; float g_Zero = 0;\n"
                            "void main() { g_One = ACos(1); g_MinusOne = ACos(-1); g_Zero = ACos(0); }\n");
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(Global<float>(pProgram, "g_One"), 0.0f);
        EXPECT_FLOAT_EQ(Global<float>(pProgram, "g_MinusOne"), 3.14159265f);
        EXPECT_FLOAT_EQ(Global<float>(pProgram, "g_Zero"), 1.5707964f);
    }

    TEST_F(ScriptTypeRegistrarTest, MethodsReachTheRightPartAndTheOverride)
    {
        // Every type is needed, since the actor's position uses CFloat2.
        RegisterAll();
        Scripting::CAngelScriptProgram* pProgram =
            Compile("methods", "int g_Value = 0; bool g_Visible = true;\n"
                               "void main()\n"
                               "{\n"
                               "    CGameActor@ actor = GetActor();\n"
                               "    actor.SetVisible(false);\n"
                               "    g_Visible = actor.IsVisible();\n"
                               "    actor.SetPosition(MakeFloat2());\n"
                               "    g_Value = actor.GetActorValue();\n"
                               "    GetObject().SetVisible(false);\n"
                               "    GetSliderAsGauge().SetValue(1.2f);\n"
                               "    GetUrlButtonAsButton().Hide();\n"
                               "}\n");
        // SetValue(1.2f) called through a CGauge handle dispatches to CSlider, where 1.2 / 0.5 =
        // 2.4 rounds to 2 and gives 1.0.
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        // Reading the flag natively shows that the script's SetVisible(false) landed on the
        // actor's game-object part.
        EXPECT_FALSE(m_World.m_Actor.CGameObject::IsVisible());
        EXPECT_FALSE(Global<bool>(pProgram, "g_Visible"));
        // The position comes from MakeFloat2, and it was written through the adjusted part.
        EXPECT_EQ(m_World.m_Actor.m_vPosition.x, 1.5f);
        EXPECT_EQ(m_World.m_Actor.m_vPosition.y, -2.25f);
        // GetActorValue is the actor's own method, so its 42 comes back without any base
        // adjustment.
        EXPECT_EQ(Global<int>(pProgram, "g_Value"), 42);
        // The actor's own data is untouched.
        for (std::uint32_t uData : m_World.m_Actor.m_uActorData)
            EXPECT_EQ(uData, 0u);
        // The same method, called on a plain game object, has no offset to apply.
        EXPECT_FALSE(m_World.m_Object.IsVisible());
        // The slider's override rounds to its step.
        EXPECT_EQ(m_World.m_Slider.m_fValue, 1.0f);
        // Hide is CWindow's method, but it was bound for CButton and called through the button
        // getter.
        EXPECT_FALSE(m_World.m_UrlButton.IsVisible());
    }

    TEST_F(ScriptTypeRegistrarTest, HandleCastsGoThroughTheRegisteredPairsOnly)
    {
        // All three groups are needed: the window casts, the game casts and the CWindow handles
        // passed to IsSameWindow.
        RegisterAll();
        // Every flag starts false and is set to true only if its check passes. The checks cover: a
        // downcast to the real class, a downcast to a wrong class, null staying null, passing an
        // actor as its game-object part and casting back, two getters for the slider, and a button
        // downcast to its final class.
        Scripting::CAngelScriptProgram* pProgram =
            Compile("casts", "bool g_SameButton = false; bool g_NoCheckBox = false; bool g_NullForm = false;\n"
                             "bool g_ActorPart = false; bool g_WholeActor = false; bool g_SliderAsWindow = false;\n"
                             "bool g_ButtonIsUrl = false;\n"
                             "void main()\n"
                             "{\n"
                             "    CWindow@ window = GetUrlButtonAsWindow();\n"
                             "    CButton@ button = cast<CButton>(window);\n"
                             "    g_SameButton = button !is null && IsSameWindow(button, window);\n"
                             "    g_NoCheckBox = cast<CCheckBox>(window) is null;\n"
                             "    g_NullForm = cast<CButton>(GetNullWindow()) is null;\n"
                             "    CGameObject@ object = GetActor();\n"
                             "    g_ActorPart = IsActorPart(object);\n"
                             "    CGameActor@ actor = cast<CGameActor>(object);\n"
                             "    g_WholeActor = actor is GetActor() && actor.GetActorValue() == 42;\n"
                             "    g_SliderAsWindow = IsSameWindow(GetSlider(), GetSliderAsGauge());\n"
                             "    g_ButtonIsUrl = cast<CURLButton>(button) !is null;\n"
                             "}\n");
        // The log size is taken before running, so any message written by a cast shows up as
        // growth.
        const std::size_t uLines = m_Log.GetLines().size();
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(m_Log.GetLines().size(), uLines) << "a cast logged something";
        // Each flag is named in the failure message, so a failed check shows which cast went
        // wrong.
        for (const char* szName : {"g_SameButton", "g_NoCheckBox", "g_NullForm", "g_ActorPart", "g_WholeActor",
                                   "g_SliderAsWindow", "g_ButtonIsUrl"})
            EXPECT_TRUE(Global<bool>(pProgram, szName)) << szName;

        // Derived natively, but no cast is registered.
        EXPECT_EQ(CompileError("nocast", "void main() { CGauge@ gauge = GetSlider(); }\n"), "Cannot compile scripts");
        // An explicit cast is refused as well, because CSlider registers no pair with CGauge.
        EXPECT_EQ(CompileError("nocast2", "void main() { CGauge@ gauge = cast<CGauge>(GetSlider()); }\n"),
                  "Cannot compile scripts");
    }

    TEST_F(ScriptTypeRegistrarTest, TheFirstRegistrarOfAClassKeepsItsSlotsUntilShutdown)
    {
        // A second, separate compiler lets the test check that a registrar's slots belong to the
        // class rather than to the compiler.
        Scripting::CAngelScriptCompiler other;
        ASSERT_TRUE(other.Init());
        Scripting::CScriptTypeRegistrar<::Test::CWindow> first(&Compiler(), "CWindow");
        first.RegisterReferenceType();
        // A second registrar of the same class, aimed at the other compiler under another name.
        Scripting::CScriptTypeRegistrar<::Test::CWindow> second(&other, "CFrame");
        second.RegisterReferenceType();
        // GetCompiler and GetSlotTypeName are static, so both registrars of CWindow share them,
        // and the first registrar's values hold.
        EXPECT_EQ(Scripting::CScriptTypeRegistrar<::Test::CWindow>::GetCompiler(), &Compiler());
        EXPECT_STREQ(Scripting::CScriptTypeRegistrar<::Test::CWindow>::GetSlotTypeName(), "CWindow");
        // Both names went to the first compiler's engine.
        EXPECT_NE(Engine()->GetTypeInfoByName("CFrame"), nullptr);
        // The other compiler's engine never received the second name.
        EXPECT_EQ(other.GetEngine()->GetTypeInfoByName("CFrame"), nullptr);
        // The other compiler is released here, while the slots still point at the fixture's
        // compiler.
        other.Shutdown();

        // Shutting down the compiler that owns the slots clears them, so both read null
        // afterwards.
        ShutdownCompiler();
        EXPECT_EQ(Scripting::CScriptTypeRegistrar<::Test::CWindow>::GetCompiler(), nullptr);
        EXPECT_EQ(Scripting::CScriptTypeRegistrar<::Test::CWindow>::GetSlotTypeName(), nullptr);
    }

    TEST_F(ScriptTypeRegistrarTest, ARefusedTypeStopsItsBehavioursAndTheChainGoesOn)
    {
        // The name is taken: the value type and its behaviours are refused,
        // the chain carries on, and no build succeeds afterwards.
        ASSERT_GE(Engine()->RegisterObjectType("CColor", 0, AngelScript::asOBJ_REF | AngelScript::asOBJ_NOCOUNT), 0);
        Scripting::CScriptTypeRegistrar<Base::CColor>(&Compiler(), "CColor")
            .RegisterValueType(true)
            .Property("float r", 0);
        // Looked up under the taken name, the type shows no behaviours, so the registrar did not
        // add any after the refusal.
        EXPECT_EQ(Engine()->GetTypeInfoByName("CColor")->GetBehaviourCount(), 0u);
        // A declaration that names an unknown type is refused, and RegisterMethod reports the
        // refusal by returning false.
        EXPECT_FALSE(Scripting::CScriptTypeRegistrar<Base::CColor>(&Compiler(), "CColor").RegisterMethod(
            "void Unknown(CNothing@)", &Base::CColor::Set));
        // Once a registration has been refused, any build fails, even for an empty script.
        EXPECT_EQ(CompileError("refused", "void main() {}\n"), "Cannot compile scripts");
        // The failed build leaves the engine's configuration message in the log.
        EXPECT_TRUE(m_Log.HasContaining("Invalid configuration. Verify the registered application interface."));
    }

    TEST_F(ScriptTypeRegistrarTest, ValueAdaptersLeaveANullAddressAlone)
    {
        // Each adapter checks for a null address and returns without touching memory.
        Scripting::ConstructValue<Base::CString>(nullptr);
        Scripting::CopyConstructValue<Base::CString>(nullptr, Base::CString("x"));
        Scripting::DestructValue<Base::CString>(nullptr);
        // Raw storage, aligned and sized for CString, stands in for memory that the script engine
        // would own.
        alignas(Base::CString) unsigned char memory[sizeof(Base::CString)];
        // Constructs the string in place in that storage.
        Scripting::CopyConstructValue<Base::CString>(memory, Base::CString("copied"));
        EXPECT_EQ(*reinterpret_cast<Base::CString*>(memory), "copied");
        // Ends the lifetime of the string made in place; without this call its resources would
        // never be released.
        Scripting::DestructValue(reinterpret_cast<Base::CString*>(memory));
    }
}
