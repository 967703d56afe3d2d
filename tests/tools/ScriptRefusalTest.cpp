// The real program on a copy of the generated data whose script file ends in
// a script of its own: a valid script reaches the main menu, one the script
// library would crash on is refused and the program ends as on any script
// that does not compile, naming the file, row and column; none crashes.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "scripting/ScriptSourceCheck.h"
#include "scripting/ScriptingTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    using Check = Scripting::CScriptSourceCheck;
    using ::Test::Repeat;

    enum class EEnd
    {
        // The main menu comes up: the script compiled with the game's own.
        Menu,
        // The source check refuses it at its place.
        Refused,
        // The library's own error, whose whole message the block carries.
        LibraryError
    };

    struct CScript
    {
        const char* m_szWhat;
        std::string m_strText;
        EEnd m_eEnd;
        // Refused: the row within the appended text (from 0) and the
        // column of the refusal, and the check. A library error: its
        // message.
        std::uint32_t m_uRow = 0;
        std::uint32_t m_uColumn = 0;
        std::string m_strExpected = std::string();
    };

    std::string Numbered(const std::string& _strBefore, const std::string& _strBetween, const std::string& _strAfter,
                         std::size_t _uCount)
    {
        std::string strResult;
        for (std::size_t i = 0; i < _uCount; ++i)
            strResult += _strBefore + std::to_string(i) + _strBetween + std::to_string(i + 1) + _strAfter;
        return strResult;
    }

    // The column of the item in a row of items of one width.
    std::uint32_t Column(std::size_t _uFirst, std::size_t _uWidth, std::size_t _uItem)
    {
        return static_cast<std::uint32_t>(_uFirst + _uWidth * (_uItem - 1));
    }

    // The column of the text's first occurrence in a one-line script.
    std::uint32_t ColumnOf(const std::string& _strScript, const char* _szText)
    {
        return static_cast<std::uint32_t>(_strScript.find(_szText) + 1);
    }

    // The scripts that compile: long names and declarations, and shapes the
    // library takes however far they go, at sizes a script may well have.
    std::vector<CScript> ValidScripts()
    {
        const std::string strClass(99, 'C');
        const std::string strOtherClass(99, 'D');
        const std::string strFunction(999, 'f');
        const std::string strParameter(999, 'q');
        const std::string strLocal(999, 'l');
        std::string strHandles;
        for (int i = 0; i < 9; ++i)
            strHandles += (i > 0 ? ", " : "") + strClass + "@";
        std::string strComparisons = "x == 1";
        std::string strSum = "1";
        // The string type's operators are not const: the first piece is a
        // variable.
        std::string strPieces = "s";
        std::string strDefaults;
        std::string strDeclarators;
        for (int i = 2; i <= 66; ++i)
        {
            strComparisons += i <= 33 ? " || x == " + std::to_string(i) : "";
            strSum += " + " + std::to_string(i);
            strPieces += i <= 34 ? " + " + std::string(i % 2 == 1 ? "s" : "\"" + std::to_string(i) + "\"") : "";
        }
        for (int i = 0; i < 17; ++i)
            strDefaults += (i > 0 ? ", int p" : "int p") + std::to_string(i) + " = -1";
        for (int i = 0; i < 1025; ++i)
            strDeclarators += (i > 0 ? ", a" : "a") + std::to_string(i) + " = " + std::to_string(i);
        std::string strMixin = "mixin class HmMixin\n{\n\tint HmCount()\n\t{\n\t\tint x = 0;\n";
        while (strMixin.size() < 2030)
            strMixin += "\t\tx = x + 1;\n";
        strMixin += "\t\treturn x;\n\t}\n}\n";
        return {
            // Long names and declarations compile beside the game's own
            // scripts (whose calls a class of 99 characters once made the
            // check refuse).
            {"long names and declarations",
             "class " + strClass + " { void " + std::string(950, 'm') + "() {} }\n" + "class " + strOtherClass +
                 " { void m(" + strHandles + ") {} }\n" + "int " + std::string(1004, 'p') +
                 " { get { return 1; } }\n" + "class K { int " + std::string(1001, 'p') +
                 " { get { return 1; } } }\n" + "int " + strFunction + "(int " + strParameter + ") { int " +
                 strLocal + " = " + strParameter + "; return " + strLocal + "; }\n" + "int " +
                 std::string(999, 'v') + " = " + strFunction + "(1);\n" + "namespace " + std::string(999, 'n') +
                 " { int v = 1; }\n",
             EEnd::Menu},
            {"33 comparisons joined by ||", "bool HmT(int x) { return " + strComparisons + "; }\n", EEnd::Menu},
            {"a sum of 66 constants", "int HmSum = " + strSum + ";\n", EEnd::Menu},
            {"a message built from 34 pieces",
             "CString HmMessage(CString s)\n{\n\treturn " + strPieces + ";\n}\n", EEnd::Menu},
            {"65 globals each initialised from one declared after them",
             Numbered("int HmG", " = HmG", ";\n", 65) + "int HmG65 = 1;\n", EEnd::Menu},
            {"64 string variables and 65 returns",
             "void HmR(bool b)\n{\n" + Numbered("\tCString s", "; // ", "\n", 64) +
                 Repeat("\tif (b) return;\n", 65) + "}\n",
             EEnd::Menu},
            {"17 parameters each defaulting to -1",
             "int HmD(" + strDefaults + ")\n{\n\treturn p0;\n}\nvoid HmCallD()\n{\n" + Repeat("\tHmD();\n", 20) +
                 "}\n",
             EEnd::Menu},
            {"an if with 512 else if branches",
             "void HmElse(int x)\n{\n\tif (x == 0) {}\n" + Repeat("\telse if (x == 1) {}\n", 512) + "}\n",
             EEnd::Menu},
            {"1,025 initialised declarators in one statement",
             "void HmDeclare()\n{\n\tint " + strDeclarators + ";\n}\n", EEnd::Menu},
            {"a mixin of 2,000 characters included by 33 classes",
             strMixin + Numbered("class HmMixed", " : HmMixin {} // ", "\n", 33), EEnd::Menu},
            // Default values that call functions with default values of
            // their own, none reaching back: one of the same name in another
            // namespace has some.
            {"default values calling functions with default values",
             "int HmH() { return 1; }\nint HmG(int a = HmH()) { return a; }\nint HmF(int a = HmG()) { return a; }\n"
             "namespace HmA { int G(int a = 1) { return a; } }\nnamespace HmB { int G() { return 2; } }\n"
             "int HmE(int a = HmB::G()) { return a; }\nvoid HmDefaults() { HmF(); HmE(); HmA::G(); }\n",
             EEnd::Menu},
            // Default values reading properties declared by their accessors,
            // none reaching back.
            {"default values calling properties' values",
             "class HmK { int opCall(int a, int b = 2) { return a; } int opIndex(int a, int b = 2) { return a; } "
             "int F(int a, int b = 2) { return a; } }\nHmK g_hmK;\nHmK@ get_gp() property { return g_hmK; }\n"
             "namespace HmN { HmK@ get_gp() property { return g_hmK; } }\n"
             "class HmJ { HmK@ get_p() property { return g_hmK; } }\nHmJ g_hmJ;\n"
             "int HmA(int a = gp(1)) { return a; }\nint HmB(int a = gp[1]) { return a; }\n"
             "int HmC(int a = gp.F(1)) { return a; }\nint HmD(int a = HmN::gp(1)) { return a; }\n"
             "int HmE(int a = g_hmJ.p[1]) { return a; }\nvoid HmProperties() { HmA(); HmB(); HmC(); HmD(); HmE(); }\n",
             EEnd::Menu},
            {"a base class of 100 fields with 41 subclasses",
             "class HmBase\n{\n" + Numbered("\tint f", "; // ", "\n", 100) + "}\n" +
                 Numbered("class HmDerived", " : HmBase {} // ", "\n", 41),
             EEnd::Menu},
        };
    }

    // The scripts the library crashes on, each past one limit of the source
    // check, and one that ends in the library's own error.
    std::vector<CScript> RefusedScripts()
    {
        const std::string strClass(99, 'C');
        std::string strArguments;
        std::string strTypes;
        for (int i = 0; i < 80; ++i)
        {
            strArguments += i > 0 ? ", a" : "a";
            strTypes += (i > 0 ? ", " : "") + strClass + "&";
        }
        const std::string g255(255, 'g');
        const std::string g100(100, 'h');
        const std::string strOpCall = "class HmK { int opCall(int a, int b = g_hmK(1)) { return a; } } HmK g_hmK; "
                                      "void HmT() { int x = g_hmK(0); }\n";
        const std::string strOpIndex = "class HmK { int opIndex(int a, int b = g_hmK[1]) { return a; } } "
                                       "HmK g_hmK; void HmT() { int x = g_hmK[0]; }\n";
        // A default value reading a property, declared by its accessor,
        // whose value reaches back into it, and a member called that holds
        // something callable while the application's type has a method of
        // its name (Show): the library overflows the stack or fails an
        // assertion.
        const std::string strGet = "HmK g_hmK; HmK@ get_gp() property { return g_hmK; } ";
        const std::string strEnd = " { return a; } void HmT() { HmF(); }\n";
        const std::string strClassGet = "HmK g_hmK; class HmJ { HmK@ get_p() property { return g_hmK; } } HmJ g_hmJ; ";
        const std::string strReturned = "HmK@ HmGet() { return HmK(); } int HmF(int a = HmGet().Show(1))" + strEnd;
        struct CProperty
        {
            const char* m_szWhat;
            std::string m_strText;
            // The call, and where its name starts in it.
            const char* m_szCall;
            std::size_t m_uName;
            const char* m_szCheck;
        };
        const CProperty properties[] = {
            {"a property's value's opCall",
             "class HmK { int opCall(int a, int b = HmF()) { return a; } } " + strGet + "int HmF(int a = gp(1))" + strEnd,
             "gp(1)", 0, "DefaultCalls"},
            {"a property's value's opIndex",
             "class HmK { int opIndex(int a, int b = HmF()) { return a; } } " + strGet + "int HmF(int a = gp[1])" +
                 strEnd,
             "gp[1]", 0, "DefaultCalls"},
            {"a property's value's method",
             "class HmK { int F(int a, int b = HmF()) { return a; } } " + strGet + "int HmF(int a = gp.F(1))" + strEnd,
             "gp.F(1)", 3, "DefaultCalls"},
            {"a namespace's property's value's opCall",
             "class HmK { int opCall(int a, int b = HmF()) { return a; } } HmK g_hmK; "
             "namespace HmN { HmK@ get_gp() property { return g_hmK; } } int HmF(int a = HmN::gp(1))" + strEnd,
             "HmN::gp(1)", 5, "DefaultCalls"},
            {"a class's property's value's opIndex",
             "class HmK { int opIndex(int a, int b = HmF()) { return a; } } " + strClassGet +
                 "int HmF(int a = g_hmJ.p[1])" + strEnd,
             "g_hmJ.p[1]", 6, "DefaultCalls"},
            {"a class's property called",
             "class HmK { int opCall(int a, int b = HmF()) { return a; } } " + strClassGet +
                 "int HmF(int a = g_hmJ.p(1))" + strEnd,
             "g_hmJ.p(1)", 6, "DefaultCalls"},
            {"a returned object's function handle",
             "funcdef int HmFD(int); class HmK { HmFD@ Show; } " + strReturned, ".Show(1)", 1, "DefaultMemberCall"},
            {"a returned object's member with an opCall",
             "class HmC { int opCall(int a) { return a; } } class HmK { HmC Show; } " + strReturned, ".Show(1)", 1,
             "DefaultMemberCall"},
            {"a returned object's handle of a class's function definition",
             "class HmA { funcdef int FD(int); } class HmK { HmA::FD@ Show; } " + strReturned, ".Show(1)", 1,
             "DefaultMemberCall"},
        };
        std::vector<CScript> scripts = {
            // The library's message of 8 KB, whole.
            {"a call matching nothing with 80 arguments of a 99-character class",
             "class " + strClass + " {}\nvoid H() {}\nvoid M()\n{\n\t" + strClass + " a;\n\tH(" + strArguments +
                 ");\n}\n",
             EEnd::LibraryError, 0, 0, "No matching signatures to 'H(" + strTypes + ")'"},
            // The library asserts on each.
            {"a 255-character function taken as a handle four times in a call matching nothing",
             "void " + g255 + "(int8 a) {}\nvoid H() {}\nvoid M() { H(@" + g255 + ", @" + g255 + ", @" + g255 + ", @" +
                 g255 + "); }\n",
             EEnd::Refused, 2, 15, "TypeNameLength"},
            {"two handles of a 100-character function compared",
             "void " + g100 + "() {}\nbool t = @" + g100 + " == @" + g100 + ";\n", EEnd::Refused, 1, 11,
             "TypeNameLength"},
            {"an anonymous function as an operand",
             "funcdef void HmF();\nvoid HmLambda()\n{\n\tbool b = function() {} is null;\n}\n", EEnd::Refused, 3, 11,
             "AnonymousFunction"},
            // The library runs out of stack on each, the namespace after
            // minutes of compiling.
            {"3,000 calls inside each other",
             "int HmG(int a) { return a; }\nvoid HmNest()\n{\n\tint x = " + Repeat("HmG(", 3000) + "1" +
                 Repeat(")", 3000) + ";\n}\n",
             EEnd::Refused, 3, Column(13, 4, Check::NestingDepth), "NestingDepth"},
            {"a namespace of 8,000 parts",
             "namespace HmN" + Repeat("::HmN", 7999) + " { int v; }\n", EEnd::Refused, 0,
             Column(11, 5, Check::NestingDepth + 1), "NestingDepth"},
            {"6,000 conditional operators in a row",
             "void HmCond()\n{\n\tint x = " + Repeat("true ? 1 : ", 6000) + "1;\n}\n", EEnd::Refused, 2,
             Column(15, 11, Check::ConditionalCount + 1), "ConditionalCount"},
            {"20,000 assignments in a row",
             "void HmAssign()\n{\n\tint a;\n\t" + Repeat("a = ", 20000) + "1;\n}\n", EEnd::Refused, 3,
             Column(4, 4, Check::AssignmentCount + 1), "AssignmentCount"},
            {"20,000 ifs inside each other",
             "void HmIf()\n{\n\tint x = 0;\n\t" + Repeat("if (x == 0) ", 20000) + "x = 1;\n}\n", EEnd::Refused, 3,
             Column(2, 12, Check::StatementDepth + 1), "StatementDepth"},
            {"a default value that calls its own function",
             "int HmDefault(int a = HmDefault())\n{\n\treturn a;\n}\n", EEnd::Refused, 0, 23, "DefaultCalls"},
            {"a default value that calls its own opCall",
             strOpCall, EEnd::Refused, 0, ColumnOf(strOpCall, "g_hmK(1)"), "DefaultCalls"},
            {"a default value that calls its own opIndex",
             strOpIndex, EEnd::Refused, 0, ColumnOf(strOpIndex, "g_hmK[1]"), "DefaultCalls"},
        };
        for (const CProperty& property : properties)
            scripts.push_back(CScript{property.m_szWhat, property.m_strText, EEnd::Refused, 0,
                                      ColumnOf(property.m_strText, property.m_szCall) +
                                          static_cast<std::uint32_t>(property.m_uName),
                                      property.m_szCheck});
        return scripts;
    }

    void StartsReachTheMenuOrEndWithTheirFileRowAndColumn(const std::vector<CScript>& _scripts)
    {
        // The programs run side by side, a few at a time.
        constexpr std::size_t Together = 6;
        for (std::size_t uFirst = 0; uFirst < _scripts.size(); uFirst += Together)
        {
            struct CRun
            {
                std::unique_ptr<::Test::CTempDir> m_pWork;
                std::unique_ptr<::Test::CHollowmereProcess> m_pProgram;
                std::string m_strFile;
                std::uint32_t m_uRow;
            };
            const std::size_t uEnd = std::min(uFirst + Together, _scripts.size());
            std::vector<CRun> runs;
            for (std::size_t i = uFirst; i < uEnd; ++i)
            {
                CRun run;
                run.m_pWork = std::make_unique<::Test::CTempDir>();
                const std::string strData = run.m_pWork->GetPath() + "Data/";
                ::Test::CopyGeneratedData(strData);
                run.m_strFile = strData + "Scripts/Cogs.kvass";
                std::string strText = ::Test::ReadWholeFile(run.m_strFile);
                if (!strText.empty() && strText.back() != '\n')
                    strText += "\n";
                run.m_uRow = static_cast<std::uint32_t>(std::count(strText.begin(), strText.end(), '\n')) + 1;
                ::Test::WriteWholeFile(run.m_strFile, strText + _scripts[i].m_strText);
                run.m_pProgram = std::make_unique<::Test::CHollowmereProcess>(
                    run.m_pWork->GetPath(),
                    std::vector<std::string>{"-windowed", "-unsafe", "-datadir", run.m_pWork->GetPath() + "Data"});
                runs.push_back(std::move(run));
            }
            for (std::size_t i = uFirst; i < uEnd; ++i)
            {
                const CScript& script = _scripts[i];
                const CRun& run = runs[i - uFirst];
                SCOPED_TRACE(script.m_szWhat);
                ::Test::CHollowmereProcess& program = *run.m_pProgram;
                const auto menu = [&] {
                    return program.ReadHomeLog().find("[Information] Entering MainMenu") != std::string::npos;
                };
                // The menu or the end, within a minute of the start (the
                // programs started together).
                const bool bMenu = program.WaitFor(menu, std::chrono::seconds(60));
                EXPECT_TRUE(bMenu || program.HasEnded()) << "neither the menu nor an end within a minute\n"
                                                         << program.Describe();
                if (bMenu)
                    program.Terminate();
                ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << "the program did not end\n"
                                                                          << program.Describe();
                ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
                EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
                EXPECT_EQ(program.ReadHomeLog().find("Error Dump:"), std::string::npos) << program.Describe();

                const std::string strError = program.GetErrorOutput();
                EXPECT_EQ(strError.find("Unhandle Exception"), std::string::npos) << strError;
                if (script.m_eEnd == EEnd::Menu)
                {
                    EXPECT_TRUE(bMenu) << program.Describe();
                    EXPECT_EQ(strError, "");
                    continue;
                }
                EXPECT_FALSE(bMenu);
                EXPECT_EQ(strError.rfind("Fatal error: Cannot compile scripts\n", 0), 0u) << strError;
                // Refused or not compiled, the block names every file of the
                // build.
                EXPECT_NE(strError.find("\n  while compiling " + run.m_strFile + "\n"), std::string::npos)
                    << strError.substr(0, 3000);
                if (script.m_eEnd == EEnd::LibraryError)
                {
                    EXPECT_NE(strError.find("\n  " + run.m_strFile + " ("), std::string::npos) << strError;
                    EXPECT_NE(strError.find("): ERROR: " + script.m_strExpected + "\n"), std::string::npos)
                        << strError.substr(0, 3000);
                    continue;
                }
                const std::string strPlace = run.m_strFile + " (" + std::to_string(run.m_uRow + script.m_uRow) +
                                             ", " + std::to_string(script.m_uColumn) + "): ERROR: ";
                EXPECT_NE(strError.find("\n  " + strPlace), std::string::npos) << strPlace << "\n"
                                                                                << strError.substr(0, 3000);
                EXPECT_NE(strError.find("\nDeveloper details: exception \"CScriptSourceCheck::" +
                                        script.m_strExpected + "\""),
                          std::string::npos)
                    << strError.substr(0, 3000);
            }
        }
    }

    TEST(ScriptRefusalTest, AValidScriptOfShapesTheLibraryTakesReachesTheMenu)
    {
        StartsReachTheMenuOrEndWithTheirFileRowAndColumn(ValidScripts());
    }

    TEST(ScriptRefusalTest, AScriptTheLibraryWouldCrashOnEndsWithItsFileRowAndColumn)
    {
        StartsReachTheMenuOrEndWithTheirFileRowAndColumn(RefusedScripts());
    }
}
