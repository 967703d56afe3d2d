#include "scripting/AngelScriptProgram.h"

#include "scripting/ExecuteContext.h"
#include "scripting/ScriptArgument.h"
#include "scripting/ScriptingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    class AngelScriptProgramTest : public ::Test::CScriptFixture
    {
    };

    TEST_F(AngelScriptProgramTest, ANewProgramRunsMainAndAnEntryPointIsLookedUpOnlyWhenItChanges)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile("entry", "int g = 0;\n"
                                                                    "void main() { g = 1; }\n"
                                                                    "void Other() { g = 2; }\n");
        ASSERT_TRUE(pProgram->IsCompiled());
        EXPECT_GE(pProgram->GetFunctionID(), 0);
        EXPECT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(Global<int>(pProgram, "g"), 1);

        EXPECT_TRUE(pProgram->SetEntryPoint("Other"));
        EXPECT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(Global<int>(pProgram, "g"), 2);
        EXPECT_FALSE(pProgram->SetEntryPoint("Other"));

        // A missing function is reported; running it then fails.
        EXPECT_TRUE(pProgram->SetEntryPoint("Missing"));
        EXPECT_TRUE(m_Log.HasContaining("Entry point 'Missing' not found in entry\nIt may be due to compilation errors"));
        EXPECT_EQ(pProgram->GetFunctionID(), -1);
        EXPECT_FALSE(pProgram->Execute(nullptr, false, false));
        EXPECT_TRUE(m_Log.Has("[Error] Call Stack"));
    }

    TEST_F(AngelScriptProgramTest, AScriptExceptionIsReportedWithItsCallStackAndExecuteReturnsFalse)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile("crash", "int Divide(int a)\n"
                                                                    "{\n"
                                                                    "    return 10 / a;\n"
                                                                    "}\n"
                                                                    "void main()\n"
                                                                    "{\n"
                                                                    "    Divide(0);\n"
                                                                    "}\n");
        EXPECT_FALSE(pProgram->Execute(nullptr, false, false));
        EXPECT_TRUE(m_Log.HasInOrder({
            "[Error] An exception occurred in the script\nDivide by zero",
            "[Error] file: crash.kvass",
            "[Error] line: 3",
            "[Error] desc: Divide by zero",
            "[Error] Call Stack",
            "[Error] crash.kvass(3) : int Divide(int)",
            "[Error] crash.kvass(7) : void main()",
        }));
        EXPECT_TRUE(m_Log.HasContaining("r == AngelScript::asEXECUTION_FINISHED failed\n An exception occurred in the "
                                        "scripts. Read the logs for callstack.\nDivide by zero"));
        // The program stays usable.
        EXPECT_TRUE(pProgram->SetEntryPoint("Divide"));
        EXPECT_GE(pProgram->GetFunctionID(), 0);
    }

    TEST_F(AngelScriptProgramTest, ArgumentsArePassedByTheirKind)
    {
        Scripting::CAngelScriptProgram* pProgram =
            Compile("args", "float gf = 0; bool gb = false; uint gu = 0; uint8 g8 = 0; int ge = 0; uint16 g16 = 0;\n"
                            "uint64 g64 = 0;\n"
                            "void Take(float f, bool b, uint u, uint8 c, int e, uint16 w, uint64 q)\n"
                            "{ gf = f; gb = b; gu = u; g8 = c; ge = e; g16 = w; g64 = q; }\n");
        pProgram->SetEntryPoint("Take");
        const float fValue = 2.5f;
        const bool bValue = true;
        const std::uint32_t uValue = 4000000000u;
        const std::uint8_t cValue = 200;
        const std::int32_t iValue = -3;
        const std::uint16_t wValue = 60000;
        const std::uint64_t qValue = 0x123456789ull;
        Engine::ScriptArgumentList arguments = {
            {0x81, 4, &fValue}, {0xA0, 1, &bValue}, {0x888, 4, &uValue}, {0x882, 1, &cValue},
            {0x08, 4, &iValue}, {0x884, 2, &wValue}, {0x890, 8, &qValue},
        };
        EXPECT_TRUE(pProgram->Execute(&arguments, false, false));
        EXPECT_EQ(Global<float>(pProgram, "gf"), 2.5f);
        EXPECT_TRUE(Global<bool>(pProgram, "gb"));
        EXPECT_EQ(Global<std::uint32_t>(pProgram, "gu"), 4000000000u);
        EXPECT_EQ(Global<std::uint8_t>(pProgram, "g8"), 200);
        EXPECT_EQ(Global<std::int32_t>(pProgram, "ge"), -3);
        EXPECT_EQ(Global<std::uint16_t>(pProgram, "g16"), 60000);
        EXPECT_EQ(Global<std::uint64_t>(pProgram, "g64"), 0x123456789ull);
    }

    TEST_F(AngelScriptProgramTest, ScriptObjectsAreCreatedClonedAndRunAsMethods)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile("objects", "class Base { int a = 1; float b = 2; }\n"
                                                                      "class Thing : Base\n"
                                                                      "{\n"
                                                                      "    int64 c = 3; Base@ d; bool e;\n"
                                                                      "    void Bump() { a += 10; }\n"
                                                                      "}\n"
                                                                      "void main() {}\n"
                                                                      "void Other() {}\n");
        EXPECT_EQ(pProgram->GetClassCount(), 2u);
        EXPECT_EQ(pProgram->GetClassName(0), "Base");
        EXPECT_EQ(pProgram->GetClassName(1), "Thing");
        EXPECT_EQ(pProgram->GetClassName(2), "");

        std::vector<Base::CString> vecNames;
        std::vector<std::uint32_t> vecKinds;
        pProgram->GetClassProperties("Thing", vecNames, vecKinds);
        EXPECT_EQ(vecNames, (std::vector<Base::CString>{"a", "b", "c", "d", "e"}));
        EXPECT_EQ(vecKinds, (std::vector<std::uint32_t>{0x08, 0x01, 0x10, 0x40, 0x08}));
        vecNames.clear();
        pProgram->GetClassProperties("Nothing", vecNames, vecKinds);
        EXPECT_TRUE(vecNames.empty());

        EXPECT_EQ(pProgram->CreateObject("Nothing"), nullptr);
        Scripting::CBaseScriptObject* pObject = pProgram->CreateObject("Thing");
        ASSERT_NE(pObject, nullptr);
        EXPECT_EQ(*static_cast<int*>(pObject->GetAddressOfProperty(0)), 1);
        EXPECT_EQ(pObject->GetAddressOfProperty(5), nullptr);

        pProgram->SetMethod(pObject, "Bump");
        EXPECT_EQ(pProgram->GetFunctionID(), -1);
        EXPECT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(*static_cast<int*>(pObject->GetAddressOfProperty(0)), 11);

        Scripting::CBaseScriptObject* pClone = pProgram->CloneObject(pObject);
        EXPECT_EQ(*static_cast<int*>(pClone->GetAddressOfProperty(0)), 11);
        EXPECT_NE(pClone->GetAddressOfProperty(0), pObject->GetAddressOfProperty(0));

        // Back to function mode, the object forgotten.
        pProgram->SetEntryPoint("Other");
        EXPECT_GE(pProgram->GetFunctionID(), 0);
        EXPECT_EQ(pProgram->GetMethodID(), -1);

        pProgram->SetMethod(pObject, "Missing");
        EXPECT_TRUE(m_Log.HasContaining("Entry point 'Missing' not found in objects"));
        pProgram->DestroyObject(pClone);
        pProgram->DestroyObject(pObject);
    }

    TEST_F(AngelScriptProgramTest, AnEngineClassGivesNoObject)
    {
        ASSERT_GE(Engine()->RegisterObjectType("CEngineThing", 0, AngelScript::asOBJ_REF | AngelScript::asOBJ_NOCOUNT),
                  0);
        Scripting::CAngelScriptProgram* pProgram = Compile("engineclass", "void main() {}\n");
        EXPECT_EQ(pProgram->CreateObject("CEngineThing"), nullptr);
        EXPECT_TRUE(m_Log.HasContaining("trying to create an instance of a engine class"));
    }

    TEST_F(AngelScriptProgramTest, WithBothReturnFlagsAReturnedObjectOutlivesTheRun)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile("returns", "class Obj {}\n"
                                                                      "Obj@ g;\n"
                                                                      "Obj@ Make() { @g = Obj(); return g; }\n"
                                                                      "Obj@ None() { return null; }\n");
        pProgram->SetEntryPoint("Make");
        EXPECT_TRUE(pProgram->Execute(nullptr, true, true));
        AngelScript::asIScriptObject* pObject = Global<AngelScript::asIScriptObject*>(pProgram, "g");
        ASSERT_NE(pObject, nullptr);
        pObject->AddRef();
        // The global's, the extra one and ours.
        EXPECT_EQ(pObject->Release(), 2);
        pObject->Release();

        pProgram->SetEntryPoint("None");
        EXPECT_TRUE(pProgram->Execute(nullptr, true, true));
    }

    // A native function that runs a program from inside a script.
    Scripting::CAngelScriptProgram* s_pInner = nullptr;
    void RunInner()
    {
        s_pInner->Execute(nullptr, false, false);
    }

    TEST_F(AngelScriptProgramTest, ARunInsideARunTakesAContextOfItsOwn)
    {
        ASSERT_GE(Engine()->RegisterGlobalFunction("void RunInner()", AngelScript::asFUNCTION(RunInner),
                                                   AngelScript::asCALL_CDECL),
                  0);
        s_pInner = Compile("inner", "int g = 0;\nvoid main() { g += 1; }\n");
        Scripting::CAngelScriptProgram* pOuter = Compile("outer", "int g = 0;\nvoid main() { RunInner(); g = 5; }\n");
        EXPECT_TRUE(pOuter->Execute(nullptr, false, false));
        EXPECT_TRUE(pOuter->Execute(nullptr, false, false));
        EXPECT_EQ(Global<int>(s_pInner, "g"), 2);
        EXPECT_EQ(Global<int>(pOuter, "g"), 5);
    }

    TEST_F(AngelScriptProgramTest, ScriptFilesLoadUnderAnyCaseAndACompiledObjectBringsNoCode)
    {
        Write("Case.kvass", "void main() {}\n");
        const Engine::CResourceHandle hFirst = Manager().LoadResource(Base::CFileName(m_Dir.File("Case.kvass")));
        const Engine::CResourceHandle hSecond = Manager().LoadResource(Base::CFileName(m_Dir.File("CASE.kvass")));
        EXPECT_EQ(hFirst, hSecond);
        EXPECT_EQ(hFirst.GetResource()->GetName(), Base::CFileName(m_Dir.File("Case.kvass")).GetFullFileName());
        EXPECT_TRUE(hFirst.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CTypedScript<0>>::GetID()));

        const Engine::CResourceHandle hObject =
            Manager().LoadResource(Write("compiled.kvaso", "void main() { int x = 0; }\n"));
        ASSERT_TRUE(hObject.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CTypedScript<1>>::GetID()));
        EXPECT_EQ(Engine::CTypedResourceHandle<Engine::CScript>(hObject)->GetText(), "void main() { int x = 0; }\n");
        Engine::CProgram* pProgram = Compiler().Compile("compiled", hObject);
        m_vecPrograms.push_back(pProgram);
        EXPECT_TRUE(pProgram->IsCompiled());
        EXPECT_EQ(static_cast<Scripting::CAngelScriptProgram*>(pProgram)->GetFunctionID(), -1);
        pProgram->SetEntryPoint("Run");
        EXPECT_TRUE(m_Log.HasContaining("Entry point 'Run' not found in compiled"));
    }
}
