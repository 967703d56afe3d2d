/*
 * Tests the script sound functions against a sound player over a loopback device, so track and
 * source states can be read back. The fixture gives the application the player and writes two Ogg
 * music files and one WAV effect into the test folder. Through the mixer it caps theme at one
 * instance and battle at five. RunStatements wraps each test's statements in a fresh main, with
 * the file paths as script constants and three uint64 globals to hold track ids. Tests then check
 * the player's tracks and OpenAL source states; the destructor discards programs before detaching
 * and resetting the player.
 */
#include "scriptapi/ScriptSoundApi.h"

#include "engine/sound/LoopbackSound.h"
#include "engine/sound/SoundMixData.h"
#include "engine/sound/SoundMixer.h"
#include "engine/sound/SoundTestSupport.h"
#include "scriptapi/EngineApiFixture.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using Strings = std::vector<std::string>;
    using Engine::SoundType::FX;
    using Engine::SoundType::Music;

    // The application's sound player over the loopback device, with two
    // music files and a sound effect in the test folder.
    class ScriptSoundApiTest : public ::Test::CEngineApiFixture
    {
    protected:
        ScriptSoundApiTest()
        {
            m_Application.SetSoundPlayer(m_Player.Get());
            m_strTheme = m_Dir.File("Theme.ogg");
            m_strBattle = m_Dir.File("Battle.ogg");
            m_strClick = m_Dir.File("Click.wav");
            ::Test::WriteWholeFile(m_strTheme, ::Test::Sound::Ogg(2, 44100, 44100));
            ::Test::WriteWholeFile(m_strBattle, ::Test::Sound::Ogg(2, 44100, 44100));
            ::Test::WriteWholeFile(m_strClick, ::Test::Sound::WaveOf(44100));
            // Theme allows one instance at a time, so a second PlayMusic(theme) while it plays
            // returns 0.
            SetEntry(m_strTheme, Music, 1);
            SetEntry(m_strBattle, Music, 5);
        }
        // Teardown undoes the constructor in reverse: programs first, then the application's
        // player, then the player itself.
        ~ScriptSoundApiTest() override
        {
            DiscardPrograms();
            m_Application.SetSoundPlayer(nullptr);
            m_Player.Reset();
        }

        void SetEntry(const std::string& _strFile, Engine::SoundType::Type _eType, std::uint32_t _uMaxInstance)
        {
            Engine::CSoundMixEntry entry;
            entry.m_eType = _eType;
            entry.m_uMaxInstance = _uMaxInstance;
            // The mix entry is keyed by the full file name that CFileName builds from the path.
            m_Player->GetSoundMixer()->SetMixEntry(Base::CFileName(_strFile.c_str()).GetFullFileName(), entry);
        }

        // Runs the statements in a "main" of their own, with the files'
        // names as the script's globals theme, battle and click.
        bool RunStatements(const std::string& _strStatements)
        {
            // Each run gets its own name from the counter, so a test can run several scripts in
            // turn; each declares g_first, g_second and g_third afresh.
            return Run("uint64 g_first; uint64 g_second; uint64 g_third;\n"
                       "const CString theme = \"" +
                           m_strTheme +
                           "\";\n"
                           "const CString battle = \"" +
                           m_strBattle +
                           "\";\n"
                           "const CString click = \"" +
                           m_strClick +
                           "\";\n"
                           "void main() {\n" +
                           _strStatements + "\n}\n",
                       "run" + std::to_string(++m_iRuns));
        }
        // Reads a uint64 global of the last run, where scripts leave track ids.
        std::uint64_t Id(const char* _szName) { return Global<std::uint64_t>(_szName); }
        // OpenAL state of the source behind a track id, such as AL_PLAYING or AL_PAUSED; the id
        // must name a live track.
        ALint State(std::uint64_t _uId) { return ::Test::Sound::SourceInt(m_Player->FindTrack(_uId), AL_SOURCE_STATE); }

        ::Test::Sound::CLoopbackPlayer m_Player;
        std::string m_strTheme;
        std::string m_strBattle;
        std::string m_strClick;
        int m_iRuns = 0;
    };

    TEST_F(ScriptSoundApiTest, TheSectionRegistersTwoSoundTypesSixFunctionsTheMixerAndThePlayer)
    {
        EXPECT_EQ(EnumValues("SoundType"), (Strings{"FX = 0", "Music = 1"}));
        for (const char* szFunction : {"uint64 PlayMusic(const CString&in, bool)", "void StopMusic(uint64, float)",
                                       "void PlaySound(const CString&in, bool)", "void StopAllSounds()",
                                       "void PauseAllSounds(SoundType)", "void ResumeAllSounds(SoundType)"})
            EXPECT_NE(Engine()->GetGlobalFunctionByDecl(szFunction), nullptr) << szFunction;
        EXPECT_EQ(MethodCount("CSoundMixer"), 2);
        EXPECT_EQ(MethodCount("CSoundPlayer"), 1);

        // The player and its mixer, reached from a script.
        Engine::CSoundPlayer* pPlayer = m_Player.Get();
        ASSERT_GE(Engine()->RegisterGlobalProperty("CSoundPlayer@ g_player", &pPlayer), 0);
        // Music is set to 0.25 while FX, untouched, reads 1.0, which gives 1.0 * 100 = 100; the
        // two types keep separate volumes.
        ASSERT_TRUE(RunStatements("g_player.GetSoundMixer().SetGeneralVolume(Music, 0.25f);\n"
                                  "g_first = uint64(g_player.GetSoundMixer().GetGeneralVolume(FX) * 100);"));
        EXPECT_EQ(m_Player->GetSoundMixer()->GetGeneralVolume(Music), 0.25f);
        EXPECT_EQ(Id("g_first"), 100u);
    }

    // Ids name tracks until they finish, and are never handed out again:
    // a late stop of a finished track leaves the next one alone.
    TEST_F(ScriptSoundApiTest, PlayMusicGivesIdsThatStopMusicStopsAndThePlayLimitGivesZero)
    {
        // Theme is capped at one instance, so its second PlayMusic returns 0, while battle, capped
        // at five, gets its own non-zero id.
        ASSERT_TRUE(RunStatements("g_first = PlayMusic(theme, true);\n"
                                  "g_second = PlayMusic(theme, true);\n"
                                  "g_third = PlayMusic(battle, false);"));
        const std::uint64_t uTheme = Id("g_first");
        const std::uint64_t uBattle = Id("g_third");
        EXPECT_NE(uTheme, 0u);
        EXPECT_EQ(Id("g_second"), 0u) << "one theme at a time";
        EXPECT_NE(uBattle, 0u);
        EXPECT_NE(uBattle, uTheme);
        EXPECT_EQ(State(uTheme), AL_PLAYING);
        EXPECT_EQ(m_Player->FindTrack(uTheme)->GetSoundType(), Music);

        // A fade of a second would be over after two.
        ASSERT_TRUE(RunStatements("StopMusic(0, 1.0f);\nStopMusic(12345, 0);"));
        m_Player->Update(2.0f);
        EXPECT_EQ(m_Player->GetTrackCount(), 2u);

        // Stopping the theme frees its one instance, so the next PlayMusic(theme) gets a new id,
        // and the second stop of the old id must leave that new track playing.
        ASSERT_TRUE(RunStatements("StopMusic(" + std::to_string(uTheme) +
                                  ", 0);\n"
                                  "g_first = PlayMusic(theme, true);\n"
                                  "StopMusic(" +
                                  std::to_string(uTheme) + ", 0);"));
        EXPECT_EQ(m_Player->FindTrack(uTheme), nullptr);
        const std::uint64_t uAgain = Id("g_first");
        ASSERT_NE(uAgain, 0u) << "the stopped theme gave its instance back";
        EXPECT_NE(uAgain, uTheme);
        ASSERT_NE(m_Player->FindTrack(uAgain), nullptr);
        EXPECT_EQ(State(uAgain), AL_PLAYING);
        EXPECT_NE(m_Player->FindTrack(uBattle), nullptr);
    }

    TEST_F(ScriptSoundApiTest, StopAllSoundsEndsLoopingTracksAtOnce)
    {
        // Both tracks loop, so only a stop can end them, and they are gone with no Update in
        // between.
        ASSERT_TRUE(RunStatements("g_first = PlayMusic(battle, true);\nPlaySound(click, true);"));
        EXPECT_EQ(m_Player->GetTrackCount(), 2u);
        ASSERT_TRUE(RunStatements("StopAllSounds();"));
        EXPECT_EQ(m_Player->GetTrackCount(), 0u);
        EXPECT_EQ(m_Player->FindTrack(Id("g_first")), nullptr);
    }

    TEST_F(ScriptSoundApiTest, PauseAndResumeActOnTheTracksOfOneType)
    {
        ASSERT_TRUE(RunStatements("g_first = PlayMusic(battle, true);\nPlaySound(click, true);"));
        ASSERT_EQ(m_Player->GetTrackCount(), 2u);
        const std::uint64_t uMusic = Id("g_first");
        // The player's track order is not assumed: the effect is whichever of the two tracks is
        // not the music.
        Engine::CSoundTrack* pEffect =
            m_Player->GetTrack(0) == m_Player->FindTrack(uMusic) ? m_Player->GetTrack(1) : m_Player->GetTrack(0);
        EXPECT_EQ(pEffect->GetSoundType(), FX);

        ASSERT_TRUE(RunStatements("PauseAllSounds(FX);"));
        EXPECT_EQ(::Test::Sound::SourceInt(pEffect, AL_SOURCE_STATE), AL_PAUSED);
        EXPECT_EQ(State(uMusic), AL_PLAYING);

        // Music paused and resumed plays again, and resuming Music leaves the paused FX track
        // paused.
        ASSERT_TRUE(RunStatements("PauseAllSounds(Music);\nResumeAllSounds(Music);"));
        EXPECT_EQ(State(uMusic), AL_PLAYING);
        EXPECT_EQ(::Test::Sound::SourceInt(pEffect, AL_SOURCE_STATE), AL_PAUSED);
    }

    // Without a sound player nothing plays and nothing fails.
    TEST_F(ScriptSoundApiTest, WithoutASoundPlayerTheFunctionsDoNothing)
    {
        // The fixture's player stays alive but is detached from the application, so the functions
        // find no player; PlayMusic then returns 0 and the player gets no tracks.
        m_Application.SetSoundPlayer(nullptr);
        ASSERT_TRUE(RunStatements("g_first = PlayMusic(theme, true);\nPlaySound(click, false);\nStopMusic(1, 0);\n"
                                  "StopAllSounds();\nPauseAllSounds(FX);\nResumeAllSounds(Music);"));
        EXPECT_EQ(Id("g_first"), 0u);
        EXPECT_EQ(m_Player->GetTrackCount(), 0u);
    }
}
