// The main menu's pages in the real game, as a player meets them: a
// double-click on a page's Back (two clicks 150 ms apart, the pointer
// still), the habit of many players, closes the page and leaves the game
// running in its main menu. One start, on an X server of the test's own,
// visits both pages.
#include "engine/support/HollowmereProcess.h"
#include "support/PictureDifference.h"
#include "support/TempDir.h"
#include "tools/support/GameRun.h"
#include "tools/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <algorithm>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>

namespace
{
    using Seconds = std::chrono::seconds;

    // Places on the 1024x768 picture, which a window on the server's
    // 1024x768 screen shows pixel for pixel: the menu's button that opens
    // each page and the middle of the page's Back, as the data lays them
    // out; a place on no button where the pointer rests; the middle of
    // Quit.
    struct CMenuPage
    {
        const char* m_szName;
        int m_aiOpen[2];
        int m_aiBack[2];
    };
    const CMenuPage s_aMenuPages[] = {{"Endless farm", {512, 484}, {512, 664}},
                                      {"Achievements", {512, 544}, {512, 664}}};
    constexpr int s_aiPointerAtRest[2] = {200, 384};
    constexpr int s_aiQuitMiddle[2] = {512, 604};

    // Whether the page covers the menu: the row through the menu's title
    // (no button ever lies there, so the pointer changes nothing of it)
    // shows something else.
    bool CoversTheTitle(const ::Test::CScreenshot& _shot, const ::Test::CScreenshot& _menu)
    {
        const std::size_t uRow = std::size_t(232) * _menu.m_uWidth * 3;
        const std::size_t uFrom = uRow + std::size_t(384) * 3;
        const std::size_t uTo = uRow + std::size_t(640) * 3;
        if (_shot.m_RGB.size() != _menu.m_RGB.size() || _menu.m_RGB.size() < uTo)
            return false;
        return !std::equal(_shot.m_RGB.begin() + uFrom, _shot.m_RGB.begin() + uTo, _menu.m_RGB.begin() + uFrom);
    }

    TEST(MenuDoubleClickTest, ADoubleClickOnEachPagesBackLeavesTheGameRunningInItsMainMenu)
    {
        const ::Test::CVirtualDisplay display;
        ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
        ::Test::CTempDir work;
        ::Test::CHollowmereProcess program(
            work.GetPath(), {"-windowed", "-datadir", (::Test::GeneratedGameFolder() / "Data").string()},
            display.Environment());
        const std::string strWindow = ::Test::WaitForTheMainMenu(program, display, Seconds(90));
        ASSERT_FALSE(strWindow.empty()) << "no main menu\n" << program.Describe();
        const ::Test::CWindowPlace place = display.GetPlace(strWindow);
        ASSERT_EQ(place.m_iWidth, 1024);
        ASSERT_EQ(place.m_iHeight, 768);
        const auto rest = [&]() {
            display.MovePointer(place.m_iX + s_aiPointerAtRest[0], place.m_iY + s_aiPointerAtRest[1]);
        };

        // The menu faded in, the pointer on no button.
        rest();
        const ::Test::CScreenshot menu = display.StillScreenshot();
        ASSERT_FALSE(menu.IsEmpty()) << "the menu did not hold still\n" << program.Describe();

        for (const CMenuPage& page : s_aMenuPages)
        {
            SCOPED_TRACE(page.m_szName);
            // A click the menu has not heard yet (its first frames) is given
            // again; the page puts nothing where its button was.
            bool bOpen = false;
            for (int i = 0; i < 10 && !bOpen && !program.HasEnded(); ++i)
            {
                display.Click(strWindow, page.m_aiOpen[0], page.m_aiOpen[1]);
                bOpen = program.WaitFor([&]() { return CoversTheTitle(display.Screenshot(), menu); }, Seconds(3));
            }
            ASSERT_TRUE(bOpen) << "the page did not open\n" << program.Describe();

            // Then the menu as it was, nothing on it lit or pressed, once
            // the screen holds still (not a screen on the way to another).
            // The next page's button, or Quit, answers later.
            display.DoubleClick(strWindow, page.m_aiBack[0], page.m_aiBack[1]);
            rest();
            const ::Test::CScreenshot after = display.StillScreenshot();
            ASSERT_FALSE(program.HasEnded()) << "the double-click on Back ended the game\n" << program.Describe();
            ASSERT_EQ(after.m_RGB.size(), menu.m_RGB.size()) << "the screen did not hold still\n" << program.Describe();
            ASSERT_TRUE(after == menu) << "not the main menu at rest: "
                                       << ::Test::ComparePictures(after.m_RGB, menu.m_RGB, 3).Describe();
        }

        // The game ends as its Quit ends it, which lies where it did.
        for (int i = 0; i < 3 && !program.HasEnded(); ++i)
        {
            display.Click(strWindow, s_aiQuitMiddle[0], s_aiQuitMiddle[1]);
            program.WaitForEnd(Seconds(5));
        }
        ASSERT_TRUE(program.WaitForEnd(Seconds(30))) << program.Describe();
        ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
        EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255) << program.Describe();
        // Nothing the double-clicks' second clicks met started a level.
        EXPECT_EQ(::Test::CountOf(program.ReadHomeLog(), "Entering BeforeLoadingLevel"), 0u) << program.Describe();
        EXPECT_EQ(program.GetErrorOutput(), "") << program.Describe();
    }
}
