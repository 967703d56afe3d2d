// A double-click in the real game, as a player double-clicks by habit (two
// clicks 150 ms apart, the pointer still), on an X server of the test's
// own: its second click stays on the screen the first was aimed at. On the
// main menu's Endless farm, with story level 2 won, the page stays up and
// no level loads, though the page puts Juice stand's Play where Endless
// farm was; a click there once the double-click time has passed plays at
// once, without a move. The second click counts from when it was made, so
// that a frame reading it long after the first does not part them. On a
// new player's first play of level 1, a double-click on the first lesson
// shows the second, one on the last gives Marvin no order, and neither
// does one on the pause screen's Resume, where a later click is an order.
// A frame may come late, as on a busy machine, and read both clicks at
// once: the first lesson's double-click is made while the program is
// stopped. On an endless level's upgrade window, Start double-clicked
// leaves Marvin as one click does.
//
// The tests wait on what they check, never a fixed time: a check that
// nothing happened is made once the game has drawn frames that began after
// the clicks were sent (a level's clock, on the screen, changed; the main
// menu, which has none, held still), so that a game held up by a busy
// machine neither passes it unseen nor fails it.
#include "engine/support/HollowmereProcess.h"
#include "support/TempDir.h"
#include "tools/support/GameRun.h"
#include "tools/support/VirtualDisplay.h"

#include <gtest/gtest.h>

#include <csignal>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <string>
#include <thread>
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
    // the menu; the middles of the menu's Play and Endless farm, of the
    // endless page's first Play (Carrot rush), of the upgrade window's
    // Start and of the pause screen's Resume and Main menu; a bare spot of
    // level 1's field. The menu's title, which the menu's pages cover; level
    // 1's lesson box and its top left corner, the same for every lesson; the
    // field around Marvin, the plot, the bare spot and the upgrade window's
    // Start, which the displays, the lessons and the goal line leave free
    // (Carrot rush is played on level 1's field); the clocks of a story level
    // and of an endless level, which change every second of play.
    constexpr int s_aiRest[2] = {200, 384};
    constexpr int s_aiPlay[2] = {512, 424};
    constexpr int s_aiEndlessFarm[2] = {512, 484};
    constexpr int s_aiCarrotRushPlay[2] = {512, 334};
    constexpr int s_aiUpgradeStart[2] = {512, 588};
    constexpr int s_aiResume[2] = {512, 378};
    constexpr int s_aiPauseMainMenu[2] = {512, 442};
    constexpr int s_aiBareField[2] = {700, 600};
    constexpr CArea s_Title = {384, 200, 640, 264};
    constexpr CArea s_LessonBox = {112, 16, 912, 140};
    constexpr CArea s_LessonCorner = {112, 16, 132, 36};
    constexpr CArea s_Field = {250, 300, 750, 680};
    constexpr CArea s_StoryClock = {784, 0, 1024, 40};
    constexpr CArea s_EndlessClock = {624, 40, 1024, 66};

    // Far above what a busy machine takes for a frame or a level's load.
    constexpr Seconds s_Bound(60);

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

    // The real game on an X server of the test's own, in a 1024 x 768
    // window, with a home of the test's.
    class DoubleClickTest : public ::testing::Test
    {
    protected:
        DoubleClickTest() : m_strDataHome(m_Home.GetPath() + ".local/share/") {}

        // Starts the game to its main menu, at rest with the pointer on no
        // button (m_Menu): a new player's, or with story level 2 won, so
        // that the endless levels Carrot rush and Juice stand are open (the
        // start that wrote that save leaves its log, which goes first).
        // With _bLongLessons the game runs on a copy of the data whose
        // lessons last ten minutes each instead of six seconds: a lesson
        // that moved on by itself while a busy machine held the test up
        // would look like one a click skipped.
        void StartToTheMenu(bool _bStoryLevel2Won, bool _bLongLessons = false)
        {
            ASSERT_TRUE(m_Display.IsRunning()) << m_Display.GetFailure();
            if (_bStoryLevel2Won)
            {
                ASSERT_EQ(::Test::PrepareStorySave(m_Home.GetPath(), 2, 6000, true), "");
            }
            m_strLog = ::Test::UserFolderUnder(m_strDataHome) + "event.log";
            std::filesystem::remove(m_strLog);
            std::vector<std::string> environment = m_Display.Environment();
            environment.push_back("XDG_DATA_HOME=" + m_strDataHome);
            environment.insert(environment.end(), m_Environment.begin(), m_Environment.end());
            std::vector<std::string> arguments = {"-windowed", "-datadir",
                                                  (::Test::GeneratedGameFolder() / "Data").string()};
            if (_bLongLessons)
            {
                const std::string strData = m_Work.GetPath() + "Data/";
                ::Test::CopyGeneratedData(strData);
                const std::string strLessons = strData + "Tutorials/Level1.ahstutorial";
                std::string strText = ::Test::ReadWholeFile(strLessons);
                std::size_t uCount = 0;
                for (std::size_t uAt = 0; (uAt = strText.find("Length 6\n", uAt)) != std::string::npos; ++uCount)
                    strText.replace(uAt, 9, "Length 600\n");
                ASSERT_GE(uCount, 3u) << strLessons << " holds no lessons of six seconds";
                ::Test::WriteWholeFile(strLessons, strText);
                // The copy no longer matches the master file.
                arguments = {"-windowed", "-unsafe", "-datadir", strData};
            }
            m_pProgram = std::make_unique<::Test::CHollowmereProcess>(m_Work.GetPath(), arguments, environment);
            m_strWindow = ::Test::WaitForTheMainMenu(*m_pProgram, m_Display, Seconds(90), m_strLog);
            ASSERT_FALSE(m_strWindow.empty()) << "no main menu\n" << m_pProgram->Describe();
            m_Place = m_Display.GetPlace(m_strWindow);
            ASSERT_EQ(m_Place.m_iWidth, 1024);
            ASSERT_EQ(m_Place.m_iHeight, 768);
            RestPointer();
            m_Menu = m_Display.StillScreenshot();
            ASSERT_FALSE(m_Menu.IsEmpty()) << "the menu did not hold still\n" << m_pProgram->Describe();
        }

        void RestPointer() const { m_Display.MovePointer(m_Place.m_iX + s_aiRest[0], m_Place.m_iY + s_aiRest[1]); }
        void Click(const int (&_aiPlace)[2]) const { m_Display.Click(m_strWindow, _aiPlace[0], _aiPlace[1]); }
        void DoubleClick(const int (&_aiPlace)[2]) const
        {
            m_Display.DoubleClick(m_strWindow, _aiPlace[0], _aiPlace[1]);
        }
        // The double-click, made while the program is stopped: the frame
        // after reads both clicks together.
        void DoubleClickForOneFrame(const int (&_aiPlace)[2]) const
        {
            m_pProgram->Signal(SIGSTOP);
            DoubleClick(_aiPlace);
            m_pProgram->Signal(SIGCONT);
        }

        std::string Log() const { return ::Test::ReadWholeFile(m_strLog); }
        std::size_t CountInLog(const char* _szLine) const { return ::Test::CountOf(Log(), _szLine); }
        // Waits until the log holds the line _uCount times.
        bool WaitForLog(const char* _szLine, std::size_t _uCount = 1)
        {
            return m_pProgram->WaitFor([&]() { return CountInLog(_szLine) >= _uCount; }, s_Bound);
        }

        std::vector<std::uint8_t> In(const ::Test::CScreenshot& _shot, const CArea& _area) const
        {
            return Pixels(_shot, m_Place, _area);
        }
        std::vector<std::uint8_t> Now(const CArea& _area) const { return In(m_Display.Screenshot(), _area); }
        // Waits until the area shows something else than _before.
        bool WaitForChange(const CArea& _area, const std::vector<std::uint8_t>& _before)
        {
            return m_pProgram->WaitFor(
                [&]() {
                    const std::vector<std::uint8_t> now = Now(_area);
                    return !now.empty() && now != _before;
                },
                s_Bound);
        }
        // The area once it has shown the same for a second and a half in a
        // row; empty when it does not within the bound.
        std::vector<std::uint8_t> StillArea(const CArea& _area)
        {
            std::vector<std::uint8_t> previous = Now(_area);
            auto since = std::chrono::steady_clock::now();
            std::vector<std::uint8_t> still;
            m_pProgram->WaitFor(
                [&]() {
                    std::vector<std::uint8_t> now = Now(_area);
                    if (now.empty() || now != previous)
                    {
                        previous = std::move(now);
                        since = std::chrono::steady_clock::now();
                        return false;
                    }
                    if (std::chrono::steady_clock::now() - since < std::chrono::milliseconds(1500))
                        return false;
                    still = std::move(now);
                    return true;
                },
                s_Bound);
            return still;
        }
        // Waits until the game has drawn a frame that began after every
        // click and key sent so far was read, and one more to show what
        // that frame did: the clock, which the game changes on its own,
        // changes three times. The first change may come from a frame begun
        // before this call; the frame of the second began after the first
        // change was shown, and so after this call.
        bool SeesLaterFrames(const CArea& _clock)
        {
            for (int i = 0; i < 3; ++i)
            {
                if (!WaitForChange(_clock, Now(_clock)))
                    return false;
            }
            return true;
        }

        // From the main menu at rest, Carrot rush's upgrade window (its
        // _uPlay-th play in this run) up and holding still.
        void OpenTheUpgradeWindow(std::size_t _uPlay)
        {
            Click(s_aiEndlessFarm);
            ASSERT_TRUE(WaitForChange(s_Title, In(m_Menu, s_Title))) << "the page did not open\n"
                                                                     << m_pProgram->Describe();
            Click(s_aiCarrotRushPlay);
            ASSERT_TRUE(WaitForLog("Entering BeforeGameplay", _uPlay)) << m_pProgram->Describe();
            ASSERT_FALSE(m_Display.StillScreenshot().IsEmpty()) << "no upgrade window\n" << m_pProgram->Describe();
        }

        // The game ends as a person closing it ends it, and said nothing on
        // standard error.
        void QuitsCleanly()
        {
            EXPECT_TRUE(::Test::QuitsOnTermination(*m_pProgram));
            EXPECT_EQ(m_pProgram->GetErrorOutput(), "");
        }

        // More for the game's environment.
        std::vector<std::string> m_Environment;
        ::Test::CVirtualDisplay m_Display;
        ::Test::CTempDir m_Home;
        ::Test::CTempDir m_Work;
        std::string m_strDataHome;
        std::string m_strLog;
        std::unique_ptr<::Test::CHollowmereProcess> m_pProgram;
        std::string m_strWindow;
        ::Test::CWindowPlace m_Place;
        ::Test::CScreenshot m_Menu;
    };

    TEST_F(DoubleClickTest, OnEndlessFarmThePageStaysUpAndAClickInPlaceLaterPlaysAtOnce)
    {
        ASSERT_NO_FATAL_FAILURE(StartToTheMenu(true));
        const auto pageIsUp = [&]() {
            const std::vector<std::uint8_t> title = Now(s_Title);
            return !title.empty() && title != In(m_Menu, s_Title);
        };

        DoubleClick(s_aiEndlessFarm);
        ASSERT_TRUE(m_pProgram->WaitFor(pageIsUp, s_Bound)) << "the page did not open\n" << m_pProgram->Describe();
        // The page holding still past the double-click time, and no level.
        ASSERT_FALSE(m_Display.StillScreenshot().IsEmpty()) << "the page did not hold still\n"
                                                            << m_pProgram->Describe();
        EXPECT_EQ(CountInLog("Entering BeforeLoadingLevel"), 0u) << "the double-click's second click played Juice stand";
        EXPECT_TRUE(pageIsUp());

        m_Display.ClickInPlace();
        EXPECT_TRUE(WaitForLog("Entering BeforeLoadingLevel"))
            << "Juice stand's Play, under the still pointer, did not take the click\n"
            << m_pProgram->Describe();
        QuitsCleanly();
    }

    // A frame that reads the second click long after the first, as one
    // held up by the page the first opened on a busy machine: the click is
    // timed when it was made. The game is stopped between the two clicks
    // for longer than the double-click time, made 8 s here so that however
    // long the page takes to show, the clicks stay within it.
    TEST_F(DoubleClickTest, OnEndlessFarmASecondClickReadLongAfterTheFirstIsStillPartOfTheDoubleClick)
    {
        const Seconds doubleClickTime(8);
        m_Environment.push_back("SDL_MOUSE_DOUBLE_CLICK_TIME=" + std::to_string(doubleClickTime.count() * 1000));
        ASSERT_NO_FATAL_FAILURE(StartToTheMenu(true));

        Click(s_aiEndlessFarm);
        const auto clicked = std::chrono::steady_clock::now();
        ASSERT_TRUE(WaitForChange(s_Title, In(m_Menu, s_Title))) << "the page did not open\n" << m_pProgram->Describe();
        m_pProgram->Signal(SIGSTOP);
        ASSERT_LT(std::chrono::steady_clock::now() - clicked, doubleClickTime)
            << "the page took longer to show than the double-click time";
        m_Display.ClickInPlace();
        // The stop itself is what the test is about.
        std::this_thread::sleep_for(doubleClickTime + Seconds(1));
        m_pProgram->Signal(SIGCONT);

        const ::Test::CScreenshot page = m_Display.StillScreenshot();
        ASSERT_FALSE(page.IsEmpty()) << "the page did not hold still\n" << m_pProgram->Describe();
        EXPECT_EQ(CountInLog("Entering BeforeLoadingLevel"), 0u)
            << "the second click, read late, played Juice stand";
        EXPECT_TRUE(In(page, s_Title) != In(m_Menu, s_Title)) << "the page went";

        // More than the double-click time has passed since: the next click
        // is a click of its own.
        m_Display.ClickInPlace();
        EXPECT_TRUE(WaitForLog("Entering BeforeLoadingLevel"))
            << "Juice stand's Play, under the still pointer, did not take the click\n"
            << m_pProgram->Describe();
        QuitsCleanly();
    }

    TEST_F(DoubleClickTest, OnTheLessonsAndOnResumeTheSecondClickNeitherSkipsALessonNorOrdersMarvin)
    {
        ASSERT_NO_FATAL_FAILURE(StartToTheMenu(false, true));

        // A new player's Play: the first lesson, once faded in.
        Click(s_aiPlay);
        ASSERT_TRUE(WaitForLog("Entering BeforeGameplay")) << m_pProgram->Describe();
        // Each lesson of this data waits ten minutes for its click.
        const ::Test::CScreenshot first = m_Display.StillScreenshot(std::chrono::milliseconds(250), 1);
        ASSERT_FALSE(first.IsEmpty()) << m_pProgram->Describe();

        // A double-click on the field, read in one frame, shows the second
        // lesson: one more click shows the third, not the farm. Each lesson
        // is the box, changed and holding still, with its frame.
        DoubleClickForOneFrame(s_aiBareField);
        ASSERT_TRUE(WaitForChange(s_LessonBox, In(first, s_LessonBox))) << "the first lesson stayed";
        const std::vector<std::uint8_t> second = StillArea(s_LessonBox);
        ASSERT_FALSE(second.empty()) << m_pProgram->Describe();
        ASSERT_TRUE(Now(s_LessonCorner) == In(first, s_LessonCorner)) << "the double-click ended the lessons";
        m_Display.ClickInPlace();
        ASSERT_TRUE(WaitForChange(s_LessonBox, second)) << "the click showed no other lesson";
        const std::vector<std::uint8_t> third = StillArea(s_LessonBox);
        ASSERT_FALSE(third.empty()) << m_pProgram->Describe();
        ASSERT_TRUE(Now(s_LessonCorner) == In(first, s_LessonCorner))
            << "the double-click on the first lesson skipped the second";
        EXPECT_TRUE(third != In(first, s_LessonBox));

        // A double-click on the last lesson: the farm, and Marvin where he
        // stood, no order's mark on the field, once the clock has gone on.
        DoubleClick(s_aiBareField);
        ASSERT_TRUE(WaitForLog("Entering Gameplay")) << m_pProgram->Describe();
        ASSERT_TRUE(SeesLaterFrames(s_StoryClock)) << "the clock stood still\n" << m_pProgram->Describe();
        const std::vector<std::uint8_t> farm = Now(s_Field);
        EXPECT_TRUE(farm == In(first, s_Field)) << "Marvin took the double-click's second click";

        // The pause screen's Resume, double-clicked: the field as it was.
        // The plot lies under Resume: a click there afterwards is an order,
        // and Marvin walks.
        m_Display.PressKeys("Escape");
        ASSERT_TRUE(WaitForChange(s_Field, farm)) << "no pause screen\n" << m_pProgram->Describe();
        DoubleClick(s_aiResume);
        EXPECT_TRUE(m_pProgram->WaitFor([&]() { return Now(s_Field) == farm; }, s_Bound)) << "the pause screen stayed";
        ASSERT_TRUE(SeesLaterFrames(s_StoryClock)) << "the clock stood still\n" << m_pProgram->Describe();
        EXPECT_TRUE(Now(s_Field) == farm) << "Resume's second click was an order";
        m_Display.ClickInPlace();
        EXPECT_TRUE(WaitForChange(s_Field, farm)) << "a click on the plot gave no order\n" << m_pProgram->Describe();
        QuitsCleanly();
    }

    // The upgrade window's Start, clicked once and, in a second play,
    // double-clicked: the field as the one click leaves it, once the round's
    // clock has gone on. Start lies over the field: a later click there is
    // an order, and Marvin walks.
    TEST_F(DoubleClickTest, OnTheUpgradeWindowsStartTheSecondClickGivesMarvinNoOrder)
    {
        ASSERT_NO_FATAL_FAILURE(StartToTheMenu(true));
        ASSERT_NO_FATAL_FAILURE(OpenTheUpgradeWindow(1));
        Click(s_aiUpgradeStart);
        ASSERT_TRUE(WaitForLog("Entering Gameplay")) << m_pProgram->Describe();
        ASSERT_TRUE(SeesLaterFrames(s_EndlessClock)) << "the round's clock stood still\n" << m_pProgram->Describe();
        const std::vector<std::uint8_t> oneClick = Now(s_Field);

        // Back to the main menu through the pause screen.
        m_Display.PressKeys("Escape");
        ASSERT_TRUE(WaitForChange(s_Field, oneClick)) << "no pause screen\n" << m_pProgram->Describe();
        Click(s_aiPauseMainMenu);
        ASSERT_TRUE(WaitForLog("Entering MainMenu", 2)) << m_pProgram->Describe();
        RestPointer();
        ASSERT_FALSE(m_Display.StillScreenshot().IsEmpty()) << "the menu did not hold still\n"
                                                            << m_pProgram->Describe();

        ASSERT_NO_FATAL_FAILURE(OpenTheUpgradeWindow(2));
        DoubleClick(s_aiUpgradeStart);
        ASSERT_TRUE(WaitForLog("Entering Gameplay", 2)) << m_pProgram->Describe();
        ASSERT_TRUE(SeesLaterFrames(s_EndlessClock)) << "the round's clock stood still\n" << m_pProgram->Describe();
        EXPECT_TRUE(Now(s_Field) == oneClick) << "Start's second click was an order";
        m_Display.ClickInPlace();
        EXPECT_TRUE(WaitForChange(s_Field, oneClick)) << "a click where Start was gave no order\n"
                                                      << m_pProgram->Describe();
        QuitsCleanly();
    }
}
