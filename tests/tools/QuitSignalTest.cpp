// The real program on the generated data, quit at its main menu by a
// termination signal as a person closing it does: kill, Ctrl+C, or the
// terminal it was started from going away.
#include "engine/support/HollowmereProcess.h"
#include "support/TempDir.h"
#include "veve/levels/SaveManager.h"
#include "veve/support/SaveBytes.h"

#include <gtest/gtest.h>

#include <chrono>
#include <csignal>
#include <cstdint>
#include <memory>
#include <string>
#include <sys/wait.h>
#include <thread>
#include <vector>

namespace
{
    using namespace std::chrono_literals;

    // The play time a save holds, in microseconds of play; 0 when its
    // statistics are not found.
    std::uint64_t PlayTimeOf(const std::string& _strSave)
    {
        // The chunk's id, size, child count and CRC, then its data: two
        // times of 4 bytes and the play time.
        const std::size_t uChunk = _strSave.find(::Test::U32(::Test::ChunkId("STAT")));
        if (uChunk == std::string::npos || uChunk + 32 > _strSave.size())
            return 0;
        std::uint64_t uPlayTime = 0;
        for (std::size_t i = 0; i < 8; ++i)
            uPlayTime |= static_cast<std::uint64_t>(static_cast<unsigned char>(_strSave[uChunk + 24 + i])) << (8 * i);
        return uPlayTime;
    }

    // The player's sound save, with a millisecond of play, continued by
    // the game under a data home of its own.
    struct CSavedGame
    {
        explicit CSavedGame(int _iSignal)
            : m_iSignal(_iSignal),
              m_strSave(::Test::MakeSavesFolderUnder(m_DataHome.GetPath()) +
                        Orx::CSaveManager::EncodeProfileName("Player").c_str() + ".kvshlmsave")
        {
            const std::string strTree = ::Test::SaveTree("Player", 60, {}, {}, ::Test::OptionsData(0.5f, 0.25f, 0),
                                                         ::Test::StatsData(70, 9, 1000));
            ::Test::WriteWholeFile(m_strSave, ::Test::MakeHeaderFile('B', "kvs", "hlmsave", 3, strTree));
            m_pProgram = std::make_unique<::Test::CHollowmereProcess>(
                m_DataHome.GetPath(),
                std::vector<std::string>{"-datadir", std::string(HM_GENERATED_GAME_FOLDER) + "/Data"},
                std::vector<std::string>{"XDG_DATA_HOME=" + m_DataHome.GetPath()}, true);
        }

        int m_iSignal;
        ::Test::CTempDir m_DataHome;
        std::string m_strSave;
        std::unique_ptr<::Test::CHollowmereProcess> m_pProgram;
    };

    // Each signal ends the game with 255 and nothing on the terminal, its
    // quit save written: the play time of the session, counted from the
    // save's, up to the signal, which came a second after the menu.
    TEST(QuitSignalTest, EachTerminationSignalQuitsAtTheMenuWithTheQuitSave)
    {
        const struct
        {
            int m_iSignal;
            const char* m_szName;
        } cases[] = {{SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
        // The programs run side by side.
        std::vector<std::unique_ptr<CSavedGame>> games;
        for (const auto& testCase : cases)
            games.push_back(std::make_unique<CSavedGame>(testCase.m_iSignal));
        for (std::size_t i = 0; i < games.size(); ++i)
        {
            SCOPED_TRACE(cases[i].m_szName);
            ::Test::CHollowmereProcess& program = *games[i]->m_pProgram;
            const std::string strLog = ::Test::UserFolderUnder(games[i]->m_DataHome.GetPath()) + "event.log";
            const auto menu = [&] {
                return ::Test::ReadWholeFile(strLog).find("[Information] Entering MainMenu") != std::string::npos;
            };
            ASSERT_TRUE(program.WaitFor(menu, 120s) && !program.HasEnded()) << program.Describe();
        }
        std::this_thread::sleep_for(1s);
        std::vector<std::uint64_t> atMenu;
        for (std::size_t i = 0; i < games.size(); ++i)
        {
            atMenu.push_back(PlayTimeOf(::Test::ReadWholeFile(games[i]->m_strSave)));
            games[i]->m_pProgram->Signal(games[i]->m_iSignal);
        }
        for (std::size_t i = 0; i < games.size(); ++i)
        {
            SCOPED_TRACE(cases[i].m_szName);
            ::Test::CHollowmereProcess& program = *games[i]->m_pProgram;
            ASSERT_TRUE(program.WaitForEnd(60s)) << program.Describe();
            EXPECT_TRUE(program.IsGroupGone());
            ASSERT_TRUE(WIFEXITED(program.GetStatus())) << program.Describe();
            EXPECT_EQ(WEXITSTATUS(program.GetStatus()), 255);
            EXPECT_EQ(program.GetErrorOutput(), "");
            EXPECT_GE(atMenu[i], 1000u);
            EXPECT_GE(PlayTimeOf(::Test::ReadWholeFile(games[i]->m_strSave)), atMenu[i] + 1000000u)
                << program.Describe();
        }
    }
}
