// The real program started as ./play starts it, on a generated data tree.
#include "engine/support/HollowmereProcess.h"
#include "support/SourceRoot.h"
#include "support/TempDir.h"
#include "tools/sampledata/SampleDataSet.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    TEST(PlayTest, TheGameStartsOnTheGeneratedDataIntoItsMainMenuWithoutAnError)
    {
        ::Test::CTempDir work;
        const fs::path root(::Test::SourceRoot());
        ASSERT_TRUE(Tools::MakeSampleData(root / "Data", root / "tools" / "sampledata" / "texts",
                                          fs::path(work.GetPath()) / "build" / "Data"));

        const std::vector<std::string> expected = {
            "[System][Information] Adding Orx Resource Factories", "[System][Information] Loading Game Scripts",
            "[System][Information] Compiling Game Scripts",        "[System][Information] Calling init Game Scripts",
            "[Information] Entering MainMenu",
        };
        ::Test::CHollowmereProcess program(work.GetPath(), {"-datadir", "build/Data"}, {"ALSOFT_DRIVERS=null"});
        std::vector<std::string> lines;
        const auto reached = [&]() {
            lines = program.ReadHomeLogLines();
            return std::find(lines.begin(), lines.end(), expected.back()) != lines.end();
        };
        program.WaitFor(reached, std::chrono::seconds(60));
        ASSERT_FALSE(program.HasEnded()) << "the program ended by itself:\n" << program.Describe();
        program.Terminate();
        ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << program.Describe();
        lines = program.ReadHomeLogLines();

        auto it = lines.begin();
        for (const std::string& strLine : expected)
        {
            it = std::find(it, lines.end(), strLine);
            ASSERT_NE(it, lines.end()) << strLine << " missing or out of order:\n" << program.Describe();
        }
        for (const std::string& strLine : lines)
            EXPECT_EQ(strLine.find("ERROR: "), std::string::npos) << strLine;
        EXPECT_EQ(program.GetErrorOutput().find("ERROR: "), std::string::npos) << program.GetErrorOutput();
    }
}
