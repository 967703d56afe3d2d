/*
 * Tests the compiled-program wrapper through the scripts it builds. Each test compiles script text
 * through the fixture's Compile, then picks an entry point or a method on a script object and
 * calls Execute with optional arguments and return flags. The checks go through the script's
 * globals and the fixture's log. The later tests register native functions that throw, fail a data
 * check or run another program. They check how these failures reach the caller, the log or the
 * process exit, and that the program can run again afterwards.
 */
#include "scripting/AngelScriptProgram.h"

#include "scripting/ExecuteContext.h"
#include "scripting/ScriptArgument.h"
#include "scripting/ScriptingTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    // An empty subclass so TEST_F gets its own suite name; the compiler, engine, log and helpers
    // come from CScriptFixture.
    class AngelScriptProgramTest : public ::Test::CScriptFixture
    {
    };

    // A script exception at line 3, called from line 7.
    constexpr const char* s_szDivideByZero = "int Divide(int a)\n"
                                             "{\n"
                                             "    return 10 / a;\n"
                                             "}\n"
                                             "void main()\n"
                                             "{\n"
                                             "    Divide(0);\n"
                                             "}\n";

    // A freshly compiled program is already bound to main: its function id is valid before any
    // SetEntryPoint call.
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
        // SetEntryPoint answers whether the entry point changed, not whether it was found: the
        // same name again gives false, while the missing name below gives true.
        EXPECT_FALSE(pProgram->SetEntryPoint("Other"));

        // A missing function is reported; running it then fails.
        EXPECT_TRUE(pProgram->SetEntryPoint("Missing"));
        // The lookup failure is logged with the program's name, and the function id drops to -1.
        EXPECT_TRUE(m_Log.HasContaining("Entry point 'Missing' not found in entry\nIt may be due to compilation errors"));
        EXPECT_EQ(pProgram->GetFunctionID(), -1);
        // With no function to call, Execute fails and logs the call stack header.
        EXPECT_FALSE(pProgram->Execute(nullptr, false, false));
        EXPECT_TRUE(m_Log.Has("[Error] Call Stack"));
    }

    TEST_F(AngelScriptProgramTest, AScriptExceptionIsReportedWithItsCallStackAndExecuteReturnsFalse)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile("crash", s_szDivideByZero);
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
        // Besides the detailed lines, a summary naming the failed condition and the exception text
        // is logged.
        EXPECT_TRUE(m_Log.HasContaining("r == AngelScript::asEXECUTION_FINISHED failed\n An exception occurred in the "
                                        "scripts. Read the logs for callstack.\nDivide by zero"));
        // The program stays usable.
        EXPECT_TRUE(pProgram->SetEntryPoint("Divide"));
        // After the exception the program can still look up and bind another function.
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
        // Each value lies outside the range of the next smaller or signed type (4000000000 is
        // above the int32 maximum, 200 above int8, 60000 above int16, 0x123456789 above 32 bits),
        // so truncation or a sign error would show.
        const std::uint32_t uValue = 4000000000u;
        const std::uint8_t cValue = 200;
        const std::int32_t iValue = -3;
        const std::uint16_t wValue = 60000;
        const std::uint64_t qValue = 0x123456789ull;
        // One triple per parameter, in declaration order; the middle number matches each value's
        // size in bytes (4, 1, 4, 1, 4, 2, 8).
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
        // Both script classes are counted, base first; an index past the end gives an empty name.
        EXPECT_EQ(pProgram->GetClassCount(), 2u);
        EXPECT_EQ(pProgram->GetClassName(0), "Base");
        EXPECT_EQ(pProgram->GetClassName(1), "Thing");
        EXPECT_EQ(pProgram->GetClassName(2), "");

        std::vector<Base::CString> vecNames;
        std::vector<std::uint32_t> vecKinds;
        pProgram->GetClassProperties("Thing", vecNames, vecKinds);
        // Inherited properties come first: a and b from Base, then Thing's own c, d and e.
        EXPECT_EQ(vecNames, (std::vector<Base::CString>{"a", "b", "c", "d", "e"}));
        EXPECT_EQ(vecKinds, (std::vector<std::uint32_t>{0x08, 0x01, 0x10, 0x40, 0x08}));
        vecNames.clear();
        // vecNames was cleared just before, so an empty result proves nothing was appended for an
        // unknown class.
        pProgram->GetClassProperties("Nothing", vecNames, vecKinds);
        EXPECT_TRUE(vecNames.empty());

        EXPECT_EQ(pProgram->CreateObject("Nothing"), nullptr);
        Scripting::CBaseScriptObject* pObject = pProgram->CreateObject("Thing");
        ASSERT_NE(pObject, nullptr);
        // The object is built with the script's initializers, so property 0 (the inherited a) is
        // 1; index 5 is one past the five properties and gives null.
        EXPECT_EQ(*static_cast<int*>(pObject->GetAddressOfProperty(0)), 1);
        EXPECT_EQ(pObject->GetAddressOfProperty(5), nullptr);

        // Method mode clears the function id; Execute then runs Bump on this object, raising a
        // from 1 to 11.
        pProgram->SetMethod(pObject, "Bump");
        EXPECT_EQ(pProgram->GetFunctionID(), -1);
        EXPECT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(*static_cast<int*>(pObject->GetAddressOfProperty(0)), 11);

        // The clone copies the value 11 but has its own storage, so the two property addresses
        // differ.
        Scripting::CBaseScriptObject* pClone = pProgram->CloneObject(pObject);
        EXPECT_EQ(*static_cast<int*>(pClone->GetAddressOfProperty(0)), 11);
        EXPECT_NE(pClone->GetAddressOfProperty(0), pObject->GetAddressOfProperty(0));

        // Back to function mode, the object forgotten.
        pProgram->SetEntryPoint("Other");
        // SetEntryPoint returns to function mode and drops the method id.
        EXPECT_GE(pProgram->GetFunctionID(), 0);
        EXPECT_EQ(pProgram->GetMethodID(), -1);

        // A method that cannot be found is logged with the program's name, as a missing entry
        // point is.
        pProgram->SetMethod(pObject, "Missing");
        EXPECT_TRUE(m_Log.HasContaining("Entry point 'Missing' not found in objects"));
        // Objects from CreateObject and CloneObject are handed back to the program that made them.
        pProgram->DestroyObject(pClone);
        pProgram->DestroyObject(pObject);
    }

    TEST_F(AngelScriptProgramTest, AnEngineClassGivesNoObject)
    {
        // A reference type registered from native code, with no script class behind it.
        ASSERT_GE(Engine()->RegisterObjectType("CEngineThing", 0, AngelScript::asOBJ_REF | AngelScript::asOBJ_NOCOUNT),
                  0);
        Scripting::CAngelScriptProgram* pProgram = Compile("engineclass", "void main() {}\n");
        // CreateObject refuses such a type, returns null and logs why.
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
        // With both return flags the run keeps a reference to the returned handle: the global
        // holds one and the run holds one.
        EXPECT_TRUE(pProgram->Execute(nullptr, true, true));
        AngelScript::asIScriptObject* pObject = Global<AngelScript::asIScriptObject*>(pProgram, "g");
        ASSERT_NE(pObject, nullptr);
        // Our AddRef makes three references; Release then reports 2.
        pObject->AddRef();
        // The global's, the extra one and ours.
        EXPECT_EQ(pObject->Release(), 2);
        // This second Release drops the reference the run kept, leaving only the global's.
        pObject->Release();

        pProgram->SetEntryPoint("None");
        // A null return with both flags set still counts as a successful run.
        EXPECT_TRUE(pProgram->Execute(nullptr, true, true));
    }

    // A native function that runs a program from inside a script.
    Scripting::CAngelScriptProgram* s_pInner = nullptr;
    // Called from inside the outer script's run, so the inner program executes while the outer
    // context is still in use; s_pInner must be set before the outer script runs.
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
        // Two outer runs raise the inner g to 2, and the outer run still reaches g = 5 afterwards,
        // so the nested run left the outer context intact.
        EXPECT_TRUE(pOuter->Execute(nullptr, false, false));
        EXPECT_TRUE(pOuter->Execute(nullptr, false, false));
        EXPECT_EQ(Global<int>(s_pInner, "g"), 2);
        EXPECT_EQ(Global<int>(pOuter, "g"), 5);
    }

    // Native functions that fail as the engine's code does.
    void ThrowEngineError()
    {
        // The exception's message is the second argument; the test below compares it.
        throw Base::CException("dataCRC == header.GetDataCRC()",
                               "File data is corrupted in Data\\Sounds\\Game.ahssoundmixdata");
    }
    void ThrowStandardError()
    {
        throw std::out_of_range("vector::at");
    }
    void FailDataCheck()
    {
        // A false condition, so the check fails; the death test expects exit code 1.
        Base::VerifyFatal(false, "m_pFile", "Cannot open file Data\\x.kvs for read.", "base/File.cpp", 7);
    }

    class AngelScriptEngineErrorTest : public AngelScriptProgramTest
    {
    protected:
        // The natives are registered on the fixture's engine before any script of these tests
        // compiles, because their scripts call them by name.
        AngelScriptEngineErrorTest()
        {
            using namespace AngelScript;
            EXPECT_GE(Engine()->RegisterGlobalFunction("void ThrowEngineError()", asFUNCTION(ThrowEngineError),
                                                       asCALL_CDECL),
                      0);
            EXPECT_GE(Engine()->RegisterGlobalFunction("void ThrowStandardError()", asFUNCTION(ThrowStandardError),
                                                       asCALL_CDECL),
                      0);
            EXPECT_GE(Engine()->RegisterGlobalFunction("void FailDataCheck()", asFUNCTION(FailDataCheck),
                                                       asCALL_CDECL),
                      0);
            EXPECT_GE(Engine()->RegisterGlobalFunction("void RunInner()", asFUNCTION(RunInner), asCALL_CDECL), 0);
        }

        // Runs the program's entry point; the engine error it throws, or a
        // failure.
        Base::CException Thrown(Scripting::CAngelScriptProgram* _pProgram)
        {
            try
            {
                _pProgram->Execute(nullptr, false, false);
            }
            catch (const Base::CException& _exception)
            {
                return _exception;
            }
            ADD_FAILURE() << "nothing was thrown";
            // After recording the failure, an empty exception is returned so the caller's
            // comparisons fail as well instead of crashing.
            return Base::CException("", "");
        }

        // The script's file as the compiler read it, with the line; a
        // failure when the compiler did not tell the program the file (the
        // section's name would stand on both sides of a comparison).
        static std::string At(Scripting::CAngelScriptProgram* _pProgram, const std::string& _strSection, int _iLine)
        {
            // The file the program recorded for the section; the guard catches a program that
            // reports the section name in its place.
            const std::string strFile(_pProgram->GetSectionFile(_strSection));
            EXPECT_NE(strFile, _strSection) << "no file for " << _strSection;
            return " at " + strFile + ", line " + std::to_string(_iLine);
        }
    };

    // What a native function throws into a script ends the run, which no
    // script catch takes, and goes on to the caller once the run has
    // stopped, as it would have outside a script: an engine error then
    // names each script function on the way and its line.
    TEST_F(AngelScriptEngineErrorTest, WhatANativeFunctionThrowsGoesOnToTheCallerNamingTheScriptsPlace)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile("load", "int g = 0;\n"
                                                                   "void Load()\n"
                                                                   "{\n"
                                                                   "    ThrowEngineError();\n"
                                                                   "}\n"
                                                                   "void main()\n"
                                                                   "{\n"
                                                                   "    try { Load(); } catch { g = 1; }\n"
                                                                   "    g = 2;\n"
                                                                   "}\n"
                                                                   "void Standard() { ThrowStandardError(); }\n"
                                                                   "void Fine() { g = 3; }\n");
        const Base::CException exception = Thrown(pProgram);
        EXPECT_EQ(exception.GetMessage(), "File data is corrupted in Data\\Sounds\\Game.ahssoundmixdata");
        // Contexts run from the innermost script function outward.
        EXPECT_EQ(exception.GetContexts(),
                  (std::vector<Base::CString>{"running void Load()" + At(pProgram, "load.kvass", 4),
                                              "running void main()" + At(pProgram, "load.kvass", 8)}));
        // g stays 0: neither the script's catch nor the line after it ran.
        EXPECT_EQ(Global<int>(pProgram, "g"), 0);
        EXPECT_TRUE(m_Log.HasInOrder({
            "[Error] An exception occurred in the script\nFile data is corrupted in Data\\Sounds\\Game.ahssoundmixdata",
            "[Error] Call Stack",
            "[Error] load.kvass(4) : void Load()",
            "[Error] load.kvass(8) : void main()",
        }));
        // The summary that points to the logs is not written when a native exception is passed on.
        EXPECT_FALSE(m_Log.HasContaining("Read the logs for callstack"));

        EXPECT_TRUE(pProgram->SetEntryPoint("Standard"));
        // A standard exception keeps its own type on the way out.
        EXPECT_THROW(pProgram->Execute(nullptr, false, false), std::out_of_range);
        // The program runs on: each run gave its context back.
        EXPECT_TRUE(pProgram->SetEntryPoint("Fine"));
        EXPECT_TRUE(pProgram->Execute(nullptr, false, false));
        EXPECT_EQ(Global<int>(pProgram, "g"), 3);
    }

    // A run inside a run: the engine error names the inner script's place,
    // then the outer one's.
    TEST_F(AngelScriptEngineErrorTest, AnEngineErrorInARunInsideARunNamesBothScripts)
    {
        s_pInner = Compile("inner", "void main()\n{\n    ThrowEngineError();\n}\n");
        Scripting::CAngelScriptProgram* pOuter = Compile("outer", "int g = 0;\nvoid main()\n{\n    RunInner();\n"
                                                                  "    g = 5;\n}\n");
        EXPECT_EQ(Thrown(pOuter).GetContexts(),
                  (std::vector<Base::CString>{"running void main()" + At(s_pInner, "inner.kvass", 3),
                                              "running void main()" + At(pOuter, "outer.kvass", 4)}));
        // The outer run stopped at RunInner, so g = 5 never ran.
        EXPECT_EQ(Global<int>(pOuter, "g"), 0);
    }

    // A failed data check inside a script ends the process at once, its
    // block naming the script's place.
    TEST_F(AngelScriptEngineErrorTest, AFailedDataCheckInsideAScriptNamesTheScriptsPlace)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile("check", "void main()\n{\n    FailDataCheck();\n}\n");
        // The death test runs in a child process. The regex expects the path printed with forward
        // slashes, then a "while running" line naming the script function, file and line.
        EXPECT_EXIT(pProgram->Execute(nullptr, false, false), ::testing::ExitedWithCode(1),
                    "^Fatal error: Cannot open file Data/x\\.kvs for read\\.\n"
                    "  while running void main\\(\\) at [^\n]*/check\\.kvass, line 3\n"
                    "Developer details: ");
    }

    // While script exceptions are fatal (the game's start-up), one is
    // thrown as an engine error naming the script's file and line, after
    // the same log lines; afterwards it is only reported.
    TEST_F(AngelScriptEngineErrorTest, WhileScriptExceptionsAreFatalOneIsThrownNamingTheScriptsFileAndLine)
    {
        Scripting::CAngelScriptProgram* pProgram = Compile("crash", s_szDivideByZero);
        // The flag is switched off right after the run, so the last Execute below takes the
        // non-fatal path.
        Scripting::SetScriptExceptionsFatal(true);
        const Base::CException exception = Thrown(pProgram);
        Scripting::SetScriptExceptionsFatal(false);
        EXPECT_EQ(exception.GetMessage(),
                  "An exception occurred in the script" + At(pProgram, "crash.kvass", 3) + ": Divide by zero");
        EXPECT_EQ(exception.GetContexts(),
                  (std::vector<Base::CString>{"running int Divide(int)" + At(pProgram, "crash.kvass", 3),
                                              "running void main()" + At(pProgram, "crash.kvass", 7)}));
        EXPECT_TRUE(m_Log.HasInOrder({"[Error] An exception occurred in the script\nDivide by zero",
                                      "[Error] crash.kvass(7) : void main()"}));
        EXPECT_FALSE(m_Log.HasContaining("Read the logs for callstack"));

        // With the flag off the same failure returns false and writes the summary that points to
        // the logs.
        EXPECT_FALSE(pProgram->Execute(nullptr, false, false));
        EXPECT_TRUE(m_Log.HasContaining("Read the logs for callstack"));
    }

    // A build that fails names every file it was made of: a file emptied
    // shows only in the messages about the others.
    TEST_F(AngelScriptEngineErrorTest, AFailedBuildNamesEachFileOfTheBuild)
    {
        try
        {
            // Compile throws on a failed build; reaching the next line is a failure.
            Compile("broken", "void main()\n{\n    Missing();\n}\n");
            ADD_FAILURE() << "the build passed";
        }
        catch (const Base::CException& _exception)
        {
            ASSERT_EQ(_exception.GetContexts().size(), 1u);
            const std::string strContext = _exception.GetContexts().front();
            EXPECT_EQ(strContext.rfind("compiling ", 0), 0u) << strContext;
            // The 13 characters are the backslash, "broken" and ".kvass", so the single context
            // ends in the script's file name.
            EXPECT_EQ(strContext.substr(strContext.size() - 13), "\\broken.kvass") << strContext;
        }
    }

    TEST_F(AngelScriptProgramTest, ScriptFilesLoadUnderAnyCaseAndACompiledObjectBringsNoCode)
    {
        Write("Case.kvass", "void main() {}\n");
        // The path differs only in letter case, yet both loads give the same handle and keep the
        // first spelling as its name.
        const Engine::CResourceHandle hFirst = Manager().LoadResource(Base::CFileName(m_Dir.File("Case.kvass")));
        const Engine::CResourceHandle hSecond = Manager().LoadResource(Base::CFileName(m_Dir.File("CASE.kvass")));
        EXPECT_EQ(hFirst, hSecond);
        EXPECT_EQ(hFirst.GetResource()->GetName(), Base::CFileName(m_Dir.File("Case.kvass")).GetFullFileName());
        // A .kvass file loads as CTypedScript<0>, while the .kvaso file below loads as
        // CTypedScript<1>.
        EXPECT_TRUE(hFirst.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CTypedScript<0>>::GetID()));

        const Engine::CResourceHandle hObject =
            Manager().LoadResource(Write("compiled.kvaso", "void main() { int x = 0; }\n"));
        ASSERT_TRUE(hObject.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CTypedScript<1>>::GetID()));
        // The object resource gives its text back exactly as written.
        EXPECT_EQ(Engine::CTypedResourceHandle<Engine::CScript>(hObject)->GetText(), "void main() { int x = 0; }\n");
        Engine::CProgram* pProgram = Compiler().Compile("compiled", hObject);
        m_vecPrograms.push_back(pProgram);
        EXPECT_TRUE(pProgram->IsCompiled());
        // Although the text defines main, the compiled object provides no function: the id is -1
        // and a later lookup is logged as not found.
        EXPECT_EQ(static_cast<Scripting::CAngelScriptProgram*>(pProgram)->GetFunctionID(), -1);
        pProgram->SetEntryPoint("Run");
        EXPECT_TRUE(m_Log.HasContaining("Entry point 'Run' not found in compiled"));
    }
}
