/*
 * Drives the farm application through its start, its frames and its stop, using a fake clock, a
 * null sound device and a prepared data folder, and checks what each step leaves behind. Most
 * tests build the application, call InitWith, queue the init actions with PerformInitActions, then
 * call Tick once per frame. A CLogCapture opened around ticks or stops shows which action, state
 * or release ran, and on which frame. Program-level tests go instead through Engine::RunEntryPoint
 * with a create and destroy function and read its exit code. Derived application classes hook
 * OnStarted, OnLoadEnded or an extra updatable to watch or steer the run.
 */
#include "veve/levels/Haldrun.h"

#include "base/CRC32.h"
#include "base/DirName.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "engine/application/EntryPoint.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "engine/resources/Program.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/resources/Script.h"
#include "engine/resources/ScriptCompiler.h"
#include "engine/sound/DummySoundPlayer.h"
#include "engine/sound/OpenALSoundPlayer.h"
#include "engine/sound/Sound.h"
#include "engine/support/AppTestSupport.h"
#include "game/Game.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/Form.h"
#include "support/GameScripts.h"
#include "support/TempDir.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/levels/VeveFlowStates.h"
#include "veve/levels/VeveInitActions.h"
#include "veve/support/HaldrunFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
    using Engine::CApplication;
    using Ids = std::vector<std::int32_t>;
    using Lines = std::vector<std::string>;
    using ::Test::CDataFolder;
    using ::Test::CNullSoundDevice;
    using ::Test::Files;
    using ::Test::ProgressionFiles;
    using ::Test::Reports;
    using ::Test::s_szInitScripts;
    using ::Test::TickUntilState;

    // Members are built in declaration order and destroyed in reverse, so the null sound device
    // and the data folder exist before the application is made and outlive it.
    struct CHaldrunFixture : public ::testing::Test
    {
        CNullSoundDevice m_SoundDevice;
        CDataFolder m_Data;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;

        // Stops the application after every test of this fixture, including one whose ASSERT
        // returned early from the body.
        void TearDown() override { m_Application.Stop(); }
    };

    TEST_F(CHaldrunFixture, TheNineteenInitActionsRunInTheTableOrderOnePerFrame)
    {
        // An empty command line has no "-unsafe", so the resource manager gets a master file name,
        // as CheckedDataUsesTheMasterFile shows.
        m_Application.InitWith("");
        // The queued actions run one per Tick in the loop below, so frame 0 shows the first of
        // them.
        m_Application.PerformInitActions();

        // The lines each frame logs on the application's log: those of the
        // one action it performs.
        const std::vector<Lines> expectedLines = {
            {"Starting System", "System Started"},
            {"Creating Main Window", "Main Window Created"},
            {"Starting Renderer", "Renderer Started"},
            {"Starting Input Manager", "Input Manager Started"},
            {"Starting ResourceManager", "ResourceManager Started"},
            {},
            {"Adding GUI LoadersFactory", "Adding Game LoadersFactory", "Adding Game SaverFactory"},
            {"Adding Orx Resource Factories"},
            {"Starting GuiManager"},
            {"Adding Orx GameObject Factories"},
            {"Starting Animation Player", "Animation Player Started"},
            {"Starting Rtc Player"},
            {"Starting Localizer", "Localizer Started"},
            {"Starting Sound player"},
            {"Starting Angel Script Compiler"},
            // Popping the interpreter's action enters the scripts' one,
            // which requests the project...
            {"Starting Command Interpreter", "Loading Game Scripts", "Command Interpreter Started"},
            // ... that the next frame's loading pump reads.
            {"Compiling Game Scripts", "Calling init Game Scripts"},
            {"Starting Network Manager", "Network Manager Started"},
            {"Application Started OK"},
            {},
        };
        // The id of the top action, taken before each frame; on the last frame nothing is left and
        // it reads -1.
        Ids performed;
        for (std::size_t i = 0; i < expectedLines.size(); ++i)
        {
            performed.push_back(::Test::TopActionId(m_Application));
            // The start completes inside frame 18, which logs "Application Started OK", so
            // IsStarted reads false before frames 0 to 18 and true before frame 19.
            EXPECT_EQ(m_Application.IsStarted(), i >= 19) << "frame " << i;
            ::Test::CLogCapture log;
            // The capture lives for one loop iteration, so each frame's log lines are compared
            // apart from the others.
            m_Application.Tick();
            Lines lines;
            for (const std::string& strLine : log.GetLines())
            {
                // Keeps only lines that begin with "[System]" and cuts up to the first "] ":
                // "[System][Information] Starting System" becomes "Starting System", because
                // "[System]" is followed by "[" and not by a space.
                if (strLine.rfind("[System]", 0) == 0)
                    lines.push_back(strLine.substr(strLine.find("] ") + 2));
            }
            // Frames 5 and 19 expect no [System] line at all, so any line logged there fails the
            // comparison.
            EXPECT_EQ(lines, expectedLines[i]) << "frame " << i;
            // The farm's two actions log as information of the application's log system.
            if (i == 7 || i == 9)
            {
                // front() is the first expected line of frame 7 or 9; the full prefix checks the
                // log level as well as the text.
                EXPECT_TRUE(log.Has("[System][Information] " + expectedLines[i].front())) << "frame " << i;
            }
        }
        // The twenty ids are compared as one sequence, so any reordering of the init actions fails
        // here; the trailing -1 is frame 19, with no action left.
        EXPECT_EQ(performed, (Ids{8, 4, 5, 2, 6, 9, 20, 13, 21, 14, 0, 12, 3, 7, 23, 1, 24, 10, 19, -1}));
        ASSERT_NE(m_Application.GetSoundPlayer(), nullptr);
        // With CNullSoundDevice present the OpenAL player is the one chosen; compare
        // CSilentHaldrun below, where opening the device fails.
        EXPECT_TRUE(m_Application.GetSoundPlayer()->IsTypeOf(Base::CTypeInfo<Engine::COpenALSoundPlayer>::GetID()));
        EXPECT_EQ(m_Application.GetSoundPlayer()->GetParent(), m_Application.GetMainActor());
        EXPECT_TRUE(m_Application.GetSoundPlayer()->IsActive());
        // No init action may still be waiting once the start is done.
        EXPECT_TRUE(m_Application.GetDelayedInitActions().empty());
        EXPECT_EQ(m_Application.GetActiveActor(), m_Application.GetMainActor());

        // The master file requested by the resource manager's start was read
        // by the next frame's pump.
        ASSERT_TRUE(m_Application.GetResourceManager()->GetMasterFile().IsValidHandle());
        EXPECT_TRUE(m_Application.GetResourceManager()->GetMasterFile()->IsReady());
        // The CRC the master file records for Data/Readme.txt must equal the CRC32 of the 7 bytes
        // of "shipped".
        EXPECT_EQ(m_Application.GetResourceManager()->GetMasterFile()->GetDataCRC(Base::CFileName("Data/Readme.txt")),
                  Base::CCRC32("shipped", 7));
    }

    // The farm's whole file and object tables, in table order.
    const Lines s_FarmFileTypes = {"ahslevel",    "ahslevelinfo",   "ahsmarvin",     "ahsmarvintool", "ahsproduct",
                                   "ahsfactory",  "ahsseed",        "ahsfarmland",   "ahsstockpad",   "ahstobrin",
                                   "ahswatertrough", "ahsfoodtrough", "ahsanimal",   "ahsanimalcomplex",
                                   "ahsincubator", "ahsmultibot",   "kvshlmsave"};
    // Names looked up, unchanged, in the game object factory registry once the farm's factories
    // are added.
    const Lines s_FarmObjectTypes = {"Marvin",   "MarvinTool",  "Product",       "Factory",   "Seed",
                                     "VeveLand", "StockPad",    "Tobrin",        "WaterTrough", "FoodTrough",
                                     "Animal",   "AnimalComplex", "Incubator",   "Multibot"};

    TEST_F(CHaldrunFixture, TheFarmsTypesAreKnownFromTheFramesOfTheirActionsOn)
    {
        // Each key joins the row's format and type name with no separator, the same form used
        // below to search the loader and saver managers.
        Lines fileTypes;
        for (const Orx::CFileTypeRow& row : Orx::GetFileTypes())
            fileTypes.push_back(std::string(row.m_szFormat) + row.m_szTypeName);
        EXPECT_EQ(fileTypes, s_FarmFileTypes);
        Lines objectTypes;
        for (const Orx::CObjectTypeRow& row : Orx::GetObjectTypes())
            objectTypes.push_back(row.m_szTypeName);
        EXPECT_EQ(objectTypes, s_FarmObjectTypes);

        m_Application.InitWith("");
        m_Application.PerformInitActions();
        // Looks a file type up by its joined key in the loader manager; nullptr means no loader is
        // registered for it yet.
        const auto loaderOf = [&](const Orx::CFileTypeRow& _row) {
            return m_Application.GetResourceManager()->GetLoaderManager()->FindResourceInfo(
                Base::CCRCString(std::string(_row.m_szFormat) + _row.m_szTypeName));
        };
        // Looks an object type up by its name in the registry; nullptr means no factory is
        // registered yet.
        const auto factoryOf = [&](const Orx::CObjectTypeRow& _row) {
            return m_Application.GetGameObjectFactoryRegistry()->FindFactory(Base::CCRCString(_row.m_szTypeName));
        };
        // Seven ticks run frames 0 to 6, one short of "Adding Orx Resource Factories" at frame 7,
        // so no farm loader may exist yet.
        for (int i = 0; i < 7; ++i)
            m_Application.Tick();
        for (const Orx::CFileTypeRow& row : Orx::GetFileTypes())
            EXPECT_EQ(loaderOf(row), nullptr) << row.m_szTypeName;
        // Frame 7 registers every farm file type at once, each with the version its row gives.
        m_Application.Tick();
        for (const Orx::CFileTypeRow& row : Orx::GetFileTypes())
        {
            const Engine::CResourceInfo* pInfo = loaderOf(row);
            ASSERT_NE(pInfo, nullptr) << row.m_szTypeName;
            EXPECT_EQ(pInfo->m_Version, row.m_uVersion) << row.m_szTypeName;
            // A saver must be registered exactly for the rows that supply m_pCreateSaver, and be
            // absent for the others.
            EXPECT_EQ(m_Application.GetResourceManager()->GetSaverManager()->FindResourceInfo(
                          Base::CCRCString(std::string(row.m_szFormat) + row.m_szTypeName)) != nullptr,
                      row.m_pCreateSaver != nullptr)
                << row.m_szTypeName;
        }
        // Frame 7 added file types only; the object factories must still be missing.
        for (const Orx::CObjectTypeRow& row : Orx::GetObjectTypes())
            EXPECT_EQ(factoryOf(row), nullptr) << row.m_szTypeName;
        // Frames 8 ("Starting GuiManager") and 9 ("Adding Orx GameObject Factories") run here,
        // after which every object type has a factory.
        m_Application.Tick();
        m_Application.Tick();
        for (const Orx::CObjectTypeRow& row : Orx::GetObjectTypes())
            EXPECT_NE(factoryOf(row), nullptr) << row.m_szTypeName;
        // The stop pops the actions left; the script action would enter
        // without a resource manager.
        for (int i = 0; i < 20 && !m_Application.IsStarted(); ++i)
            m_Application.Tick();
    }

    // The farm application on a machine without a sound device.
    class CSilentHaldrun : public Orx::CHaldrun
    {
    public:
        // Installs an opener that returns no device for any name, so the sound player's start
        // finds none.
        CSilentHaldrun()
        {
            SetSoundDeviceOpener([](const char* _szName) -> ALCdevice_struct* {
                (void)_szName;
                return nullptr;
            });
        }
    };

    // A plain TEST rather than the fixture, because the application type here is CSilentHaldrun;
    // locals are destroyed in reverse order, so the application goes before the clock and the
    // data.
    TEST(CHaldrunSoundTest, WithoutASoundDeviceTheSilentPlayerStandsIn)
    {
        CDataFolder data;
        ::Test::CFakeClock clock;
        ::Test::CTestApplication<CSilentHaldrun> application;
        application.InitWith("");
        ::Test::CLogCapture log;
        // The capture above is opened before the init actions run, so the sound player's start, at
        // frame 13, is in the log.
        application.PerformInitActions();
        // Twenty frames cover the whole init table, which completes the start within its first 19.
        for (int i = 0; i < 20; ++i)
            application.Tick();

        Engine::CSoundPlayer* pPlayer = application.GetSoundPlayer();
        ASSERT_NE(pPlayer, nullptr);
        // The dummy player takes the OpenAL player's place and is still parented to the main
        // actor.
        EXPECT_EQ(pPlayer->GetType(), Engine::CDummySoundPlayer::GetStaticType());
        EXPECT_EQ(pPlayer->GetParent(), application.GetMainActor());
        // The missing device is logged as an error after the start line, yet the player's start
        // itself is not reported as failed.
        EXPECT_TRUE(log.HasInOrder({"[System][Information] Starting Sound player",
                                    "[Error] Unable to open sound device"}));
        EXPECT_FALSE(log.HasContaining("Cannot start sound player"));

        // Every sound it is asked to play gives no track.
        Engine::CTypedResourceHandle<Engine::CSound> hSound =
            application.GetResourceManager()->GetOrCreateResource<Engine::CSound>("Data/Sounds/Click.wav");
        // Marked ready by hand, with no file read, so the sound counts as loaded for the plays
        // below.
        hSound->SetReady();
        // Both values of the second argument give no track, and the player counts none afterwards.
        EXPECT_EQ(pPlayer->Play(hSound, false, 0.0f), nullptr);
        EXPECT_EQ(pPlayer->Play(hSound, true, 0.0f), nullptr);
        EXPECT_EQ(pPlayer->GetTrackCount(), 0u);
        // Released before the explicit Stop, while the resource manager that issued the handle
        // still exists; this test has no TearDown to stop the application.
        hSound.Release();
        application.Stop();
    }

    TEST_F(CHaldrunFixture, CheckedDataUsesTheMasterFile)
    {
        m_Application.InitWith("");
        // The default, checked launch names the master file under Data.
        EXPECT_EQ(m_Application.GetResourceManager()->GetMasterFileName(),
                  Base::CFileName("Data\\MasterFile.kvsmasterfile"));
    }

    TEST_F(CHaldrunFixture, AnUnsafeLaunchHasNoMasterFile)
    {
        m_Application.InitWith("-unsafe");
        // With "-unsafe" the name stays invalid, so no master file is requested.
        EXPECT_FALSE(m_Application.GetResourceManager()->GetMasterFileName().IsValid());
    }

    TEST_F(CHaldrunFixture, EveryLayerReachesTheSameApplication)
    {
        // All three accessors return the fixture's one object; constructing the application is
        // enough to register it, with no InitWith.
        EXPECT_EQ(Orx::GetGame(), &m_Application);
        EXPECT_EQ(Game::CGame::GetInstance(), &m_Application);
        EXPECT_EQ(CApplication::GetInstance(), &m_Application);
    }

    TEST_F(CHaldrunFixture, TheFarmsStatesReplaceThreeOfTheGamesInPlaceAndFollowThem)
    {
        m_Application.InitWith("");
        struct CRow
        {
            std::int32_t m_iId;
            const char* m_szName;
            Base::CTypeID m_Type;
        };
        // Ids 6, 13 and 16 lie among the game's first 21 and keep their slots; ids 22 to 29 are
        // the farm's added states.
        const CRow aRows[] = {
            {6, "BeforeGameplay", Orx::CBeforeGameplay::GetStaticType()},
            {13, "WinLevel", Orx::CWinLevel::GetStaticType()},
            {16, "LoseLevel", Orx::CLoseLevel::GetStaticType()},
            {22, "Tutorial", Orx::CTutorial::GetStaticType()},
            {23, "AfterTutorial", Orx::CAfterTutorial::GetStaticType()},
            {24, "BeforeFieldPreview", Orx::CBeforeFieldPreview::GetStaticType()},
            {25, "FieldPreview", Orx::CFieldPreview::GetStaticType()},
            {26, "FieldPreviewToUpgrades", Orx::CFieldPreviewToUpgrades::GetStaticType()},
            {27, "UpgradesToFieldPreview", Orx::CUpgradesToFieldPreview::GetStaticType()},
            {28, "Upgrades", Orx::CUpgrades::GetStaticType()},
            {29, "BeforeStartGameplay", Orx::CBeforeStartGameplay::GetStaticType()},
        };
        // The registry is one table: the game's 21 states at the places of
        // their ids, then the farm's new ones in order.
        const Base::CStateInfo* pFirst = &m_Application.GetStateInfo(0);
        // Ids 0 to 20 sit at the slot of the same number, in one contiguous table.
        for (std::int32_t i = 0; i < 21; ++i)
            EXPECT_EQ(&m_Application.GetStateInfo(i), pFirst + i) << i;
        for (const CRow& row : aRows)
        {
            const Base::CStateInfo& info = m_Application.GetStateInfo(row.m_iId);
            // Worked mapping: id 13 lies in slot 13, while id 25 lies in slot 24, because id 21
            // has no slot and the farm's ids follow directly after slot 20.
            EXPECT_EQ(&info, pFirst + (row.m_iId < 21 ? row.m_iId : row.m_iId - 1)) << row.m_iId;
            EXPECT_EQ(info.m_strName, row.m_szName);
            ASSERT_NE(info.m_pFactory, nullptr) << row.m_iId;
            // Each factory must build a game state of the row's type that knows its own id; the
            // same factory then destroys it.
            Base::CState* pState = info.m_pFactory->Create(row.m_iId);
            EXPECT_EQ(pState->GetType(), row.m_Type) << row.m_iId;
            EXPECT_EQ(pState->GetId(), row.m_iId);
            EXPECT_TRUE(pState->IsTypeOf(Game::CGameState::GetStaticType())) << row.m_iId;
            info.m_pFactory->Destroy(pState);
        }
        // Id 21, inside the range, and id 30, past the farm's last, are unregistered and read back
        // with id -1.
        EXPECT_EQ(m_Application.GetStateInfo(21).m_iId, -1);
        EXPECT_EQ(m_Application.GetStateInfo(30).m_iId, -1);
    }

    TEST_F(CHaldrunFixture, ALevelRequestInTheMainMenuLeadsThroughTheFarmsBeforeGameplayToGameplay)
    {
        m_Application.InitWith("");
        m_Application.PerformInitActions();
        // Ticks with the fake clock until the main menu; the ASSERT stops the test if the flow
        // never reaches it.
        ASSERT_TRUE(TickUntilState(m_Application, m_Clock, Game::State::MainMenu));

        std::vector<std::int32_t> states;
        bool bFarmState = false;
        // The game's request alone: the flow runs without a level to play.
        m_Application.Game::CGame::LaunchLevel();
        // Stops on the first frame whose state is Gameplay, or after 200 frames; states keeps one
        // entry per run of equal ids, so frames spent inside a state add nothing.
        for (int i = 0; i < 200 && (states.empty() || states.back() != Game::State::Gameplay); ++i)
        {
            // Each frame advances the fake clock by 20000, so timed states move on without any
            // real waiting.
            m_Clock.Advance(20000);
            m_Application.Tick();
            const Base::CState* pState = m_Application.GetCurrentState();
            ASSERT_NE(pState, nullptr);
            if (states.empty() || states.back() != pState->GetId())
                states.push_back(pState->GetId());
            // Records whether the state under the game's BeforeGameplay id is the farm's class and
            // not the game's own.
            if (pState->GetId() == Game::State::BeforeGameplay)
                bFarmState = pState->GetType() == Orx::CBeforeGameplay::GetStaticType();
        }
        // The path from the menu to gameplay, one id per state passed through.
        EXPECT_EQ(states, (Ids{3, 4, 5, 6, 7}));
        EXPECT_TRUE(bFarmState);
    }

    TEST_F(CHaldrunFixture, TheCameraShowsTheTopLeftAndTheApplicationViewportTakesTheWholeWindow)
    {
        m_Application.InitWith("");
        // The camera exists straight after InitWith, before any init action has run.
        ASSERT_NE(m_Application.GetApplicationCamera(), nullptr);
        m_Application.PerformInitActions();
        for (int i = 0; i < 20; ++i)
            m_Application.Tick();

        const auto* pCamera = Base::DynamicCast<Engine::CCamera2D>(m_Application.GetApplicationCamera());
        ASSERT_NE(pCamera, nullptr);
        EXPECT_EQ(pCamera->GetOriginMode(), 0);
        EXPECT_EQ(pCamera->GetSizeMode(), 1);
        Engine::CViewport* pViewport = m_Application.GetApplicationViewport();
        ASSERT_NE(pViewport, nullptr);
        EXPECT_EQ(pViewport->GetSizeMode(), 1);
        // Before any resize the viewport covers a 1024 by 768 window.
        EXPECT_EQ(pViewport->GetSize(), Engine::CViewport::Size(1024, 768));
        // After the resize the viewport takes the new window size, 1280 by 720.
        pViewport->OnWindowResized(Engine::CViewport::Size(1280, 720));
        EXPECT_EQ(pViewport->GetSize(), Engine::CViewport::Size(1280, 720));
        // The interface keeps its own: the farm changes only the world's view.
        EXPECT_EQ(m_Application.GetInterfaceViewport()->GetSizeMode(), 0);
    }

    // A started farm application that reads its data without checks, with
    // two world files, each placing one object of its own data:
    // "Data/Worlds/First.ahsworld" a "Rock", "Data/Worlds/Second.ahsworld" a
    // "Stone".
    struct CGameWorldFixture : public CHaldrunFixture
    {
        // Full file names, the form that IsListed searches and that a built world's GetName is
        // compared with.
        const std::string m_strFirst = Base::CFileName("Data/Worlds/First.ahsworld").GetFullFileName();
        const std::string m_strSecond = Base::CFileName("Data/Worlds/Second.ahsworld").GetFullFileName();
        const std::string m_strRock = Base::CFileName("Data/Objects/Rock.ahsgameobject").GetFullFileName();
        const std::string m_strStone = Base::CFileName("Data/Objects/Stone.ahsgameobject").GetFullFileName();

        void SetUp() override
        {
            // mkdir must create each folder fresh; an existing folder fails the expectation, but
            // the setup goes on.
            EXPECT_EQ(mkdir("Data/Worlds", 0755), 0);
            EXPECT_EQ(mkdir("Data/Objects", 0755), 0);
            // One header-wrapped object file with an empty ROOT block, written under two names so
            // that each world refers to its own resource.
            const std::string strObject = ::Test::MakeHeaderFile('A', "ahs", "gameobject", 1, "ROOT\n{\n}\n");
            ::Test::WriteWholeFile("Data/Objects/Rock.ahsgameobject", strObject);
            ::Test::WriteWholeFile("Data/Objects/Stone.ahsgameobject", strObject);
            WriteWorld("Data/Worlds/First.ahsworld", "Rock", m_strRock);
            WriteWorld("Data/Worlds/Second.ahsworld", "Stone", m_strStone);

            // A failed InitWith ends SetUp through the ASSERT, and the test body is then skipped.
            ASSERT_TRUE(m_Application.InitWith("-unsafe"));
            m_Application.PerformInitActions();
            ASSERT_TRUE(TickUntilState(m_Application, m_Clock, Game::State::MainMenu));
        }

        static void WriteWorld(const std::string& _strPath, const std::string& _strName, const std::string& _strData)
        {
            // For "Rock" the text reads ROOT { Nodes { Node Dummy { Name Rock Resource <full name
            // of Rock.ahsgameobject> } } }, one newline after each token group.
            const std::string strText = "ROOT\n{\nNodes\n{\nNode Dummy\n{\nName " + _strName + "\nResource " +
                                        _strData + "\n}\n}\n}\n";
            ::Test::WriteWholeFile(_strPath, ::Test::MakeHeaderFile('A', "ahs", "world", 2, strText));
        }

        // Whether the resource manager lists a resource of that name.
        bool IsListed(const std::string& _strName)
        {
            return m_Application.GetResourceManager()->GetResource(_strName).IsValidHandle();
        }
        // The file's data, read at once.
        void LoadNow(const std::string& _strName)
        {
            Engine::CResourceManager* pManager = m_Application.GetResourceManager();
            // Deferred loading is switched off for this one call, so the file is read before
            // LoadResource returns, and is switched back on for the rest of the test.
            pManager->SetDeferredLoading(false);
            // The handle is kept in m_Held; releasing it is what lets the manager drop the file.
            m_Held.push_back(pManager->LoadResource(Base::CFileName(_strName)));
            pManager->SetDeferredLoading(true);
            ASSERT_TRUE(m_Held.back().GetResource()->IsReady());
        }
        void TickUntilLoaded()
        {
            // Ticks at most 20 frames while a load is in progress, then one frame more after it
            // ends.
            for (int i = 0; i < 20 && m_Application.IsLoading(); ++i)
                m_Application.Tick();
            m_Application.Tick();
        }

        // Handles taken by LoadNow; the tests release or clear them before the stop.
        std::vector<Engine::CResourceHandle> m_Held;
    };

    TEST_F(CGameWorldFixture, ReadyWorldDataBuildsTheCurrentWorldAtOnceAndAnotherReplacesIt)
    {
        // Both world files are read at once, so SetGameWorldName finds their data ready.
        LoadNow(m_strFirst);
        LoadNow(m_strSecond);

        // With ready data the world is built inside this call, without any Tick.
        m_Application.SetGameWorldName(Base::CFileName(m_strFirst));
        const Game::CWorld* pFirst = m_Application.GetGameWorld();
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->GetName(), m_strFirst);
        EXPECT_NE(pFirst->GetGameObject("Rock"), nullptr);
        // The built world hangs under the main actor.
        EXPECT_EQ(pFirst->GetParent(), m_Application.GetMainActor());

        // The application keeps no hold on the data it built from.
        m_Held.front().Release();
        EXPECT_FALSE(IsListed(m_strFirst));
        // The rock's object data stays listed while the first world's object still holds it.
        EXPECT_TRUE(IsListed(m_strRock));

        // The first world goes, and with it what its objects held.
        m_Application.SetGameWorldName(Base::CFileName(m_strSecond));
        const Game::CWorld* pSecond = m_Application.GetGameWorld();
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(pSecond->GetName(), m_strSecond);
        EXPECT_NE(pSecond->GetGameObject("Stone"), nullptr);
        // Replacing the world frees the rock's data along with the first world's objects.
        EXPECT_FALSE(IsListed(m_strRock));
        m_Held.back().Release();
        // With both handles released and the second world built, its file is no longer listed
        // either.
        EXPECT_FALSE(IsListed(m_strSecond));
    }

    TEST_F(CGameWorldFixture, WorldDataStillLoadingBuildsTheWorldWhenReady)
    {
        // No data is ready, so the request only starts a load and builds nothing yet.
        m_Application.SetGameWorldName(Base::CFileName(m_strFirst));
        EXPECT_EQ(m_Application.GetGameWorld(), nullptr);
        // While the load is pending the file is listed, held by the waiting request.
        EXPECT_TRUE(IsListed(m_strFirst));

        TickUntilLoaded();
        const Game::CWorld* pWorld = m_Application.GetGameWorld();
        ASSERT_NE(pWorld, nullptr);
        EXPECT_EQ(pWorld->GetName(), m_strFirst);
        EXPECT_NE(pWorld->GetGameObject("Rock"), nullptr);
        // Once the world is built, nothing keeps the world file listed.
        EXPECT_FALSE(IsListed(m_strFirst));
    }

    TEST_F(CGameWorldFixture, OnlyTheLastOfTwoWaitingRequestsBuildsAWorld)
    {
        m_Application.SetGameWorldName(Base::CFileName(m_strFirst));
        // The second request replaces the first before any frame has run.
        m_Application.SetGameWorldName(Base::CFileName(m_strSecond));

        TickUntilLoaded();
        const Game::CWorld* pWorld = m_Application.GetGameWorld();
        ASSERT_NE(pWorld, nullptr);
        EXPECT_EQ(pWorld->GetName(), m_strSecond);
        EXPECT_NE(pWorld->GetGameObject("Stone"), nullptr);
        // Neither the first world file nor its rock is left listed by the dropped request.
        EXPECT_FALSE(IsListed(m_strFirst));
        EXPECT_FALSE(IsListed(m_strRock));
        EXPECT_FALSE(IsListed(m_strSecond));
    }

    TEST_F(CGameWorldFixture, AStopWithAWorldWaitingLeavesNoResourceBehind)
    {
        // The first world is built from ready data, the test's own hold is dropped, and the second
        // request then waits on a load that no frame pumps before the stop.
        LoadNow(m_strFirst);
        m_Application.SetGameWorldName(Base::CFileName(m_strFirst));
        m_Held.clear();
        m_Application.SetGameWorldName(Base::CFileName(m_strSecond));
        ::Test::CLogCapture log;
        m_Application.Stop();
        EXPECT_EQ(m_Application.GetGameWorld(), nullptr);
        // The stop, with a world built and a request pending, must report nothing that Reports
        // gathers.
        EXPECT_EQ(Reports(log), "");
    }

    struct CProgressionFixture : public ::testing::Test
    {
        CNullSoundDevice m_SoundDevice;
        // Built from the init scripts and the progression files, unlike the default folder of the
        // other fixtures.
        CDataFolder m_Data{s_szInitScripts, ProgressionFiles()};
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;

        void TearDown() override { m_Application.Stop(); }
    };

    TEST_F(CProgressionFixture, AFreshStartUnlocksTheFirstStoryLevelOnTheFrameItsStepsArrive)
    {
        // No player exists before InitWith, which creates one in casual mode with no cogs.
        EXPECT_EQ(m_Application.GetPlayer(), nullptr);
        m_Application.InitWith("-unsafe");
        ASSERT_NE(m_Application.GetPlayer(), nullptr);
        EXPECT_TRUE(m_Application.GetPlayer()->IsInCasualMode());
        EXPECT_EQ(m_Application.GetPlayer()->GetCogCount(), 0u);
        m_Application.PerformInitActions();
        // Up to 40 frames for the start; the ASSERT below fails if that is not enough.
        for (int i = 0; i < 40 && !m_Application.IsStarted(); ++i)
            m_Application.Tick();
        ASSERT_TRUE(m_Application.IsStarted());

        Orx::CLevelProgression* pStory = m_Application.GetStoryLine();
        Orx::CLevelProgression* pEndless = m_Application.GetEndlessLevels();
        ASSERT_NE(pStory, nullptr);
        ASSERT_NE(pEndless, nullptr);
        // Both progression files are requested after the start; their levels arrive on later
        // frames.
        m_Application.SetStoryLineFromFile(Base::CFileName("Data/Story.ahsprogression"));
        m_Application.SetEndlessLevelsFromFile(Base::CFileName("Data/Endless.ahsprogression"));
        // Ticks until the story's levels arrive, at most 20 frames.
        for (int i = 0; i < 20 && pStory->GetLevelInfoCount() == 0; ++i)
            m_Application.Tick();
        ASSERT_EQ(pStory->GetLevelInfoCount(), 2u);
        // A fresh start unlocks the first story level, keeps the second locked and makes the first
        // the current level.
        EXPECT_FALSE(pStory->GetLevelInfo(0)->IsLocked());
        EXPECT_TRUE(pStory->GetLevelInfo(1)->IsLocked());
        EXPECT_EQ(pStory->GetCurrentLevelInfo(), pStory->GetLevelInfo(0));
        EXPECT_EQ(pStory->GetLevelInfo(1)->GetLevelName(), Base::CFileName("Data/Two.ahslevel"));

        // Five more frames for the endless list, whose one level starts locked.
        for (int i = 0; i < 5; ++i)
            m_Application.Tick();
        ASSERT_EQ(pEndless->GetLevelInfoCount(), 1u);
        EXPECT_TRUE(pEndless->GetCurrentLevelInfo()->IsLocked());
        EXPECT_EQ(pStory->GetCurrentIndex(), 0u);
    }

    TEST_F(CHaldrunFixture, TheStopEndsTheScriptsAndGivesTheirProgramBack)
    {
        m_Application.InitWith("");
        m_Application.PerformInitActions();
        for (int i = 0; i < 20 && !m_Application.IsStarted(); ++i)
            m_Application.Tick();
        Engine::CScriptCompiler* pCompiler = m_Application.GetScriptCompiler();
        ASSERT_NE(pCompiler, nullptr);
        ASSERT_NE(m_Application.GetScriptProgram(), nullptr);
        // The compiler lists the application's program under the name "Game".
        ASSERT_EQ(pCompiler->FindProgram(Base::CCRCString("Game")), m_Application.GetScriptProgram());

        ::Test::CLogCapture log;
        m_Application.Stop();
        // The scripts are released once, and before the GUI manager stops.
        EXPECT_TRUE(log.HasInOrder({"[Information] ReleaseScripts", "[System][Information] Stopping Gui Manager"}));
        EXPECT_EQ(log.Count("[Information] ReleaseScripts"), 1);
        // The application held the program's one reference.
        EXPECT_EQ(m_Application.GetScriptProgram(), nullptr);
        EXPECT_EQ(pCompiler->FindProgram(Base::CCRCString("Game")), nullptr);
        // The stop also deletes the application camera.
        EXPECT_EQ(m_Application.GetApplicationCamera(), nullptr);
        EXPECT_EQ(Reports(log), "");
    }

    // Only InitWith runs, so no scripts exist: the stop skips releasing them but still stops the
    // GUI manager.
    TEST_F(CHaldrunFixture, AStopBeforeTheScriptsExistSkipsTheirSteps)
    {
        m_Application.InitWith("");
        ::Test::CLogCapture log;
        m_Application.Stop();
        EXPECT_FALSE(log.Has("[Information] ReleaseScripts"));
        EXPECT_TRUE(log.Has("[System][Information] Stopping Gui Manager"));
        EXPECT_EQ(m_Application.GetApplicationCamera(), nullptr);
        EXPECT_EQ(Reports(log), "");
    }

    // A farm application that notes, at each end of a burst of loading,
    // whether the scripts existed, and that requests one file from inside a
    // frame when asked, so that its load ends in the next frame.
    class CLoadWatchingHaldrun : public ::Test::CTestApplication<Orx::CHaldrun>
    {
    public:
        // One entry per call of OnLoadEnded: true when the script program existed at that moment.
        std::vector<bool> m_ProgramAtLoadEnds;
        // The file to request on the next Update; it is cleared once requested, so each assignment
        // gives one request.
        Base::CFileName m_FileToRequest;
        // Keeps the requested file's handle; the test releases it before the stop.
        Engine::CResourceHandle m_hRequested;

        // m_Requester is built before the constructor body runs, since members are initialized
        // first; it stays registered until the destructor removes it.
        CLoadWatchingHaldrun() { AddUpdatable(&m_Requester); }
        ~CLoadWatchingHaldrun() override { RemoveUpdatable(&m_Requester); }

        // Records before passing on to the farm's own handling, so the value is the one at entry.
        void OnLoadEnded() override
        {
            m_ProgramAtLoadEnds.push_back(GetScriptProgram() != nullptr);
            Orx::CHaldrun::OnLoadEnded();
        }

    private:
        // Runs after the frame's loading pump.
        class CRequester : public Engine::IUpdatable
        {
        public:
            explicit CRequester(CLoadWatchingHaldrun& _application) : m_Application(_application) {}
            // Requests the file after the frame's loading pump has run, so the pump only sees it
            // on the next frame, where its load ends.
            void Update(float) override
            {
                if (!m_Application.m_FileToRequest.IsValid())
                    return;
                m_Application.m_hRequested =
                    m_Application.GetResourceManager()->LoadResource(m_Application.m_FileToRequest);
                m_Application.m_FileToRequest = Base::CFileName();
            }

        private:
            CLoadWatchingHaldrun& m_Application;
        };
        CRequester m_Requester{*this};
    };

    TEST(CHaldrunScriptsTest, AReferenceCycleTheScriptsLeftIsCollectedWhenABurstOfLoadingEnds)
    {
        CNullSoundDevice soundDevice;
        // An extra script file for the requester to load later in the test.
        CDataFolder data(s_szInitScripts, {{"Data\\Scripts\\Other.kvass", "void Other()\n{\n}\n"}});
        ::Test::CFakeClock clock;
        CLoadWatchingHaldrun application;
        application.InitWith("");
        application.PerformInitActions();
        for (int i = 0; i < 20 && !application.IsStarted(); ++i)
            application.Tick();
        ASSERT_TRUE(application.IsStarted());
        // The master file was read before the scripts existed.
        ASSERT_FALSE(application.m_ProgramAtLoadEnds.empty());
        EXPECT_FALSE(application.m_ProgramAtLoadEnds.front());

        ::Test::CLogCapture log;
        Engine::CProgram* pProgram = application.GetScriptProgram();
        ASSERT_NE(pProgram, nullptr);
        // Runs the scripts' "LeaveACycle" entry point, which leaves the reference cycle that the
        // end of a load is expected to collect.
        pProgram->SetEntryPoint("LeaveACycle");
        ASSERT_TRUE(pProgram->Execute(nullptr, false, false));
        // Frames without loading collect nothing.
        application.Tick();
        application.Tick();
        EXPECT_FALSE(log.Has("[Information] Node collected"));

        application.m_ProgramAtLoadEnds.clear();
        application.m_FileToRequest = Base::CFileName("Data/Scripts/Other.kvass");
        // The request is made after this frame's pump, so no load ends and nothing is collected in
        // this frame.
        application.Tick();
        EXPECT_TRUE(application.m_ProgramAtLoadEnds.empty());
        EXPECT_FALSE(log.Has("[Information] Node collected"));
        // The next frame's pump ends the load while the program exists, and two nodes are
        // collected there.
        application.Tick();
        EXPECT_EQ(application.m_ProgramAtLoadEnds, std::vector<bool>{true});
        EXPECT_EQ(log.Count("[Information] Node collected"), 2);
        EXPECT_EQ(Reports(log), "");

        // The requested file's handle is released before the application stops.
        application.m_hRequested.Release();
        application.Stop();
    }

    // What the ordered stop must delete before the game layer stops: each
    // logs its end.
    class CLoggedForm : public GUI::CForm
    {
    public:
        CLoggedForm() : GUI::CForm(Base::CCRCString("Logged")) {}
        // Logs on deletion, so the order of the stop can be checked in the log.
        ~CLoggedForm() override { Base::CLogger::GetInstance().Log("form deleted", 0, 0); }
    };

    class CLoggedCamera : public Engine::CCamera2D
    {
    public:
        ~CLoggedCamera() override { Base::CLogger::GetInstance().Log("camera deleted", 0, 0); }
    };

    // The farm application of the program that quits once it has started:
    // with exit code 0, or through the scripts' ExitGame. It holds a form
    // in the system module and a camera that log their deletion.
    bool s_bExitGame = false;
    // The frames counted when the program had started.
    std::uint64_t s_uStartedFrames = 0;

    class CQuittingHaldrun : public Orx::CHaldrun
    {
    public:
        // Registers a new CQuittingHaldrun through SetInstance, as the factory handed to
        // RunEntryPoint.
        static void CreateInstance() { SetInstance(new CQuittingHaldrun()); }
        void OnStarted() override
        {
            Orx::CHaldrun::OnStarted();
            // The frame count at the start, used to check that no frame ran after ExitGame.
            s_uStartedFrames = GetFrameCount();
            GetGuiManager()->GetSystemModule()->AddForm(new CLoggedForm());
            // The existing camera is deleted and replaced with one that logs its own deletion.
            delete m_pApplicationCamera;
            m_pApplicationCamera = new CLoggedCamera();
            // Ends through ExitGame or through a quit request with code 0, as s_bExitGame was set
            // before Run.
            if (s_bExitGame)
                Orx::ExitGame();
            else
                RequestQuit(0);
        }
    };

    struct CProgramFixture : public ::testing::Test
    {
        CNullSoundDevice m_SoundDevice;
        CDataFolder m_Data;
        ::Test::CFakeClock m_Clock;
        ::Test::CLogCapture m_Log;

        // After ExitGame the instance remains; it is stopped and destroyed here so the next test
        // starts with none, while after a quit with 0 GetInstance already reads null.
        void TearDown() override
        {
            if (CApplication* pApplication = CApplication::GetInstance())
            {
                pApplication->Stop();
                CApplication::DestroyInstance();
            }
        }
        std::int32_t Run(bool _bExitGame)
        {
            s_bExitGame = _bExitGame;
            // "-windowed" is the command line of both runs, so the window is not full screen.
            return Engine::RunEntryPoint("-windowed", &CQuittingHaldrun::CreateInstance,
                                         &Orx::CHaldrun::DestroyInstance);
        }
    };

    TEST_F(CProgramFixture, ExitGameEndsTheProgramWith255WithoutStop)
    {
        // -1 is what the process reports as 255.
        EXPECT_EQ(static_cast<std::uint8_t>(Run(true)), 255);

        // ExitGame leaves the instance in place and started, so it can still be inspected after
        // Run returns.
        ASSERT_NE(Orx::GetGame(), nullptr);
        EXPECT_TRUE(Orx::GetGame()->IsStarted());
        // The frame that started the program was the last.
        EXPECT_EQ(Orx::GetGame()->GetFrameCount(), s_uStartedFrames + 1);
        EXPECT_FALSE(Orx::GetGame()->IsFullScreen());
        EXPECT_TRUE(m_Log.Has("[System][Information] Application Started OK"));
        // No stop ran: there is no "Stopping" line and no ReleaseScripts, and neither logged
        // object was deleted.
        EXPECT_FALSE(m_Log.HasContaining("Stopping"));
        EXPECT_TRUE(m_Log.Has("[Information] InitScripts"));
        EXPECT_FALSE(m_Log.Has("[Information] ReleaseScripts"));
        EXPECT_FALSE(m_Log.Has("[Information] form deleted"));
        EXPECT_FALSE(m_Log.Has("[Information] camera deleted"));
    }

    TEST_F(CProgramFixture, AQuitWithZeroRunsTheFarmsStopBeforeTheGameLayers)
    {
        // A quit with 0 comes back as 0 through the entry point, which then destroys the instance.
        EXPECT_EQ(Run(false), 0);

        EXPECT_EQ(CApplication::GetInstance(), nullptr);
        // The scripts end, then the system module's forms and the camera
        // go, all in the farm's part, before the game layer stops the GUI
        // manager.
        EXPECT_TRUE(m_Log.HasInOrder({"[Information] Starting Application v1.0.0 Build #3906",
                                      "[Information] InitScripts",
                                      "[System][Information] Application Started OK",
                                      "[Information] ReleaseScripts",
                                      "[Information] form deleted",
                                      "[Information] camera deleted",
                                      "[System][Information] Stopping Gui Manager",
                                      "[System][Information] Stopping Application (Release)",
                                      "[System][Information] Stopping Localizer",
                                      "[System][Information] Stopping Resource Manager",
                                      "[System][Information] Stopping Application (Release) OK"}));
        // The form is deleted exactly once across the whole stop.
        EXPECT_EQ(m_Log.Count("[Information] form deleted"), 1);
        EXPECT_EQ(Reports(m_Log), "");
    }

    // A normal start: the game's file types and GUI manager, then the
    // compiler with the whole interface, then the project, compiled a frame
    // after it was requested, and "InitScripts" run with it.
    TEST(CHaldrunScriptsTest, TheStartCompilesTheGameScriptsAndRunsInitScripts)
    {
        CNullSoundDevice soundDevice;
        CDataFolder data("void InitScripts()\n{\n  Trace(\"Scripts ready\");\n}\n");
        ::Test::CFakeClock clock;
        ::Test::CTestApplication<Orx::CHaldrun> application;
        application.InitWith("");
        application.PerformInitActions();
        // Each line with the frame that logged it.
        std::vector<std::pair<std::string, int>> lines;
        // Pairs each logged line with the index of the frame that logged it, for at most 40
        // frames.
        for (int iFrame = 0; iFrame < 40 && !application.IsStarted(); ++iFrame)
        {
            ::Test::CLogCapture log;
            application.Tick();
            for (const std::string& strLine : log.GetLines())
                lines.emplace_back(strLine, iFrame);
        }
        ASSERT_TRUE(application.IsStarted());
        // Gives the first frame that logged exactly that line, or -1 if none did.
        const auto frameOf = [&lines](const std::string& _strLine) {
            for (const auto& [strLine, iFrame] : lines)
            {
                if (strLine == _strLine)
                    return iFrame;
            }
            return -1;
        };
        const Lines expected = {"[System][Information] Adding GUI LoadersFactory",
                                "[System][Information] Adding Game LoadersFactory",
                                "[System][Information] Adding Game SaverFactory",
                                "[System][Information] Starting GuiManager",
                                "[System][Information] Starting Angel Script Compiler",
                                "[System][Information] Loading Game Scripts",
                                "[System][Information] Compiling Game Scripts",
                                "[System][Information] Calling init Game Scripts",
                                "[Information] Scripts ready"};
        Lines inOrder;
        for (const auto& line : lines)
        {
            // Keeps only the expected lines, in the order logged, so other lines between them
            // don't matter.
            if (std::find(expected.begin(), expected.end(), line.first) != expected.end())
                inOrder.push_back(line.first);
        }
        EXPECT_EQ(inOrder, expected);
        // The project is compiled on a later frame than the one that requested it, and InitScripts
        // runs on that same compiling frame.
        EXPECT_GT(frameOf("[System][Information] Compiling Game Scripts"),
                  frameOf("[System][Information] Loading Game Scripts"));
        EXPECT_EQ(frameOf("[Information] Scripts ready"),
                  frameOf("[System][Information] Compiling Game Scripts"));

        Engine::CProgram* pProgram = application.GetScriptProgram();
        ASSERT_NE(pProgram, nullptr);
        EXPECT_TRUE(pProgram->IsCompiled());
        EXPECT_EQ(pProgram->GetName(), "Game");
        EXPECT_EQ(application.GetScriptCompiler()->FindProgram(Base::CCRCString("Game")), pProgram);
        application.Stop();
    }

    // The farm application of the program, as the entry point creates it.
    void CreateHaldrun()
    {
        // Creates a plain CHaldrun instance for the entry point.
        Orx::CHaldrun::CreateInstance();
    }

    // The farm's scripts must define "InitScripts": without it the report
    // names the module, and the start-up ends through the entry point with
    // a block naming the project's file.
    TEST(CHaldrunScriptsTest, ScriptsWithoutInitScriptsEndTheProgramWith255NamingTheProject)
    {
        CNullSoundDevice soundDevice;
        CDataFolder data("void Other()\n{\n}\n");
        ::Test::CFakeClock clock;
        ::Test::CLogCapture log;
        // The source defines only Other, so the lookup of InitScripts fails even though the
        // project compiles.
        const std::int32_t iResult =
            Engine::RunEntryPoint("-windowed", &CreateHaldrun, &Orx::CHaldrun::DestroyInstance);
        EXPECT_EQ(static_cast<std::uint8_t>(iResult), 255);
        // Two reports: one naming the module Game, and the fatal block naming the project file.
        EXPECT_TRUE(
            log.HasContaining("Entry point 'InitScripts' not found in Game\nIt may be due to compilation errors"));
        EXPECT_TRUE(log.HasContaining("Fatal error: Entry point 'InitScripts' not found in Data/Scripts/Game.kvsproj\n"));
        // If the instance survives the failed start, it must not count as started, and it is
        // stopped and destroyed here.
        if (CApplication* pApplication = CApplication::GetInstance())
        {
            EXPECT_FALSE(pApplication->IsStarted());
            pApplication->Stop();
            CApplication::DestroyInstance();
        }
    }

    TEST(CHaldrunScriptsTest, AProjectThatDoesNotCompileEndsTheProgramWith255)
    {
        CNullSoundDevice soundDevice;
        // "int x = ;" is a syntax error, so the project does not compile.
        CDataFolder data("void InitScripts()\n{\n  int x = ;\n}\n");
        ::Test::CFakeClock clock;
        ::Test::CLogCapture log;
        const std::int32_t iResult =
            Engine::RunEntryPoint("-windowed", &CreateHaldrun, &Orx::CHaldrun::DestroyInstance);
        EXPECT_EQ(static_cast<std::uint8_t>(iResult), 255);
        EXPECT_TRUE(log.HasContaining("Cannot compile scripts"));
        // The program ends before the init scripts are called.
        EXPECT_FALSE(log.HasContaining("Calling init Game Scripts\n"));
        if (CApplication* pApplication = CApplication::GetInstance())
        {
            EXPECT_FALSE(pApplication->IsStarted());
            pApplication->Stop();
            CApplication::DestroyInstance();
        }
    }
}
