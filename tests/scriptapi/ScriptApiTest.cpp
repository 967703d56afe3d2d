/*
 * Checks that registering the script interface on a fresh AngelScript compiler hands the engine
 * exactly the declarations of the published interface file. It also checks that the engine's own
 * counts of functions, global properties, funcdefs, methods, properties and enum values agree with
 * that file. A second test pins the sizes of the first sections, the last GameState value and
 * which types carry the POD flag. A third checks two refusals: a compiler of another kind, and a
 * second registration on a compiler already holding the interface, are both logged and record
 * nothing. After the first compiler is shut down, a new one receives the whole interface again.
 */
#include "scriptapi/ScriptApi.h"

#include "engine/resources/Program.h"
#include "scriptapi/InterfaceFile.h"
#include "scriptapi/ScriptApiFixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <map>
#include <string>

namespace
{
    using ::Test::CScriptApiFixture;

    // The empty subclass only gives these tests a suite name of their own on the shared fixture,
    // which has already registered into m_Record when each test starts.
    class ScriptApiTest : public CScriptApiFixture
    {
    };

    // The counting loop below takes only entries of kind "method", so casts never enter the
    // expected counts; this lets the engine's count skip opCast and opImplCast to match.
    bool IsCast(const char* _szName)
    {
        return std::strcmp(_szName, "opCast") == 0 || std::strcmp(_szName, "opImplCast") == 0;
    }

    // The declarations handed to the engine are the published ones, line
    // for line, and the engine lists what they declare: nothing refused.
    TEST_F(ScriptApiTest, TheEngineReceivesThePublishedInterfaceLineForLine)
    {
        // The file is read into the same record type that registration fills, so the two can be
        // compared entry by entry; the message names the file that was looked for.
        const Scripting::ScriptApiRecord published = ::Test::ReadInterfaceFile();
        ASSERT_FALSE(published.empty()) << ::Test::InterfaceFileName();
        // m_Record was filled by the fixture's constructor, so this compares the published list
        // with what was actually handed to the engine, in order.
        ASSERT_TRUE(::Test::SameRegistrations(published, m_Record));

        // What the file declares, counted as the engine lists it.
        std::map<std::string, int> methods;
        std::map<std::string, int> properties;
        std::map<std::string, int> enumValues;
        int iFunctions = 0;
        int iGlobalProperties = 0;
        int iFuncdefs = 0;
        // Entries of any other kind, such as the type entries themselves and the casts, add to no
        // count.
        for (const Scripting::CScriptApiEntry& entry : published)
        {
            if (entry.m_strKind == "method")
                ++methods[entry.m_strType];
            else if (entry.m_strKind == "property")
                ++properties[entry.m_strType];
            else if (entry.m_strKind == "enum value")
                ++enumValues[entry.m_strType];
            else if (entry.m_strKind == "function")
                ++iFunctions;
            else if (entry.m_strKind == "global property")
                ++iGlobalProperties;
            else if (entry.m_strKind == "handler")
            {
                // One handler entry stands for two things the engine lists: a funcdef and a method
                // on the handler's type.
                ++iFuncdefs;
                ++methods[entry.m_strType]; // SetCallback
            }
        }

        AngelScript::asIScriptEngine* pEngine = Engine();
        EXPECT_EQ(static_cast<int>(pEngine->GetGlobalFunctionCount()), iFunctions);
        EXPECT_EQ(static_cast<int>(pEngine->GetGlobalPropertyCount()), iGlobalProperties);
        EXPECT_EQ(static_cast<int>(pEngine->GetFuncdefCount()), iFuncdefs);
        // Every object type the engine knows is checked, not only those in the file: for a type
        // with no entries, the map lookup inserts zero, so that type must have no methods and no
        // properties.
        for (AngelScript::asUINT i = 0; i < pEngine->GetObjectTypeCount(); ++i)
        {
            AngelScript::asITypeInfo* pType = pEngine->GetObjectTypeByIndex(i);
            int iMethods = 0;
            for (AngelScript::asUINT j = 0; j < pType->GetMethodCount(); ++j)
                iMethods += IsCast(pType->GetMethodByIndex(j)->GetName()) ? 0 : 1;
            EXPECT_EQ(iMethods, methods[pType->GetName()]) << pType->GetName();
            EXPECT_EQ(static_cast<int>(pType->GetPropertyCount()), properties[pType->GetName()]) << pType->GetName();
        }
        // Enums are matched the same way, so an enum absent from the file must have no values.
        for (AngelScript::asUINT i = 0; i < pEngine->GetEnumCount(); ++i)
        {
            AngelScript::asITypeInfo* pEnum = pEngine->GetEnumByIndex(i);
            EXPECT_EQ(static_cast<int>(pEnum->GetEnumValueCount()), enumValues[pEnum->GetName()]) << pEnum->GetName();
        }

        // A declaration the engine refuses would show as an "ERROR: " line in the log even when
        // the counts happen to agree.
        for (const std::string& strLine : m_Log.GetLines())
            EXPECT_EQ(strLine.find("ERROR: "), std::string::npos) << strLine;
        Scripting::CAngelScriptProgram* pProgram = nullptr;
        // A string, a vector global property and a global function used together in one script
        // show the registrations work at run time, not only at registration.
        EXPECT_TRUE(Run(pProgram, "void main() { CString s = \"a\"; CFloat2 v = float2_Up; Trace(s); }"));
    }

    // The sizes of the first sections, as the engine lists them.
    TEST_F(ScriptApiTest, TheFirstSectionsHaveTheirMethodsPropertiesAndValues)
    {
        // Here GetMethodCount is used unfiltered, so these method counts include any casts the
        // type has, unlike the count in the first test.
        struct CTypeCase
        {
            const char* m_szType;
            int m_iMethods;
            int m_iProperties;
        };
        const CTypeCase cases[] = {{"CString", 15, 0}, {"CFileName", 6, 0}, {"CFloat2", 15, 2},
                                   {"CFloat3", 13, 3}, {"CColor", 0, 4},    {"CSize2f", 0, 2}};
        AngelScript::asIScriptEngine* pEngine = Engine();
        for (const CTypeCase& testCase : cases)
        {
            AngelScript::asITypeInfo* pType = pEngine->GetTypeInfoByName(testCase.m_szType);
            ASSERT_NE(pType, nullptr) << testCase.m_szType;
            EXPECT_EQ(static_cast<int>(pType->GetMethodCount()), testCase.m_iMethods) << testCase.m_szType;
            EXPECT_EQ(static_cast<int>(pType->GetPropertyCount()), testCase.m_iProperties) << testCase.m_szType;
        }
        // The global property count is fixed here, while the function count follows the interface
        // file, so adding a function there needs no change in this test.
        EXPECT_EQ(pEngine->GetGlobalPropertyCount(), 13u);
        EXPECT_EQ(pEngine->GetGlobalFunctionCount(), ::Test::CountInterfaceEntries("function"));
        AngelScript::asITypeInfo* pGameState = pEngine->GetTypeInfoByName("GameState");
        ASSERT_NE(pGameState, nullptr);
        // Of GameState's 21 values, index 20 is the last, and the test expects its value to equal
        // its index.
        EXPECT_EQ(pGameState->GetEnumValueCount(), 21u);
        int iValue = -1;
        EXPECT_STREQ(pGameState->GetEnumValueByIndex(20, &iValue), "AfterGoBackToMainMenu");
        EXPECT_EQ(iValue, 20);
        // Plain data is copied byte for byte by the engine.
        EXPECT_NE(pEngine->GetTypeInfoByName("CColor")->GetFlags() & AngelScript::asOBJ_POD, 0u);
        // CFloat2, unlike CColor, is registered without the POD flag.
        EXPECT_EQ(pEngine->GetTypeInfoByName("CFloat2")->GetFlags() & AngelScript::asOBJ_POD, 0u);
    }

    // A compiler of another kind, and a second registration, are reported
    // and register nothing.
    class COtherCompiler : public Engine::CScriptCompiler
    {
    public:
        // This is the one method the class overrides; what matters is that the compiler is not the
        // AngelScript one.
        Engine::CProgram* CreateProgram(const Base::CString&, const Base::CString&) override { return nullptr; }
    };

    TEST_F(ScriptApiTest, AnotherCompilerOrASecondRegistrationIsReportedAndRegistersNothing)
    {
        COtherCompiler other;
        Scripting::ScriptApiRecord record;
        // A compiler of another kind leaves the record empty and only logs the message.
        RegisterScriptApi(&other, &record);
        EXPECT_TRUE(record.empty());
        EXPECT_TRUE(m_Log.HasContaining("Only angelscript is supported atm"));

        // The count is taken before the second registration, so the check below can show that it
        // added nothing to the fixture's engine.
        const AngelScript::asUINT uFunctions = Engine()->GetGlobalFunctionCount();
        RegisterScriptApi(&Compiler(), &record);
        EXPECT_TRUE(record.empty());
        EXPECT_TRUE(m_Log.HasContaining("registered with this compiler already"));

        // The same record is reused, so each step is checked starting from empty.
        Scripting::CAngelScriptCompiler second;
        ASSERT_TRUE(second.Init());
        RegisterScriptApi(&second, &record);
        EXPECT_TRUE(record.empty());
        // While the fixture's compiler is still alive, a second AngelScript compiler gets nothing:
        // its engine has no functions and the first engine's count is unchanged.
        EXPECT_EQ(second.GetEngine()->GetGlobalFunctionCount(), 0u);
        EXPECT_EQ(Engine()->GetGlobalFunctionCount(), uFunctions);
        second.Shutdown();

        // Once the first is shut down, a new compiler gets the interface.
        ShutdownCompiler();
        Scripting::CAngelScriptCompiler third;
        ASSERT_TRUE(third.Init());
        RegisterScriptApi(&third, &record);
        // The third compiler receives as many entries as the fixture's first registration, and as
        // many functions as the file declares.
        EXPECT_EQ(record.size(), m_Record.size());
        EXPECT_EQ(third.GetEngine()->GetGlobalFunctionCount(), ::Test::CountInterfaceEntries("function"));
        third.Shutdown();
    }
}
