// The real program on a copy of the generated data whose script file ends in
// a global initialised by a ReplaceAll call that a search from the start
// would never end: the scripts build and the game reaches its main menu.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    TEST(ScriptReplaceAllTest, AReplaceAllThatWouldNeverEndInAGlobalsInitialiserLetsTheGameReachTheMenu)
    {
        ::Test::CTempDir work;
        const std::string strData = work.GetPath() + "Data/";
        ::Test::CopyGeneratedData(strData);
        const std::string strFile = strData + "Scripts/Cogs.kvass";
        ::Test::WriteWholeFile(strFile, ::Test::ReadWholeFile(strFile) +
                                            "\nCString g_strReplaced = \"aab\";\n"
                                            "bool g_bReplaced = g_strReplaced.ReplaceAll(\"ab\", \"bbaa\");\n");

        ::Test::CHollowmereProcess program(work.GetPath(), {"-windowed", "-unsafe", "-datadir", work.GetPath() + "Data"});
        ASSERT_TRUE(::Test::ReachesTheMenuAndQuits(program));
        EXPECT_EQ(program.GetErrorOutput(), "") << program.Describe();
        EXPECT_EQ(program.ReadHomeLog().find("Error Dump:"), std::string::npos) << program.Describe();
    }
}
