/*
 * Tests the farm application's start-up and shutdown inside the test process. Each test builds a
 * throwaway working folder holding a data file, game scripts and an engine-written master file. It
 * then either drives a test application frame by frame or runs the real entry point with a
 * subclass that quits once started. Fixture members are declared in the order they must come into
 * being: the OpenAL driver setting, then the folder the process moves into, then the clock, then
 * the application. Destruction runs in reverse, so the application goes before the working folder
 * is left. The checks cover the logged lines per frame, the chosen sound player, the master file,
 * the script program and the exit codes.
 */
#include "veve/Haldrun.h"

#include "base/CRC32.h"
#include "base/DirName.h"
#include "base/FileSystem.h"
#include "engine/application/EntryPoint.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/Program.h"
#include "engine/resources/ScriptCompiler.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/DummySoundPlayer.h"
#include "engine/sound/OpenALSoundPlayer.h"
#include "engine/sound/Sound.h"
#include "engine/support/AppTestSupport.h"
#include "game/Game.h"
#include "support/GameScripts.h"
#include "support/TempDir.h"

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

    // The default script source: an empty InitScripts, so the start-up finds its entry point and
    // does nothing more.
    const char* const s_szInitScripts = "void InitScripts()\n{\n}\n";

    // The working folder of a game: "Data" with a file, the game scripts of
    // the given source and the master file that lists them, written by the
    // engine's own saver. The process works in it while the object lives.
    class CDataFolder
    {
    public:
        // Records the current folder, moves into the temporary one, and writes Data/Readme.txt and
        // the game scripts. It then saves a master file listing each of those files with the CRC32
        // of its contents. The application started later in the folder reads that master file.
        explicit CDataFolder(const std::string& _strScript = s_szInitScripts)
        {
            // An earlier test in this process may have left a folder that is gone.
            char szFolder[4096] = {};
            // getcwd fails when the current folder no longer exists, and "/" is then the place to
            // return to.
            m_strPrevious = getcwd(szFolder, sizeof(szFolder)) ? szFolder : "/";
            // Through the file system, which keeps the folder it moves back to.
            EXPECT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_Dir.GetPath())));
            // Relative to the temporary folder just entered, so "Data" is created inside it.
            EXPECT_EQ(mkdir("Data", 0755), 0);
            std::vector<std::pair<std::string, std::string>> files = {{"Data\\Readme.txt", "shipped"}};
            // Adds the script files' names and contents to the list, so the master file covers
            // them as well as the readme.
            for (const auto& file : ::Test::GameScriptFiles(_strScript))
                files.push_back(file);
            ::Test::WriteWholeFile("Data/Readme.txt", "shipped");
            ::Test::WriteGameScripts(m_Dir.GetPath(), _strScript);

            // A resource manager of its own, started and released within the constructor, only so
            // the master file is written by the engine's saver.
            Engine::CResourceManager manager;
            EXPECT_TRUE(manager.Init());
            {
                Engine::CTypedResourceHandle<Engine::CMasterFileData> hMasterFile =
                    manager.GetOrCreateResource<Engine::CMasterFileData>("MasterFile");
                for (const auto& [strName, strData] : files)
                {
                    const Base::CFileName name(strName.c_str());
                    // The checksum is taken over the contents' byte length; the same name is also
                    // appended to the file name list.
                    hMasterFile->Add(name, Base::CCRC32(strData.data(), static_cast<std::uint32_t>(strData.size())));
                    hMasterFile->GetFileNames().push_back(name);
                }
                manager.Save(hMasterFile, Base::CFileName("Data/MasterFile.kvsmasterfile"));
            }
            // Released after the inner block has closed, so the master file handle no longer
            // exists when the manager goes.
            manager.Release();
        }
        ~CDataFolder()
        {
            // The saved folder is passed with a trailing slash as a directory name. If moving back
            // fails, the process goes to the root so it is not left inside the temporary folder.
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
        // Overwrites any existing value. It has to be set before the first OpenAL device opens,
        // which is why it is the first member of each fixture.
        CNullSoundDevice() { setenv("ALSOFT_DRIVERS", "null", 1); }
    };

    struct CHaldrunFixture : public ::testing::Test
    {
        // Constructed first, so the driver choice is in place before the application exists.
        CNullSoundDevice m_SoundDevice;
        CDataFolder m_Data;
        ::Test::CFakeClock m_Clock;
        ::Test::CTestApplication<Orx::CHaldrun> m_Application;

        // Stops the application while the data folder is still current; the members are destroyed
        // only after this.
        void TearDown() override { m_Application.Stop(); }
    };

    TEST_F(CHaldrunFixture, TheNineteenInitActionsRunInTheTableOrderOnePerFrame)
    {
        m_Application.InitWith("");
        // Queues the init actions; nothing has run yet, because each tick below performs one.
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
            {},
            {"Starting GuiManager"},
            {},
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
        Ids performed;
        // There are twenty frames for nineteen actions. Before each tick, the id of the action on
        // top is recorded. The application counts as started only before the twentieth frame, when
        // the top id is -1.
        for (std::size_t i = 0; i < expectedLines.size(); ++i)
        {
            performed.push_back(::Test::TopActionId(m_Application));
            EXPECT_EQ(m_Application.IsStarted(), i >= 19) << "frame " << i;
            ::Test::CLogCapture log;
            m_Application.Tick();
            Lines lines;
            for (const std::string& strLine : log.GetLines())
            {
                // Keeps only lines that begin with "[System]" and drops everything up to the first
                // "] ". For example, "[System][Information] Starting System" becomes "Starting
                // System".
                if (strLine.rfind("[System]", 0) == 0)
                    lines.push_back(strLine.substr(strLine.find("] ") + 2));
            }
            // Frames whose expected list is empty log nothing on the system channel.
            EXPECT_EQ(lines, expectedLines[i]) << "frame " << i;
        }
        // The ids in the order they were performed, which is not their numeric order.
        EXPECT_EQ(performed, (Ids{8, 4, 5, 2, 6, 9, 20, 13, 21, 14, 0, 12, 3, 7, 23, 1, 24, 10, 19, -1}));
        ASSERT_NE(m_Application.GetSoundPlayer(), nullptr);
        // With OpenAL's null driver a device opens, so the OpenAL player is the one chosen.
        EXPECT_TRUE(m_Application.GetSoundPlayer()->IsTypeOf(Base::CTypeInfo<Engine::COpenALSoundPlayer>::GetID()));
        EXPECT_EQ(m_Application.GetSoundPlayer()->GetParent(), m_Application.GetMainActor());
        EXPECT_TRUE(m_Application.GetSoundPlayer()->IsActive());
        // No init action was put off for later.
        EXPECT_TRUE(m_Application.GetDelayedInitActions().empty());
        EXPECT_EQ(m_Application.GetActiveActor(), m_Application.GetMainActor());

        // The master file requested by the resource manager's start was read
        // by the next frame's pump.
        ASSERT_TRUE(m_Application.GetResourceManager()->GetMasterFile().IsValidHandle());
        // The master file was requested during the resource manager's start and has been read by a
        // later frame's pump.
        EXPECT_TRUE(m_Application.GetResourceManager()->GetMasterFile()->IsReady());
        // The stored checksum equals the CRC32 of the 7 bytes "shipped" that the data folder wrote
        // for this file.
        EXPECT_EQ(m_Application.GetResourceManager()->GetMasterFile()->GetDataCRC(Base::CFileName("Data/Readme.txt")),
                  Base::CCRC32("shipped", 7));
    }

    // The farm application on a machine without a sound device.
    class CSilentHaldrun : public Orx::CHaldrun
    {
    public:
        CSilentHaldrun()
        {
            // Every open attempt fails, whatever device name is asked for.
            SetSoundDeviceOpener([](const char* _szName) -> ALCdevice_struct* {
                (void)_szName;
                return nullptr;
            });
        }
    };

    TEST(CHaldrunSoundTest, WithoutASoundDeviceTheSilentPlayerStandsIn)
    {
        // No null-driver setting here: the replaced opener answers every request with null.
        CDataFolder data;
        ::Test::CFakeClock clock;
        ::Test::CTestApplication<CSilentHaldrun> application;
        application.InitWith("");
        ::Test::CLogCapture log;
        // The log capture began before the init actions, so the start-up lines are included.
        application.PerformInitActions();
        // Twenty ticks cover the nineteen init actions and one frame more.
        for (int i = 0; i < 20; ++i)
            application.Tick();

        Engine::CSoundPlayer* pPlayer = application.GetSoundPlayer();
        ASSERT_NE(pPlayer, nullptr);
        EXPECT_EQ(pPlayer->GetType(), Engine::CDummySoundPlayer::GetStaticType());
        EXPECT_EQ(pPlayer->GetParent(), application.GetMainActor());
        // The failed open is logged as an error, yet the sound player's start is not reported as
        // failed.
        EXPECT_TRUE(log.HasInOrder({"[System][Information] Starting Sound player",
                                    "[Error] Unable to open sound device"}));
        EXPECT_FALSE(log.HasContaining("Cannot start sound player"));

        // Every sound it is asked to play gives no track.
        Engine::CTypedResourceHandle<Engine::CSound> hSound =
            application.GetResourceManager()->GetOrCreateResource<Engine::CSound>("Data/Sounds/Click.wav");
        hSound->SetReady();
        // Both a one-shot and a looping request return no track, and no track is counted.
        EXPECT_EQ(pPlayer->Play(hSound, false, 0.0f), nullptr);
        EXPECT_EQ(pPlayer->Play(hSound, true, 0.0f), nullptr);
        EXPECT_EQ(pPlayer->GetTrackCount(), 0u);
        // The handle is dropped before Stop, while the resource manager is still running.
        hSound.Release();
        application.Stop();
    }

    TEST_F(CHaldrunFixture, CheckedDataUsesTheMasterFile)
    {
        m_Application.InitWith("");
        // A normal launch names the master file with a backslash path.
        EXPECT_EQ(m_Application.GetResourceManager()->GetMasterFileName(),
                  Base::CFileName("Data\\MasterFile.kvsmasterfile"));
    }

    TEST_F(CHaldrunFixture, AnUnsafeLaunchHasNoMasterFile)
    {
        m_Application.InitWith("-unsafe");
        // With -unsafe the resource manager has no valid master file name at all.
        EXPECT_FALSE(m_Application.GetResourceManager()->GetMasterFileName().IsValid());
    }

    TEST_F(CHaldrunFixture, EveryLayerReachesTheSameApplication)
    {
        // The farm, game and engine accessors all return the fixture's single application.
        EXPECT_EQ(Orx::GetGame(), &m_Application);
        EXPECT_EQ(Game::CGame::GetInstance(), &m_Application);
        EXPECT_EQ(CApplication::GetInstance(), &m_Application);
    }

    // The farm application of the program that quits once it has started.
    std::int32_t s_iQuitCode = 0;

    // The quit code reaches this subclass through s_iQuitCode, because the factory handed to
    // RunEntryPoint takes no arguments. The quit is requested only after the base class has
    // finished its own start handling.
    class CQuittingHaldrun : public Orx::CHaldrun
    {
    public:
        // Registers a new instance as the application; the fixture passes this as the entry
        // point's factory.
        static void CreateInstance() { SetInstance(new CQuittingHaldrun()); }
        void OnStarted() override
        {
            Orx::CHaldrun::OnStarted();
            RequestQuit(s_iQuitCode);
        }
    };

    struct CProgramFixture : public ::testing::Test
    {
        CNullSoundDevice m_SoundDevice;
        CDataFolder m_Data;
        ::Test::CFakeClock m_Clock;
        ::Test::CLogCapture m_Log;

        // After a nonzero quit the instance outlives the entry point, so it is stopped and
        // destroyed here. After a zero quit there is none left.
        void TearDown() override
        {
            if (CApplication* pApplication = CApplication::GetInstance())
            {
                pApplication->Stop();
                CApplication::DestroyInstance();
            }
        }
        std::int32_t Run(std::int32_t _iQuitCode)
        {
            s_iQuitCode = _iQuitCode;
            // -windowed keeps the program out of full screen.
            return Engine::RunEntryPoint("-windowed", &CQuittingHaldrun::CreateInstance,
                                         &Orx::CHaldrun::DestroyInstance);
        }
    };

    TEST_F(CProgramFixture, TheProgramStartsHeadlessAndAQuitEndsItWithoutStop)
    {
        // -1 is what the process reports as 255.
        EXPECT_EQ(static_cast<std::uint8_t>(Run(-1)), 255);

        // A nonzero quit ends the run without Stop, so the game is still there to inspect.
        ASSERT_NE(Orx::GetGame(), nullptr);
        EXPECT_TRUE(Orx::GetGame()->IsStarted());
        // Nineteen frames, one per init action; the quit requested in OnStarted ends the loop
        // before another frame.
        EXPECT_EQ(Orx::GetGame()->GetFrameCount(), 19u);
        EXPECT_FALSE(Orx::GetGame()->IsFullScreen());
        EXPECT_TRUE(m_Log.Has("[System][Information] Application Started OK"));
        EXPECT_FALSE(m_Log.HasContaining("Stopping"));
    }

    TEST_F(CProgramFixture, AQuitWithZeroRunsTheOrderedStop)
    {
        // A zero code runs the ordered stop and leaves no instance behind.
        EXPECT_EQ(Run(0), 0);

        EXPECT_EQ(CApplication::GetInstance(), nullptr);
        // These lines must appear in this order, with any others allowed between them.
        EXPECT_TRUE(m_Log.HasInOrder({"[Information] Starting Application v1.0.0 Build #3906",
                                      "[System][Information] Application Started OK",
                                      "[System][Information] Stopping Application (Release)",
                                      "[System][Information] Stopping Localizer",
                                      "[System][Information] Stopping Resource Manager",
                                      "[System][Information] Stopping Application (Release) OK"}));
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
        // At most 40 frames, stopping once the application has started. Each captured line is kept
        // with the number of the frame that logged it.
        for (int iFrame = 0; iFrame < 40 && !application.IsStarted(); ++iFrame)
        {
            ::Test::CLogCapture log;
            application.Tick();
            for (const std::string& strLine : log.GetLines())
                lines.emplace_back(strLine, iFrame);
        }
        ASSERT_TRUE(application.IsStarted());
        // Returns the first frame that logged exactly this line, or -1 when no frame did.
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
        // Keeps only the expected lines, in logged order, so unrelated lines between them do not
        // matter.
        for (const auto& line : lines)
        {
            if (std::find(expected.begin(), expected.end(), line.first) != expected.end())
                inOrder.push_back(line.first);
        }
        EXPECT_EQ(inOrder, expected);
        // The project is compiled in a later frame than the one that requested it.
        EXPECT_GT(frameOf("[System][Information] Compiling Game Scripts"),
                  frameOf("[System][Information] Loading Game Scripts"));
        // InitScripts runs, and traces, in the same frame as the compile.
        EXPECT_EQ(frameOf("[Information] Scripts ready"),
                  frameOf("[System][Information] Compiling Game Scripts"));

        Engine::CProgram* pProgram = application.GetScriptProgram();
        ASSERT_NE(pProgram, nullptr);
        EXPECT_TRUE(pProgram->IsCompiled());
        EXPECT_EQ(pProgram->GetName(), "Game");
        // The compiler finds this same program by its name.
        EXPECT_EQ(application.GetScriptCompiler()->FindProgram(Base::CCRCString("Game")), pProgram);
        application.Stop();
    }

    // Scripts without "InitScripts": the report names the module, the
    // action is done all the same and the game goes on to its first
    // loading state.
    TEST(CHaldrunScriptsTest, ScriptsWithoutInitScriptsAreReportedAndTheGameGoesOn)
    {
        CNullSoundDevice soundDevice;
        // The project defines only Other, so there is no InitScripts to call.
        CDataFolder data("void Other()\n{\n}\n");
        ::Test::CFakeClock clock;
        ::Test::CTestApplication<Orx::CHaldrun> application;
        ::Test::CLogCapture log;
        application.InitWith("");
        application.PerformInitActions();
        bool bFirstLoading = false;
        // Ticks until the current state has id 1, for at most 40 frames. There may be no current
        // state before then, hence the null check.
        for (int i = 0; i < 40 && !bFirstLoading; ++i)
        {
            application.Tick();
            bFirstLoading = application.GetCurrentState() && application.GetCurrentState()->GetId() == 1;
        }
        EXPECT_TRUE(application.IsStarted());
        EXPECT_TRUE(bFirstLoading);
        EXPECT_TRUE(
            log.HasContaining("Entry point 'InitScripts' not found in Game\nIt may be due to compilation errors"));
        ASSERT_NE(application.GetScriptProgram(), nullptr);
        EXPECT_TRUE(application.GetScriptProgram()->IsCompiled());
        // The entry point is still InitScripts even though it was not found.
        EXPECT_EQ(application.GetScriptProgram()->GetEntryPoint(), "InitScripts");
        application.Stop();
    }

    // The farm application of the program, as the entry point creates it.
    void CreateHaldrun()
    {
        // Wraps the farm's instance creation as the factory that RunEntryPoint calls.
        Orx::CHaldrun::CreateInstance();
    }

    TEST(CHaldrunScriptsTest, AProjectThatDoesNotCompileEndsTheProgramWith255)
    {
        CNullSoundDevice soundDevice;
        // A syntax error in InitScripts makes the project fail to compile.
        CDataFolder data("void InitScripts()\n{\n  int x = ;\n}\n");
        ::Test::CFakeClock clock;
        ::Test::CLogCapture log;
        const std::int32_t iResult =
            Engine::RunEntryPoint("-windowed", &CreateHaldrun, &Orx::CHaldrun::DestroyInstance);
        // Compared as a byte, the way the process would report the exit code.
        EXPECT_EQ(static_cast<std::uint8_t>(iResult), 255);
        EXPECT_TRUE(log.HasContaining("Cannot compile scripts"));
        // The init call never ran.
        EXPECT_FALSE(log.HasContaining("Calling init Game Scripts\n"));
        // An instance left behind by the failed run never started; it is stopped and destroyed
        // here so that later tests find none.
        if (CApplication* pApplication = CApplication::GetInstance())
        {
            EXPECT_FALSE(pApplication->IsStarted());
            pApplication->Stop();
            CApplication::DestroyInstance();
        }
    }
}
