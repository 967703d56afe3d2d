// The real program's message boxes on an X server of the test's own, closed
// by a termination signal instead of OK, or kept from opening by one that
// came just before.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "tools/support/VirtualDisplay.h"
#include "support/TempDir.h"
#include "tools/support/SignalOnWrite.h"
#include "veve/levels/SaveManager.h"
#include "veve/support/SaveBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <filesystem>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using Seconds = std::chrono::seconds;

    const char* const s_szCaption = "Hollowmere - Copyright Morvandel Studio";

    // Waits until the program shows the box: a window of that title more
    // than the game's own, drawn by a process the program started.
    bool WaitForBox(::Test::CHollowmereProcess& _program, const ::Test::CVirtualDisplay& _display,
                    const std::string& _strTitle, std::size_t _uWindows)
    {
        return _program.WaitFor(
            [&]() {
                return !_program.GetChildren().empty() && _display.FindWindows(_strTitle, true).size() >= _uWindows;
            },
            Seconds(120));
    }

    // Sends the termination signal; whether the program ended within 5
    // seconds of it.
    bool TerminateWithinFiveSeconds(::Test::CHollowmereProcess& _program)
    {
        _program.Terminate();
        return _program.WaitForEnd(Seconds(5));
    }

    // When the signal comes: sent by the test once the box is up, or by the
    // program itself as it logs the text of the box, just before the box
    // opens, which the frame loop then has not taken yet.
    enum class SignalTime
    {
        DuringTheBox,
        JustBeforeTheBox,
    };
    const SignalTime s_aSignalTimes[] = {SignalTime::DuringTheBox, SignalTime::JustBeforeTheBox};

    const char* NameOf(SignalTime _eTime)
    {
        return _eTime == SignalTime::DuringTheBox ? "during the box" : "just before the box";
    }

    // The environment of the program, on the display, for a signal at that
    // time: just before the box, as it logs the text given.
    std::vector<std::string> EnvironmentFor(SignalTime _eTime, const ::Test::CVirtualDisplay& _display,
                                            const std::string& _strBoxText)
    {
        std::vector<std::string> environment = _display.Environment();
        if (_eTime == SignalTime::JustBeforeTheBox)
        {
            for (const std::string& strEntry : ::Test::SignalOnWriteEnvironment(_strBoxText, SIGTERM))
                environment.push_back(strEntry);
        }
        return environment;
    }

    // The program ended by the signal at that time: sent once the box is
    // up, the end within 5 seconds; sent by the program itself, the end
    // within a minute of the start. False, with what was seen, otherwise.
    ::testing::AssertionResult EndsOnTheSignal(SignalTime _eTime, ::Test::CHollowmereProcess& _program,
                                               const ::Test::CVirtualDisplay& _display, const std::string& _strTitle,
                                               std::size_t _uWindows)
    {
        if (_eTime == SignalTime::JustBeforeTheBox)
        {
            if (!_program.WaitForEnd(Seconds(60)))
                return ::testing::AssertionFailure() << "no end:\n" << _program.Describe();
            return ::testing::AssertionSuccess();
        }
        if (!WaitForBox(_program, _display, _strTitle, _uWindows) || _program.HasEnded())
            return ::testing::AssertionFailure() << "no box:\n" << _program.Describe();
        if (!TerminateWithinFiveSeconds(_program))
            return ::testing::AssertionFailure() << "no end within 5 seconds:\n" << _program.Describe();
        return ::testing::AssertionSuccess();
    }

    TEST(MessageBoxSignalTest, ASignalClosesTheDamagedSaveNoticeAndTheGameQuitsAsFromTheMenu)
    {
        const ::Test::CVirtualDisplay display;
        ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
        for (const SignalTime eTime : s_aSignalTimes)
        {
            SCOPED_TRACE(NameOf(eTime));
            ::Test::CTempDir dataHome;
            const std::string strSaves = dataHome.GetPath() + "Morvandel Studio/Hollowmere/Saves/";
            fs::create_directories(strSaves);
            const std::string strSave = strSaves + std::string(Orx::CSaveManager::EncodeProfileName("Player").c_str());
            const std::string strDamaged = ::Test::SaveFileWithADamagedChunk("Player");
            ::Test::WriteWholeFile(strSave + ".kvshlmsave", strDamaged);

            std::vector<std::string> environment = EnvironmentFor(eTime, display, "Your saved game");
            environment.push_back("XDG_DATA_HOME=" + dataHome.GetPath());
            ::Test::CHollowmereProcess program(
                dataHome.GetPath(), {"-windowed", "-datadir", std::string(HM_GENERATED_GAME_FOLDER) + "/Data"},
                environment, true);
            // The game's window and the box.
            ASSERT_TRUE(EndsOnTheSignal(eTime, program, display, s_szCaption, 2));
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
            EXPECT_TRUE(program.IsGroupGone());
            EXPECT_TRUE(display.FindWindows(s_szCaption).empty());
            // Only the notice was said. The player never closed it: the quit
            // wrote nothing over the damaged save, and the next start tells
            // it again, with the same copy; once told, the new game takes its
            // place.
            const std::string strNotice = "Your saved game \"Player\" could not be read. It was kept as " + strSave +
                                          ".damaged and a new game was started.\n";
            EXPECT_EQ(program.GetErrorOutput(), strNotice);
            const std::string strLog = ::Test::UserFolderUnder(dataHome.GetPath()) + "event.log";
            EXPECT_NE(::Test::ReadWholeFile(strLog).find("[Information] The save file " + strSave +
                                                         ".kvshlmsave was not written: it holds a damaged save whose "
                                                         "notice was not closed"),
                      std::string::npos)
                << ::Test::ReadWholeFile(strLog);
            EXPECT_EQ(::Test::ReadWholeFile(strSave + ".kvshlmsave"), strDamaged);
            EXPECT_EQ(::Test::ReadWholeFile(strSave + ".damaged"), strDamaged);

            fs::remove(strLog);
            ::Test::CHollowmereProcess next(dataHome.GetPath(),
                                            {"-datadir", std::string(HM_GENERATED_GAME_FOLDER) + "/Data"},
                                            {"XDG_DATA_HOME=" + dataHome.GetPath()});
            ASSERT_TRUE(next.WaitFor(
                [&]() { return ::Test::ReadWholeFile(strLog).find("Entering MainMenu") != std::string::npos; },
                Seconds(60)))
                << next.Describe();
            ASSERT_TRUE(::Test::QuitsOnTermination(next));
            EXPECT_EQ(next.GetErrorOutput(), strNotice);
            EXPECT_EQ(::Test::ReadWholeFile(strSave + ".damaged"), strDamaged);
            EXPECT_NE(::Test::ReadWholeFile(strSave + ".kvshlmsave"), strDamaged);
            EXPECT_EQ(std::distance(fs::directory_iterator(strSaves), fs::directory_iterator()), 2);
        }
    }

    TEST(MessageBoxSignalTest, ASignalClosesAFatalChecksBoxAndTheGameEndsWithItsStatus)
    {
        const ::Test::CVirtualDisplay display;
        ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
        ::Test::CTempDir work;
        ::Test::CopyGeneratedData(work.GetPath() + "Data");
        // Music that cannot be decoded fails a check that ends the game.
        fs::resize_file(work.GetPath() + "Data/Sounds/MenuMusic.ogg", 1024);
        for (const SignalTime eTime : s_aSignalTimes)
        {
            SCOPED_TRACE(NameOf(eTime));
            ::Test::CHollowmereProcess program(work.GetPath(), {"-windowed", "-datadir", work.GetPath() + "Data"},
                                               EnvironmentFor(eTime, display, "Fatal error: "), true);
            ASSERT_TRUE(EndsOnTheSignal(eTime, program, display, "Error", 1));
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 1) << program.Describe();
            EXPECT_TRUE(program.IsGroupGone());
            EXPECT_TRUE(display.FindWindows("Error").empty());
            EXPECT_EQ(
                program.GetErrorOutput().rfind("Fatal error: " + work.GetPath() + "Data/Sounds/MenuMusic.ogg : ", 0),
                0u)
                << program.GetErrorOutput();
        }
    }
}
