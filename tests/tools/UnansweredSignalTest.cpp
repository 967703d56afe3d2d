// The real program on a copy of the generated data whose scripts never
// return, from InitScripts or from a handler once the main menu is up: a
// termination signal still ends it, saying so.
#include "tools/support/GameRun.h"
#include "engine/support/HollowmereProcess.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <vector>

namespace
{
    using namespace std::chrono_literals;

    // Appended to Cogs.kvass: a function that never returns, and one that
    // has it called a quarter of a second of game time later, when a fade
    // it starts ends.
    const char* const s_szLoops = "void HmLoopForever()\n"
                                  "{\n"
                                  "\tTrace(\"HmLoopForever\");\n"
                                  "\tint i = 0;\n"
                                  "\twhile (true)\n"
                                  "\t{\n"
                                  "\t\ti++;\n"
                                  "\t}\n"
                                  "}\n"
                                  "CFadeEventHandler@ g_hmFadeEnded;\n"
                                  "void HmLoopSoon()\n"
                                  "{\n"
                                  "\t@g_hmFadeEnded = CFadeEventHandler();\n"
                                  "\tg_hmFadeEnded.SetCallback(null, HmLoopForever);\n"
                                  "\tCColor black;\n"
                                  "\tGetGuiManager().FadeIn(black, 0.25, g_hmFadeEnded, null);\n"
                                  "}\n";

    // A copy of the generated data with the loops in Cogs.kvass and the
    // call in Game.kvass, and the game started on it under -unsafe, in a
    // process group of its own.
    class CLoopingGame
    {
    public:
        CLoopingGame(const std::string& _strCallAfter, const std::string& _strCall)
        {
            const std::string strScripts = m_Work.GetPath() + "Data/Scripts/";
            ::Test::CopyGeneratedData(m_Work.GetPath() + "Data/");
            ::Test::WriteWholeFile(strScripts + "Cogs.kvass",
                                   ::Test::ReadWholeFile(strScripts + "Cogs.kvass") + "\n" + s_szLoops);
            ::Test::ReplaceInFile(strScripts + "Game.kvass", _strCallAfter, _strCallAfter + _strCall);
            m_pProgram = std::make_unique<::Test::CHollowmereProcess>(
                m_Work.GetPath(),
                std::vector<std::string>{"-windowed", "-unsafe", "-datadir", m_Work.GetPath() + "Data"},
                std::vector<std::string>{}, true);
        }

        ::Test::CHollowmereProcess& Program() { return *m_pProgram; }

    private:
        ::Test::CTempDir m_Work;
        std::unique_ptr<::Test::CHollowmereProcess> m_pProgram;
    };

    TEST(UnansweredSignalTest, AScriptThatNeverReturnsEndsOnATerminationSignalWithinItsLimitSayingSo)
    {
        struct CCase
        {
            const char* m_szName;
            const char* m_szCallAfter;
            const char* m_szCall;
            bool m_bAfterMenu;
            int m_iSignal;
            const char* m_szSignal;
        };
        const CCase cases[] = {
            {"InitScripts, SIGTERM", "\tInitEndless();\n", "\tHmLoopForever();\n", false, SIGTERM, "SIGTERM"},
            {"InitScripts, SIGINT", "\tInitEndless();\n", "\tHmLoopForever();\n", false, SIGINT, "SIGINT"},
            {"a handler after the menu, SIGTERM", "\tCreateAchievements();\n", "\tHmLoopSoon();\n", true, SIGTERM,
             "SIGTERM"},
            {"a handler after the menu, SIGINT", "\tCreateAchievements();\n", "\tHmLoopSoon();\n", true, SIGINT,
             "SIGINT"},
        };
        // The programs run side by side.
        std::vector<std::unique_ptr<CLoopingGame>> games;
        for (const CCase& testCase : cases)
            games.push_back(std::make_unique<CLoopingGame>(testCase.m_szCallAfter, testCase.m_szCall));
        for (std::size_t i = 0; i < games.size(); ++i)
        {
            SCOPED_TRACE(cases[i].m_szName);
            ::Test::CHollowmereProcess& program = games[i]->Program();
            const auto looping = [&] {
                return program.ReadHomeLog().find("[Information] HmLoopForever\r\n") != std::string::npos;
            };
            ASSERT_TRUE(program.WaitFor(looping, 120s)) << program.Describe();
            ASSERT_FALSE(program.HasEnded()) << program.Describe();
            const std::string strLog = program.ReadHomeLog();
            const std::size_t uMenu = strLog.find("[Information] Entering MainMenu\r\n");
            if (cases[i].m_bAfterMenu)
                EXPECT_LT(uMenu, strLog.find("[Information] HmLoopForever\r\n")) << strLog;
            else
                EXPECT_EQ(uMenu, std::string::npos) << strLog;
        }
        // Looping: each is sent its signal, and all are given their time
        // together.
        const auto sent = std::chrono::steady_clock::now();
        for (std::size_t i = 0; i < games.size(); ++i)
            games[i]->Program().Signal(cases[i].m_iSignal);
        for (std::size_t i = 0; i < games.size(); ++i)
        {
            SCOPED_TRACE(cases[i].m_szName);
            ::Test::CHollowmereProcess& program = games[i]->Program();
            ASSERT_TRUE(program.WaitForEnd(30s)) << program.Describe();
        }
        EXPECT_LE(std::chrono::steady_clock::now() - sent, 3s);
        for (std::size_t i = 0; i < games.size(); ++i)
        {
            SCOPED_TRACE(cases[i].m_szName);
            ::Test::CHollowmereProcess& program = games[i]->Program();
            EXPECT_TRUE(program.IsGroupGone());
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255);
            const std::string strLine = std::string("The game did not answer ") + cases[i].m_szSignal +
                                        " within 2 s and ended without its quit save";
            EXPECT_EQ(program.GetErrorOutput(), "Error: " + strLine + "\n");
            EXPECT_NE(program.ReadHomeLog().find("\r\n[Error] " + strLine + "\r\n"), std::string::npos)
                << program.Describe();
        }
    }
}
