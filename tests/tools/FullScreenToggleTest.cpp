// Alt+Enter in the real game, on desktops smaller and larger than the
// picture, as a player meets it: started in a window or in full screen and
// switched once, twice and four times, the screen shows the main menu as a
// start in the mode it is now in shows it, and a click on the lower half of
// Quit quits. Each start has an X server of its own (no window manager),
// so that the starts run side by side.
#include "engine/support/HollowmereProcess.h"
#include "support/PictureDifference.h"
#include "support/TempDir.h"
#include "tools/support/GameRun.h"
#include "tools/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
    using Seconds = std::chrono::seconds;

    // The picture the game draws, and where on it the pointer is parked
    // and where Quit's lower half lies. The pointer is parked on no button,
    // where the window of either mode lies under it on every screen here:
    // over the desktop, X would draw its own pointer into the screenshot.
    constexpr int s_iPictureWidth = 1024;
    constexpr int s_iPictureHeight = 768;
    constexpr int s_aiParked[2] = {200, 384};
    constexpr int s_aiQuitLowerHalf[2] = {512, 618};

    struct CCase
    {
        std::uint32_t m_uScreenWidth;
        std::uint32_t m_uScreenHeight;
        bool m_bOpenGL;
        bool m_bFullScreen;
    };

    std::string Describe(const CCase& _case)
    {
        return std::to_string(_case.m_uScreenWidth) + "x" + std::to_string(_case.m_uScreenHeight) + " screen, " +
               (_case.m_bOpenGL ? "OpenGL" : "Direct3D 9") + ", started " +
               (_case.m_bFullScreen ? "full screen" : "-windowed");
    }

    // What one start saw: the menu's screenshot at the start and after
    // each round of switches, or what went wrong before the menu held
    // still; then what the click on Quit did (empty when it quit).
    struct CStartSeen
    {
        std::vector<::Test::CScreenshot> m_Shots;
        std::string m_strError;
        std::string m_strQuit;
    };

    // The screen place of a point of the picture: the picture fills the
    // window's largest 4:3 rectangle, centred (an independent reckoning of
    // what the renderers show).
    void ScreenOf(const ::Test::CWindowPlace& _place, const int _aiPoint[2], int& _iX, int& _iY)
    {
        std::int64_t iShownWidth = _place.m_iWidth;
        std::int64_t iShownHeight = _place.m_iHeight;
        if (std::int64_t(_place.m_iWidth) * s_iPictureHeight > std::int64_t(_place.m_iHeight) * s_iPictureWidth)
            iShownWidth = std::int64_t(_place.m_iHeight) * s_iPictureWidth / s_iPictureHeight;
        else
            iShownHeight = std::int64_t(_place.m_iWidth) * s_iPictureHeight / s_iPictureWidth;
        _iX = static_cast<int>(_place.m_iX + (_place.m_iWidth - iShownWidth) / 2 +
                               _aiPoint[0] * iShownWidth / s_iPictureWidth);
        _iY = static_cast<int>(_place.m_iY + (_place.m_iHeight - iShownHeight) / 2 +
                               _aiPoint[1] * iShownHeight / s_iPictureHeight);
    }

    // The pointer to the picture's point, through another place first so
    // that the game hears a movement whatever it heard before.
    void ParkPointer(const ::Test::CVirtualDisplay& _display, const std::string& _strWindow)
    {
        int iX = 0;
        int iY = 0;
        ScreenOf(_display.GetPlace(_strWindow), s_aiParked, iX, iY);
        _display.MovePointer(iX + 3, iY + 3);
        usleep(200000);
        _display.MovePointer(iX, iY);
    }

    // Where the window of a start in the mode lies: the whole screen in
    // full screen; else the picture's size, each side cut to the screen's,
    // centred. (The screens here are 4:3 or hold the whole picture, where
    // both renderers fit a window alike.)
    ::Test::CWindowPlace PlaceOf(const CCase& _case, bool _bFullScreen)
    {
        const int iScreenWidth = static_cast<int>(_case.m_uScreenWidth);
        const int iScreenHeight = static_cast<int>(_case.m_uScreenHeight);
        if (_bFullScreen)
            return {0, 0, iScreenWidth, iScreenHeight};
        const int iWidth = std::min(s_iPictureWidth, iScreenWidth);
        const int iHeight = std::min(s_iPictureHeight, iScreenHeight);
        return {(iScreenWidth - iWidth) / 2, (iScreenHeight - iHeight) / 2, iWidth, iHeight};
    }

    bool operator==(const ::Test::CWindowPlace& _one, const ::Test::CWindowPlace& _other)
    {
        return _one.m_iX == _other.m_iX && _one.m_iY == _other.m_iY && _one.m_iWidth == _other.m_iWidth &&
               _one.m_iHeight == _other.m_iHeight;
    }

    std::string Describe(const ::Test::CWindowPlace& _place)
    {
        return std::to_string(_place.m_iWidth) + "x" + std::to_string(_place.m_iHeight) + " at " +
               std::to_string(_place.m_iX) + ", " + std::to_string(_place.m_iY);
    }

    template <class TPredicate>
    bool WaitUntil(TPredicate _predicate, Seconds _timeout)
    {
        const auto deadline = std::chrono::steady_clock::now() + _timeout;
        while (std::chrono::steady_clock::now() < deadline)
        {
            if (_predicate())
                return true;
            usleep(100000);
        }
        return _predicate();
    }

    // The processor time the process has used, its threads together, in
    // clock ticks; -1 when it cannot be read (the process is gone).
    long long ProcessorTicks(pid_t _pid)
    {
        std::ifstream stat("/proc/" + std::to_string(_pid) + "/stat");
        std::string strStat;
        std::getline(stat, strStat);
        // The fields after the name, which may hold anything but ends in ')':
        // the state is the 3rd field, user and system time the 14th and 15th.
        const std::size_t uNameEnd = strStat.rfind(')');
        if (uNameEnd == std::string::npos)
            return -1;
        std::istringstream fields(strStat.substr(uNameEnd + 1));
        std::string strField;
        long long llUser = -1;
        long long llSystem = -1;
        for (int iField = 3; iField <= 13 && fields >> strField; ++iField)
        {
        }
        if (!(fields >> llUser >> llSystem))
            return -1;
        return llUser + llSystem;
    }

    // The screen once it shows what the game draws now: still, and still
    // the same after the game has gone on drawing for a while (a tenth of a
    // second of its processor time, dozens of frames at the menu). A still
    // screen alone may be a frame the game drew just before a busy machine
    // held it up, such as the first frame after the window took its place,
    // still drawn at the old size. Empty when the screen does not hold
    // still or the game does not go on within a minute.
    ::Test::CScreenshot FinishedScreenshot(const ::Test::CVirtualDisplay& _display,
                                           const ::Test::CHollowmereProcess& _program)
    {
        const long long llTicks = std::max(1L, sysconf(_SC_CLK_TCK) / 10);
        const auto deadline = std::chrono::steady_clock::now() + std::chrono::minutes(2);
        while (std::chrono::steady_clock::now() < deadline)
        {
            ::Test::CScreenshot shot = _display.StillScreenshot();
            const long long llFrom = ProcessorTicks(_program.GetPid());
            if (shot.IsEmpty() || llFrom < 0)
                break;
            if (!WaitUntil([&]() { return ProcessorTicks(_program.GetPid()) >= llFrom + llTicks; }, Seconds(60)))
                break;
            if (_display.Screenshot() == shot)
                return shot;
        }
        return ::Test::CScreenshot();
    }

    // Adds the screenshot of the finished picture in the mode to the
    // start's: once the window lies where a start in the mode places it,
    // the pointer parked and the game drawing the same picture. False, with
    // the error, when the window does not get there.
    bool ShootFinishedPicture(const ::Test::CVirtualDisplay& _display, const ::Test::CHollowmereProcess& _program,
                              const std::string& _strWindow, const CCase& _case, bool _bFullScreen,
                              CStartSeen& _run)
    {
        const ::Test::CWindowPlace place = PlaceOf(_case, _bFullScreen);
        if (!WaitUntil([&]() { return _display.GetPlace(_strWindow) == place; }, Seconds(30)))
        {
            _run.m_strError = "the window is " + Describe(_display.GetPlace(_strWindow)) + ", not " +
                              Describe(place) + ", in " + (_bFullScreen ? "full screen" : "a window");
            return false;
        }
        ParkPointer(_display, _strWindow);
        _run.m_Shots.push_back(FinishedScreenshot(_display, _program));
        return true;
    }

    // One start in the case's mode: the menu's screenshot, then for each
    // round that many presses of Alt+Enter (each waited for until the
    // window has changed mode) and the screenshot again; then a click on
    // Quit's lower half, which must end the game as Quit does (255).
    CStartSeen RunStart(const CCase& _case, const std::vector<int>& _rounds)
    {
        CStartSeen run;
        const ::Test::CVirtualDisplay display(_case.m_uScreenWidth, _case.m_uScreenHeight);
        if (!display.IsRunning())
        {
            run.m_strError = display.GetFailure();
            return run;
        }
        ::Test::CTempDir work;
        std::vector<std::string> args = {"-datadir", (::Test::GeneratedGameFolder() / "Data").string()};
        if (!_case.m_bFullScreen)
            args.push_back("-windowed");
        if (_case.m_bOpenGL)
        {
            args.push_back("-renderer");
            args.push_back("OpenGL");
        }
        ::Test::CHollowmereProcess program(work.GetPath(), args, display.Environment(), true);
        const std::string strWindow = ::Test::WaitForTheMainMenu(program, display, Seconds(90));
        if (strWindow.empty())
        {
            run.m_strError = "no main menu:\n" + program.Describe();
            return run;
        }

        // The start's own picture is waited for as each switch's is: the
        // window takes its place at the end of a frame after the menu is up,
        // a frame drawn at the size before.
        bool bFullScreen = _case.m_bFullScreen;
        if (!ShootFinishedPicture(display, program, strWindow, _case, bFullScreen, run))
            return run;
        for (const int iPresses : _rounds)
        {
            for (int i = 0; i < iPresses; ++i)
            {
                const bool bWindowed = display.HasFixedSize(strWindow);
                display.PressKeys("alt+Return");
                if (!WaitUntil([&]() { return display.HasFixedSize(strWindow) != bWindowed; }, Seconds(30)))
                {
                    run.m_strError = "Alt+Enter did not change the window's mode:\n" + program.Describe();
                    return run;
                }
                bFullScreen = !bFullScreen;
            }
            // The window is placed at the end of the frame that changed
            // the mode.
            if (!ShootFinishedPicture(display, program, strWindow, _case, bFullScreen, run))
                return run;
        }
        for (const ::Test::CScreenshot& shot : run.m_Shots)
            if (shot.IsEmpty())
            {
                run.m_strError = "the screen did not hold still on the menu";
                return run;
            }

        int iX = 0;
        int iY = 0;
        ScreenOf(display.GetPlace(strWindow), s_aiQuitLowerHalf, iX, iY);
        // A click the game has not heard (the first frames after a reset)
        // is given again.
        for (int i = 0; i < 3 && !program.HasEnded(); ++i)
        {
            display.ClickOnScreen(iX, iY);
            program.WaitForEnd(Seconds(5));
        }
        if (!program.WaitForEnd(Seconds(30)))
            run.m_strQuit = "a click at " + std::to_string(iX) + ", " + std::to_string(iY) +
                             " (Quit's lower half) did not quit:\n" + program.Describe();
        else if (!WIFEXITED(program.GetStatus()) || WEXITSTATUS(program.GetStatus()) != 255)
            run.m_strQuit = "the game did not end as Quit ends it:\n" + program.Describe();
        return run;
    }

    // Each mode of each renderer started twice, all side by side: once
    // never switched, and once switched once, once more and twice more.
    // After an odd number of switches the screen must show what the other
    // mode's start shows, after an even number what its own shows; the
    // click on Quit must quit in every start.
    void CheckToggles(std::uint32_t _uScreenWidth, std::uint32_t _uScreenHeight)
    {
        const std::vector<int> rounds = {1, 1, 2};
        std::vector<CCase> cases;
        for (const bool bOpenGL : {false, true})
            for (const bool bFullScreen : {false, true})
                cases.push_back({_uScreenWidth, _uScreenHeight, bOpenGL, bFullScreen});
        std::vector<CStartSeen> plain(cases.size());
        std::vector<CStartSeen> switched(cases.size());
        std::vector<std::thread> starts;
        for (std::size_t i = 0; i < cases.size(); ++i)
        {
            starts.emplace_back([&, i]() { plain[i] = RunStart(cases[i], {}); });
            starts.emplace_back([&, i]() { switched[i] = RunStart(cases[i], rounds); });
        }
        for (std::thread& start : starts)
            start.join();

        for (std::size_t i = 0; i < cases.size(); ++i)
        {
            SCOPED_TRACE(Describe(cases[i]));
            EXPECT_EQ(plain[i].m_strError + plain[i].m_strQuit, "") << "never switched";
            EXPECT_EQ(switched[i].m_strError + switched[i].m_strQuit, "") << "switched";
            int iPresses = 0;
            for (std::size_t uRound = 1; uRound < switched[i].m_Shots.size(); ++uRound)
            {
                iPresses += rounds[uRound - 1];
                // The other mode's start is the next or the previous case.
                const std::size_t uExpected = iPresses % 2 == 0 ? i : i ^ 1;
                if (plain[uExpected].m_Shots.empty() || plain[uExpected].m_Shots.front().IsEmpty() ||
                    switched[i].m_Shots[uRound].IsEmpty())
                    continue;
                const ::Test::CScreenshot& expected = plain[uExpected].m_Shots.front();
                const ::Test::CScreenshot& shot = switched[i].m_Shots[uRound];
                EXPECT_EQ(shot.m_uWidth, expected.m_uWidth);
                EXPECT_EQ(shot.m_uHeight, expected.m_uHeight);
                const ::Test::CPictureDifference difference = ::Test::ComparePictures(shot.m_RGB, expected.m_RGB, 3);
                EXPECT_TRUE(difference.IsWithinTolerance())
                    << "after " << iPresses << " presses of Alt+Enter, against " << Describe(cases[uExpected])
                    << ": " << difference.Describe();
            }
        }
    }

    // The window fitted to the desktop draws a smaller picture than full
    // screen, which scales the whole one.
    TEST(FullScreenToggleTest, OnAnEightHundredBySixHundredScreenEachSwitchShowsWhatAStartShows)
    {
        CheckToggles(800, 600);
    }

    // Several times slower under the sanitizers, where the 800x600 screen
    // alone covers both renderers and both modes: the other screens are not
    // built there, so that nothing shows as run that did not.
#if !defined(__SANITIZE_ADDRESS__)
    TEST(FullScreenToggleTest, OnASixHundredFortyByFourHundredEightyScreenEachSwitchShowsWhatAStartShows)
    {
        CheckToggles(640, 480);
    }

    // A window of the picture's size in the middle, full screen scaled
    // between bars.
    TEST(FullScreenToggleTest, OnATwelveHundredEightyByTenTwentyFourScreenEachSwitchShowsWhatAStartShows)
    {
        CheckToggles(1280, 1024);
    }
#endif
}
