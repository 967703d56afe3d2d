// A double-click in the real game, as a player double-clicks by habit (two
// clicks 150 ms apart, the pointer still), on an X server of the test's
// own: its second click stays on the screen the first was aimed at. On the
// main menu's Endless farm, with story level 2 won, the page stays up and
// no level loads, though the page puts Juice stand's Play where Endless
// farm was; a click there once the double-click time has passed plays at
// once, without a move. On a new player's first play of level 1, a
// double-click on the first lesson shows the second, one on the last gives
// Marvin no order, and neither does one on the pause screen's Resume,
// where a later click is an order. A frame may come late, as on a busy
// machine, and read both clicks at once: the first lesson's double-click is
// made while the program is stopped.
#include "engine/support/HollowmereProcess.h"
#include "support/TempDir.h"
#include "tools/support/GameRun.h"
#include "tools/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <csignal>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace
{
    using Seconds = std::chrono::seconds;

    // A rectangle of the game's 1024 x 768 picture.
    struct CArea
    {
        int m_iLeft;
        int m_iTop;
        int m_iRight;
        int m_iBottom;
    };

    // Places on the picture, which a window on the server's 1024 x 768
    // screen shows pixel for pixel: where the pointer rests on no button of
    // the menu; the middles of the menu's Play and Endless farm and of the
    // pause screen's Resume; a bare spot of level 1's field. The menu's
    // title, which the menu's pages cover; level 1's lesson box; the field
    // around Marvin, the plot and the bare spot, which the display, the
    // lessons and the goal line leave free.
    constexpr int s_aiRest[2] = {200, 384};
    constexpr int s_aiPlay[2] = {512, 424};
    constexpr int s_aiEndlessFarm[2] = {512, 484};
    constexpr int s_aiResume[2] = {512, 378};
    constexpr int s_aiBareField[2] = {700, 600};
    constexpr CArea s_Title = {384, 200, 640, 264};
    constexpr CArea s_LessonBox = {112, 16, 912, 140};
    constexpr CArea s_Field = {250, 300, 750, 680};

    // The area's pixels in the screenshot of the window at the place; empty
    // when the screenshot does not hold it.
    std::vector<std::uint8_t> Pixels(const ::Test::CScreenshot& _shot, const ::Test::CWindowPlace& _place,
                                     const CArea& _area)
    {
        std::vector<std::uint8_t> pixels;
        const std::size_t uWidth = static_cast<std::size_t>(_area.m_iRight - _area.m_iLeft) * 3;
        for (int iY = _area.m_iTop; iY < _area.m_iBottom; ++iY)
        {
            const std::size_t uFrom =
                (static_cast<std::size_t>(_place.m_iY + iY) * _shot.m_uWidth + std::size_t(_place.m_iX + _area.m_iLeft)) *
                3;
            if (_shot.m_RGB.size() < uFrom + uWidth)
                return {};
            pixels.insert(pixels.end(), _shot.m_RGB.begin() + static_cast<std::ptrdiff_t>(uFrom),
                          _shot.m_RGB.begin() + static_cast<std::ptrdiff_t>(uFrom + uWidth));
        }
        return pixels;
    }

    // The double-click, made while the program is stopped: the frame after
    // reads both clicks together.
    void DoubleClickForOneFrame(::Test::CHollowmereProcess& _program, const ::Test::CVirtualDisplay& _display,
                                const std::string& _strWindow, const int (&_aiPlace)[2])
    {
        _program.Signal(SIGSTOP);
        _display.DoubleClick(_strWindow, _aiPlace[0], _aiPlace[1]);
        _program.Signal(SIGCONT);
    }

    std::vector<std::string> GameArguments()
    {
        return {"-windowed", "-datadir", (::Test::GeneratedGameFolder() / "Data").string()};
    }

    TEST(DoubleClickTest, OnEndlessFarmThePageStaysUpAndAClickInPlaceLaterPlaysAtOnce)
    {
        const ::Test::CVirtualDisplay display;
        ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
        // A save in which story level 2 is won, so that Juice stand is open:
        // the start that wrote it leaves its log, which goes first.
        ::Test::CTempDir home;
        ASSERT_EQ(::Test::PrepareStorySave(home.GetPath(), 2, 6000, true), "");
        const std::string strDataHome = home.GetPath() + ".local/share/";
        const std::string strLog = ::Test::UserFolderUnder(strDataHome) + "event.log";
        std::filesystem::remove(strLog);
        std::vector<std::string> environment = display.Environment();
        environment.push_back("XDG_DATA_HOME=" + strDataHome);
        ::Test::CTempDir work;
        ::Test::CHollowmereProcess program(work.GetPath(), GameArguments(), environment);
        const std::string strWindow = ::Test::WaitForTheMainMenu(program, display, Seconds(90), strLog);
        ASSERT_FALSE(strWindow.empty()) << "no main menu\n" << program.Describe();
        const ::Test::CWindowPlace place = display.GetPlace(strWindow);
        ASSERT_EQ(place.m_iWidth, 1024);
        ASSERT_EQ(place.m_iHeight, 768);
        const auto loadsALevel = [&]() {
            return ::Test::ReadWholeFile(strLog).find("Entering BeforeLoadingLevel") != std::string::npos;
        };
        display.MovePointer(place.m_iX + s_aiRest[0], place.m_iY + s_aiRest[1]);
        const ::Test::CScreenshot menu = display.StillScreenshot();
        ASSERT_FALSE(menu.IsEmpty()) << "the menu did not hold still\n" << program.Describe();
        const auto pageIsUp = [&]() {
            const std::vector<std::uint8_t> title = Pixels(display.Screenshot(), place, s_Title);
            return !title.empty() && title != Pixels(menu, place, s_Title);
        };

        display.DoubleClick(strWindow, s_aiEndlessFarm[0], s_aiEndlessFarm[1]);
        ASSERT_TRUE(program.WaitFor(pageIsUp, Seconds(10))) << "the page did not open\n" << program.Describe();
        // Past the double-click time, still the page, and no level.
        usleep(1500000);
        EXPECT_FALSE(loadsALevel()) << "the double-click's second click played Juice stand";
        EXPECT_TRUE(pageIsUp());

        display.ClickInPlace();
        EXPECT_TRUE(program.WaitFor(loadsALevel, Seconds(10)))
            << "Juice stand's Play, under the still pointer, did not take the click\n"
            << program.Describe();
        EXPECT_TRUE(::Test::QuitsOnTermination(program));
        EXPECT_EQ(program.GetErrorOutput(), "");
    }

    TEST(DoubleClickTest, OnTheLessonsAndOnResumeTheSecondClickNeitherSkipsALessonNorOrdersMarvin)
    {
        const ::Test::CVirtualDisplay display;
        ASSERT_TRUE(display.IsRunning()) << display.GetFailure();
        ::Test::CTempDir work;
        ::Test::CHollowmereProcess program(work.GetPath(), GameArguments(), display.Environment());
        const std::string strWindow = ::Test::WaitForTheMainMenu(program, display, Seconds(90));
        ASSERT_FALSE(strWindow.empty()) << "no main menu\n" << program.Describe();
        const ::Test::CWindowPlace place = display.GetPlace(strWindow);
        ASSERT_EQ(place.m_iWidth, 1024);
        ASSERT_EQ(place.m_iHeight, 768);
        const auto logHas = [&](const char* _szLine) {
            return program.ReadHomeLog().find(_szLine) != std::string::npos;
        };
        const auto in = [&](const ::Test::CScreenshot& _shot, const CArea& _area) {
            return Pixels(_shot, place, _area);
        };
        display.MovePointer(place.m_iX + s_aiRest[0], place.m_iY + s_aiRest[1]);
        ASSERT_FALSE(display.StillScreenshot().IsEmpty()) << "the menu did not hold still\n" << program.Describe();

        // A new player's Play: the first lesson, once faded in.
        display.Click(strWindow, s_aiPlay[0], s_aiPlay[1]);
        ASSERT_TRUE(program.WaitFor([&]() { return logHas("Entering BeforeGameplay"); }, Seconds(60)))
            << program.Describe();
        // Looked at quickly: the lesson moves on by itself after 6 seconds.
        const ::Test::CScreenshot first = display.StillScreenshot(std::chrono::milliseconds(250), 1);
        ASSERT_FALSE(first.IsEmpty()) << program.Describe();

        // A double-click on the field shows the second lesson: one more
        // click shows the third, not the farm.
        DoubleClickForOneFrame(program, display, strWindow, s_aiBareField);
        usleep(1000000);
        const ::Test::CScreenshot second = display.Screenshot();
        ASSERT_TRUE(in(second, s_LessonBox) != in(first, s_LessonBox)) << "the first lesson stayed";
        ASSERT_FALSE(logHas("Entering Gameplay")) << "the double-click ended the lessons";
        display.ClickInPlace();
        usleep(1000000);
        const ::Test::CScreenshot third = display.Screenshot();
        ASSERT_FALSE(logHas("Entering Gameplay")) << "the double-click on the first lesson skipped the second";
        EXPECT_TRUE(in(third, s_LessonBox) != in(second, s_LessonBox));
        EXPECT_TRUE(in(third, s_LessonBox) != in(first, s_LessonBox));

        // A double-click on the last lesson: the farm, and Marvin where he
        // stood, no order's mark on the field.
        display.DoubleClick(strWindow, s_aiBareField[0], s_aiBareField[1]);
        ASSERT_TRUE(program.WaitFor([&]() { return logHas("Entering Gameplay"); }, Seconds(10))) << program.Describe();
        usleep(1500000);
        const ::Test::CScreenshot farm = display.Screenshot();
        EXPECT_TRUE(in(farm, s_Field) == in(first, s_Field)) << "Marvin took the double-click's second click";

        // The pause screen's Resume, double-clicked: the field as it was.
        // The plot lies under Resume: a click there afterwards is an order,
        // and Marvin walks.
        display.PressKeys("Escape");
        ASSERT_TRUE(program.WaitFor([&]() { return in(display.Screenshot(), s_Field) != in(farm, s_Field); },
                                    Seconds(10)))
            << "no pause screen\n"
            << program.Describe();
        display.DoubleClick(strWindow, s_aiResume[0], s_aiResume[1]);
        EXPECT_TRUE(program.WaitFor([&]() { return in(display.Screenshot(), s_Field) == in(farm, s_Field); },
                                    Seconds(10)))
            << "the pause screen stayed";
        usleep(1500000);
        EXPECT_TRUE(in(display.Screenshot(), s_Field) == in(farm, s_Field)) << "Resume's second click was an order";
        display.ClickInPlace();
        EXPECT_TRUE(program.WaitFor([&]() { return in(display.Screenshot(), s_Field) != in(farm, s_Field); },
                                    Seconds(10)))
            << "a click on the plot gave no order\n"
            << program.Describe();
        EXPECT_TRUE(::Test::QuitsOnTermination(program));
        EXPECT_EQ(program.GetErrorOutput(), "");
    }
}
