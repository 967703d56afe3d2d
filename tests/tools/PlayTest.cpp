// The real program started as ./play starts it, on a generated data tree.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "support/SourceRoot.h"
#include "support/TempDir.h"
#include "tools/sampledata/SampleDataSet.h"
#include "veve/levels/SaveManager.h"
#include "veve/support/SaveBytes.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // The generated tree under "build/Data" of a folder, made once for the program.
    const ::Test::CTempDir& GeneratedWork()
    {
        static ::Test::CTempDir s_Work;
        static const bool s_bMade = [] {
            const fs::path root(::Test::SourceRoot());
            return Tools::MakeSampleData(root / "Data", root / "tools" / "sampledata" / "texts",
                                         fs::path(s_Work.GetPath()) / "build" / "Data");
        }();
        EXPECT_TRUE(s_bMade);
        return s_Work;
    }

    TEST(PlayTest, TheGameStartsOnTheGeneratedDataIntoItsMainMenuWithoutAnError)
    {
        const ::Test::CTempDir& work = GeneratedWork();

        const std::vector<std::string> expected = {
            "[System][Information] Adding Orx Resource Factories", "[System][Information] Loading Game Scripts",
            "[System][Information] Compiling Game Scripts",        "[System][Information] Calling init Game Scripts",
            "[Information] Entering MainMenu",
        };
        ::Test::CHollowmereProcess program(work.GetPath(), {"-datadir", "build/Data"});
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

    // The player's save with a damaged chunk, met at start-up with and
    // without data checks: kept aside, one notice on standard error (the
    // dummy video driver shows no box, and nothing waits for one) and in the
    // log. With data checks a new game starts; without them the game goes on
    // with what could be read, its file copied first.
    TEST(PlayTest, ADamagedSaveIsKeptAsideAndToldOnceOnTheFirstMainMenu)
    {
        const ::Test::CTempDir& work = GeneratedWork();
        for (const bool bChecked : {true, false})
        {
            SCOPED_TRACE(bChecked ? "checked" : "-unsafe");
            ::Test::CTempDir dataHome;
            const std::string strSaves = ::Test::MakeSavesFolderUnder(dataHome.GetPath());
            const std::string strCoded = Orx::CSaveManager::EncodeProfileName("Player");
            const std::string strBytes = ::Test::SaveFileWithADamagedChunk("Player");
            ::Test::WriteWholeFile(strSaves + strCoded + ".kvshlmsave", strBytes);

            std::vector<std::string> args = {"-datadir", "build/Data"};
            if (!bChecked)
                args.push_back("-unsafe");
            ::Test::CHollowmereProcess program(work.GetPath(), args,
                                               {"XDG_DATA_HOME=" + dataHome.GetPath()});
            const std::string strLog = ::Test::UserFolderUnder(dataHome.GetPath()) + "event.log";
            const std::string strKept = strSaves + strCoded + ".damaged";
            const std::string strNotice =
                bChecked ? "Your saved game \"Player\" could not be read. It was kept as " + strKept +
                               " and a new game was started."
                         : "Your saved game \"Player\" is damaged. It was kept as " + strKept +
                               ", and what could be read of it was carried on.";
            const auto reached = [&]() {
                return ::Test::ReadWholeFile(strLog).find("[Information] Entering MainMenu") != std::string::npos &&
                       program.GetErrorOutput().find(strNotice) != std::string::npos;
            };
            program.WaitFor(reached, std::chrono::seconds(60));
            ASSERT_FALSE(program.HasEnded()) << "the program ended by itself:\n" << program.Describe();
            program.Terminate();
            ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << program.Describe();

            EXPECT_EQ(::Test::CountOf(program.GetErrorOutput(), strNotice), 1u) << program.Describe();
            EXPECT_EQ(::Test::CountOf(::Test::ReadWholeFile(strLog), "[Warning] " + strNotice), 1u)
                << program.Describe();
            EXPECT_EQ(::Test::ReadWholeFile(strSaves + strCoded + ".damaged"), strBytes);
            // The new game's save, written over nothing, or the save that
            // goes on.
            EXPECT_TRUE(fs::exists(strSaves + strCoded + ".kvshlmsave"));
            if (bChecked)
            {
                EXPECT_NE(::Test::ReadWholeFile(strSaves + strCoded + ".kvshlmsave"), strBytes);
            }
        }
    }

    // Full screen, the picture keeps the size asked for; one the device
    // cannot make (the software device's sides stop at 8192) is said once,
    // and the game runs at 1024x768.
    TEST(PlayTest, AFullScreenPictureTheDeviceCannotMakeIsSaidOnceAndTheGameRunsAt1024x768)
    {
        ::Test::CTempDir work;
        ::Test::CHollowmereProcess program(
            work.GetPath(),
            {"-datadir", std::string(HM_GENERATED_GAME_FOLDER) + "/Data", "-width", "9000", "-height", "9000"});
        ASSERT_TRUE(::Test::ReachesTheMenuAndQuits(program));
        const std::string strWarning = "the renderer cannot make a picture of 9000x9000; the size 1024x768 is used";
        EXPECT_EQ(program.GetErrorOutput(), "Warning: " + strWarning + "\n");
        EXPECT_EQ(::Test::CountOf(program.ReadHomeLog(), "[Warning] " + strWarning), 1u) << program.Describe();
    }

    // A size no window can have, in a window and full screen, on both
    // renderers: the game reaches its menu after one warning naming the
    // size and the one used, the desktop's width in a window under the
    // Direct3D 9 renderer (SDL's headless drivers have a 1024x768 desktop
    // without frames), 1024x768 otherwise. OpenGL runs on SDL's offscreen
    // driver, the only headless one with OpenGL.
    TEST(PlayTest, ASizeNoWindowCanHaveIsSaidOnceAndTheGameRuns)
    {
        struct CCase
        {
            const char* m_szWhat;
            std::vector<std::string> m_vOptions;
            const char* m_szDriver;
            const char* m_szUsed;
        };
        const CCase cases[] = {
            {"Direct3D 9 in a window", {"-windowed"}, "dummy", "1024x700"},
            {"Direct3D 9 full screen", {}, "dummy", "1024x768"},
            {"OpenGL in a window", {"-windowed", "-renderer", "OpenGL"}, "offscreen", "1024x768"},
            {"OpenGL full screen", {"-renderer", "OpenGL"}, "offscreen", "1024x768"},
        };
        ::Test::CTempDir work;
        // The four start side by side.
        std::vector<std::unique_ptr<::Test::CHollowmereProcess>> vPrograms;
        for (const CCase& test : cases)
        {
            std::vector<std::string> args = {"-datadir", std::string(HM_GENERATED_GAME_FOLDER) + "/Data", "-width",
                                             "20000", "-height", "700"};
            args.insert(args.end(), test.m_vOptions.begin(), test.m_vOptions.end());
            vPrograms.push_back(std::make_unique<::Test::CHollowmereProcess>(
                work.GetPath(), args, std::vector<std::string>{std::string("SDL_VIDEODRIVER=") + test.m_szDriver}));
        }
        for (std::size_t i = 0; i < vPrograms.size(); ++i)
        {
            SCOPED_TRACE(cases[i].m_szWhat);
            ::Test::CHollowmereProcess& program = *vPrograms[i];
            ASSERT_TRUE(::Test::ReachesTheMenuAndQuits(program));
            const std::string strWarning =
                "no window can have the size 20000x700; the size " + std::string(cases[i].m_szUsed) + " is used";
            EXPECT_EQ(program.GetErrorOutput(), "Warning: " + strWarning + "\n") << program.Describe();
            EXPECT_EQ(::Test::CountOf(program.ReadHomeLog(), "[Warning] " + strWarning), 1u) << program.Describe();
        }
    }

    // A dot in a folder of the data's path starts no extension: the game
    // runs, and a file named without an extension (a script project's
    // source whose ".kvass" was lost) is the error it is in any folder.
    TEST(PlayTest, TheGameRunsOnADataFolderUnderAPathWithADot)
    {
        ::Test::CTempDir work;
        const std::string strData = work.GetPath() + "games/with.dot/Data";
        ::Test::CopyGeneratedData(strData);
        {
            ::Test::CHollowmereProcess program(work.GetPath(), {"-datadir", "games/with.dot/Data"});
            ASSERT_TRUE(::Test::ReachesTheMenuAndQuits(program));
            EXPECT_EQ(program.GetErrorOutput(), "");
        }

        ASSERT_NO_FATAL_FAILURE(::Test::ReplaceInFile(strData + "/Scripts/Game.kvsproj", "Cogs.kvass", "Cogs"));
        ::Test::CHollowmereProcess program(work.GetPath(), {"-datadir", "games/with.dot/Data", "-unsafe"});
        ASSERT_TRUE(program.WaitForEnd(std::chrono::seconds(60))) << program.Describe();
        EXPECT_EQ(program.GetErrorOutput().rfind("Fatal error: No loader Found for file games/with.dot/Data/Scripts/Cogs\n"
                                                 "  while loading games/with.dot/Data/Scripts/Game.kvsproj\n",
                                                 0),
                  0u)
            << program.Describe();
    }
}
