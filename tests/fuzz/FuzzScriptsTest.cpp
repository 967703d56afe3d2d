// The script targets' harness, in this process as the fuzzer runs it: a
// build past its bound ends as an expected ending, takes nothing with it
// that the library made for the engine it left, and the next input builds.
#include "fuzz/FuzzScripts.h"

#include "engine/support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdint>
#include <limits>
#include <string>

namespace
{
    using namespace std::chrono_literals;

    void Compile(const std::string& _strText)
    {
        Fuzz::CompileScript("kvass", reinterpret_cast<const std::uint8_t*>(_strText.data()), _strText.size(),
                            std::numeric_limits<std::size_t>::max());
    }

    // Builds for seconds: many classes, each with a literal, so that the
    // engine holds string constants too.
    std::string ManyClasses()
    {
        std::string strText;
        for (int i = 0; i < 40000; ++i)
            strText += "class HmC" + std::to_string(i) + " { CString s = \"literal " + std::to_string(i) + "\"; }\n";
        return strText;
    }

    // Builds for seconds in the library's messages: one call of many
    // arguments of a long type that matches no function.
    std::string LongMessage()
    {
        const std::string strSpace(240, 's');
        std::string strText = "namespace " + strSpace + " { class T {} }\nvoid None() {}\nvoid Call()\n{\n\t" +
                              strSpace + "::T a;\n\tNone(a";
        for (int i = 1; i < 10000; ++i)
            strText += ", a";
        return strText + ");\n}\n";
    }

    // The compiler reports a default argument that does not compile with
    // its function's declaration, which the library writes into the
    // thread's own data.
    const std::string s_strDefaultArgument =
        "void HmDefault(int iArgument = HmNothing) {}\nvoid HmA() { HmDefault(); }\n";

    TEST(FuzzScriptsTest, ABuildPastItsBoundEndsAsTheGamesRefusalAndLeavesNoBlockOfItsEngine)
    {
        ::Test::CLogCapture log;
        Fuzz::PrepareScripts();
        Fuzz::SetBuildTimeLimit(200ms);
        const std::size_t uKept = Fuzz::KeptLibraryBlockCount();
        EXPECT_GT(uKept, 0u);

        std::vector<std::size_t> vecBlocks;
        for (const std::string& strText : {ManyClasses(), s_strDefaultArgument + LongMessage(), ManyClasses()})
        {
            const std::size_t uLeft = Fuzz::LeftBuildCount();
            const std::size_t uLines = log.GetLines().size();
            Compile(strText);
            EXPECT_EQ(Fuzz::LeftBuildCount(), uLeft + 1);
            bool bRefused = false;
            for (std::size_t i = uLines; i < log.GetLines().size(); ++i)
                bRefused |= log.GetLines()[i].find("Cannot compile scripts") != std::string::npos;
            EXPECT_TRUE(bRefused);
            // What the library holds is the new compiler's, no more.
            vecBlocks.push_back(Fuzz::LibraryBlockCount());
            EXPECT_EQ(Fuzz::KeptLibraryBlockCount(), uKept);
        }
        EXPECT_EQ(vecBlocks[1], vecBlocks[0]);
        EXPECT_EQ(vecBlocks[2], vecBlocks[0]);

        // The next input builds, on the new compiler, and reports its own
        // faults at their place.
        Fuzz::SetBuildTimeLimit(Fuzz::MaxBuildTime);
        const std::size_t uLines = log.GetLines().size();
        Compile(s_strDefaultArgument + "void HmBroken() { int x = ; }\n");
        bool bRow = false;
        bool bBound = false;
        for (std::size_t i = uLines; i < log.GetLines().size(); ++i)
        {
            bRow |= log.GetLines()[i].find("fuzz.kvass (3, ") != std::string::npos;
            bBound |= log.GetLines()[i].find("processor time") != std::string::npos;
        }
        EXPECT_TRUE(bRow);
        EXPECT_FALSE(bBound);
        EXPECT_EQ(Fuzz::LeftBuildCount(), 3u);
    }
}
