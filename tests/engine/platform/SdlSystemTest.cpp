#include "engine/platform/SdlSystem.h"

#include "base/Exception.h"
#include "base/NetworkManager.h"
#include "engine/platform/PlatformTestSetup.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/platform/StdConsole.h"
#include "engine/platform/TerminationDeadline.h"
#include "engine/render/Renderer.h"
#include "engine/support/AppTestSupport.h"
#include "support/ChildRun.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <optional>
#include <string>
#include <sys/stat.h>
#include <thread>

namespace
{
    using Engine::CSdlSystem;
    using Engine::Language::Type;
    using Launches = std::vector<std::vector<std::string>>;

    // A function-local static, so the list exists at first use from any test; RecordLaunch appends
    // each launch to it as std::strings for comparison.
    Launches& RecordedLaunches()
    {
        static Launches s_Launches;
        return s_Launches;
    }

    // One entry per launch holds every argument as given, program name first, as "xdg-open" in the
    // expectations shows.
    void RecordLaunch(const std::vector<Base::CString>& _args)
    {
        RecordedLaunches().emplace_back(_args.begin(), _args.end());
    }

    // A system whose launches are recorded instead of run.
    struct CLaunchFixture : public ::testing::Test
    {
        ::Test::CTempDir m_Dir;
        CSdlSystem m_System;

        // Cleared and hooked before every test so launches never carry over; TearDown takes the
        // hook away again.
        void SetUp() override
        {
            RecordedLaunches().clear();
            CSdlSystem::SetLaunchFunction(&RecordLaunch);
        }
        void TearDown() override { CSdlSystem::SetLaunchFunction(nullptr); }

        // The mode is set after writing so the execute bits under test are exact whatever the
        // umask; the name returned is the full path in the temporary folder.
        Base::CFileName MakeFile(const std::string& _strName, mode_t _mode = 0644) const
        {
            ::Test::WriteWholeFile(m_Dir.File(_strName), "text");
            chmod(m_Dir.File(_strName).c_str(), _mode);
            return Base::CFileName(Base::CString(m_Dir.File(_strName)));
        }
    };

    TEST_F(CLaunchFixture, OpenURLOpensPlainHttpAddressesOnly)
    {
        const std::pair<const char*, bool> cases[] = {
            {"http://www.example.com/page?a=1&b=2", true}, {"http://", true},      {"https://www.example.com", false},
            {"HTTP://www.example.com", false},             {"http:/x", false},     {"", false},
            {" http://www.example.com", false},            {"ftp://host", false}};
        for (const auto& test : cases)
        {
            RecordedLaunches().clear();
            m_System.OpenURL(test.first);
            // A launched address is passed unchanged as xdg-open's only argument.
            const Launches expected =
                test.second ? Launches{{"xdg-open", test.first}} : Launches{};
            EXPECT_EQ(RecordedLaunches(), expected) << test.first;
        }
    }

    TEST_F(CLaunchFixture, ShellOpenAndNotepadRefuseWhatTheSystemWouldRun)
    {
        struct CCase
        {
            const char* m_szName;
            mode_t m_mode;
            bool m_bOpened;
        };
        // Refusal follows the extension whatever its letter case (run.bat and RUN.BAT alike), and
        // any execute bit, for owner (0755), group (0610) or others (0601); a plain file with no
        // extension opens.
        const CCase cases[] = {
            {"readme.txt", 0644, true},    {"picture.PNG", 0644, true},   {"setup.exe", 0644, false},
            {"run.bat", 0644, false},      {"RUN.BAT", 0644, false},      {"install.sh", 0644, false},
            {"install.SH", 0644, false},   {"game.desktop", 0644, false}, {"setup.run", 0644, false},
            {"tool.AppImage", 0644, false}, {"script.vbs", 0644, false},  {"notes", 0644, true},
            {"program", 0755, false},      {"group", 0610, false},        {"other", 0601, false},
        };
        for (const CCase& test : cases)
        {
            const Base::CFileName fileName = MakeFile(test.m_szName, test.m_mode);
            const Launches expected =
                test.m_bOpened ? Launches{{"xdg-open", m_Dir.File(test.m_szName)}} : Launches{};
            RecordedLaunches().clear();
            // Both calls face the same expectation on every file, so they share one rule.
            m_System.ShellOpen(fileName);
            EXPECT_EQ(RecordedLaunches(), expected) << "ShellOpen " << test.m_szName;
            RecordedLaunches().clear();
            m_System.OpenInNotepad(fileName);
            EXPECT_EQ(RecordedLaunches(), expected) << "OpenInNotepad " << test.m_szName;
        }
    }

    TEST_F(CLaunchFixture, FilesAreFoundWhateverTheirLetterCaseAndNeverReadAsOptions)
    {
        mkdir(m_Dir.File("Docs").c_str(), 0755);
        ::Test::WriteWholeFile(m_Dir.File("Docs/ReadMe.TXT"), "text");
        // A Windows-style name with backslashes and the wrong letter case reaches the real
        // Docs/ReadMe.TXT, and the launch names the file as it is on disk.
        const std::string strWindowsName = m_Dir.GetPath() + "docs\\readme.txt";
        m_System.ShellOpen(Base::CFileName(Base::CString(strWindowsName)));
        EXPECT_EQ(RecordedLaunches(), (Launches{{"xdg-open", m_Dir.File("Docs/ReadMe.TXT")}}));

        RecordedLaunches().clear();
        // A relative name starting with a dash gets "./" in front, so xdg-open reads it as a file
        // and not as an option.
        m_System.ShellOpen(Base::CFileName("-rf.txt"));
        EXPECT_EQ(RecordedLaunches(), (Launches{{"xdg-open", "./-rf.txt"}}));

        RecordedLaunches().clear();
        // An empty name launches nothing.
        m_System.ShellOpen(Base::CFileName());
        EXPECT_EQ(RecordedLaunches(), Launches{});
    }

    TEST(SdlSystemLaunch, XdgOpenGetsTheTextAsOneArgumentWithoutAShell)
    {
        // A stand-in xdg-open, found first on the search path, that writes
        // its arguments one per line.
        ::Test::CTempDir dir;
        const std::string strScript = dir.File("xdg-open");
        const std::string strResult = dir.File("arguments.txt");
        ::Test::WriteWholeFile(strScript, "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$@\" > \"" + strResult +
                                            ".part\"\nmv \"" + strResult + ".part\" \"" + strResult + "\"\n");
        chmod(strScript.c_str(), 0755);
        const char* szPath = std::getenv("PATH");
        const std::string strOldPath = szPath ? szPath : "";
        // Put in front so this xdg-open is found before any installed one; the old PATH comes back
        // right after the call.
        setenv("PATH", (dir.GetPath() + ":" + strOldPath).c_str(), 1);

        // The address holds a blank, a semicolon, command substitutions and quotes; passed through
        // a shell, any of them would split it or run a command.
        const std::string strURL = "http://example.com/a b;touch " + dir.File("pwned") + " $(id) `id` 'q\"";
        CSdlSystem system;
        system.OpenURL(strURL);
        setenv("PATH", strOldPath.c_str(), 1);

        const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
        struct stat info;
        // Waits up to 10 s for the renamed file, since the launched program runs apart from the
        // test.
        while (stat(strResult.c_str(), &info) != 0 && std::chrono::steady_clock::now() < deadline)
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        // The count 1 first shows the whole address arrived as one argument.
        EXPECT_EQ(::Test::ReadWholeFile(strResult), "1\n" + strURL + "\n");
        // The touch command inside the address never ran.
        EXPECT_NE(stat(dir.File("pwned").c_str(), &info), 0);
    }

    TEST(SdlSystemLanguage, LocaleNamesMapToTheLanguageIdsOfTheTable)
    {
        struct CCase
        {
            const char* m_szLocale;
            std::uint32_t m_uPrimary;
            std::uint32_t m_uSub;
            Type m_eLanguage;
            bool m_bReported;
        };
        // The id keeps the primary language in its low 10 bits and the sublanguage above, so fr_CA
        // is 12 + 3 × 1024 = 3084. "C", "POSIX" and the empty name give 9 and 1, an unknown locale
        // gives 0 and 0, and ids with no language here (pt_PT, ja_JP) fall back to English with a
        // report.
        const CCase cases[] = {
            {"fr_FR.UTF-8", 12, 1, Engine::Language::French, false},
            {"fr_CA", 12, 3, Engine::Language::French, false},
            {"en_US.UTF-8", 9, 1, Engine::Language::English, false},
            {"en_GB", 9, 2, Engine::Language::English, false},
            {"es_ES.UTF-8@euro", 10, 3, Engine::Language::Spanish, false},
            {"de_AT", 7, 3, Engine::Language::German, false},
            {"it_IT", 16, 1, Engine::Language::Italian, false},
            {"nl_BE", 19, 2, Engine::Language::Dutch, false},
            {"pt_BR.UTF-8", 22, 1, Engine::Language::BrazilianPortuguese, false},
            {"pt_PT", 22, 2, Engine::Language::English, true},
            {"sv_SE", 29, 1, Engine::Language::Swedish, false},
            {"ja_JP.UTF-8", 17, 1, Engine::Language::English, true},
            {"C", 9, 1, Engine::Language::English, false},
            {"POSIX", 9, 1, Engine::Language::English, false},
            {"", 9, 1, Engine::Language::English, false},
            {"xx_YY", 0, 0, Engine::Language::English, true},
        };
        for (const CCase& test : cases)
        {
            const std::uint32_t uId = CSdlSystem::LanguageIdFromLocaleName(test.m_szLocale);
            EXPECT_EQ(uId & 0x3FFu, test.m_uPrimary) << test.m_szLocale;
            EXPECT_EQ(uId >> 10, test.m_uSub) << test.m_szLocale;
            ::Test::CLogCapture log;
            // Capture starts after the id is made, so only LanguageFromLanguageId's lines count:
            // the information line always, the not-found line only for the reported cases.
            EXPECT_EQ(CSdlSystem::LanguageFromLanguageId(uId), test.m_eLanguage) << test.m_szLocale;
            const std::string strCodes = std::to_string(test.m_uPrimary) + " sub: " + std::to_string(test.m_uSub);
            EXPECT_TRUE(log.Has("[Information] Main OS Language: " + strCodes)) << test.m_szLocale;
            EXPECT_EQ(log.HasContaining("OS Language not found in KV, codes are main: " + strCodes),
                      test.m_bReported)
                << test.m_szLocale;
        }
    }

    // The language comes from the process's locale settings, also when the
    // locale is not installed on the machine.
    struct CLocaleFixture : public ::testing::Test
    {
        // Saves and unsets every variable that can name the locale, so only what each test sets
        // decides.
        void SetUp() override
        {
            for (const char* szName : {"LC_ALL", "LC_MESSAGES", "LANGUAGE", "LANG"})
            {
                const char* szValue = std::getenv(szName);
                // A one-byte marker stands for a variable that was unset, for TearDown to unset it
                // again.
                m_Saved.emplace_back(szName, szValue ? std::string(szValue) : std::string("\x01"));
                unsetenv(szName);
            }
        }
        void TearDown() override
        {
            for (const auto& saved : m_Saved)
            {
                if (saved.second == "\x01")
                    unsetenv(saved.first.c_str());
                else
                    setenv(saved.first.c_str(), saved.second.c_str(), 1);
            }
        }
        std::vector<std::pair<std::string, std::string>> m_Saved;
    };

    TEST_F(CLocaleFixture, PortugueseOfPortugalGivesEnglishWithBothLogLines)
    {
        setenv("LANG", "pt_PT", 1);
        CSdlSystem system;
        ::Test::CLogCapture log;
        EXPECT_EQ(system.GetOSLanguage(), Engine::Language::English);
        // Exactly two lines: the information line, then an error line holding both the not-found
        // text and "0 failed".
        ASSERT_EQ(log.GetLines().size(), 2u);
        EXPECT_EQ(log.GetLines()[0], "[Information] Main OS Language: 22 sub: 2");
        EXPECT_NE(log.GetLines()[1].find("OS Language not found in KV, codes are main: 22 sub: 2"), std::string::npos);
        EXPECT_NE(log.GetLines()[1].find("[Error] 0 failed"), std::string::npos) << log.GetLines()[1];
    }

    TEST_F(CLocaleFixture, TheLocaleSettingsChooseTheLanguage)
    {
        const std::pair<const char*, Type> cases[] = {{"pt_BR.UTF-8", Engine::Language::BrazilianPortuguese},
                                                      {"de_DE.UTF-8", Engine::Language::German},
                                                      {"C", Engine::Language::English}};
        // One system serves every case, so the language is read again on each call, not kept from
        // the first.
        CSdlSystem system;
        for (const auto& test : cases)
        {
            setenv("LANG", test.first, 1);
            EXPECT_EQ(system.GetOSLanguage(), test.second) << test.first;
        }
        // A locale that names no language leaves the choice to the language setting.
        setenv("LANG", "sv_SE", 1);
        setenv("LC_ALL", "C.UTF-8", 1);
        // LC_ALL is set above LANG here, and the result shows its C.UTF-8 does not replace LANG's
        // sv_SE.
        EXPECT_EQ(system.GetOSLanguage(), Engine::Language::Swedish);
    }

    struct CHomeFixture : public ::testing::Test
    {
        // Puts back the test platform's home and data-home functions that the tests of this
        // fixture replace.
        void TearDown() override { ::Test::InstallTestPlatform(); }
        // Read by Home, the function handed to SetHomeFolderFunction, so changing it changes the
        // home the next lookup sees.
        static inline std::string s_strHome;
        static Base::CString Home() { return Base::CString(s_strHome); }
    };

    TEST_F(CHomeFixture, TheUserFolderIsTheHomesLocalShare)
    {
        // The home becomes a backslash path ending in .local\share\, with a single separator for
        // "/"; a relative, empty or %-holding home gives the empty folder.
        const std::pair<std::string, std::string> cases[] = {
            {"/home/anna", "\\home\\anna\\.local\\share\\"},
            {"/home/anna/", "\\home\\anna\\.local\\share\\"},
            {"/", "\\.local\\share\\"},
            {"relative/home", ""},
            {"", ""},
            {"/home/100%", ""},
        };
        CSdlSystem::SetHomeFolderFunction(&Home);
        for (const auto& test : cases)
        {
            s_strHome = test.first;
            CSdlSystem system;
            EXPECT_EQ(std::string(system.GetUserDataFolder()), test.second) << test.first;
            // A different home after the first lookup; a folder once found stays the same, so the
            // system keeps it rather than asking again.
            s_strHome = "/elsewhere";
            if (!test.second.empty())
            {
                EXPECT_EQ(std::string(system.GetUserDataFolder()), test.second) << "kept once found";
            }
        }
    }

    // The environment variable's value for the life of the object; unset
    // when the value is null.
    class CEnvironmentVariable
    {
    public:
        // Keeps the old value, or none when unset, for the destructor to put back.
        CEnvironmentVariable(const char* _szName, const char* _szValue) : m_strName(_szName)
        {
            if (const char* szOld = std::getenv(_szName))
                m_Old = szOld;
            Set(_szValue);
        }
        ~CEnvironmentVariable() { Set(m_Old ? m_Old->c_str() : nullptr); }
        // No copies, so the old value is restored exactly once.
        CEnvironmentVariable(const CEnvironmentVariable&) = delete;
        CEnvironmentVariable& operator=(const CEnvironmentVariable&) = delete;

        void Set(const char* _szValue)
        {
            if (_szValue)
                setenv(m_strName.c_str(), _szValue, 1);
            else
                unsetenv(m_strName.c_str());
        }

    private:
        std::string m_strName;
        std::optional<std::string> m_Old;
    };

    // The folder as the user folder holds it.
    std::string AsDirName(std::string _strPath)
    {
        // The user folder uses backslashes as separators, as the home cases above show.
        std::replace(_strPath.begin(), _strPath.end(), '/', '\\');
        return _strPath;
    }

    // The folder the environment names is the user's data folder whether or
    // not it can be made (a disk that is not mounted): the player's saves are
    // there, and a folder that cannot be made is told when a file cannot be
    // written in it. Looking it up makes nothing.
    TEST_F(CHomeFixture, TheUserFolderIsTheOneTheEnvironmentNamesEvenWhenItCannotBeMade)
    {
        ::Test::CTempDir dataHome;
        ::Test::CTempDir home;
        ::Test::CTempDir passwordHome;
        // A folder below a file can never be made.
        const std::string strFile = dataHome.File("file");
        ::Test::WriteWholeFile(strFile, "not a folder");
        ::Test::CTempDir work;
        ::Test::CWorkingFolder workingFolder(work.GetPath());
        s_strHome = passwordHome.GetPath();
        // The home function gives the password home, and the null data-home function lets
        // XDG_DATA_HOME from the environment decide, as the cases need.
        CSdlSystem::SetHomeFolderFunction(&Home);
        CSdlSystem::SetDataHomeFunction(nullptr);
        // Both variables start unset and each case sets or unsets them; the destructors put back
        // the values from before the test.
        CEnvironmentVariable xdgDataHome("XDG_DATA_HOME", nullptr);
        CEnvironmentVariable homeVariable("HOME", nullptr);

        const std::string strHome = home.GetPath();
        const std::string strHomeShare = strHome + ".local/share/";
        const std::string strPasswordShare = passwordHome.GetPath() + ".local/share/";
        const std::string strNew = dataHome.GetPath() + "new/share";
        using Variable = std::optional<std::string>;
        const Variable unset;
        // An absolute XDG_DATA_HOME is taken with repeated slashes cut and one slash added, even
        // when missing or under a file; a relative or empty one falls back to HOME plus
        // .local/share/; a relative, empty or unset HOME falls back to the password home.
        const struct
        {
            Variable m_DataHome;
            Variable m_Home;
            std::string m_strExpected;
        } cases[] = {
            {dataHome.GetPath(), strHome, dataHome.GetPath()},
            {dataHome.GetPath() + "//", strHome, dataHome.GetPath()},
            {strNew, strHome, strNew + "/"},
            {strFile + "/share", strHome, strFile + "/share/"},
            {"/", strHome, "/"},
            // Relative or empty: unset, as the convention has it.
            {"relative/data", strHome, strHomeShare},
            {"", strHome, strHomeShare},
            {unset, strHome, strHomeShare},
            {unset, strHome + "/", strHomeShare},
            {unset, strFile + "/home", strFile + "/home/.local/share/"},
            {unset, "/", "/.local/share/"},
            {"relative/data", "relative/home", strPasswordShare},
            {unset, "", strPasswordShare},
            {unset, unset, strPasswordShare},
        };
        for (const auto& test : cases)
        {
            SCOPED_TRACE(test.m_DataHome.value_or("(unset)") + " " + test.m_Home.value_or("(unset)"));
            xdgDataHome.Set(test.m_DataHome ? test.m_DataHome->c_str() : nullptr);
            homeVariable.Set(test.m_Home ? test.m_Home->c_str() : nullptr);
            CSdlSystem system;
            ::testing::internal::CaptureStderr();
            const std::string strFolder = system.GetUserDataFolder();
            // Looking the folder up writes nothing to standard error in any of these cases.
            EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
            EXPECT_EQ(strFolder, AsDirName(test.m_strExpected));
        }
        // The named folder that did not exist was not made.
        EXPECT_FALSE(std::filesystem::exists(strNew));
        // Nothing was made in the working folder either.
        EXPECT_TRUE(std::filesystem::is_empty(work.GetPath()));
    }

    // A named folder whose name no folder can have leaves the folder empty
    // (the working folder), and says so rather than moving elsewhere in
    // silence.
    TEST_F(CHomeFixture, ANamedFolderThatNoFolderNameCanHoldIsTold)
    {
        ::Test::CTempDir passwordHome;
        s_strHome = passwordHome.GetPath();
        CSdlSystem::SetHomeFolderFunction(&Home);
        CSdlSystem::SetDataHomeFunction(nullptr);
        // The % makes the name one no folder may hold; HOME is valid yet is not used in its place.
        CEnvironmentVariable xdgDataHome("XDG_DATA_HOME", "/media/100%/share/");
        CEnvironmentVariable homeVariable("HOME", "/home/anna");
        CSdlSystem system;
        ::testing::internal::CaptureStderr();
        // The folder is empty, and one warning names the value without its trailing slash.
        EXPECT_EQ(std::string(system.GetUserDataFolder()), "");
        EXPECT_EQ(::testing::internal::GetCapturedStderr(),
                  "Warning: \"/media/100%/share\" cannot be the user's data folder: a folder name holds none of "
                  "?%*|\"<> and no colon past its start; the log and the saves go to the working folder\n");
    }

    TEST(SdlSystem, TheErrorBoxOfAHeadlessRunReturnsAtOnceWithoutTouchingTheCursor)
    {
        CSdlSystem system;
        // The dummy driver must be the one in use; the test platform sets it unless the test
        // command chose another.
        ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "dummy");
        system.HideCursor();
        const auto start = std::chrono::steady_clock::now();
        Engine::ShowSdlErrorBox("Fatal error: test");
        // Under five seconds: with no display the box waits for no one.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
        // The box left the hidden cursor hidden.
        EXPECT_EQ(SDL_ShowCursor(SDL_QUERY), SDL_DISABLE);
        system.ShowCursor();
    }

    // The box of an error (a fatal check's, whose end follows it) ends
    // the game with the error's status though a termination signal came
    // before that the frame loop never took. In a child process of its own,
    // as the signal's limit ends the process.
    TEST(SdlSystem, TheErrorBoxKeepsTheErrorsOwnEndAfterATerminationSignal)
    {
        const ::Test::CChildEnd end = ::Test::RunInChild(
            [] {
                // A 60 s deadline and a SIGTERM the frame loop never reads, then the error box.
                Engine::CTerminationDeadline::Install(std::chrono::seconds(60));
                raise(SIGTERM);
                Engine::ShowSdlErrorBox("Fatal error: test");
                // The limit runs out before the error's end, whatever time
                // the box took on a busy machine: its timer signals SIGALRM.
                raise(SIGALRM);
                // The expectations need status 0 and this returned text, so neither the signal nor
                // the deadline ended the child after the box.
                return std::string("its own end");
            },
            true);
        EXPECT_EQ(end.m_iStatus, 0) << end.m_strError;
        EXPECT_EQ(end.m_strReturned, "its own end");
    }

    TEST(SdlSystem, TheMainWindowIsOpenedOnceAtTheClientSizeWithTheCaption)
    {
        CSdlSystem system;
        ::Test::CLogCapture log;
        // No window yet: the id is 0, and making an input manager now logs an error yet still
        // returns one.
        EXPECT_EQ(system.GetMainWindowID(), 0u);
        Engine::CInputManager* pEarly = system.CreateInputManager();
        EXPECT_TRUE(log.HasContaining("A main window has to be created before you can create an inputmanager"));
        delete pEarly;

        // The size checked below is the client size asked for; the position passed is 0,0.
        system.CreateMainWindow("Hollowmere - Test", 0, 0, 800, 600);
        const std::uint32_t uFirst = system.GetMainWindowID();
        ASSERT_NE(uFirst, 0u);
        SDL_Window* pWindow = SDL_GetWindowFromID(uFirst);
        ASSERT_NE(pWindow, nullptr);
        int iWidth = 0;
        int iHeight = 0;
        SDL_GetWindowSize(pWindow, &iWidth, &iHeight);
        EXPECT_EQ(iWidth, 800);
        EXPECT_EQ(iHeight, 600);
        EXPECT_STREQ(SDL_GetWindowTitle(pWindow), "Hollowmere - Test");
        EXPECT_TRUE(SDL_GetWindowFlags(pWindow) & SDL_WINDOW_SHOWN);
        EXPECT_FALSE(log.HasContaining("A main window has already been created"));

        // The second call fails its check and logs, yet a new window is still made and its id
        // replaces the first.
        system.CreateMainWindow("Second", 0, 0, 320, 200);
        EXPECT_TRUE(log.HasContaining("m_MainWindowID == 0 failed"));
        EXPECT_TRUE(log.HasContaining("A main window has already been created"));
        EXPECT_NE(system.GetMainWindowID(), uFirst);

        Engine::CInputManager* pInput = system.CreateInputManager();
        auto* pSdlInput = Base::DynamicCast<Engine::CSdlInputManager>(pInput);
        ASSERT_NE(pSdlInput, nullptr);
        // The input manager is bound to the current main window, the second one.
        EXPECT_EQ(pSdlInput->GetWindowID(), system.GetMainWindowID());
        delete pInput;
        // The first window, no longer the main one, is destroyed by the test itself.
        SDL_DestroyWindow(pWindow);
    }

    // The side the window sizes are chosen by is the one SDL holds to.
    TEST(SdlSystem, AWindowSideUpToTheLimitOpensAndOnePastItDoesNot)
    {
        {
            CSdlSystem system;
            // Width 1 by MaxWindowSide high opens; one past the limit in width throws CException
            // and leaves the id at 0.
            system.CreateMainWindow("Tall", 0, 0, 1, CSdlSystem::MaxWindowSide);
            EXPECT_NE(system.GetMainWindowID(), 0u);
        }
        CSdlSystem system;
        EXPECT_THROW(system.CreateMainWindow("Wide", 0, 0, CSdlSystem::MaxWindowSide + 1, 1), Base::CException);
        EXPECT_EQ(system.GetMainWindowID(), 0u);
    }

    // Only a size no window can have changes: under the Direct3D 9
    // renderer a window is fitted to the desktop (the dummy driver's
    // 1024x768) first; full screen and under OpenGL, the fallback is used.
    TEST(SdlSystem, TheMainWindowSizeIsTheOneAskedForWhenAWindowCanHaveIt)
    {
        using USize = Maths::C2DSize<std::uint32_t>;
        constexpr std::uint32_t limit = CSdlSystem::MaxWindowSide;
        struct CCase
        {
            const char* m_szRenderer;
            bool m_bFullScreen;
            USize m_Asked;
            USize m_Expected;
        };
        // With the 1024x768 desktop and a 640x480 fallback: windowed D3D9 fits only the side no
        // window can have to the desktop (20000 wide becomes 1024, a height past the limit 768);
        // full screen D3D9 and OpenGL take the whole fallback; sizes at the limit stay.
        const CCase cases[] = {
            {"D3D9", false, {limit, limit}, {limit, limit}},
            {"OpenGL", true, {limit, limit}, {limit, limit}},
            {"D3D9", false, {20000, 700}, {1024, 700}},
            {"D3D9", false, {700, limit + 1}, {700, 768}},
            {"D3D9", true, {20000, 700}, {640, 480}},
            {"OpenGL", false, {20000, 700}, {640, 480}},
            {"OpenGL", true, {700, limit + 1}, {640, 480}},
        };
        CSdlSystem system;
        ASSERT_EQ(system.GetDesktopWidth(), 1024u);
        ASSERT_EQ(system.GetDesktopHeight(), 768u);
        for (const CCase& test : cases)
        {
            SCOPED_TRACE(std::string(test.m_szRenderer) + (test.m_bFullScreen ? " full screen " : " windowed ") +
                         std::to_string(test.m_Asked.width) + "x" + std::to_string(test.m_Asked.height));
            system.SetRendererName(test.m_szRenderer);
            // The renderer name changes per case on the one system, and the choice follows it.
            EXPECT_EQ(system.ChooseMainWindowSize(test.m_Asked, USize(640, 480), test.m_bFullScreen), test.m_Expected);
        }
    }

    TEST(SdlSystem, ARendererWithoutAMainWindowIsReportedAndMadeAllTheSame)
    {
        CSdlSystem system;
        ::Test::CLogCapture log;
        // Even with no main window the renderer is made, with the second size, 800 wide, as its
        // screen size.
        Engine::CRenderer* pRenderer = system.CreateRenderer(Maths::C2DSize<std::uint32_t>(1024, 768),
                                                             Maths::C2DSize<std::uint32_t>(800, 600), false);
        EXPECT_TRUE(log.HasContaining("A main window has to be created before you can create a renderer"));
        ASSERT_NE(pRenderer, nullptr);
        EXPECT_EQ(pRenderer->GetScreenSize().width, 800u);
        system.DestroyRenderer(pRenderer);
        // DestroyRenderer takes the pointer by reference and sets it to null; the second call,
        // with that null, is part of the test.
        EXPECT_EQ(pRenderer, nullptr);
        system.DestroyRenderer(pRenderer);
    }

    TEST(SdlSystem, OnlyTheExactNameOpenGLSelectsOpenGL)
    {
        CSdlSystem system;
        // Only the exact, case-sensitive "OpenGL" selects it; the return value and
        // IsOpenGLSelected agree, and each refused name after "OpenGL" leaves the selection false.
        const std::pair<const char*, bool> cases[] = {
            {"OpenGL", true}, {"opengl", false}, {"OPENGL", false}, {"D3D9", false}, {"", false}, {"OpenGL ", false}};
        for (const auto& test : cases)
        {
            EXPECT_EQ(system.SetRendererName(test.first), test.second) << test.first;
            EXPECT_EQ(system.IsOpenGLSelected(), test.second) << test.first;
        }
    }

    TEST(SdlSystem, WindowPlacementCentresAndClampsEachAxisAlone)
    {
        // Centre is (screen − window) / 2 cut to a whole number: (1920 − 1030) / 2 = 445 and (1080
        // − 797) / 2 = 141; a window as large as the screen or larger goes to 0.
        EXPECT_EQ(CSdlSystem::CentreCoordinate(1920, 1030), 445u);
        EXPECT_EQ(CSdlSystem::CentreCoordinate(1024, 1024), 0u);
        EXPECT_EQ(CSdlSystem::CentreCoordinate(800, 1030), 0u);
        EXPECT_EQ(CSdlSystem::CentreCoordinate(1080, 797), 141u);
    }

    TEST(SdlSystem, CursorConsoleDesktopAndClipboard)
    {
        CSdlSystem system;
        EXPECT_TRUE(system.IsCursorVisible());
        system.HideCursor();
        EXPECT_FALSE(system.IsCursorVisible());
        system.ShowCursor();
        EXPECT_TRUE(system.IsCursorVisible());

        Engine::CSysConsole* pConsole = system.GetConsole();
        ASSERT_NE(Base::DynamicCast<Engine::CStdConsole>(pConsole), nullptr);
        // GetConsole returns the same CStdConsole object on each call.
        EXPECT_EQ(system.GetConsole(), pConsole);

        EXPECT_GT(system.GetDesktopWidth(), 0u);
        EXPECT_GT(system.GetDesktopHeight(), 0u);

        Base::CNetworkManager* pNetwork = system.CreateNetworkManager();
        EXPECT_NE(pNetwork, nullptr);
        delete pNetwork;

        SDL_SetClipboardText("");
        EXPECT_EQ(system.GetClipboardText(), "");
        // The text comes back with one byte for the two-byte sequence and none for the three-byte
        // one, so the two blanks meet.
        SDL_SetClipboardText("caf\xC3\xA9 \xE2\x82\xAC 5");
        EXPECT_EQ(system.GetClipboardText(), "caf\xE9  5");
    }

    TEST(SdlSystem, TheDesktopSizeComesThroughTheApplicationsSystem)
    {
        // No application system yet, so the desktop size is 0 by 0.
        EXPECT_EQ(Engine::GetDesktopSize(), Maths::C2DSize<std::uint32_t>(0, 0));
        ::Test::CTestApplication<> application;
        auto* pSystem = new CSdlSystem();
        // With a system set, GetDesktopSize gives that system's desktop size.
        application.SetSystem(pSystem);
        EXPECT_EQ(Engine::GetDesktopSize(),
                  Maths::C2DSize<std::uint32_t>(pSystem->GetDesktopWidth(), pSystem->GetDesktopHeight()));
        application.SetSystem(nullptr);
    }

    // The double-click time and radius SDL counts clicks by: its hints, each
    // a whole number (milliseconds, pixels), else its own 500 ms and 32
    // pixels; the application's system gives them to everyone, the defaults
    // before there is one.
    TEST(SdlSystem, TheDoubleClickTimeAndRadiusAreSdlsHintsElseItsDefaults)
    {
        // The number a hint gives, or 0 with m_bDefault for one that gives
        // the default.
        struct SCase
        {
            const char* m_szHint;
            std::uint32_t m_uValue;
            bool m_bDefault;
        };
        // Only a plain whole number counts, "0" included; no hint, an empty text, letters, a unit,
        // a sign, a leading blank and a number past 32 bits all give SDL's defaults.
        const SCase cases[] = {{nullptr, 0, true},    {"", 0, true},         {"250", 250, false},
                               {"0", 0, false},       {"1200", 1200, false}, {"abc", 0, true},
                               {"300ms", 0, true},    {"-5", 0, true},       {" 300", 0, true},
                               {"4294967296", 0, true}};
        // Before any application system exists, the defaults come back.
        EXPECT_EQ(Engine::GetSystemDoubleClickTime(), 500u);
        EXPECT_EQ(Engine::GetSystemDoubleClickRadius(), 32u);
        ::Test::CTestApplication<> application;
        auto* pSystem = new CSdlSystem();
        application.SetSystem(pSystem);
        for (const SCase& test : cases)
        {
            SCOPED_TRACE(test.m_szHint ? test.m_szHint : "no hint");
            // Override priority, so no hint set elsewhere wins over the test's value.
            ASSERT_TRUE(SDL_SetHintWithPriority(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME, test.m_szHint, SDL_HINT_OVERRIDE));
            ASSERT_TRUE(SDL_SetHintWithPriority(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS, test.m_szHint, SDL_HINT_OVERRIDE));
            const std::uint32_t uTime = test.m_bDefault ? 500 : test.m_uValue;
            const std::uint32_t uRadius = test.m_bDefault ? 32 : test.m_uValue;
            EXPECT_EQ(pSystem->GetDoubleClickTime(), uTime);
            EXPECT_EQ(Engine::GetSystemDoubleClickTime(), uTime);
            EXPECT_EQ(pSystem->GetDoubleClickRadius(), uRadius);
            EXPECT_EQ(Engine::GetSystemDoubleClickRadius(), uRadius);
        }
        // Reset so later tests see SDL's defaults again.
        SDL_ResetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_TIME);
        SDL_ResetHint(SDL_HINT_MOUSE_DOUBLE_CLICK_RADIUS);
        application.SetSystem(nullptr);
    }
}

namespace
{
    TEST(WrapMessageBoxTextTest, LongLinesBreakAtBlanksAndEverythingElseStays)
    {
        struct SCase
        {
            const char* m_pText;
            std::size_t m_uColumns;
            const char* m_pWrapped;
        };
        // "one two three four" at 9 columns: "one two" is 7 long, adding " three" would make 13,
        // so the break falls there, and "three four", 10 long, is broken again.
        const SCase cases[] = {
            {"", 10, ""},
            {"short text", 10, "short text"},
            {"one two three four", 9, "one two\nthree\nfour"},
            // A path longer than a line keeps a line of its own, whole.
            {"kept as /home/p/.local/share/a.damaged and", 12, "kept as\n/home/p/.local/share/a.damaged\nand"},
            // Line breaks, indents and trailing blanks of the text stay.
            {"Error\n  while loading a b c\n", 12, "Error\n  while\nloading a b\nc\n"},
            {"a  b", 10, "a  b"},
        };
        // The wrapped text is compared through c_str(), so it counts only up to its first zero
        // byte.
        for (const SCase& c : cases)
            EXPECT_EQ(std::string(Engine::WrapMessageBoxText(c.m_pText, c.m_uColumns).c_str()), c.m_pWrapped)
                << '"' << c.m_pText << '"';
    }
}
