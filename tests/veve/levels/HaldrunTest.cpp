#include "veve/levels/Haldrun.h"

#include "base/CRC32.h"
#include "base/DirName.h"
#include "base/FileSystem.h"
#include "base/Logger.h"
#include "engine/application/EntryPoint.h"
#include "engine/render/Camera2D.h"
#include "engine/render/Viewport.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/sound/DummySoundPlayer.h"
#include "engine/sound/OpenALSoundPlayer.h"
#include "engine/sound/Sound.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/AppTestSupport.h"
#include "game/Game.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/Form.h"
#include "support/TempDir.h"
#include "veve/levels/VeveFlowStates.h"
#include "veve/levels/VeveInitActions.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace
{
    using Engine::CApplication;
    using Ids = std::vector<std::int32_t>;
    using Lines = std::vector<std::string>;

    // The working folder of a game: "Data" with a file and the master file
    // that lists it, written by the engine's own saver. The process works
    // in it while the object lives.
    class CDataFolder
    {
    public:
        CDataFolder()
        {
            // An earlier test in this process may have left a folder that is gone.
            char szFolder[4096] = {};
            m_strPrevious = getcwd(szFolder, sizeof(szFolder)) ? szFolder : "/";
            // Through the file system, which keeps the folder it moves back to.
            EXPECT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_Dir.GetPath())));
            EXPECT_EQ(mkdir("Data", 0755), 0);
            const std::string strData = "shipped";
            ::Test::WriteWholeFile("Data/Readme.txt", strData);

            Engine::CResourceManager manager;
            EXPECT_TRUE(manager.Init());
            {
                Engine::CTypedResourceHandle<Engine::CMasterFileData> hMasterFile =
                    manager.GetOrCreateResource<Engine::CMasterFileData>("MasterFile");
                hMasterFile->Add(Base::CFileName("Data/Readme.txt"),
                                 Base::CCRC32(strData.data(), static_cast<std::uint32_t>(strData.size())));
                hMasterFile->GetFileNames().push_back(Base::CFileName("Data/Readme.txt"));
                manager.Save(hMasterFile, Base::CFileName("Data/MasterFile.kvsmasterfile"));
            }
            manager.Release();
        }
        ~CDataFolder()
        {
            if (!Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_strPrevious + "/")))
            {
                EXPECT_EQ(chdir("/"), 0);
            }
        }
        CDataFolder(const CDataFolder&) = delete;
        CDataFolder& operator=(const CDataFolder&) = delete;

    private:
        ::Test::CTempDir m_Dir;
        std::string m_strPrevious;
    };

    // OpenAL's device without output, whatever the machine has, before
    // anything opens a device.
    struct CNullSoundDevice
    {
        CNullSoundDevice() { setenv("ALSOFT_DRIVERS", "null", 1); }
    };

    struct CHaldrunFixture : public ::testing::Test
    {
        CNullSoundDevice m_SoundDevice;
        CDataFolder m_Data;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;

        void TearDown() override { m_Application.Stop(); }
    };

    TEST_F(CHaldrunFixture, TheNineteenInitActionsRunInTheTableOrderOnePerFrame)
    {
        m_Application.InitWith("");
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
            {},
            {"Starting Command Interpreter", "Command Interpreter Started"},
            {},
            {"Starting Network Manager", "Network Manager Started"},
            {"Application Started OK"},
            {},
        };
        Ids performed;
        for (std::size_t i = 0; i < expectedLines.size(); ++i)
        {
            performed.push_back(::Test::TopActionId(m_Application));
            EXPECT_EQ(m_Application.IsStarted(), i >= 19) << "frame " << i;
            ::Test::CLogCapture log;
            m_Application.Tick();
            Lines lines;
            for (const std::string& strLine : log.GetLines())
            {
                if (strLine.rfind("[System]", 0) == 0)
                    lines.push_back(strLine.substr(strLine.find("] ") + 2));
            }
            EXPECT_EQ(lines, expectedLines[i]) << "frame " << i;
            // The farm's two actions log as information of the application's log system.
            if (i == 7 || i == 9)
            {
                EXPECT_TRUE(log.Has("[System][Information] " + expectedLines[i].front())) << "frame " << i;
            }
        }
        EXPECT_EQ(performed, (Ids{8, 4, 5, 2, 6, 9, 20, 13, 21, 14, 0, 12, 3, 7, 23, 1, 24, 10, 19, -1}));
        ASSERT_NE(m_Application.GetSoundPlayer(), nullptr);
        EXPECT_TRUE(m_Application.GetSoundPlayer()->IsTypeOf(Base::CTypeInfo<Engine::COpenALSoundPlayer>::GetID()));
        EXPECT_EQ(m_Application.GetSoundPlayer()->GetParent(), m_Application.GetMainActor());
        EXPECT_TRUE(m_Application.GetSoundPlayer()->IsActive());
        EXPECT_TRUE(m_Application.GetDelayedInitActions().empty());
        EXPECT_EQ(m_Application.GetActiveActor(), m_Application.GetMainActor());

        // The master file requested by the resource manager's start was read
        // by the next frame's pump.
        ASSERT_TRUE(m_Application.GetResourceManager()->GetMasterFile().IsValidHandle());
        EXPECT_TRUE(m_Application.GetResourceManager()->GetMasterFile()->IsReady());
        EXPECT_EQ(m_Application.GetResourceManager()->GetMasterFile()->GetDataCRC(Base::CFileName("Data/Readme.txt")),
                  Base::CCRC32("shipped", 7));
    }

    // The farm's file and object types arrive with their data; this is the
    // part of the table that exists, in table order.
    const Lines s_FarmFileTypes = {};
    const Lines s_FarmObjectTypes = {};

    TEST_F(CHaldrunFixture, TheFarmsTypesAreKnownFromTheFramesOfTheirActionsOn)
    {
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
        const auto loaderOf = [&](const Orx::CFileTypeRow& _row) {
            return m_Application.GetResourceManager()->GetLoaderManager()->FindResourceInfo(
                Base::CCRCString(std::string(_row.m_szFormat) + _row.m_szTypeName));
        };
        const auto factoryOf = [&](const Orx::CObjectTypeRow& _row) {
            return m_Application.GetGameObjectFactoryRegistry()->FindFactory(Base::CCRCString(_row.m_szTypeName));
        };
        for (int i = 0; i < 7; ++i)
            m_Application.Tick();
        for (const Orx::CFileTypeRow& row : Orx::GetFileTypes())
            EXPECT_EQ(loaderOf(row), nullptr) << row.m_szTypeName;
        m_Application.Tick();
        for (const Orx::CFileTypeRow& row : Orx::GetFileTypes())
        {
            const Engine::CResourceInfo* pInfo = loaderOf(row);
            ASSERT_NE(pInfo, nullptr) << row.m_szTypeName;
            EXPECT_EQ(pInfo->m_Version, row.m_uVersion) << row.m_szTypeName;
            EXPECT_EQ(m_Application.GetResourceManager()->GetSaverManager()->FindResourceInfo(
                          Base::CCRCString(std::string(row.m_szFormat) + row.m_szTypeName)) != nullptr,
                      row.m_pCreateSaver != nullptr)
                << row.m_szTypeName;
        }
        for (const Orx::CObjectTypeRow& row : Orx::GetObjectTypes())
            EXPECT_EQ(factoryOf(row), nullptr) << row.m_szTypeName;
        m_Application.Tick();
        m_Application.Tick();
        for (const Orx::CObjectTypeRow& row : Orx::GetObjectTypes())
            EXPECT_NE(factoryOf(row), nullptr) << row.m_szTypeName;
    }

    // The farm application on a machine without a sound device.
    class CSilentHaldrun : public Orx::CHaldrun
    {
    public:
        CSilentHaldrun()
        {
            SetSoundDeviceOpener([](const char* _szName) -> ALCdevice_struct* {
                (void)_szName;
                return nullptr;
            });
        }
    };

    TEST(CHaldrunSoundTest, WithoutASoundDeviceTheSilentPlayerStandsIn)
    {
        CDataFolder data;
        ::Test::CFakeClock clock;
        ::Test::CTestApplication<CSilentHaldrun> application;
        application.InitWith("");
        ::Test::CLogCapture log;
        application.PerformInitActions();
        for (int i = 0; i < 20; ++i)
            application.Tick();

        Engine::CSoundPlayer* pPlayer = application.GetSoundPlayer();
        ASSERT_NE(pPlayer, nullptr);
        EXPECT_EQ(pPlayer->GetType(), Engine::CDummySoundPlayer::GetStaticType());
        EXPECT_EQ(pPlayer->GetParent(), application.GetMainActor());
        EXPECT_TRUE(log.HasInOrder({"[System][Information] Starting Sound player",
                                    "[Error] Unable to open sound device"}));
        EXPECT_FALSE(log.HasContaining("Cannot start sound player"));

        // Every sound it is asked to play gives no track.
        Engine::CTypedResourceHandle<Engine::CSound> hSound =
            application.GetResourceManager()->GetOrCreateResource<Engine::CSound>("Data/Sounds/Click.wav");
        hSound->SetReady();
        EXPECT_EQ(pPlayer->Play(hSound, false, 0.0f), nullptr);
        EXPECT_EQ(pPlayer->Play(hSound, true, 0.0f), nullptr);
        EXPECT_EQ(pPlayer->GetTrackCount(), 0u);
        hSound.Release();
        application.Stop();
    }

    TEST_F(CHaldrunFixture, CheckedDataUsesTheMasterFile)
    {
        m_Application.InitWith("");
        EXPECT_EQ(m_Application.GetResourceManager()->GetMasterFileName(),
                  Base::CFileName("Data\\MasterFile.kvsmasterfile"));
    }

    TEST_F(CHaldrunFixture, AnUnsafeLaunchHasNoMasterFile)
    {
        m_Application.InitWith("-unsafe");
        EXPECT_FALSE(m_Application.GetResourceManager()->GetMasterFileName().IsValid());
    }

    TEST_F(CHaldrunFixture, EveryLayerReachesTheSameApplication)
    {
        EXPECT_EQ(Orx::GetGame(), &m_Application);
        EXPECT_EQ(Game::CGame::GetInstance(), &m_Application);
        EXPECT_EQ(CApplication::GetInstance(), &m_Application);
    }

    // Ticks frames of 20 ms until the application's flow state has the id;
    // false when it does not within the frames.
    bool TickUntilState(CApplication& _application, ::Test::CFakeClock& _clock, std::int32_t _iId,
                        int _iFrames = 200)
    {
        for (int i = 0; i < _iFrames; ++i)
        {
            if (_application.GetCurrentState() && _application.GetCurrentState()->GetId() == _iId)
                return true;
            _clock.Advance(20000);
            _application.Tick();
        }
        return _application.GetCurrentState() && _application.GetCurrentState()->GetId() == _iId;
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
        for (std::int32_t i = 0; i < 21; ++i)
            EXPECT_EQ(&m_Application.GetStateInfo(i), pFirst + i) << i;
        for (const CRow& row : aRows)
        {
            const Base::CStateInfo& info = m_Application.GetStateInfo(row.m_iId);
            EXPECT_EQ(&info, pFirst + (row.m_iId < 21 ? row.m_iId : row.m_iId - 1)) << row.m_iId;
            EXPECT_EQ(info.m_strName, row.m_szName);
            ASSERT_NE(info.m_pFactory, nullptr) << row.m_iId;
            Base::CState* pState = info.m_pFactory->Create(row.m_iId);
            EXPECT_EQ(pState->GetType(), row.m_Type) << row.m_iId;
            EXPECT_EQ(pState->GetId(), row.m_iId);
            EXPECT_TRUE(pState->IsTypeOf(Game::CGameState::GetStaticType())) << row.m_iId;
            info.m_pFactory->Destroy(pState);
        }
        EXPECT_EQ(m_Application.GetStateInfo(21).m_iId, -1);
        EXPECT_EQ(m_Application.GetStateInfo(30).m_iId, -1);
    }

    TEST_F(CHaldrunFixture, ALevelRequestInTheMainMenuLeadsThroughTheFarmsBeforeGameplayToGameplay)
    {
        m_Application.InitWith("");
        m_Application.PerformInitActions();
        ASSERT_TRUE(TickUntilState(m_Application, m_Clock, Game::State::MainMenu));

        std::vector<std::int32_t> states;
        bool bFarmState = false;
        m_Application.LaunchLevel();
        for (int i = 0; i < 200 && (states.empty() || states.back() != Game::State::Gameplay); ++i)
        {
            m_Clock.Advance(20000);
            m_Application.Tick();
            const Base::CState* pState = m_Application.GetCurrentState();
            ASSERT_NE(pState, nullptr);
            if (states.empty() || states.back() != pState->GetId())
                states.push_back(pState->GetId());
            if (pState->GetId() == Game::State::BeforeGameplay)
                bFarmState = pState->GetType() == Orx::CBeforeGameplay::GetStaticType();
        }
        EXPECT_EQ(states, (Ids{3, 4, 5, 6, 7}));
        EXPECT_TRUE(bFarmState);
    }

    TEST_F(CHaldrunFixture, TheCameraShowsTheTopLeftAndTheApplicationViewportTakesTheWholeWindow)
    {
        m_Application.InitWith("");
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
        EXPECT_EQ(pViewport->GetSize(), Engine::CViewport::Size(1024, 768));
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
        const std::string m_strFirst = Base::CFileName("Data/Worlds/First.ahsworld").GetFullFileName();
        const std::string m_strSecond = Base::CFileName("Data/Worlds/Second.ahsworld").GetFullFileName();
        const std::string m_strRock = Base::CFileName("Data/Objects/Rock.ahsgameobject").GetFullFileName();
        const std::string m_strStone = Base::CFileName("Data/Objects/Stone.ahsgameobject").GetFullFileName();

        void SetUp() override
        {
            EXPECT_EQ(mkdir("Data/Worlds", 0755), 0);
            EXPECT_EQ(mkdir("Data/Objects", 0755), 0);
            const std::string strObject = ::Test::MakeHeaderFile('A', "ahs", "gameobject", 1, "ROOT\n{\n}\n");
            ::Test::WriteWholeFile("Data/Objects/Rock.ahsgameobject", strObject);
            ::Test::WriteWholeFile("Data/Objects/Stone.ahsgameobject", strObject);
            WriteWorld("Data/Worlds/First.ahsworld", "Rock", m_strRock);
            WriteWorld("Data/Worlds/Second.ahsworld", "Stone", m_strStone);

            ASSERT_TRUE(m_Application.InitWith("-unsafe"));
            m_Application.PerformInitActions();
            ASSERT_TRUE(TickUntilState(m_Application, m_Clock, Game::State::MainMenu));
        }

        static void WriteWorld(const std::string& _strPath, const std::string& _strName, const std::string& _strData)
        {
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
            pManager->SetDeferredLoading(false);
            m_Held.push_back(pManager->LoadResource(Base::CFileName(_strName)));
            pManager->SetDeferredLoading(true);
            ASSERT_TRUE(m_Held.back().GetResource()->IsReady());
        }
        void TickUntilLoaded()
        {
            for (int i = 0; i < 20 && m_Application.IsLoading(); ++i)
                m_Application.Tick();
            m_Application.Tick();
        }

        std::vector<Engine::CResourceHandle> m_Held;
    };

    TEST_F(CGameWorldFixture, ReadyWorldDataBuildsTheCurrentWorldAtOnceAndAnotherReplacesIt)
    {
        LoadNow(m_strFirst);
        LoadNow(m_strSecond);

        m_Application.SetGameWorldName(Base::CFileName(m_strFirst));
        const Game::CWorld* pFirst = m_Application.GetGameWorld();
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(pFirst->GetName(), m_strFirst);
        EXPECT_NE(pFirst->GetGameObject("Rock"), nullptr);
        EXPECT_EQ(pFirst->GetParent(), m_Application.GetMainActor());

        // The application keeps no hold on the data it built from.
        m_Held.front().Release();
        EXPECT_FALSE(IsListed(m_strFirst));
        EXPECT_TRUE(IsListed(m_strRock));

        // The first world goes, and with it what its objects held.
        m_Application.SetGameWorldName(Base::CFileName(m_strSecond));
        const Game::CWorld* pSecond = m_Application.GetGameWorld();
        ASSERT_NE(pSecond, nullptr);
        EXPECT_EQ(pSecond->GetName(), m_strSecond);
        EXPECT_NE(pSecond->GetGameObject("Stone"), nullptr);
        EXPECT_FALSE(IsListed(m_strRock));
        m_Held.back().Release();
        EXPECT_FALSE(IsListed(m_strSecond));
    }

    TEST_F(CGameWorldFixture, WorldDataStillLoadingBuildsTheWorldWhenReady)
    {
        m_Application.SetGameWorldName(Base::CFileName(m_strFirst));
        EXPECT_EQ(m_Application.GetGameWorld(), nullptr);
        EXPECT_TRUE(IsListed(m_strFirst));

        TickUntilLoaded();
        const Game::CWorld* pWorld = m_Application.GetGameWorld();
        ASSERT_NE(pWorld, nullptr);
        EXPECT_EQ(pWorld->GetName(), m_strFirst);
        EXPECT_NE(pWorld->GetGameObject("Rock"), nullptr);
        EXPECT_FALSE(IsListed(m_strFirst));
    }

    TEST_F(CGameWorldFixture, OnlyTheLastOfTwoWaitingRequestsBuildsAWorld)
    {
        m_Application.SetGameWorldName(Base::CFileName(m_strFirst));
        m_Application.SetGameWorldName(Base::CFileName(m_strSecond));

        TickUntilLoaded();
        const Game::CWorld* pWorld = m_Application.GetGameWorld();
        ASSERT_NE(pWorld, nullptr);
        EXPECT_EQ(pWorld->GetName(), m_strSecond);
        EXPECT_NE(pWorld->GetGameObject("Stone"), nullptr);
        EXPECT_FALSE(IsListed(m_strFirst));
        EXPECT_FALSE(IsListed(m_strRock));
        EXPECT_FALSE(IsListed(m_strSecond));
    }

    TEST_F(CGameWorldFixture, AStopWithAWorldWaitingLeavesNoResourceBehind)
    {
        LoadNow(m_strFirst);
        m_Application.SetGameWorldName(Base::CFileName(m_strFirst));
        m_Held.clear();
        m_Application.SetGameWorldName(Base::CFileName(m_strSecond));
        ::Test::CLogCapture log;
        m_Application.Stop();
        EXPECT_EQ(m_Application.GetGameWorld(), nullptr);
        EXPECT_FALSE(log.HasContaining("failed\n"));
    }

    // What the ordered stop must delete before the game layer stops: each
    // logs its end.
    class CLoggedForm : public GUI::CForm
    {
    public:
        CLoggedForm() : GUI::CForm(Base::CCRCString("Logged")) {}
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

    class CQuittingHaldrun : public Orx::CHaldrun
    {
    public:
        static void CreateInstance() { SetInstance(new CQuittingHaldrun()); }
        void OnStarted() override
        {
            Orx::CHaldrun::OnStarted();
            GetGuiManager()->GetSystemModule()->AddForm(new CLoggedForm());
            delete m_pApplicationCamera;
            m_pApplicationCamera = new CLoggedCamera();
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
            return Engine::RunEntryPoint("-windowed", &CQuittingHaldrun::CreateInstance,
                                         &Orx::CHaldrun::DestroyInstance);
        }
    };

    TEST_F(CProgramFixture, ExitGameEndsTheProgramWith255WithoutStop)
    {
        // -1 is what the process reports as 255.
        EXPECT_EQ(static_cast<std::uint8_t>(Run(true)), 255);

        ASSERT_NE(Orx::GetGame(), nullptr);
        EXPECT_TRUE(Orx::GetGame()->IsStarted());
        EXPECT_EQ(Orx::GetGame()->GetFrameCount(), 19u);
        EXPECT_FALSE(Orx::GetGame()->IsFullScreen());
        EXPECT_TRUE(m_Log.Has("[System][Information] Application Started OK"));
        EXPECT_FALSE(m_Log.HasContaining("Stopping"));
        EXPECT_FALSE(m_Log.Has("[Information] form deleted"));
        EXPECT_FALSE(m_Log.Has("[Information] camera deleted"));
    }

    TEST_F(CProgramFixture, AQuitWithZeroRunsTheFarmsStopBeforeTheGameLayers)
    {
        EXPECT_EQ(Run(false), 0);

        EXPECT_EQ(CApplication::GetInstance(), nullptr);
        // The system module's forms and the camera go in the farm's part,
        // before the game layer stops the GUI manager.
        EXPECT_TRUE(m_Log.HasInOrder({"[Information] Starting Application v1.0.0 Build #3906",
                                      "[System][Information] Application Started OK",
                                      "[Information] form deleted",
                                      "[Information] camera deleted",
                                      "[System][Information] Stopping Gui Manager",
                                      "[System][Information] Stopping Application (Release)",
                                      "[System][Information] Stopping Localizer",
                                      "[System][Information] Stopping Resource Manager",
                                      "[System][Information] Stopping Application (Release) OK"}));
        EXPECT_EQ(m_Log.Count("[Information] form deleted"), 1);
        EXPECT_FALSE(m_Log.HasContaining("failed\n"));
    }
}
