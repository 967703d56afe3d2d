// The program's own definition of the script library's formatting routine:
// the library's messages arrive whole however long they are, and the library
// still calls the program's definition to write them.
#include "scripting/AngelScriptFormat.h"

#include "scripting/ScriptingTestSupport.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    class AngelScriptFormatTest : public ::Test::CScriptFixture
    {
    };

    TEST_F(AngelScriptFormatTest, TheLibrarysMessagesOfOneToEightKilobytesArriveWholeThroughTheProgramsRoutine)
    {
        const std::string strClass(99, 'T');
        struct CCase
        {
            std::string m_strText;
            std::string m_strMessage;
        };
        std::vector<CCase> cases;
        for (std::size_t uSize : {1000, 2000, 4000, 8000})
        {
            // An unknown name, quoted.
            const std::string strName(uSize - 21, 'n');
            cases.push_back({"void main() { int x = " + strName + "; }\n", "No matching symbol '" + strName + "'"});
            // A call matching nothing, with its arguments' types.
            const std::size_t uArguments = uSize / 100;
            std::string strArguments;
            std::string strTypes;
            for (std::size_t i = 0; i < uArguments; ++i)
            {
                strArguments += i > 0 ? ", a" : "a";
                strTypes += (i > 0 ? ", " : "") + strClass + "&";
            }
            cases.push_back({"class " + strClass + " {}\nvoid f() {}\nvoid main() { " + strClass + " a; f(" +
                                 strArguments + "); }\n",
                             "No matching signatures to 'f(" + strTypes + ")'"});
        }
        for (const CCase& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_strMessage.substr(0, 40) + "... (" +
                         std::to_string(testCase.m_strMessage.size()) + " characters)");
            ::Test::CMessageRecorder messages;
            Compiler().RegisterToEventMessage(&messages);
            const std::size_t uFormatted = Scripting::LibraryFormatCount();
            const std::string strError = CompileError("format", testCase.m_strText);
            Compiler().UnregisterFromEventMessage(&messages);
            EXPECT_EQ(strError, "Cannot compile scripts");
            // The library wrote its texts through the program's routine.
            EXPECT_GT(Scripting::LibraryFormatCount(), uFormatted);
            bool bWhole = false;
            for (const std::string& strLine : messages.m_Lines)
            {
                const std::string strEnd = "): ERROR: " + testCase.m_strMessage;
                bWhole |= strLine.rfind("format.kvass (", 0) == 0 && strLine.size() > strEnd.size() &&
                          strLine.compare(strLine.size() - strEnd.size(), strEnd.size(), strEnd) == 0;
            }
            EXPECT_TRUE(bWhole) << ::testing::PrintToString(messages.m_Lines).substr(0, 2000);
        }
    }
}
