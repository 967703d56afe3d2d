/*
 * Tests the game's init actions. Each action class has its id, its priority and one dependency
 * list shared by all its instances. The ScriptDoc tool queues its action after id 6, and other
 * tools queue nothing. The game's file types are registered once and are gone after Stop. The
 * script actions register the engine's interface before the application's, compile into the given
 * member, and fail or stop as the cases show. CScriptFolder must be built before CScriptedGame so
 * that the data folder and working directory outlive the game.
 */
#include "game/GameInitActions.h"

#include "base/DirName.h"
#include "base/Exception.h"
#include "base/FileSystem.h"
#include "engine/application/EngineInitActions.h"
#include "engine/application/ToolsReport.h"
#include "engine/resources/Program.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/resources/Script.h"
#include "game/GameTestSupport.h"
#include "game/ScriptInterfaceHooks.h"
#include "scripting/ExecuteContext.h"
#include "support/GameScripts.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <sys/stat.h>
#include <unistd.h>
#include <utility>
#include <vector>

namespace
{
    using Ids = std::vector<std::int32_t>;

    // Holds two instances of one class so the test can compare the dependency lists of separate
    // objects.
    struct CActionCase
    {
        std::unique_ptr<Engine::CInitAction> m_pFirst;
        std::unique_ptr<Engine::CInitAction> m_pSecond;
        std::int32_t m_iId;
        std::int32_t m_iPriority;
        Ids m_Dependencies;
    };

    template <class T>
    CActionCase Case(std::int32_t _iId, std::int32_t _iPriority, Ids _dependencies)
    {
        // Builds both instances with make_unique<T>, so each action class needs a default
        // constructor.
        return CActionCase{std::make_unique<T>(), std::make_unique<T>(), _iId, _iPriority, std::move(_dependencies)};
    }

    TEST(GameInitActions, IdentitiesAndOneDependencyListPerClass)
    {
        std::vector<CActionCase> cases;
        // Each row reads id, priority, dependencies; the GUI manager action, for example, is id 21
        // with priority 4 and depends on 6.
        cases.push_back(Case<Game::CCreateGuiManagerState>(21, 4, {6}));
        cases.push_back(Case<Game::CAddGuiResourceLoadersState>(20, 5, {6}));
        cases.push_back(Case<Engine::CCreateNetworkManagerState>(10, 1, {8, 4}));
        cases.push_back(Case<Game::CRunScriptDoc>(25, 2, {6}));
        cases.push_back(Case<Game::CCreateScriptCompiler>(23, 3, {6}));
        cases.push_back(Case<Game::CExecScriptInit>(24, 3, {23, 3}));
        for (const CActionCase& testCase : cases)
        {
            const Engine::CInitAction::Dependencies& first = testCase.m_pFirst->GetDependencies();
            EXPECT_EQ(first, testCase.m_Dependencies) << testCase.m_iId;
            for (int i = 0; i < 3; ++i)
            {
                // The same address on every call and from both instances proves the list is one
                // object per class, not a copy per instance or per call.
                EXPECT_EQ(&testCase.m_pFirst->GetDependencies(), &first) << testCase.m_iId;
                EXPECT_EQ(&testCase.m_pSecond->GetDependencies(), &first) << testCase.m_iId;
            }
            EXPECT_EQ(first.size(), testCase.m_Dependencies.size()) << testCase.m_iId;
            EXPECT_EQ(testCase.m_pFirst->GetId(), testCase.m_iId);
            EXPECT_EQ(testCase.m_pFirst->GetPriority(), testCase.m_iPriority);
        }
    }

    // Incremented by the doc writer the test installs, so the number of documentation runs can be
    // counted.
    int s_iDocWrites = 0;
    void CountDocWrite()
    {
        ++s_iDocWrites;
    }

    TEST(GameInitActions, TheScriptDocToolQueuesItsActionAfterTheResourceManager)
    {
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        // The words between -tool and -endtool form the tool record; -windowed after it is still
        // parsed as a game option.
        ASSERT_TRUE(game.InitWith("-tool ScriptDoc -out Manuals/Scripts -endtool -windowed"));
        const Ids queued = ::Test::QueuedIds(game);
        const auto itDoc = std::find(queued.begin(), queued.end(), 25);
        ASSERT_NE(itDoc, queued.end());
        // If id 6 were not queued, find would return end(), which is never before itDoc, so the
        // check would fail.
        EXPECT_LT(std::find(queued.begin(), queued.end(), 6), itDoc);
        ASSERT_NE(game.GetToolsReport(), nullptr);
        EXPECT_EQ(game.GetToolsReport()->GetCurrentTool().m_strName, "ScriptDoc");
        EXPECT_EQ(game.GetToolsReport()->GetCurrentTool().m_vecArguments,
                  (std::vector<Base::CString>{"-out", "Manuals/Scripts"}));
        EXPECT_FALSE(game.IsFullScreen()) << "the options after the record still apply";

        // Performed once at start-up, through the writer the script
        // interface installs.
        s_iDocWrites = 0;
        // The writer is installed before the init actions run and removed right after the ticks,
        // so no later test calls the counter.
        Game::SetScriptDocWriter(&CountDocWrite);
        game.PerformInitActions();
        for (int i = 0; i < 40 && !game.IsStarted(); ++i)
            game.Tick();
        // The three extra ticks show the documentation is written once, not on every tick.
        for (int i = 0; i < 3; ++i)
            game.Tick();
        Game::SetScriptDocWriter(nullptr);
        EXPECT_TRUE(game.IsStarted());
        EXPECT_EQ(s_iDocWrites, 1);
        game.Stop();
    }

    TEST(GameInitActions, OtherToolsQueueNothing)
    {
        ::Test::CFakeClock clock;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith("-tool MasterFile a b -endtool"));
        const Ids queued = ::Test::QueuedIds(game);
        // Only the ScriptDoc tool queues action 25.
        EXPECT_EQ(std::find(queued.begin(), queued.end(), 25), queued.end());
        ASSERT_NE(game.GetToolsReport(), nullptr);
        EXPECT_EQ(game.GetToolsReport()->GetCurrentTool().m_strName, "MasterFile");
        game.Stop();
    }

    struct CFileTypeRow
    {
        const char* m_szExtension;
        const char* m_szPrefix;
        const char* m_szType;
        std::uint32_t m_uVersion;
        bool m_bHeader;
        bool m_bSaver;
    };

    // Each row gives extension, format prefix, type name, version, whether a header is expected,
    // and whether a saver exists. Seven rows have savers, and only the world's version is 2.
    const CFileTypeRow s_aFileTypes[] = {
        {"kvass", "", "kvass", 1, false, false},
        {"kvaso", "", "kvaso", 1, false, false},
        {"ahsmodifier", "ahs", "modifier", 1, true, true},
        {"ahsgameparams", "ahs", "gameparams", 1, true, false},
        {"ahsgameresourcepaths", "ahs", "gameresourcepaths", 1, true, false},
        {"ahsprogression", "ahs", "progression", 1, true, false},
        {"ahsprogressionstep", "ahs", "progressionstep", 1, true, false},
        {"ahsworld", "ahs", "world", 2, true, true},
        {"ahsgamezone", "ahs", "gamezone", 1, true, true},
        {"ahsgameactor", "ahs", "gameactor", 1, true, false},
        {"ahsgameobject", "ahs", "gameobject", 1, true, true},
        {"ahsgameresource", "ahs", "gameresource", 1, true, true},
        {"ahsgametext", "ahs", "gametext", 1, true, true},
        {"ahsworldcontainer", "ahs", "worldcontainer", 1, true, true},
        {"ahstutorial", "ahs", "tutorial", 1, true, false},
    };

    TEST(GameInitActions, TheGameFileTypesAreRegisteredOnceAndLeaveWithTheGamesStop)
    {
        ::Test::CFakeClock clock;
        ::Test::CLogCapture log;
        ::Test::CGameApp game;
        ASSERT_TRUE(game.InitWith("-windowed"));
        game.PerformInitActions();
        for (int i = 0; i < 40 && !game.IsStarted(); ++i)
            game.Tick();
        ASSERT_TRUE(game.IsStarted());
        // The loader factories and the saver factory are added before the GUI manager starts, and
        // nothing is added twice.
        EXPECT_TRUE(log.HasInOrder({"[System][Information] Adding GUI LoadersFactory",
                                    "[System][Information] Adding Game LoadersFactory",
                                    "[System][Information] Adding Game SaverFactory",
                                    "[System][Information] Starting GuiManager"}));
        EXPECT_EQ(log.Count("[System][Information] Adding Game SaverFactory"), 1);
        EXPECT_FALSE(log.HasContaining("already exists"));

        Engine::CResourceManager& manager = *game.GetResourceManager();
        int iSavers = 0;
        for (const CFileTypeRow& row : s_aFileTypes)
        {
            const Base::CCRCString extension(row.m_szExtension);
            const Engine::CResourceInfo* pInfo = manager.GetLoaderManager()->FindResourceInfo(extension);
            ASSERT_NE(pInfo, nullptr) << row.m_szExtension;
            EXPECT_NE(pInfo->m_pLoader, nullptr) << row.m_szExtension;
            EXPECT_EQ(pInfo->m_strFormat, row.m_szPrefix) << row.m_szExtension;
            EXPECT_EQ(pInfo->m_strTypeName, row.m_szType) << row.m_szExtension;
            EXPECT_EQ(pInfo->m_Version, row.m_uVersion) << row.m_szExtension;
            EXPECT_EQ(pInfo->m_bHasHeader, row.m_bHeader) << row.m_szExtension;
            const Engine::CResourceInfo* pSaver = manager.GetSaverManager()->FindResourceInfo(extension);
            // A row must have a saver entry exactly when its saver flag is true.
            EXPECT_EQ(pSaver != nullptr, row.m_bSaver) << row.m_szExtension;
            if (pSaver)
            {
                ++iSavers;
                EXPECT_NE(pSaver->m_pSaver, nullptr) << row.m_szExtension;
                // Saver entries carry a saver and no loader, with the same version as the loader
                // entry.
                EXPECT_EQ(pSaver->m_pLoader, nullptr) << row.m_szExtension;
                EXPECT_EQ(pSaver->m_Version, row.m_uVersion) << row.m_szExtension;
            }
        }
        EXPECT_EQ(iSavers, 7);

        // Files through their types: the world's header must carry 2, the
        // others 1; a script source is plain text.
        manager.SetDeferredLoading(false);
        {
            ::Test::CTempDir dir;
            ::Test::WriteWholeFile(dir.File("Old.ahsworld"), ::Test::MakeHeaderFile('A', "ahs", "world", 1, "ROOT\n{\n}\n"));
            try
            {
                manager.LoadResource(Base::CFileName(dir.File("Old.ahsworld")));
                // Reached only if the load did not throw.
                ADD_FAILURE() << "a world of version 1 was accepted";
            }
            catch (const Base::CException& exception)
            {
                EXPECT_NE(exception.GetMessage().find(" is an incompatible version"), std::string::npos);
            }
            ::Test::WriteWholeFile(dir.File("Rock.ahsgameobject"),
                                   ::Test::MakeHeaderFile('A', "ahs", "gameobject", 1, "ROOT\n{\n}\n"));
            // A game object with version 1 matches its registration and is ready right after
            // loading.
            const Engine::CResourceHandle hRock = manager.LoadResource(Base::CFileName(dir.File("Rock.ahsgameobject")));
            ASSERT_TRUE(hRock.IsValidHandle());
            EXPECT_TRUE(hRock.GetResource()->IsReady());
            ::Test::WriteWholeFile(dir.File("Main.kvass"), "void main() {}\n");
            const Engine::CResourceHandle hSource = manager.LoadResource(Base::CFileName(dir.File("Main.kvass")));
            ASSERT_TRUE(hSource.IsValidHandle());
            // A .kvass file loads as a script resource from plain text, with no header.
            EXPECT_TRUE(hSource.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CScript>::GetID()));
        }

        std::vector<const char*> loaders;
        std::vector<const char*> savers;
        for (const CFileTypeRow& row : s_aFileTypes)
        {
            loaders.push_back(row.m_szExtension);
            if (row.m_bSaver)
                savers.push_back(row.m_szExtension);
        }
        ::Test::CStopWatcher watcher(&manager, loaders, savers);
        game.Stop();
        EXPECT_TRUE(watcher.m_bSeen);
        EXPECT_FALSE(watcher.m_bLoadersLeft);
        EXPECT_FALSE(watcher.m_bSaversLeft);
    }

    // What reached the script interface's registration and the
    // application's own, in order, with the compiler each was given.
    std::vector<std::pair<std::string, Engine::CScriptCompiler*>> s_Registrations;
    void RecordEngineRegistration(Engine::CScriptCompiler* _pCompiler)
    {
        s_Registrations.emplace_back("engine", _pCompiler);
    }

    class CScriptedGame : public ::Test::CGameApp
    {
    public:
        // The engine's registration hook is installed for the game's life; the destructor puts
        // back null.
        CScriptedGame()
        {
            s_Registrations.clear();
            Game::SetScriptApiRegistration(&RecordEngineRegistration);
        }
        ~CScriptedGame() override { Game::SetScriptApiRegistration(nullptr); }

        void RegisterApplicationScriptInterface(Engine::CScriptCompiler* _pCompiler) override
        {
            s_Registrations.emplace_back("application", _pCompiler);
        }

        // Queued as the farm queues them.
        void QueueScriptActions(bool _bInitScriptsRequired = false)
        {
            // Both actions get parameters carrying the game's log mask.
            const std::uint32_t uMask = GetLogSystemsMask();
            auto* pCompile = new Game::CCreateScriptCompiler();
            pCompile->Init(new Engine::CInitActionParams(uMask));
            AddInitAction(pCompile);
            auto* pInit = new Game::CExecScriptInit(_bInitScriptsRequired);
            // The script-init action gets the address of m_pProgram, which is how the compiled
            // program ends up in this member.
            pInit->Init(new Engine::CTypedInitActionParams<Engine::CProgram*>(uMask, &m_pProgram));
            AddInitAction(pInit);
        }

        Engine::CProgram* m_pProgram = nullptr;
    };

    // A temporary data folder holding the game scripts, the working folder
    // for the life of the object.
    class CScriptFolder
    {
    public:
        // The default source defines an empty InitScripts.
        explicit CScriptFolder(const std::string& _strSource = "void InitScripts()\n{\n}\n")
        {
            // The Data folder is created before the game scripts are written.
            EXPECT_EQ(mkdir(m_Folder.File("Data").c_str(), 0755), 0);
            ::Test::WriteGameScripts(m_Folder.GetPath(), _strSource);
            char szPrevious[4096] = {};
            // If getcwd fails, the folder to restore falls back to "/". Otherwise a trailing "/"
            // is appended so the path names a directory.
            m_strPrevious = getcwd(szPrevious, sizeof(szPrevious)) ? std::string(szPrevious) + "/" : "/";
            EXPECT_TRUE(Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_Folder.GetPath())));
        }
        // Puts back the working directory that was current before this folder.
        ~CScriptFolder()
        {
            Base::CFileSystem::GetInstance().SetCurrentDirectory(Base::CDirName(m_strPrevious));
        }

    private:
        ::Test::CTempDir m_Folder;
        std::string m_strPrevious;
    };

    // The script actions run after the compiler's and the localizer's
    // dependencies; the application's own interface follows the engine's
    // on the compiler the game keeps; the scripts are compiled into the
    // member the parameters name.
    TEST(GameInitActions, TheScriptActionsRegisterTheEnginesInterfaceThenTheApplicationsAndCompileTheProject)
    {
        // Declared first so the working folder stays the temporary one until after the game is
        // stopped and destroyed.
        CScriptFolder folder;
        {
            ::Test::CFakeClock clock;
            CScriptedGame game;
            ASSERT_TRUE(game.InitWith("-unsafe -windowed"));
            game.QueueScriptActions();
            const Ids queued = ::Test::QueuedIds(game);
            const auto position = [&](std::int32_t _iId) { return std::find(queued.begin(), queued.end(), _iId); };
            ASSERT_NE(position(24), queued.end());
            // Script init (24) must come after the compiler (23) and after action 3.
            EXPECT_LT(position(23), position(24));
            EXPECT_LT(position(3), position(24));

            ::Test::CLogCapture log;
            game.PerformInitActions();
            for (int i = 0; i < 40 && !game.IsStarted(); ++i)
                game.Tick();
            EXPECT_TRUE(game.IsStarted());
            ASSERT_NE(game.GetScriptCompiler(), nullptr);
            // The engine's interface is registered before the application's, and both are
            // registered on the compiler the game keeps.
            EXPECT_EQ(s_Registrations, (std::vector<std::pair<std::string, Engine::CScriptCompiler*>>{
                                           {"engine", game.GetScriptCompiler()},
                                           {"application", game.GetScriptCompiler()}}));
            ASSERT_NE(game.m_pProgram, nullptr);
            EXPECT_TRUE(game.m_pProgram->IsCompiled());
            EXPECT_EQ(game.m_pProgram->GetName(), "Game");
            EXPECT_TRUE(log.HasInOrder({"[System][Information] Starting Angel Script Compiler",
                                        "[System][Information] Loading Game Scripts",
                                        "[System][Information] Compiling Game Scripts",
                                        "[System][Information] Calling init Game Scripts",
                                        "[Information] Compiling Game"}));
            EXPECT_FALSE(log.HasContaining("not found in"));
            game.Stop();
        }
    }

    // The start-up of the scripts: what ends it (the engine error the
    // start-up throws to the entry point, empty for none) and what is
    // reported on the way.
    struct CScriptStartUp
    {
        const char* m_szWhat;
        const char* m_szSource;
        bool m_bInitScriptsRequired;
        const char* m_szThrown;
        const char* m_szReported;
    };

    // Scripts without "InitScripts" are reported and the framework's action
    // goes on; an action that requires them (the farm's) ends the start-up,
    // naming the project's file. A script exception in "InitScripts" ends
    // the start-up, naming the script's file and line.
    TEST(GameInitActions, TheStartUpEndsOnScriptsWithoutARequiredInitScriptsOrOnAScriptException)
    {
        const CScriptStartUp cases[] = {
            {"no InitScripts", "void Other()\n{\n}\n", false, "",
             "Entry point 'InitScripts' not found in Game\nIt may be due to compilation errors"},
            {"no InitScripts required", "void Other()\n{\n}\n", true,
             "Entry point 'InitScripts' not found in Data\\Scripts\\Game.kvsproj",
             "Entry point 'InitScripts' not found in Game\nIt may be due to compilation errors"},
            {"a script exception", "void InitScripts()\n{\n  int a = 0;\n  a = 1 / a;\n}\n", false,
             "An exception occurred in the script at Data\\Scripts\\Game.kvass, line 4: Divide by zero",
             "Game.kvass(4) : void InitScripts()"},
        };
        for (const CScriptStartUp& startUp : cases)
        {
            SCOPED_TRACE(startUp.m_szWhat);
            // Each case gets a fresh folder, clock and game, declared in that order so they are
            // destroyed in reverse.
            CScriptFolder folder(startUp.m_szSource);
            ::Test::CFakeClock clock;
            CScriptedGame game;
            ASSERT_TRUE(game.InitWith("-unsafe -windowed"));
            game.QueueScriptActions(startUp.m_bInitScriptsRequired);
            ::Test::CLogCapture log;
            game.PerformInitActions();
            std::string strThrown;
            try
            {
                for (int i = 0; i < 40 && !game.IsStarted(); ++i)
                    game.Tick();
            }
            catch (const Base::CException& _exception)
            {
                // strThrown stays empty when nothing is thrown, which is how the first case's
                // empty expected message matches.
                strThrown = _exception.GetMessage();
            }
            EXPECT_EQ(strThrown, startUp.m_szThrown);
            // The game counts as started only when nothing was thrown.
            EXPECT_EQ(game.IsStarted(), strThrown.empty());
            EXPECT_TRUE(log.HasContaining(startUp.m_szReported));
            game.Stop();
            // After Stop, script exceptions are no longer fatal, whichever case ran.
            EXPECT_FALSE(Scripting::AreScriptExceptionsFatal());
        }
    }

    // A program closed while its start-up is still under way: the stop
    // unwinds the queued actions after the managers are gone, and the
    // script-init action must not reach for them then.
    TEST(GameInitActions, StoppingBeforeTheScriptsLoadEndsCleanly)
    {
        CScriptFolder folder;
        // Stops after 0 to 5 ticks, so the stop lands at different points of a start-up that has
        // not finished.
        for (int iTicks = 0; iTicks < 6; ++iTicks)
        {
            ::Test::CFakeClock clock;
            CScriptedGame game;
            ASSERT_TRUE(game.InitWith("-unsafe -windowed"));
            game.QueueScriptActions();
            game.PerformInitActions();
            for (int i = 0; i < iTicks; ++i)
                game.Tick();
            game.Stop();
            // At none of these early stops is a program stored in the member.
            EXPECT_EQ(game.m_pProgram, nullptr);
        }
    }
}
