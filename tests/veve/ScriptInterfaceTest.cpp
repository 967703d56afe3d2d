/*
 * Checks the farm's script interface in two ways. A fixture registers it on a compiler that
 * already holds the engine's interface and compares each registration with the farm section of the
 * published interface file, also counting the farm's methods, handler types, global functions and
 * enum values. Other tests start the whole application with scripts that call into the farm
 * through GetGame, then read the outcome from the log. The level tests run single script functions
 * on a running level by switching the program's entry point, then advance frames and count the
 * traced lines.
 */
#include "veve/ScriptInterface.h"

#include "engine/support/AppTestSupport.h"
#include "scriptapi/InterfaceFile.h"
#include "scriptapi/ScriptApiFixture.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Player.h"
#include "veve/levels/SaveManager.h"
#include "veve/support/HaldrunFixture.h"
#include "veve/support/RunningLevelFixture.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <map>
#include <vector>
#include <string>

namespace
{
    // The engine's interface, then the farm's, every farm registration
    // recorded.
    class ScriptInterfaceTest : public ::Test::CScriptApiFixture
    {
    protected:
        // The log capture spans only the registration, so m_bRefused records whether the compiler
        // logged any error while taking the farm's entries.
        ScriptInterfaceTest()
        {
            ::Test::CLogCapture log;
            Orx::RegisterScriptInterface(&Compiler(), &m_FarmRecord);
            m_bRefused = log.HasContaining("ERROR: ");
        }

        // The farm's registrations in the order they were made, for comparison with the file.
        Scripting::ScriptApiRecord m_FarmRecord;
        bool m_bRefused = false;
    };

    TEST_F(ScriptInterfaceTest, TheEngineReceivesTheFarmsPublishedSectionLineForLine)
    {
        const Scripting::ScriptApiRecord published =
            ::Test::ReadInterfaceFile(::Test::InterfaceFileName(), ::Test::InterfacePart::Farm);
        // An empty result means the file or its farm section was not read; the file name is
        // printed to show where it was looked for.
        ASSERT_FALSE(published.empty()) << ::Test::InterfaceFileName();
        ASSERT_TRUE(::Test::SameRegistrations(published, m_FarmRecord));
        EXPECT_FALSE(m_bRefused);

        // The farm's own vocabulary: methods per type (Marvin and the game
        // after their method sets), handler types, globals, categories.
        std::map<std::string, int> methods;
        std::vector<std::string> handlers;
        std::vector<std::string> functions;
        std::vector<std::string> categories;
        // Handler types that start with CApplication, plus the two named ones, are left out, so
        // only the farm's own handler types remain. Handlers, functions and enum values keep their
        // registration order.
        for (const Scripting::CScriptApiEntry& entry : m_FarmRecord)
        {
            if (entry.m_strKind == "method")
                ++methods[entry.m_strType];
            else if (entry.m_strKind == "handler" && entry.m_strType.find("CApplication") != 0 &&
                     entry.m_strType != "CLoadEndedEventHandler" && entry.m_strType != "CGameStateChangedEventHandler")
                handlers.push_back(entry.m_strType);
            else if (entry.m_strKind == "function")
                functions.push_back(entry.m_strDeclaration);
            else if (entry.m_strKind == "enum value")
                categories.push_back(entry.m_strDeclaration);
        }
        // The number of method registrations expected for each farm type.
        const std::map<std::string, int> expected = {
            {"CLevelInfo", 16}, {"CStoryLine", 7}, {"CLevelCollection", 3}, {"CProduct", 1},
            {"CMarvin", 20 + 5}, {"CUpgrade", 10}, {"CUpgradeManager", 3}, {"CLevel", 31},
            {"CSave", 1}, {"CSaveManager", 11}, {"CPlayer", 8}, {"CGame", 31 + 12}};
        EXPECT_EQ(methods, expected);
        EXPECT_EQ(handlers, (std::vector<std::string>{"CMarvinCargoEventHandler", "CEntropyEventHandler",
                                                      "CObjectivesEventHandler", "CTimerEventHandler",
                                                      "CEndlessCycleWonEventHandler",
                                                      "CCogCountChangedEventHandler"}));
        EXPECT_EQ(functions, (std::vector<std::string>{"CGame@ GetGame()", "void ExitGame()"}));
        // The category enum values, numbered from 1.
        EXPECT_EQ(categories,
                  (std::vector<std::string>{"Marvin = 1", "Factories = 2", "Animals = 3", "Plants = 4"}));
    }

    // The game's scripts of the farm application, reaching the farm through
    // "GetGame": a const player answers its cogs, the save manager makes a
    // profile, the categories start at 1, the progressions are there.
    const char* const s_szFarmScripts =
        "void InitScripts()\n{\n"
        "  const CPlayer@ pPlayer = GetGame().GetPlayer();\n"
        "  if (pPlayer.GetCogCount() == 0)\n    Trace(\"no cogs yet\");\n"
        "  GetGame().GetPlayer().AddCogs(7);\n"
        "  if (pPlayer.GetCogCount() == 7)\n    Trace(\"seven cogs\");\n"
        "  if (int(Marvin) == 1 && int(Plants) == 4)\n    Trace(\"categories from 1\");\n"
        "  CSaveManager@ pSaves = GetGame().GetSaveManager();\n"
        "  CSave@ pSave = pSaves.CreateNewSave(\"Zed\");\n"
        "  if (pSave !is null && pSaves.GetCurrentSave() is pSave && pSaves.DoesSaveExist(\"Zed\"))\n"
        "    Trace(pSave.GetName());\n"
        "  if (GetGame().GetStoryLine().GetLevelInfoCount() == 0 && GetGame().GetEndlessLevels() !is null)\n"
        "    Trace(\"no levels yet\");\n"
        "}\n"
        "void ReleaseScripts()\n{\n}\n";

    TEST(ScriptInterfaceGameTest, TheGamesScriptsReachTheFarmThroughGetGame)
    {
        ::Test::CNullSoundDevice soundDevice;
        ::Test::CDataFolder data(s_szFarmScripts);
        ::Test::CFakeClock clock;
        ::Test::CLogCapture log;
        {
            ::Test::CTestApplication<Orx::CHaldrun> application;
            // With -unsafe there is no master file to check data against.
            ASSERT_TRUE(application.InitWith("-unsafe"));
            // The save folder is removed before the start-up, so the save "Zed" that InitScripts
            // creates is new. Backslashes become slashes for std::filesystem, and the folder is
            // removed again after Stop.
            std::string strFolder = Orx::CSaveManager::GetSaveFolder();
            std::replace(strFolder.begin(), strFolder.end(), '\\', '/');
            std::filesystem::remove_all(strFolder);
            application.PerformInitActions();
            for (int i = 0; i < 40 && !application.IsStarted(); ++i)
                application.Tick();
            ASSERT_TRUE(application.IsStarted());
            // Neither the registration nor the scripts logged an error.
            EXPECT_FALSE(log.HasContaining("ERROR: "));
            for (const char* szLine : {"no cogs yet", "seven cogs", "categories from 1", "Zed", "no levels yet"})
                EXPECT_TRUE(log.Has(std::string("[Information] ") + szLine)) << szLine;
            // The seven cogs the script added are seen from C++.
            EXPECT_EQ(application.GetPlayer()->GetCogCount(), 7u);
            application.Stop();
            std::filesystem::remove_all(strFolder);
        }
    }

    // A script handler of the level's timer, bound to a script object's
    // method; the script keeps no handle of the level.
    const char* const s_szTimerScripts =
        "class CWatch : IEventHandler\n{\n"
        "  CTimerEventHandler@ m_handler;\n"
        "  void OnTimer() { Trace(\"timer\"); }\n"
        "}\n"
        "CWatch@ g_watch;\n"
        "void CheckLevel()\n{\n"
        "  if (GetGame().GetCurrentLevel() is null)\n    Trace(\"no level\");\n"
        "  else\n    Trace(\"a level\");\n"
        "}\n"
        "void InitScripts()\n{\n  CheckLevel();\n}\n"
        "void ReleaseScripts()\n{\n}\n"
        "void Watch()\n{\n"
        "  @g_watch = CWatch();\n"
        "  @g_watch.m_handler = CTimerEventHandler();\n"
        "  g_watch.m_handler.SetCallback(g_watch, TimerEvent(g_watch.OnTimer));\n"
        "  CLevel@ pLevel = GetGame().GetCurrentLevel();\n"
        "  pLevel.RegisterToEventTimerChanged(g_watch.m_handler);\n"
        "  @pLevel = null;\n"
        "}\n"
        "void Unwatch()\n{\n"
        "  GetGame().GetCurrentLevel().UnregisterFromEventTimerChanged(g_watch.m_handler);\n"
        "}\n";

    class ScriptLevelTest : public ::Test::CRunningLevelFixture
    {
    protected:
        // The base fixture starts the application with the timer scripts, whose InitScripts logs
        // whether a level exists.
        ScriptLevelTest() : ::Test::CRunningLevelFixture(s_szTimerScripts) {}

        // Runs one script function by making it the program's entry point and then executing the
        // program.
        void Run(const char* _szFunction)
        {
            Engine::CProgram* pProgram = m_Application.GetScriptProgram();
            ASSERT_NE(pProgram, nullptr);
            pProgram->SetEntryPoint(_szFunction);
            EXPECT_TRUE(pProgram->Execute(nullptr, false, false)) << _szFunction;
        }

        // From before the start-up on.
        ::Test::CLogCapture m_Log;
    };

    TEST_F(ScriptLevelTest, AScriptTimerHandlerRunsAtEachTimerChangeUntilUnregistered)
    {
        ::Test::CLogCapture log;
        Launch(Game::State::Gameplay);
        Orx::CLevel* pLevel = m_Application.GetCurrentLevel();
        ASSERT_NE(pLevel, nullptr);
        // Watch registers the handler on the level and then drops its own level handle.
        Run("Watch");
        // The level outlives the script's handle.
        EXPECT_EQ(m_Application.GetCurrentLevel(), pLevel);
        for (int i = 0; i < 5; ++i)
            Frame();
        // Five frames give five traces, one per frame.
        EXPECT_EQ(log.Count("[Information] timer"), 5);
        // Unwatch removes the handler, so the next frames add no trace and the count stays at
        // five.
        Run("Unwatch");
        for (int i = 0; i < 5; ++i)
            Frame();
        EXPECT_EQ(log.Count("[Information] timer"), 5);
        EXPECT_FALSE(log.HasContaining("ERROR: "));
    }

    TEST_F(ScriptLevelTest, OutsideALevelTheCurrentLevelIsNull)
    {
        // At start-up, before any level.
        EXPECT_EQ(m_Log.Count("[Information] no level"), 1);
        // Launching gameplay creates a level, so CheckLevel now finds one.
        Launch(Game::State::Gameplay);
        Run("CheckLevel");
        EXPECT_EQ(m_Log.Count("[Information] a level"), 1);
        // After unloading, the current level is null again. The "no level" count then reaches two,
        // counting the one from start-up.
        m_Application.UnloadLevel();
        Run("CheckLevel");
        EXPECT_EQ(m_Log.Count("[Information] no level"), 2);
    }
}
