// The real program on a copy of the generated data with one file damaged,
// and its normal ends: what a person reads on the terminal and in the log.
#include "engine/support/HollowmereProcess.h"
#include "tools/support/VirtualDisplay.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <regex>
#include <string>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace
{
    namespace fs = std::filesystem;
    using Seconds = std::chrono::seconds;

    bool Holds(const std::string& _strText, const std::string& _strPart)
    {
        return _strText.find(_strPart) != std::string::npos;
    }

    // A copy of the build's generated data under "Data" of a new folder.
    void CopyGeneratedData(const ::Test::CTempDir& _work)
    {
        fs::copy(fs::path(HM_GENERATED_GAME_FOLDER) / "Data", fs::path(_work.GetPath()) / "Data",
                 fs::copy_options::recursive);
    }

    void ReplaceInFile(const std::string& _strPath, const std::string& _strFrom, const std::string& _strTo)
    {
        std::string strText = ::Test::ReadWholeFile(_strPath);
        const std::size_t uAt = strText.find(_strFrom);
        ASSERT_NE(uAt, std::string::npos) << _strFrom << " not in " << _strPath;
        strText.replace(uAt, _strFrom.size(), _strTo);
        ::Test::WriteWholeFile(_strPath, strText);
    }

    void AppendToFile(const std::string& _strPath, const std::string& _strText)
    {
        ::Test::WriteWholeFile(_strPath, ::Test::ReadWholeFile(_strPath) + _strText);
    }

    struct CDamage
    {
        const char* m_szWhat;
        bool m_bUnsafe;
        // The damaged file, below the data folder.
        const char* m_szFile;
        std::function<void(const std::string& _strPath)> m_Damage;
        int m_iStatus;
        // The block's first line after "Fatal error: ", with the data
        // folder for "<data>/".
        std::string m_strMessage;
        // A line of the block below the message, the same way.
        std::string m_strBelow;
    };

    std::string WithDataFolder(std::string _strText, const std::string& _strData)
    {
        for (std::size_t uAt = _strText.find("<data>/"); uAt != std::string::npos; uAt = _strText.find("<data>/"))
            _strText.replace(uAt, 7, _strData);
        return _strText;
    }

    TEST(DamagedDataTest, EachEndNamesTheDamagedFileAsItLiesOnDiskWithWhatWasBeingReadAndTheDevelopersPlace)
    {
        const std::string strLongName(100, 'a');
        const CDamage cases[] = {
            {"a text data file with one changed byte", false, "GUI/Game.ahskviss",
             [](const std::string& _strPath) { ReplaceInFile(_strPath, "Button.Face", "Button.Fade"); }, 255,
             "File data is corrupted in <data>/GUI/Game.ahskviss", "  while loading <data>/GUI/Game.ahskviss"},
            {"a PNG cut short, loaded for the menu after its material", false, "Textures/GUI/Button.png",
             [](const std::string& _strPath) { fs::resize_file(_strPath, 10); }, 255,
             "<data>/Textures/GUI/Button.png : File data is corrupted",
             "  while loading <data>/Materials/GUI/Button.ahsmaterial"},
            {"a script with a syntax error", true, "Scripts/Game.kvass",
             [](const std::string& _strPath) { AppendToFile(_strPath, "\nvoid Broken( {\n"); }, 255,
             "Cannot compile scripts", "ERROR: Expected data type"},
            {"a script with a class name of 100 characters", true, "Scripts/Game.kvass",
             [&](const std::string& _strPath) { AppendToFile(_strPath, "\nclass " + strLongName + " {}\n"); }, 255,
             "Cannot compile scripts", "ERROR: The name of the class aaaaaaaaaaaaaaaa... (100 characters) is too long"},
            {"music cut to its first kilobyte", false, "Sounds/MenuMusic.ogg",
             [](const std::string& _strPath) { fs::resize_file(_strPath, 1024); }, 1,
             "<data>/Sounds/MenuMusic.ogg : cannot read OGG header",
             "  while loading <data>/Sounds/MenuMusic.ogg"},
            {"a button that lost its Text child", true, "GUI/Game.ahskvcci",
             [](const std::string& _strPath) { ReplaceInFile(_strPath, "Child Text Text", "Child Text Txet"); }, 1,
             "you should not call SetText on this component as cci does not describe a text for it",
             "  while using the component GameButton of <data>/GUI/Game.ahskvcci"},
            {"a style naming a missing material", true, "GUI/Game.ahskviss",
             [](const std::string& _strPath) {
                 ReplaceInFile(_strPath, "Materials/GUI/ButtonDown.ahsmaterial", "Materials/GUI/ButtonGone.ahsmaterial");
             },
             1, "Cannot open file <data>/Materials/GUI/ButtonGone.ahsmaterial for read.",
             "  while loading <data>/GUI/Game.ahskviss"},
        };
        for (const CDamage& damage : cases)
        {
            SCOPED_TRACE(damage.m_szWhat);
            ::Test::CTempDir work;
            CopyGeneratedData(work);
            const std::string strData = work.GetPath() + "Data/";
            damage.m_Damage(strData + damage.m_szFile);
            std::vector<std::string> args = {"-windowed", "-datadir", work.GetPath() + "Data"};
            if (damage.m_bUnsafe)
                args.push_back("-unsafe");
            ::Test::CHollowmereProcess program(work.GetPath(), args, {"ALSOFT_DRIVERS=null"});
            ASSERT_TRUE(program.WaitForEnd(Seconds(60))) << "the program did not end\n" << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), damage.m_iStatus) << program.Describe();

            // The whole of standard error is the one block.
            const std::string strError = program.GetErrorOutput();
            const std::string strBlockPattern = "Fatal error: [^\n]+\n(  [^\n]+\n)*Developer details: "
                                                "(check|exception) \"[^\n]*\" (at|thrown at) "
                                                "[a-z]+/[A-Za-z0-9_/]+\\.(cpp|h), line [1-9][0-9]*\n";
            EXPECT_TRUE(std::regex_match(strError, std::regex(strBlockPattern))) << strError;
            EXPECT_TRUE(Holds(strError, "Fatal error: " + WithDataFolder(damage.m_strMessage, strData) + "\n"))
                << strError;
            EXPECT_TRUE(Holds(strError, WithDataFolder(damage.m_strBelow, strData))) << strError;
            EXPECT_TRUE(Holds(strError, strData + damage.m_szFile)) << strError;
            EXPECT_FALSE(Holds(strError, "\\")) << strError;

            // The log keeps the block after the error's own report line.
            const std::string strLog = program.ReadHomeLog();
            const std::size_t uReport = strLog.find(" \nin ");
            const std::size_t uBlock = strLog.find("[][Error] " + strError);
            EXPECT_NE(uReport, std::string::npos) << strLog;
            EXPECT_NE(uBlock, std::string::npos) << strLog;
            EXPECT_LT(uReport, uBlock) << strLog;
        }
    }

    TEST(DamagedDataTest, EachQuitEndsWithStatus255AndNothingOnStandardError)
    {
        ::Test::CTempDir work;
        CopyGeneratedData(work);
        const ::Test::CVirtualDisplay display;
        struct CQuit
        {
            const char* m_szWhat;
            bool m_bPointer;
            std::function<void(::Test::CHollowmereProcess&)> m_Quit;
        };
        const CQuit quits[] = {
            {"the main menu's Quit", true,
             [&](::Test::CHollowmereProcess&) {
                 // The button's middle on the 1024x768 back buffer.
                 for (const std::string& strWindow : display.GameWindows())
                     display.Click(strWindow, 511, 604);
             }},
            {"the window's close box", true,
             [&](::Test::CHollowmereProcess&) {
                 for (const std::string& strWindow : display.GameWindows())
                     display.Close(strWindow);
             }},
            // SDL turns it into the quit event the close box sends.
            {"the termination signal", false, [](::Test::CHollowmereProcess& _program) { _program.Terminate(); }},
        };
        for (const CQuit& quit : quits)
        {
            SCOPED_TRACE(quit.m_szWhat);
            if (quit.m_bPointer && !display.IsRunning())
            {
                ADD_FAILURE() << "no Xvfb and xdotool to quit with the pointer";
                continue;
            }
            std::vector<std::string> environment = {"ALSOFT_DRIVERS=null"};
            if (quit.m_bPointer)
                environment = display.Environment();
            ::Test::CHollowmereProcess program(work.GetPath(), {"-windowed", "-datadir", work.GetPath() + "Data"},
                                               environment);
            EXPECT_TRUE(program.WaitFor([&]() { return Holds(program.ReadHomeLog(), "Entering MainMenu"); },
                                        Seconds(60)))
                << program.Describe();
            ASSERT_FALSE(program.HasEnded()) << program.Describe();
            // The menu is drawn and takes the pointer a few frames later;
            // a quit that went unnoticed is sent again.
            for (int i = 0; i < 20 && !program.HasEnded(); ++i)
            {
                usleep(500000);
                quit.m_Quit(program);
            }
            ASSERT_TRUE(program.WaitForEnd(Seconds(60))) << program.Describe();
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
            EXPECT_EQ(program.GetErrorOutput(), "") << program.Describe();
        }
    }
}
