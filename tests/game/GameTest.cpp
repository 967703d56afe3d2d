/*
 * Tests the game application layer: initialization and Stop, splash-screen options read from the
 * command line and an "arguments" file, and the materials cached for them. It also covers
 * screen-to-world positions, the online service client, Alt+Return window switching, the current
 * world, level flow, sound mixes and script compilers. Nearly every test builds a CGameApp under a
 * fake clock, initializes it with a command line through InitWith and ends with Stop.
 * CSplashScreenTest adds a started resource manager with deferred loading off and a null renderer,
 * over PNG files written to a temporary folder. CServiceCase gives the game a loopback network and
 * a service manager pointed at a local HTTP test server.
 */
#include "game/Game.h"

#include "engine/application/ServiceManager.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/render/Camera2D.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/DummySoundPlayer.h"
#include "engine/sound/SoundMixData.h"
#include "engine/sound/SoundMixer.h"
#include "engine/support/AppTestSupport.h"
#include "engine/resources/PngTestSupport.h"
#include "engine/resources/ScriptCompiler.h"
#include "game/GameTestSupport.h"
#include "game/ScriptInterfaceHooks.h"
#include "game/World.h"
#include "support/HttpTestServer.h"
#include "support/TempDir.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <utility>

#include <string>
#include <vector>

namespace
{
    using ::Test::CGameApp;

    TEST(Game, InitQueuesTheGameLayersActionsAfterTheEngines)
    {
        ::Test::CFakeClock clock;
        ::Test::CTestApplication<Game::CGame> game;
        // InitWith with an empty command line succeeds and queues exactly these action ids, in
        // exactly this order.
        EXPECT_TRUE(game.InitWith(""));
        EXPECT_EQ(::Test::QueuedIds(game), (std::vector<std::int32_t>{8, 4, 5, 2, 6, 9, 20, 21, 0, 12, 3, 7, 1, 10, 19}));
        // After init the game is the static instance, and the achievement manager and factory
        // registry exist. No profile manager is made, and the requested state is -1 before any
        // flow call. Stop removes the achievement manager again.
        EXPECT_EQ(Game::CGame::GetInstance(), &game);
        EXPECT_NE(game.GetAchievementManager(), nullptr);
        EXPECT_EQ(game.GetProfileManager(), nullptr);
        EXPECT_NE(game.GetGameObjectFactoryRegistry(), nullptr);
        EXPECT_EQ(game.GetRequestedState(), -1);
        game.Stop();
        EXPECT_EQ(game.GetAchievementManager(), nullptr);
    }

    // The game's options, read from the command line and from the
    // "arguments" file, with the words that are refused.
    struct CSplashOptionsCase
    {
        // The command line given to InitWith.
        const char* m_szCommandLine;
        // Written to an "arguments" file in the working folder before init; null means no file is
        // written.
        const char* m_szArgumentsFile;
        // The expected splash-screen files as full names, with forward slashes turned into
        // backslashes.
        std::vector<std::string> m_Files;
        float m_fDelay;
        // Whether a refusal from either option is expected in the log.
        bool m_bReportsARefusal;
    };

    TEST(Game, SplashScreenOptionsFromTheCommandLineAndTheArgumentsFile)
    {
        // The first two cases reach the same result, once from the command line and once from a
        // file with CRLF line ends beside another command-line option. In "-SplashScreenDelay 2
        // -SplashScreenDelay" the first value is kept and only the missing second one is refused.
        // Two spaces after -AddSplashScreen give no file at all, plus a refusal.
        const CSplashOptionsCase cases[] = {
            {"-SplashScreenDelay 1.5 -AddSplashScreen a.png -AddSplashScreen b.png", nullptr, {"a.png", "b.png"}, 1.5f,
             false},
            {"-windowed", "-SplashScreenDelay 1.5\r\n-AddSplashScreen a.png\r\n-AddSplashScreen b.png", {"a.png", "b.png"},
             1.5f, false},
            {"", nullptr, {}, 0.0f, false},
            // An option standing last has no value.
            {"-AddSplashScreen", nullptr, {}, 0.0f, true},
            {"-SplashScreenDelay 2 -SplashScreenDelay", nullptr, {}, 2.0f, true},
            // Names that are no file names are skipped, the others kept.
            {"-AddSplashScreen a?b.png -AddSplashScreen Data/Splash/c.png", nullptr, {"Data\\Splash\\c.png"}, 0.0f, true},
            {"-AddSplashScreen  d.png", nullptr, {}, 0.0f, true},
        };
        for (const CSplashOptionsCase& testCase : cases)
        {
            ::Test::CTempDir dir;
            ::Test::CWorkingFolder folder(dir.GetPath());
            // Each case runs in its own temporary folder, made the working folder, so an
            // "arguments" file from one case is never read by the next.
            if (testCase.m_szArgumentsFile)
                ::Test::WriteWholeFile("arguments", testCase.m_szArgumentsFile);
            ::Test::CFakeClock clock;
            ::Test::CLogCapture log;
            CGameApp game;
            ASSERT_TRUE(game.InitWith(testCase.m_szCommandLine)) << testCase.m_szCommandLine;
            std::vector<std::string> files;
            for (const Base::CFileName& fileName : game.GetSplashScreenFiles())
                files.push_back(fileName.GetFullFileName());
            EXPECT_EQ(files, testCase.m_Files) << testCase.m_szCommandLine;
            EXPECT_EQ(game.GetSplashScreenCount(), testCase.m_Files.size());
            EXPECT_FLOAT_EQ(game.GetSplashScreenDelay(), testCase.m_fDelay) << testCase.m_szCommandLine;
            EXPECT_EQ(log.HasContaining("-AddSplashScreen: ") || log.HasContaining("-SplashScreenDelay: "),
                      testCase.m_bReportsARefusal)
                << testCase.m_szCommandLine;
            // No case passes -NoLinks, so external links stay allowed.
            EXPECT_TRUE(game.CanHaveExternalLinks());
            game.Stop();
        }
    }

    // Splash-screen names that are no file names, in every line of the
    // "arguments" file: told ten times, then once how many more; a long one
    // by its start and its length. Every valid name is kept.
    TEST(Game, RefusedSplashScreenNamesAreToldTenTimesThenHowManyMoreAndALongOneByItsStart)
    {
        // One "|" followed by 99999 letters makes a name of 100000 characters. The warning shows
        // it by its first 200 characters and its length.
        const std::string strLong = "|" + std::string(99999, 'L');
        // In the first case, 25 lines with "|" give the warning ten times, then one summary for
        // the remaining 25 - 10 = 15. In the second, two long names give two warnings and no
        // summary.
        const struct
        {
            std::string m_strLine;
            int m_iLines;
            std::string m_strTold;
            // Told after the others: none for ten lines or fewer.
            const char* m_szUntold;
        } cases[] = {
            {"-AddSplashScreen |", 25, "[System][Warning] -AddSplashScreen: \"|\" is not a valid file name; the splash screen is skipped",
             "[System][Warning] -AddSplashScreen: names that are not valid file names in 15 more places; their splash "
             "screens are skipped"},
            {"-AddSplashScreen " + strLong, 2,
             "[System][Warning] -AddSplashScreen: \"" + strLong.substr(0, 200) +
                 "\" (100000 characters) is not a valid file name; the splash screen is skipped",
             nullptr},
        };
        for (const auto& test : cases)
        {
            // Only the first 20 characters name the case, so a failure does not print the
            // 100000-character line.
            SCOPED_TRACE(test.m_strLine.substr(0, 20));
            ::Test::CTempDir dir;
            ::Test::CWorkingFolder folder(dir.GetPath());
            std::string strFile;
            // Each line holds a refused name followed by a valid a<i>.png, so the number of kept
            // splash screens equals the number of lines.
            for (int i = 0; i < test.m_iLines; ++i)
                strFile += test.m_strLine + "\n-AddSplashScreen a" + std::to_string(i) + ".png\n";
            ::Test::WriteWholeFile("arguments", strFile);
            ::Test::CFakeClock clock;
            ::Test::CLogCapture log;
            CGameApp game;
            ASSERT_TRUE(game.InitWith(""));
            EXPECT_EQ(game.GetSplashScreenCount(), static_cast<std::size_t>(test.m_iLines));
            const std::vector<std::string>& lines = log.GetLines();
            // The warning is expected min(lines, 10) times: 10 for 25 lines and 2 for 2.
            EXPECT_EQ(std::count(lines.begin(), lines.end(), test.m_strTold), std::min(test.m_iLines, 10))
                << ::testing::PrintToString(lines).substr(0, 3000);
            const auto itMore = std::find_if(lines.begin(), lines.end(), [](const std::string& _strLine) {
                return _strLine.find("more places") != std::string::npos;
            });
            if (test.m_szUntold)
            {
                ASSERT_NE(itMore, lines.end());
                EXPECT_EQ(*itMore, test.m_szUntold);
            }
            else
            {
                EXPECT_EQ(itMore, lines.end());
            }
            game.Stop();
        }
    }

    // A started resource manager that loads at once and a renderer that
    // keeps textures in memory, under a game that never runs its start-up.
    class CSplashScreenTest : public ::testing::Test
    {
    protected:
        // The renderer is allocated here, and the fixture's destructor is what deletes it.
        CSplashScreenTest()
            : m_pRenderer(new Engine::CNullRenderer(Maths::C2DSize<std::uint32_t>(640, 480),
                                                    Maths::C2DSize<std::uint32_t>(640, 480), false))
        {
            WritePng("a.png");
            WritePng("b.png");
        }
        // The cached materials go with the stop.
        ~CSplashScreenTest() override
        {
            // Stop runs while the renderer the game was given still exists; the renderer is
            // deleted only afterwards.
            m_Game.Stop();
            delete m_pRenderer;
        }

        void Init(const std::string& _strCommandLine)
        {
            ASSERT_TRUE(m_Game.InitWith(_strCommandLine));
            // The renderer is set after InitWith and before the resource manager starts. With
            // deferred loading off, CacheSplashScreens loads the textures within the call, so the
            // checks right after it see them ready.
            m_Game.SetRenderer(m_pRenderer);
            ASSERT_TRUE(m_Game.GetResourceManager()->Init());
            m_Game.GetResourceManager()->SetDeferredLoading(false);
        }

        void WritePng(const std::string& _strName)
        {
            // The pixel bytes are given with an explicit length so the leading zero byte is kept.
            // A string built from the literal alone would stop at that byte.
            const std::string strPixel("\0\xff\x80\x00\xff", 5);
            ::Test::WriteWholeFile(m_Dir.File(_strName), ::Test::Png::File(::Test::Png::CHeader(), strPixel));
        }

        ::Test::CTempDir m_Dir;
        ::Test::CFakeClock m_Clock;
        Engine::CNullRenderer* m_pRenderer;
        CGameApp m_Game;
    };

    TEST_F(CSplashScreenTest, CachingMakesOneMaterialPerFileOnce)
    {
        Init("-SplashScreenDelay 1.5 -AddSplashScreen " + m_Dir.File("a.png") + " -AddSplashScreen " +
             m_Dir.File("b.png"));
        ASSERT_EQ(m_Game.GetSplashScreenCount(), 2u);
        m_Game.CacheSplashScreens();

        Engine::CResourceManager& manager = *m_Game.GetResourceManager();
        const Engine::CMaterial& first = m_Game.GetSplashScreenMaterial(0);
        // Each cached material is registered under "SplashScreen" followed by its index. Each
        // covers the whole texture and has its own texture.
        EXPECT_EQ(manager.GetResource("SplashScreen0").GetResource(), &first);
        EXPECT_EQ(manager.GetResource("SplashScreen1").GetResource(), &m_Game.GetSplashScreenMaterial(1));
        EXPECT_EQ(first.GetUVMin(), Maths::C2DVector<float>(0.0f, 0.0f));
        EXPECT_EQ(first.GetUVMax(), Maths::C2DVector<float>(1.0f, 1.0f));
        EXPECT_TRUE(first.IsReady());
        ASSERT_TRUE(first.GetTexture().IsValidHandle());
        EXPECT_NE(first.GetTexture().Get(), m_Game.GetSplashScreenMaterial(1).GetTexture().Get());

        // Cached already: the same materials stay, nothing is made again.
        const std::size_t uResources = manager.GetResourceList().size();
        // A second cache call makes no new resources and keeps the same material objects.
        m_Game.CacheSplashScreens();
        EXPECT_EQ(&m_Game.GetSplashScreenMaterial(0), &first);
        EXPECT_EQ(manager.GetResourceList().size(), uResources);

        // Cleared, the materials go with their last handles and come back.
        m_Game.ClearSplashScreens();
        // Clearing drops the game's handles, and with them the last reference, so the name no
        // longer resolves until the next cache.
        EXPECT_FALSE(manager.GetResource("SplashScreen0").IsValidHandle());
        m_Game.CacheSplashScreens();
        EXPECT_TRUE(manager.GetResource("SplashScreen0").IsValidHandle());
        EXPECT_TRUE(m_Game.GetSplashScreenMaterial(1).IsReady());
    }

    TEST_F(CSplashScreenTest, AnIndexPastTheCacheIsReportedAndGivesAnEmptyMaterial)
    {
        Init("-AddSplashScreen " + m_Dir.File("a.png"));
        ::Test::CLogCapture log;
        // Index 0 lies within the configured files, but before caching its material has no
        // texture.
        const Engine::CMaterial& before = m_Game.GetSplashScreenMaterial(0);
        EXPECT_FALSE(before.GetTexture().IsValidHandle());
        m_Game.CacheSplashScreens();
        // With one file cached, index 1 is past the cache. An empty, undrawable material comes
        // back, and the index is logged.
        const Engine::CMaterial& past = m_Game.GetSplashScreenMaterial(1);
        EXPECT_FALSE(past.GetTexture().IsValidHandle());
        EXPECT_FALSE(past.IsDrawable());
        EXPECT_TRUE(log.HasContaining("No splash screen 1 is cached"));
        EXPECT_TRUE(m_Game.GetSplashScreenMaterial(0).IsDrawable());
        EXPECT_TRUE(m_Game.GetSplashScreenMaterialHandle(0).IsValidHandle());
        // The handle getter likewise gives an invalid handle for an index past the cache.
        EXPECT_FALSE(m_Game.GetSplashScreenMaterialHandle(3).IsValidHandle());
    }

    // Screen and interface positions in world coordinates, through the
    // application camera over the application viewport.
    TEST_F(CSplashScreenTest, ScreenPositionsGoThroughTheApplicationCamera)
    {
        // The size options give a 640 by 480 viewport once viewports are created.
        Init("-width 640 -height 480 -windowed");
        const Maths::C2DVector<float> vScreen(320.0f, 120.0f);
        // Without a viewport, and then without a camera, the screen position comes back unchanged.
        EXPECT_EQ(m_Game.GetWorldPosition(vScreen), vScreen) << "no viewport, no camera";
        m_Game.CreateViewports();
        EXPECT_EQ(m_Game.GetWorldPosition(vScreen), vScreen) << "no camera";

        Engine::CCamera2D camera;
        camera.SetOriginMode(1);
        camera.SetSizeMode(2);
        camera.SetPosition(Maths::C2DVector<float>(1000.0f, 2000.0f));
        m_Game.SetApplicationCamera(&camera);
        // The point (320, 120) on a 640 by 480 view lies half the width and a quarter of the
        // height across. The world position must therefore sit at those fractions of the camera's
        // view rect, and the width check shows that the rect matches the viewport size.
        const Maths::CRect<float> rect = camera.ComputeViewRect(m_Game.GetApplicationViewport());
        EXPECT_EQ(rect.GetSize().width, 640.0f);
        const Maths::C2DVector<float> vWorld = m_Game.GetWorldPosition(vScreen);
        EXPECT_FLOAT_EQ(vWorld.x, rect.left + 0.5f * rect.GetSize().width);
        EXPECT_FLOAT_EQ(vWorld.y, rect.top + 0.25f * rect.GetSize().height);
        EXPECT_EQ(m_Game.GetWorldPositionFromInterface(vScreen, nullptr), vScreen) << "no module";
        // The camera is a local, so it is taken off the game before it goes out of scope.
        m_Game.SetApplicationCamera(nullptr);
    }

    std::string Reply(const std::string& _strBody)
    {
        // Content-Length is the body's byte count, 7 for "false\r\n", so the client reads exactly
        // the body.
        return "HTTP/1.1 200 OK\r\nContent-Length: " + std::to_string(_strBody.size()) + "\r\n\r\n" + _strBody;
    }

    // The service client of a game, on a loopback server that would answer
    // "outdated" to the first request.
    struct CServiceCase
    {
        // The game is initialized first. It is then given a loopback network aimed at the test
        // server's port and a service manager over that network, with a timeout of 2000.
        CServiceCase(const std::string& _strCommandLine)
        {
            EXPECT_TRUE(m_Game.InitWith(_strCommandLine));
            auto* pNetwork = new ::Test::CLoopbackNetworkManager(m_Server.GetPort());
            auto* pService = new Engine::CServiceManager(pNetwork, "services.example", "games/services/service.py");
            pService->SetTimeout(2000);
            m_Game.SetNetwork(pNetwork, pService);
        }
        // Stop runs in the destructor body before any member is destroyed, so the server still
        // exists while the game stops.
        ~CServiceCase() { m_Game.Stop(); }

        ::Test::CHttpTestServer m_Server{{{0, Reply("false\r\n")}}};
        ::Test::CFakeClock m_Clock;
        // Declared after the server and the clock, the game is constructed after them and
        // destroyed before them.
        CGameApp m_Game;
    };

    TEST(Game, NoLinksAnswersWithoutNetworkTraffic)
    {
        // With -NoLinks every question is answered locally: no links, no service, up to date and
        // no auto-update. The server sees no connection and no request.
        CServiceCase service("-NoLinks");
        EXPECT_FALSE(service.m_Game.CanHaveExternalLinks());
        EXPECT_FALSE(service.m_Game.IsServiceAvailable());
        EXPECT_TRUE(service.m_Game.IsUpToDate());
        // The question is asked twice to show that the second answer still makes no request.
        EXPECT_TRUE(service.m_Game.IsUpToDate());
        EXPECT_FALSE(service.m_Game.IsAutoUpdateEnabled());
        EXPECT_EQ(service.m_Server.GetConnectionCount(), 0);
        EXPECT_EQ(service.m_Server.GetRequestCount(), 0u);
    }

    TEST(Game, WithLinksTheServiceIsAskedOncePerRun)
    {
        CServiceCase service("");
        EXPECT_TRUE(service.m_Game.CanHaveExternalLinks());
        // The server's "false" answer makes the game out of date. Asking again reuses that answer,
        // so the server sees one request.
        EXPECT_FALSE(service.m_Game.IsUpToDate());
        EXPECT_FALSE(service.m_Game.IsUpToDate());
        EXPECT_EQ(service.m_Server.GetRequestCount(), 1u);
    }

    TEST(Game, WithoutNetworkOrClientTheServiceIsUnavailableAndUpToDate)
    {
        ::Test::CFakeClock clock;
        // No network or service manager is set here.
        CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        EXPECT_FALSE(game.IsServiceAvailable());
        EXPECT_TRUE(game.IsUpToDate());
        game.Stop();
    }

    TEST(Game, AltWithReturnTogglesFullScreenOnEveryPressAlsoWhenTheGuiTookIt)
    {
        ::Test::CFakeClock clock;
        CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        ::Test::CRecordingRenderer renderer;
        game.SetRenderer(&renderer);
        ::Test::CRecordingGui gui;
        // The GUI takes every key, yet the full-screen switch still happens.
        gui.m_bTake = true;
        game.SetInterfaceHandler(&gui);
        const auto eAlt = static_cast<Engine::KeyScanCode::Value>(56);
        const auto eReturn = static_cast<Engine::KeyScanCode::Value>(28);

        Engine::CKeyboard keyboard;
        // The recording renderer starts in full screen.
        EXPECT_TRUE(renderer.IsFullscreen());
        // Return without Alt held does not switch.
        game.OnKeyPressed(&keyboard, eReturn);
        EXPECT_TRUE(renderer.IsFullscreen()) << "Return alone";

        // OnKeyDown reads Alt as held from the keyboard. Each of the three Return presses is
        // handled and switches, so full screen goes false, true, false.
        keyboard.OnKeyPressed(eAlt);
        std::vector<bool> states;
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(game.OnKeyDown(&keyboard, eReturn, true));
            states.push_back(renderer.IsFullscreen());
        }
        EXPECT_EQ(states, (std::vector<bool>{false, true, false}));
        // Through the application's own key handling, with the GUI taking the key.
        EXPECT_TRUE(game.OnKeyPressed(&keyboard, eReturn));
        EXPECT_TRUE(renderer.IsFullscreen());
        // A key other than Return is not handled, so the call returns false.
        EXPECT_FALSE(game.OnKeyDown(&keyboard, static_cast<Engine::KeyScanCode::Value>(29), false));

        // The handler and the renderer are locals, so they are taken off the game before Stop.
        game.SetInterfaceHandler(nullptr);
        game.SetRenderer(nullptr);
        game.Stop();
    }

    // Alt+Return typed quickly, as the window system gives it: within one
    // frame or across two, the keys let go in either order (a tool typing
    // the chord lets go of Alt first). Every one switches the window mode
    // once; Return alone, or Alt let go before Return is pressed, does not.
    TEST(Game, AQuickAltReturnFromTheEventQueueSwitchesTheWindowModeEveryTime)
    {
        struct SCase
        {
            const char* m_szWhat;
            // The events of each frame: scancode, down or up.
            std::vector<std::vector<std::pair<SDL_Scancode, bool>>> m_Frames;
            // Whether the window mode flips once over the case's frames.
            bool m_bSwitches;
        };
        constexpr SDL_Scancode eAlt = SDL_SCANCODE_LALT;
        constexpr SDL_Scancode eReturn = SDL_SCANCODE_RETURN;
        const SCase cases[] = {
            {"in one frame, Return let go first",
             {{{eAlt, true}, {eReturn, true}, {eReturn, false}, {eAlt, false}}}, true},
            {"in one frame, Alt let go first", {{{eAlt, true}, {eReturn, true}, {eAlt, false}, {eReturn, false}}}, true},
            {"Alt down a frame before, Alt let go first",
             {{{eAlt, true}}, {{eReturn, true}, {eAlt, false}, {eReturn, false}}}, true},
            {"Alt down a frame before, Return let go last a frame after",
             {{{eAlt, true}}, {{eReturn, true}, {eAlt, false}}, {{eReturn, false}}}, true},
            {"Return alone", {{{eReturn, true}, {eReturn, false}}}, false},
            {"Alt let go before Return", {{{eAlt, true}, {eAlt, false}, {eReturn, true}, {eReturn, false}}}, false},
        };
        ::Test::CFakeClock clock;
        CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        ::Test::CRecordingRenderer renderer;
        game.SetRenderer(&renderer);
        // Pushed events carry this window id, which the input manager was created with, so it
        // takes them.
        constexpr std::uint32_t uWindow = 78;
        Engine::CSdlInputManager input(uWindow);
        input.GetKeyboard()->AddListener(&game);
        input.Activate();
        // Events queued earlier are dropped so they cannot reach the first case.
        SDL_FlushEvents(SDL_FIRSTEVENT, SDL_LASTEVENT);
        for (const SCase& test : cases)
        {
            // The renderer's mode carries over from case to case, so each case is judged against
            // the mode it started with.
            const bool bBefore = renderer.IsFullscreen();
            for (const auto& frame : test.m_Frames)
            {
                for (const auto& key : frame)
                {
                    SDL_Event event;
                    // Zeroing the whole event leaves every field not set below, such as modifiers
                    // and repeat, at zero.
                    std::memset(&event, 0, sizeof(event));
                    event.type = key.second ? SDL_KEYDOWN : SDL_KEYUP;
                    event.key.windowID = uWindow;
                    event.key.state = key.second ? SDL_PRESSED : SDL_RELEASED;
                    event.key.keysym.scancode = key.first;
                    // SDL_PushEvent returns 1 when the event was queued.
                    ASSERT_EQ(SDL_PushEvent(&event), 1) << SDL_GetError();
                }
                // Each inner list is one frame: all its events are queued, then one input update
                // handles them.
                ASSERT_TRUE(input.Update(0.016f));
            }
            // A quiet frame after: every key up again.
            ASSERT_TRUE(input.Update(0.016f));
            EXPECT_EQ(renderer.IsFullscreen(), test.m_bSwitches ? !bBefore : bBefore) << test.m_szWhat;
        }
        // The game stops listening before the keyboard's manager and the game are taken apart.
        input.GetKeyboard()->RemoveListener(&game);
        game.SetRenderer(nullptr);
        game.Stop();
    }

    TEST(Game, ReplacingTheCurrentWorldTakesTheOldOneOutOfTheListsAndTheActorTree)
    {
        ::Test::CFakeClock clock;
        CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        Game::CWorld first("First");
        Game::CWorld second("Second");
        Base::CActor* pActive = game.GetActiveActor();
        ASSERT_NE(pActive, nullptr);

        // Setting a world adds it to the pre-render list and makes it a child of the active actor.
        game.SetCurrentWorld(&first);
        EXPECT_EQ(game.GetGameWorld(), &first);
        EXPECT_EQ(game.GetPreRenderList(), (std::vector<Engine::IRenderable*>{&first}));
        EXPECT_EQ(first.GetParent(), pActive);

        // Replacing the world removes the old one from both the list and the actor tree.
        game.SetCurrentWorld(&second);
        EXPECT_EQ(game.GetPreRenderList(), (std::vector<Engine::IRenderable*>{&second}));
        EXPECT_EQ(first.GetParent(), nullptr);
        EXPECT_EQ(second.GetParent(), pActive);

        // Null clears the world and the list, and detaches the last world.
        game.SetCurrentWorld(nullptr);
        EXPECT_EQ(game.GetGameWorld(), nullptr);
        EXPECT_TRUE(game.GetPreRenderList().empty());
        EXPECT_EQ(second.GetParent(), nullptr);
        game.Stop();
    }

    TEST(Game, FlowRequestsAndLevelResult)
    {
        ::Test::CFakeClock clock;
        CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        // Each flow call overwrites the requested state. It is 2 after GoBackToMainMenu and 7
        // after LaunchLevel, which also counts a level start, and consuming it leaves 1.
        game.GoBackToMainMenu();
        EXPECT_EQ(game.GetRequestedState(), 2);
        game.LaunchLevel();
        EXPECT_EQ(game.GetRequestedState(), 7) << "a pending request is overwritten";
        EXPECT_EQ(game.m_iLevelStarts, 1);
        game.ConsumeRequestedState();
        EXPECT_EQ(game.GetRequestedState(), 1);

        game.SetLevelWon();
        EXPECT_TRUE(game.IsLevelWon());
        EXPECT_FALSE(game.IsLevelLost());
        // Losing after winning sets the lost flag.
        game.SetLevelLost();
        EXPECT_TRUE(game.IsLevelLost());
        Game::CWorld world;
        // A world in the pre-render list shows that starting a level load clears that list as well
        // as both result flags. The load is also counted.
        game.AddToPreRenderList(&world);
        game.StartLevelLoad();
        EXPECT_FALSE(game.IsLevelWon() || game.IsLevelLost());
        EXPECT_TRUE(game.GetPreRenderList().empty());
        EXPECT_EQ(game.m_iLevelLoads, 1);
        game.SetLevelWon();
        // Unloading a level also clears a win.
        game.UnloadLevel();
        EXPECT_FALSE(game.IsLevelWon());
        game.Stop();
    }

    TEST(Game, ASoundMixLoadsAtOnceIntoTheMixerWhateverTheLoadingMode)
    {
        ::Test::CTempDir dir;
        ::Test::CFakeClock clock;
        CGameApp game;
        ASSERT_TRUE(game.InitWith(""));
        Engine::CResourceManager& manager = *game.GetResourceManager();
        ASSERT_TRUE(manager.Init());
        const Base::CFileName fileName(dir.File("Mix.ahssoundmixdata"));
        {
            Engine::CTypedResourceHandle<Engine::CSoundMixData> hMix =
                manager.GetOrCreateResource<Engine::CSoundMixData>("Made");
            Engine::CSoundMixEntry entry;
            entry.m_fVolume = 0.25f;
            hMix->SetEntry("Rain.wav", entry);
            manager.Save(hMix, fileName);
        }
        manager.SetDeferredLoading(true);
        // Without a sound player, the load leaves the deferred mode as it was.
        game.LoadSoundMix(fileName);
        EXPECT_TRUE(manager.IsDeferredLoading());

        auto* pPlayer = new Engine::CDummySoundPlayer();
        game.SetSoundPlayer(pPlayer);
        // With a player, the entry reaches its mixer within the call. Deferred loading stays on,
        // and nothing is left loading.
        game.LoadSoundMix(fileName);
        EXPECT_TRUE(manager.IsDeferredLoading());
        EXPECT_FALSE(manager.IsLoading());
        EXPECT_EQ(pPlayer->GetSoundMixer()->GetMixEntry("Rain.wav").m_fVolume, 0.25f);
        game.Stop();
    }

    std::vector<std::string>& CompilerEvents()
    {
        // A function-local static, so events recorded in compiler destructors outlive both the
        // game and the compilers. The test clears it before use.
        static std::vector<std::string> s_Events;
        return s_Events;
    }

    class CRecordingCompiler : public Engine::CScriptCompiler
    {
    public:
        explicit CRecordingCompiler(const std::string& _strName) : m_strName(_strName) {}
        // Each compiler records its shutdown and its deletion under its name.
        ~CRecordingCompiler() override { CompilerEvents().push_back("delete " + m_strName); }
        void Shutdown() override
        {
            CompilerEvents().push_back("shutdown " + m_strName);
            Engine::CScriptCompiler::Shutdown();
        }
        // No program is made, because the test only looks at set-up and teardown.
        Engine::CProgram* CreateProgram(const Base::CString&, const Base::CString&) override { return nullptr; }

        std::string m_strName;
    };

    void RecordRegistration(Engine::CScriptCompiler* _pCompiler)
    {
        // The cast holds because the hook is only installed while the game's compilers are
        // recording compilers.
        CompilerEvents().push_back("register " + static_cast<CRecordingCompiler*>(_pCompiler)->m_strName);
    }

    TEST(Game, ANewScriptCompilerReplacesTheOldOneAndGetsTheScriptInterface)
    {
        CompilerEvents().clear();
        ::Test::CFakeClock clock;
        {
            CGameApp game;
            ASSERT_TRUE(game.InitWith(""));
            // The first compiler is set before the registration hook exists, so it is never
            // registered.
            game.SetScriptCompiler(new CRecordingCompiler("first"));
            Game::SetScriptApiRegistration(&RecordRegistration);
            auto* pSecond = new CRecordingCompiler("second");
            // Setting a second compiler shuts down and deletes the first, then registers the
            // second. Setting the same pointer again records nothing.
            game.SetScriptCompiler(pSecond);
            game.SetScriptCompiler(pSecond);
            EXPECT_EQ(game.GetScriptCompiler(), pSecond);
            // The hook is removed before Stop, so no later code calls this test's function.
            Game::SetScriptApiRegistration(nullptr);
            game.Stop();
            // Stop neither shuts down nor deletes the second compiler.
            EXPECT_EQ(CompilerEvents(), (std::vector<std::string>{"shutdown first", "delete first", "register second"}));
        }
        // The game is destroyed at the end of the block, and the last event recorded is the second
        // compiler's deletion.
        EXPECT_EQ(CompilerEvents().back(), "delete second");
    }
}
