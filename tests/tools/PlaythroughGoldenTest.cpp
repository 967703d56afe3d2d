// The generated game as the software device draws it at 1024 x 768 (the
// shipped program's renderer without OpenGL), compared pixel for pixel with
// the images of tests/data/playthrough; with HM_UPDATE_GOLDEN set the
// images are written instead: the first two screens, a button's looks, the
// crop's stages and the juicer's states, moments of the later levels, their
// goal boxes where the field's top is taken, the last win's panel, and level
// 1's first lesson full screen on larger desktops. The actors' outlines in
// level 1's first frame are checked for a dark fringe too.
#include "base/Buffer.h"
#include "engine/animation/Rtc.h"
#include "engine/resources/PngLoader.h"
#include "engine/platform/SdlSystem.h"
#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/d3d9/SoftwareDeviceFixture.h"
#include "engine/support/DummySdlWindow.h"
#include "gui/core/Window.h"
#include "game/GameObject.h"
#include "game/GameState.h"
#include "game/World.h"
#include "support/SourceRoot.h"
#include "tools/support/GameRun.h"
#include "tools/support/StoryClicks.h"
#include "veve/actors/Factory.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/MachineSupport.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/Seed.h"
#include "veve/actors/VeveLand.h"
#include "veve/levels/Level.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstdint>
#include <utility>
#include <string>
#include <vector>

namespace
{
    // Where the pointer rests while a frame is drawn: over no button, no
    // HUD form and no farm object, so nothing shows it.
    const Maths::C2DVector<float> s_vParkedPointer(1000.0f, 740.0f);

    std::string GoldenFolder()
    {
        return ::Test::SourceRoot() + "/tests/data/playthrough/";
    }

    // A run drawn by the software device.
    ::Test::CGameRunOptions SoftwareRun()
    {
        ::Test::CGameRunOptions options;
        options.m_eRenderer = ::Test::GameRenderer::Software;
        return options;
    }

    // The pointer moved to its resting place; the move is read by the next
    // frame.
    void ParkPointer(::Test::CGameRun& _run)
    {
        ASSERT_TRUE(::Test::PushMouseEvent(_run.Game(), SDL_MOUSEMOTION, s_vParkedPointer));
    }

    D3D9::IDirect3DDevice9* Device(::Test::CGameRun& _run)
    {
        auto* pRenderer = dynamic_cast<Engine::CD3D9Renderer*>(_run.Game().GetRenderer());
        return pRenderer ? pRenderer->GetDevice() : nullptr;
    }

    // The back buffer's pixels inside the rectangle.
    std::vector<std::uint32_t> Pixels(::Test::CGameRun& _run, const Maths::CRect<float>& _rect)
    {
        using namespace D3D9;
        std::vector<std::uint32_t> pixels;
        IDirect3DSurface9* pBackBuffer = nullptr;
        if (!Device(_run) || Device(_run)->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &pBackBuffer) != S_OK)
            return pixels;
        const std::vector<std::uint32_t> all = ::Test::ReadSurface(pBackBuffer);
        pBackBuffer->Release();
        for (int iY = static_cast<int>(_rect.top); iY < static_cast<int>(_rect.bottom); ++iY)
            for (int iX = static_cast<int>(_rect.left); iX < static_cast<int>(_rect.right); ++iX)
                pixels.push_back(all[static_cast<std::size_t>(iY) * 1024 + static_cast<std::size_t>(iX)]);
        return pixels;
    }

    using CColour = std::array<int, 3>;

    CColour ColourOf(std::uint32_t _uArgb)
    {
        return CColour{static_cast<int>((_uArgb >> 16) & 255), static_cast<int>((_uArgb >> 8) & 255),
                       static_cast<int>(_uArgb & 255)};
    }

    // The colours of an actor's picture at its outline: those of its drawn
    // texels beside a clear one, which the filter blends with the ground.
    std::vector<CColour> OutlineColours(const std::string& _strActor)
    {
        std::vector<CColour> colours;
        const std::string strFile = ::Test::ReadWholeFile(
            (::Test::GeneratedGameFolder() / "Data/Entities" / _strActor / (_strActor + ".png")).string());
        Engine::CPngDecoder decoder;
        if (!decoder.Decode(Base::CBuffer(strFile.data(), static_cast<std::uint32_t>(strFile.size())),
                            _strActor.c_str()))
            return colours;
        const std::int64_t iWidth = decoder.GetDesc().m_uWidth;
        const std::int64_t iHeight = decoder.GetDesc().m_uHeight;
        const std::uint8_t* pPixels = decoder.GetPixels().GetData();
        const auto alpha = [&](std::int64_t _iX, std::int64_t _iY) {
            const bool bInside = _iX >= 0 && _iY >= 0 && _iX < iWidth && _iY < iHeight;
            return bInside ? pPixels[(_iY * iWidth + _iX) * 4 + 3] : 0;
        };
        for (std::int64_t iY = 0; iY < iHeight; ++iY)
            for (std::int64_t iX = 0; iX < iWidth; ++iX)
            {
                bool bBesideClear = false;
                for (std::int64_t iN = 0; iN < 9; ++iN)
                    bBesideClear = bBesideClear || alpha(iX + iN % 3 - 1, iY + iN / 3 - 1) == 0;
                const std::uint8_t* pPixel = pPixels + (iY * iWidth + iX) * 4;
                const CColour colour{pPixel[0], pPixel[1], pPixel[2]};
                if (pPixel[3] != 0 && bBesideClear && std::find(colours.begin(), colours.end(), colour) == colours.end())
                    colours.push_back(colour);
            }
        return colours;
    }

    // The first pixel of the actor's outline in the frame (the pixels of its
    // bounds, grown by four, that are not the ground's colour of their row
    // but touch it) that is not a blend of that ground colour with one or
    // two of the picture's outline colours (at a corner): each channel
    // between theirs, give or take one for the filter's rounding. A dark
    // fringe, the clear texels' black blended in, is darker. Empty when
    // there is none; _uChecked counts the outline's pixels.
    std::string FringeAround(::Test::CGameRun& _run, const std::vector<std::uint32_t>& _frame,
                             const std::string& _strActor, std::uint32_t& _uChecked)
    {
        const std::vector<CColour> outline = OutlineColours(_strActor);
        const Game::CGameObject* pActor = _run.GetLevel()->GetWorld()->GetGameObject(_strActor.c_str());
        if (outline.empty() || !pActor)
            return "no picture or no object " + _strActor;
        const Maths::CRect<float> world = pActor->GetWorldBounds();
        const Maths::C2DVector<float> vTopLeft = _run.ScreenOfWorld(Maths::C2DVector<float>(world.left, world.top));
        const Maths::C2DVector<float> vBottomRight =
            _run.ScreenOfWorld(Maths::C2DVector<float>(world.right, world.bottom));
        const int iLeft = static_cast<int>(vTopLeft.x) - 4;
        const int iTop = static_cast<int>(vTopLeft.y) - 4;
        const int iRight = static_cast<int>(vBottomRight.x) + 5;
        const int iBottom = static_cast<int>(vBottomRight.y) + 5;
        if (iLeft < 1 || iTop < 1 || iRight >= 1023 || iBottom >= 767)
            return _strActor + " is not inside the screen";
        const auto at = [&](int _iX, int _iY) { return ColourOf(_frame[static_cast<std::size_t>(_iY) * 1024 + _iX]); };
        for (int iY = iTop; iY < iBottom; ++iY)
        {
            // The ground is the same along a row.
            const CColour ground = at(iLeft - 1, iY);
            for (int iX = iLeft; iX < iRight; ++iX)
            {
                const CColour pixel = at(iX, iY);
                bool bTouchesGround = false;
                for (int iN = 0; iN < 9; ++iN)
                    bTouchesGround = bTouchesGround || at(iX + iN % 3 - 1, iY + iN / 3 - 1) == at(iLeft - 1, iY + iN / 3 - 1);
                if (pixel == ground || !bTouchesGround)
                    continue;
                ++_uChecked;
                bool bBlend = false;
                for (const CColour& first : outline)
                    for (const CColour& second : outline)
                    {
                        bool bBetween = true;
                        for (int c = 0; c < 3; ++c)
                            bBetween = bBetween &&
                                       pixel[c] >= std::min({ground[c], first[c], second[c]}) - 1 &&
                                       pixel[c] <= std::max({ground[c], first[c], second[c]}) + 1;
                        bBlend = bBlend || bBetween;
                    }
                if (!bBlend)
                    return _strActor + "'s outline at (" + std::to_string(iX) + ", " + std::to_string(iY) + ") is " +
                           std::to_string(pixel[0]) + " " + std::to_string(pixel[1]) + " " +
                           std::to_string(pixel[2]) + " on ground " + std::to_string(ground[0]) + " " +
                           std::to_string(ground[1]) + " " + std::to_string(ground[2]);
            }
        }
        return std::string();
    }

    // Frames until Marvin has nothing left to do: no order, idle.
    bool RunUntilMarvinRests(::Test::CGameRun& _run, Orx::CMarvin& _marvin)
    {
        return _run.RunUntil(
            [&] {
                const Base::CState* pState = _marvin.GetCurrentState();
                return !_marvin.HasOrders() && pState && pState->GetId() == Orx::MarvinState::Idle;
            },
            64 * 10);
    }

    TEST(PlaythroughGoldenTest, TheMainMenuOnceFadedIn)
    {
        ::Test::CGameRun run(SoftwareRun());
        ASSERT_TRUE(run.Start());
        ParkPointer(run);
        ASSERT_TRUE(run.Frame());
        ASSERT_EQ(run.GetStateId(), Game::State::MainMenu);
        ASSERT_NE(Device(run), nullptr);
        ::Test::ExpectMatchesGolden(Device(run), "MainMenu", GoldenFolder());
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    TEST(PlaythroughGoldenTest, LevelOnesFirstGameplayFrameAfterThePlayButton)
    {
        ::Test::CGameRun run(SoftwareRun());
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton"));
        ParkPointer(run);
        // Stops on the frame that entered the gameplay: the one drawn last.
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay));
        ASSERT_NE(Device(run), nullptr);
        ::Test::ExpectMatchesGolden(Device(run), "Level1", GoldenFolder());
        // Tobrin and Marvin, their pictures filtered, are outlined by blends
        // of their own colours with the grass, never darker.
        const std::vector<std::uint32_t> frame = Pixels(run, Maths::CRect<float>(0.0f, 0.0f, 1024.0f, 768.0f));
        for (const char* szActor : {"Tobrin", "Marvin"})
        {
            std::uint32_t uChecked = 0;
            EXPECT_EQ(FringeAround(run, frame, szActor, uChecked), "");
            EXPECT_GT(uChecked, 60u) << szActor;
        }
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    TEST(PlaythroughGoldenTest, AButtonLightsUpUnderThePointerAndSinksInWhenPressed)
    {
        ::Test::CGameRun run(SoftwareRun());
        ASSERT_TRUE(run.Start());
        ParkPointer(run);
        ASSERT_TRUE(run.Frame());
        const GUI::CWindow* pPlay = run.FindWindow("MainMenu", "MainMenuForm", "PlayButton");
        ASSERT_NE(pPlay, nullptr);
        const Maths::CRect<float> rect = pPlay->GetAbsoluteRect();
        const std::vector<std::uint32_t> normal = Pixels(run, rect);
        ASSERT_FALSE(normal.empty());

        Maths::C2DVector<float> vPlay;
        ASSERT_TRUE(::Test::ScreenOfWindow("MainMenu", "MainMenuForm", "PlayButton", vPlay));
        ASSERT_TRUE(::Test::PushMouseEvent(run.Game(), SDL_MOUSEMOTION, vPlay));
        ASSERT_TRUE(run.Frame());
        const std::vector<std::uint32_t> hovered = Pixels(run, rect);
        ::Test::ExpectMatchesGolden(Device(run), "MainMenuPlayHovered", GoldenFolder());
        ASSERT_TRUE(::Test::PushMouseEvent(run.Game(), SDL_MOUSEBUTTONDOWN, vPlay));
        ASSERT_TRUE(run.Frame());
        const std::vector<std::uint32_t> pressed = Pixels(run, rect);
        ::Test::ExpectMatchesGolden(Device(run), "MainMenuPlayPressed", GoldenFolder());
        EXPECT_NE(hovered, normal);
        EXPECT_NE(pressed, normal);
        EXPECT_NE(pressed, hovered);
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // Level 1's first lesson as the screen shows it full screen on desktops
    // of 1280 x 1024 and 1920 x 1080: the game stays in its full-screen mode,
    // its window takes the desktop's size (SDL's dummy display is 1024 x 768
    // itself), the frame keeps its 1024 x 768 and is shown scaled as a whole
    // between black bars.
    TEST(PlaythroughGoldenTest, Level1sFirstLessonFullScreenAt1280x1024And1920x1080)
    {
        ::Test::CGameRun run(SoftwareRun());
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.Game().IsFullScreen());
        ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton"));
        ParkPointer(run);
        ASSERT_TRUE(run.RunUntilState(Game::State::BeforeGameplay));
        ASSERT_NE(Device(run), nullptr);
        auto* pSystem = dynamic_cast<Engine::CSdlSystem*>(run.Game().GetSystem());
        ASSERT_NE(pSystem, nullptr);
        SDL_Window* pWindow = SDL_GetWindowFromID(pSystem->GetMainWindowID());
        ASSERT_NE(pWindow, nullptr);
        SDL_SetWindowFullscreen(pWindow, 0);
        for (const auto& screen : {std::make_pair(1280, 1024), std::make_pair(1920, 1080)})
        {
            SDL_SetWindowSize(pWindow, screen.first, screen.second);
            ASSERT_TRUE(run.Frame());
            // The back buffer's read-back waits until the frame is shown.
            Pixels(run, Maths::CRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
            EXPECT_EQ(run.GetStateId(), Game::State::BeforeGameplay) << "the lesson still shows";
            SDL_Surface* pSurface = SDL_GetWindowSurface(pWindow);
            ASSERT_NE(pSurface, nullptr);
            ASSERT_EQ(pSurface->w, screen.first);
            ASSERT_EQ(pSurface->h, screen.second);
            std::vector<std::uint32_t> screenPixels;
            for (int iY = 0; iY < pSurface->h; ++iY)
                for (int iX = 0; iX < pSurface->w; ++iX)
                    screenPixels.push_back(::Test::WindowPixel(pWindow, iX, iY));
            D3D9::IDirect3DSurface9* pScreen = nullptr;
            ASSERT_EQ(Device(run)->CreateOffscreenPlainSurface(static_cast<D3D9::UINT>(screen.first),
                                                               static_cast<D3D9::UINT>(screen.second),
                                                               D3D9::D3DFMT_A8R8G8B8, D3D9::D3DPOOL_SYSTEMMEM,
                                                               &pScreen, nullptr),
                      D3D9::S_OK);
            ::Test::WriteSurface(pScreen, screenPixels);
            ::Test::ExpectSurfaceMatchesGolden(
                pScreen, "Level1Lesson" + std::to_string(screen.first) + "x" + std::to_string(screen.second),
                GoldenFolder());
            pScreen->Release();
        }
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // Sown on a dry plot (the thirst alert up), watered, then ripe, Marvin
    // standing on the plot all along under the crop. The crop grows eight
    // times faster here, as under a growth tool, to keep the software
    // device's frames few.
    TEST(PlaythroughGoldenTest, Level1sCropSownOnADryPlotWateredAndRipeWithMarvinOnThePlot)
    {
        ::Test::CGameRun run(SoftwareRun());
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton"));
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay));
        auto* pPlot = dynamic_cast<Orx::CVeveLand*>(run.GetLevel()->GetWorld()->GetGameObject("Plot"));
        Orx::CMarvin* pMarvin = run.GetLevel()->GetMarvin();
        ASSERT_NE(pPlot, nullptr);
        ASSERT_NE(pMarvin, nullptr);

        ASSERT_TRUE(run.ClickObject("SeedBag", ::Test::ClickOffset::ToolMiddle));
        ASSERT_TRUE(run.ClickObject("Plot", ::Test::ClickOffset::PlotMiddle));
        ParkPointer(run);
        ASSERT_TRUE(run.RunUntil([&] { return pPlot->GetSeed() != nullptr; }, 64 * 10));
        pPlot->ConsumeWater(1000.0f);
        ASSERT_TRUE(RunUntilMarvinRests(run, *pMarvin));
        ::Test::ExpectMatchesGolden(Device(run), "Level1SownDry", GoldenFolder());

        ASSERT_TRUE(run.ClickObject("WateringCan", ::Test::ClickOffset::ToolMiddle));
        ASSERT_TRUE(run.ClickObject("Plot", ::Test::ClickOffset::PlotMiddle));
        ParkPointer(run);
        ASSERT_TRUE(run.RunUntil([&] { return pPlot->GetWater() > 0.0f; }, 64 * 10));
        ASSERT_TRUE(RunUntilMarvinRests(run, *pMarvin));
        Orx::CSeed* pSeed = pPlot->GetSeed();
        ASSERT_NE(pSeed, nullptr);
        EXPECT_EQ(pSeed->GetGrowthStage(), 0);
        ::Test::ExpectMatchesGolden(Device(run), "Level1Watered", GoldenFolder());

        pSeed->SetGrowthFactor(8.0f);
        ASSERT_TRUE(run.RunUntil([&] { return pSeed->IsGrown(); }, 64 * 5));
        // Past the ripening's pop, on the ripe crop's own look.
        run.RunUntil([] { return false; }, 40);
        ::Test::ExpectMatchesGolden(Device(run), "Level1Ripe", GoldenFolder());
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // Level 2's juicer: empty; one carrot in, its sign saying one is
    // missing; both in, which starts the press at once (the two carrots then
    // show in its window, the sign asks for the next two); and the juice
    // ready in its output tray. Marvin is handed the carrots rather than
    // growing them, and steps aside when he has dropped them.
    TEST(PlaythroughGoldenTest, TheJuicerEmptyWithOneAndTwoCarrotsInAndAJuiceReady)
    {
        ::Test::CGameRun run(SoftwareRun());
        ASSERT_TRUE(run.Start());
        ASSERT_NE(run.GetStoryLevelInfo(1), nullptr);
        run.Game().LaunchLevel(run.GetStoryLevelInfo(1));
        ParkPointer(run);
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay));
        auto* pJuicer = dynamic_cast<Orx::CFactory*>(run.GetLevel()->GetWorld()->GetGameObject("Juicer"));
        Orx::CMarvin* pMarvin = run.GetLevel()->GetMarvin();
        ASSERT_NE(pJuicer, nullptr);
        ASSERT_NE(pMarvin, nullptr);
        ::Test::ExpectMatchesGolden(Device(run), "JuicerEmpty", GoldenFolder());

        const auto bringCarrot = [&] {
            pMarvin->AddProduct(Orx::MakeProduct(*pJuicer, pJuicer->GetFactoryData()->m_InputProducts[0]));
            const bool bClicked = run.ClickObject("Juicer", ::Test::ClickOffset::JuicerInput);
            ParkPointer(run);
            return bClicked;
        };
        // Left of the juicer, on the bare field.
        const auto stepAside = [&] {
            const bool bClicked = run.ClickScreen(Maths::C2DVector<float>(520.0f, 600.0f));
            ParkPointer(run);
            return bClicked && RunUntilMarvinRests(run, *pMarvin);
        };
        ASSERT_TRUE(bringCarrot());
        ASSERT_TRUE(run.RunUntil([&] { return pJuicer->GetInputStocks()[0] == 1; }, 64 * 10));
        ASSERT_TRUE(RunUntilMarvinRests(run, *pMarvin));
        ASSERT_TRUE(stepAside());
        ::Test::ExpectMatchesGolden(Device(run), "JuicerOneCarrot", GoldenFolder());

        ASSERT_TRUE(bringCarrot());
        ASSERT_TRUE(run.RunUntil(
            [&] { return pJuicer->GetCurrentState()->GetId() == Orx::FactoryState::Produce; }, 64 * 10));
        EXPECT_EQ(pJuicer->GetInputStocks()[0], 0u) << "both taken for the juice";
        ::Test::ExpectMatchesGolden(Device(run), "JuicerTwoCarrots", GoldenFolder());

        ASSERT_TRUE(RunUntilMarvinRests(run, *pMarvin));
        ASSERT_TRUE(stepAside());
        ASSERT_TRUE(run.RunUntil([&] { return !pJuicer->GetOutputStore().empty(); }, 64 * 6));
        ::Test::ExpectMatchesGolden(Device(run), "JuicerJuiceReady", GoldenFolder());
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // A moment of a later story level, drawn once the level's winning
    // clicks before it have been played: the level's frame, and the clicks
    // up to the frame given.
    void ExpectStoryMoment(int _iLevel, std::uint64_t _uClicksBefore, std::uint64_t _uFrame, const char* _szGolden)
    {
        ::Test::CStoryLevelRun level(_iLevel, ::Test::GameRenderer::Software);
        ASSERT_EQ(level.Start(), "");
        ASSERT_EQ(level.Play(::Test::StoryClicksBefore(_iLevel, _uClicksBefore)), "");
        ASSERT_TRUE(level.Run().RunUntil([&] { return level.GetFrame() + 1 >= _uFrame; }, _uFrame));
        ParkPointer(level.Run());
        ASSERT_TRUE(level.Run().Frame());
        ::Test::ExpectMatchesGolden(Device(level.Run()), _szGolden, GoldenFolder());
        EXPECT_EQ(level.Run().GetErrorLines(), "");
    }

    // Level 3: the bugs' bubble over the ripe tomato, the carrot growing on
    // its watered plot (Marvin resting on it, under it), the tools, the two
    // empty stock pads.
    TEST(PlaythroughGoldenTest, Level3sRipeTomatoUnderBugsBesideTheGrowingCarrot)
    {
        ExpectStoryMoment(3, 1000, 1260, "Level3Bugs");
    }

    // Level 4: the sauce maker broken down in its second cycle (its warning
    // up, the first sauce in its output tray), the jar maker idle.
    TEST(PlaythroughGoldenTest, Level4sSauceMakerDownWithItsFirstSauceReady)
    {
        ExpectStoryMoment(4, 2200, 2500, "Level4Down");
    }

    // Level 5: the jar bot lit up, waiting for the player's click, beside
    // the two tomatoes growing.
    TEST(PlaythroughGoldenTest, Level5sJarBotLitUpForTheClick)
    {
        ExpectStoryMoment(5, 400, 430, "Level5JarBot");
    }

    // Level 6: a goat sick by the empty water trough (its alert up), the
    // other walking, the milker full, the food trough filled.
    TEST(PlaythroughGoldenTest, Level6sGoatSickByTheEmptyWaterTrough)
    {
        ExpectStoryMoment(6, 4200, 4300, "Level6Sick");
    }

    // Level 7: the kid the nursery raised on the goat's first milk, young
    // and small beside it.
    TEST(PlaythroughGoldenTest, Level7sKidFromTheNursery)
    {
        ExpectStoryMoment(7, 1100, 1600, "Level7Kid");
    }

    // Level 8, the whole farm at work: the ripe tomatoes under bugs, the
    // carrot growing, the jar bot's tray full and the jar maker's jar, the
    // goats by their troughs and the milker's first milk, the entropy
    // gauge low from the jars clicked for.
    TEST(PlaythroughGoldenTest, Level8sWholeFarmAtWorkUnderTheEntropyGauge)
    {
        ExpectStoryMoment(8, 1100, 1250, "Level8Farm");
    }

    // The goal box where the milker and the nursery take the field's top:
    // below the troughs in level 6 (as in 7), above Marvin's cargo in
    // level 8; the first frame of play.
    TEST(PlaythroughGoldenTest, TheGoalBoxBelowTheTroughsInLevel6AndAboveTheCargoInLevel8)
    {
        ExpectStoryMoment(6, 0, 1, "Level6Goal");
        ExpectStoryMoment(8, 0, 1, "Level8Goal");
    }

    // The story's last win, once its cut-scene has ended: the rosette on
    // the panel's top edge, the story's end, the time, the gold medal's
    // cogs, the three achievements it unlocks and the one button left.
    TEST(PlaythroughGoldenTest, TheLastWinsPanelWithItsMedalCogsAndThreeAchievements)
    {
        ::Test::CStoryLevelRun level(8, ::Test::GameRenderer::Software);
        ASSERT_EQ(level.Start(), "");
        ASSERT_EQ(level.Play(::Test::StoryClicks(8)), "");
        ASSERT_TRUE(level.Run().RunUntilState(Game::State::WinLevel, 64 * 30));
        Engine::CRtc* pWin = level.Run().GetCutScene("WinLevelRtc");
        ASSERT_NE(pWin, nullptr);
        ::Test::CEndCount<Engine::CRtc> winEnds;
        pWin->RegisterToEventRtcEnded(&winEnds.m_Subscriber);
        ParkPointer(level.Run());
        ASSERT_TRUE(level.Run().RunUntil([&] { return winEnds.m_uCount > 0; }, 64 * 3));
        pWin->UnregisterFromEventRtcEnded(&winEnds.m_Subscriber);
        ASSERT_TRUE(level.Run().Frame());
        ::Test::ExpectMatchesGolden(Device(level.Run()), "WinStoryComplete", GoldenFolder());
        EXPECT_EQ(level.Run().GetErrorLines(), "");
    }
}
