// The generated game played through as a player plays it: clicks on the
// menu, on the farm and on the win screen, in the real farm application with
// the game scripts, frames of 1/64 s.
#include "base/EventSubscriber.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/sound/Sound.h"
#include "engine/sound/SoundPlayer.h"
#include "engine/sound/SoundTrack.h"
#include "game/GameState.h"
#include "game/World.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/Window.h"
#include "gui/widgets/Component.h"
#include "gui/widgets/Text.h"
#include "maths/MathUtils.h"
#include "support/TempDir.h"
#include "tools/support/GameRun.h"
#include "veve/actors/Factory.h"
#include "veve/actors/MachineSupport.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/Seed.h"
#include "veve/actors/Tobrin.h"
#include "veve/actors/VeveLand.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"
#include "veve/support/SaveBytes.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>
#include <map>
#include <string>
#include <vector>

namespace
{

    // The result is ClickWindow's own; whether the level actually starts is not checked here, so
    // every caller follows it with RunUntilState(Game::State::Gameplay).
    bool ClickPlay(::Test::CGameRun& _run)
    {
        return _run.ClickWindow("MainMenu", "MainMenuForm", "PlayButton");
    }

    using CChunk = ::Test::CSaveChunk;
    using ::Test::RecordKey;

    // The player's save file as a tree; a failure when it holds none.
    CChunk ReadSave(const ::Test::CGameRun& _run)
    {
        CChunk root;
        // ParseSave reports failure as a non-empty error text, so an empty string means the
        // player's save was read and parsed into the tree.
        const std::string strError = ::Test::ParseSave(_run.ReadSaveFile("Player"), root);
        EXPECT_EQ(strError, "");
        // Only EXPECTs, so the tree is returned even when parsing failed; callers then guard each
        // Find with ASSERT_NE or an if before using a chunk.
        EXPECT_EQ(root.m_uID, ::Test::ChunkId("Root"));
        return root;
    }

    // The level records of a save, by key.
    std::map<std::uint32_t, std::string> Records(const CChunk& _save)
    {
        // Ordered by record key; a second record with a key already seen overwrites the first, so
        // the map's size counts distinct keys.
        std::map<std::uint32_t, std::string> records;
        // A save with no LVLS chunk gives an empty map, which a test then sees as a size of 0.
        if (const CChunk* pLevels = _save.Find("LVLS"))
            for (const CChunk& record : pLevels->m_Children)
                records[record.m_uID] = record.m_strData;
        return records;
    }

    // The text of a window of the level's display.
    std::string HudText(const char* _szForm, const char* _szWindow)
    {
        // DynamicCast gives null both when the window is missing and when it is not a text; the
        // EXPECT records the failure and the empty string returned also fails the caller's
        // comparison, so the test goes on instead of crashing.
        const auto* pText = Base::DynamicCast<GUI::CText>(::Test::CGameRun::FindWindow("InGame", _szForm, _szWindow));
        EXPECT_NE(pText, nullptr) << _szForm << "/" << _szWindow;
        return pText ? std::string(pText->GetText()) : std::string();
    }

    // The text of a pop-up's label.
    std::string PopupText(const char* _szForm, const char* _szWindow)
    {
        const auto* pText = Base::DynamicCast<GUI::CText>(::Test::CGameRun::FindWindow("Popups", _szForm, _szWindow));
        EXPECT_NE(pText, nullptr) << _szForm << "/" << _szWindow;
        return pText ? std::string(pText->GetText()) : std::string();
    }

    // Looked up with an empty window name, which finds the form itself; a form that cannot be
    // found counts as not shown.
    bool IsShown(const char* _szModule, const char* _szForm)
    {
        const GUI::CWindow* pForm = ::Test::CGameRun::FindWindow(_szModule, _szForm, "");
        return pForm && pForm->IsVisible();
    }

    // The name of a track's sound file without folder and extension
    // ("PickUp").
    std::string SoundName(const Engine::CSoundTrack* _pTrack)
    {
        // A null track or a track without a sound yields an empty name.
        const Engine::CSound* pSound = _pTrack ? _pTrack->GetSoundHandle().Get() : nullptr;
        std::string strName = pSound ? std::string(pSound->GetFileName().GetFullFileName()) : std::string();
        // Worked example: "Sounds/PickUp.wav" has its last slash at index 6, so substr(7) keeps
        // "PickUp.wav", and the dot at index 6 of that cuts it to "PickUp". With no slash, npos +
        // 1 wraps to 0 and the whole name is kept; with no dot, substr(0, npos) keeps it all too.
        strName = strName.substr(strName.find_last_of("/\\") + 1);
        return strName.substr(0, strName.rfind('.'));
    }

    // The sounds of the tracks playing now.
    std::vector<std::string> PlayingSounds(::Test::CGameRun& _run)
    {
        std::vector<std::string> names;
        const Engine::CSoundPlayer* pPlayer = _run.Game().GetSoundPlayer();
        // A missing sound player makes the loop stop at once, giving an empty list.
        for (std::uint32_t i = 0; pPlayer && i < pPlayer->GetTrackCount(); ++i)
            names.push_back(SoundName(pPlayer->GetTrack(i)));
        return names;
    }

    bool IsPlaying(::Test::CGameRun& _run, const std::string& _strName)
    {
        // Checks only the tracks present at the moment of the call; a sound that started and
        // stopped between two checks is not seen here, which is what CSoundLog is for.
        const std::vector<std::string> names = PlayingSounds(_run);
        return std::find(names.begin(), names.end(), _strName) != names.end();
    }

    // Every sound the player starts, by its file's name without folder and
    // extension ("PickUp"), in order.
    class CSoundLog
    {
    public:
        // Only tracks started after construction are logged, so tests create the log just before
        // the actions whose sounds they check.
        explicit CSoundLog(::Test::CGameRun& _run) : m_pPlayer(_run.Game().GetSoundPlayer())
        {
            EXPECT_NE(m_pPlayer, nullptr);
            // m_Subscriber is registered by its address, so the player calls back into this object
            // until the destructor unsubscribes it.
            if (m_pPlayer)
                m_pPlayer->SubscribeTrackStarted(&m_Subscriber);
        }
        ~CSoundLog()
        {
            // Runs before the members are destroyed, so the subscriber is still alive when the
            // player lets go of it.
            if (m_pPlayer)
                m_pPlayer->UnsubscribeTrackStarted(&m_Subscriber);
        }
        // Copying is disabled: the subscriber member is bound to this object and registered with
        // the player under its own address.
        CSoundLog(const CSoundLog&) = delete;
        CSoundLog& operator=(const CSoundLog&) = delete;

        const std::vector<std::string>& GetNames() const { return m_Names; }
        // The order test itself is ::Test::HasInOrder's, applied to every name logged so far.
        bool HasInOrder(const std::vector<std::string>& _names) const { return ::Test::HasInOrder(m_Names, _names); }
        // The names joined, for failure messages.
        std::string Text() const
        {
            // Each name is followed by a space, so the text ends in one; it only feeds failure
            // messages.
            std::string strText;
            for (const std::string& strName : m_Names)
                strText += strName + " ";
            return strText;
        }

    private:
        // Called by the player for each track it starts, in start order, which is what makes the
        // order checks meaningful.
        void OnTrackStarted(Engine::CSoundTrack* _pTrack) { m_Names.push_back(SoundName(_pTrack)); }

        // May be null when the game has no sound player; the constructor and destructor both check
        // it.
        Engine::CSoundPlayer* m_pPlayer;
        std::vector<std::string> m_Names;
        // Declared last, after m_Names, and bound to OnTrackStarted on this object.
        Base::CEventMemberSubscriber<CSoundLog, void(Engine::CSoundTrack*)> m_Subscriber{this, &CSoundLog::OnTrackStarted};
    };

    // Level 1 launched from the menu's Play and won.
    float WinLevel1(::Test::CGameRun& _run)
    {
        // EXPECT rather than ASSERT, since an ASSERT cannot return from a function with a value; a
        // failed step still lets the caller see the result.
        EXPECT_TRUE(ClickPlay(_run));
        EXPECT_TRUE(_run.RunUntilState(Game::State::Gameplay));
        // -1 stays if nothing writes a timer, and callers check the returned value is above 0
        // before using it.
        float fTimer = -1.0f;
        EXPECT_EQ(::Test::PlayLevel1ToItsWin(_run, &fTimer), "");
        return fTimer;
    }

    TEST(PlaythroughTest, Level1IsWonFromTheMenusPlay)
    {
        ::Test::CGameRun run;
        ASSERT_TRUE(run.Start());
        // The menu's music, then the level's in its place.
        EXPECT_TRUE(IsPlaying(run, "MenuMusic"));
        // Created after the menu music is already playing, so the log holds only what the Play
        // click starts.
        CSoundLog sounds(run);
        ASSERT_TRUE(ClickPlay(run));
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay));
        EXPECT_TRUE(sounds.HasInOrder({"Click", "FarmMusic"})) << sounds.Text();
        EXPECT_TRUE(IsPlaying(run, "FarmMusic"));
        // The display of the level: the goal line, what is to deliver and
        // the time, as they change.
        GUI::CGuiModule* pHud = GUI::GetGuiManager()->GetModule("InGame");
        ASSERT_NE(pHud, nullptr);
        EXPECT_TRUE(pHud->IsVisible());
        // Level 1 asks for one carrot, so its first objective shows 1 still to deliver.
        EXPECT_EQ(HudText("ObjectivesForm", "ObjectiveCount0"), "1");
        EXPECT_TRUE(IsShown("InGame", "GoalForm"));
        EXPECT_EQ(HudText("GoalForm", "GoalText"), "Grow a carrot and sell it to Tobrin");
        // The predicate never holds, so this simply runs 3 seconds of frames (64 × 3) and its
        // false result is ignored on purpose.
        run.RunUntil([] { return false; }, 64 * 3);
        EXPECT_TRUE(IsShown("InGame", "GoalForm")) << "kept for 5 seconds";
        EXPECT_FALSE(IsPlaying(run, "MenuMusic")) << "faded out";
        // Level 1 is lost at 60 s: the display counts down.
        const float fLeft = 60.0f - run.GetLevel()->GetTimer();
        EXPECT_GT(fLeft, 56.0f);
        EXPECT_EQ(HudText("TimerForm", "TimerText"),
                  "Time left: " + std::to_string(static_cast<int>(std::floor(fLeft))) + " s");
        EXPECT_FALSE(run.FindWindow("InGame", "EntropyForm", "")->IsVisible()) << "no entropy gauge";
        // Runs until the level timer reaches 5 s, when the goal banner is due to go.
        run.RunUntil([&] { return run.GetLevel()->GetTimer() >= 5.0f; }, 64 * 3);
        EXPECT_FALSE(IsShown("InGame", "GoalForm"));
        float fTimer = -1.0f;
        ASSERT_EQ(::Test::PlayLevel1ToItsWin(run, &fTimer), "");
        ASSERT_GT(fTimer, 0.0f);
        // The one carrot is delivered, so nothing is left to deliver.
        EXPECT_EQ(HudText("ObjectivesForm", "ObjectiveCount0"), "0");
        // Each action its own sound: the bag and the can picked up, sowing,
        // watering, the harvest, the carrot delivered (Tobrin's coin with
        // Marvin's hand-over), the win.
        EXPECT_TRUE(sounds.HasInOrder({"PickUp", "Sow", "PickUp", "Water", "Harvest", "Deliver", "Win"}))
            << sounds.Text();
        // A second, separate order check: the harvest, then Marvin putting the carrot in, then the
        // win.
        EXPECT_TRUE(sounds.HasInOrder({"Harvest", "PutIn", "Win"})) << sounds.Text();
        EXPECT_EQ(PopupText("WinForm", "WinTitle"), "Level complete!");

        // Story levels are counted from 0 here, so 0 is level 1.
        Orx::CLevelInfo* pLevel1 = run.GetStoryLevelInfo(0);
        ASSERT_NE(pLevel1, nullptr);
        EXPECT_EQ(pLevel1->GetWonCount(), 1u);
        EXPECT_EQ(pLevel1->GetPlayCount(), 1u);
        EXPECT_EQ(pLevel1->GetGoldCount(), 1u) << "won within 40 s: " << fTimer;
        // The best score is the win time in hundredths of a second: a win at 31.256 s rounds to
        // 3126. The value goes through int32 before uint32.
        EXPECT_EQ(pLevel1->GetBestScore(),
                  static_cast<std::uint32_t>(static_cast<std::int32_t>(Maths::Round(fTimer * 100.0f))));
        EXPECT_TRUE(run.HasFlowInOrder(
            {"Exiting Game::State::Gameplay", "Entering BeforeWinLevel", "Entering WinLevel"}));

        // The story moved on to index 1, level 2, and level 2 is unlocked.
        EXPECT_EQ(run.Game().GetStoryLine()->GetCurrentIndex(), 1u);
        EXPECT_FALSE(run.GetStoryLevelInfo(1)->IsLocked());
        // The win screen waits for the player's choice.
        run.RunUntil([] { return false; }, 64);
        EXPECT_EQ(run.GetStateId(), Game::State::WinLevel);
        // The last flow line is still the entry into WinLevel, so nothing has left that state.
        EXPECT_EQ(run.GetFlowLines().back(), "Entering WinLevel");
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    // A player's quick click on the menu's Play: the pointer's move onto it
    // and the press come in one frame, the release in the same frame or the
    // next. Either starts level 1 as the slow click does.
    TEST(PlaythroughTest, AQuickClickOnPlayStartsLevel1)
    {
        // One way of clicking Play: the SDL event types pushed in each frame, in order.
        struct SCase
        {
            const char* m_szWhat;
            // The events of each frame, from the pointer's first move.
            std::vector<std::vector<std::uint32_t>> m_Frames;
        };
        const SCase cases[] = {
            {"move, press and release in one frame", {{SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}}},
            {"move and press in one frame, release in the next",
             {{SDL_MOUSEMOTION, SDL_MOUSEBUTTONDOWN}, {SDL_MOUSEBUTTONUP}}},
        };
        for (const SCase& test : cases)
        {
            ::Test::CGameRun run;
            ASSERT_TRUE(run.Start()) << test.m_szWhat;
            Maths::C2DVector<float> vPlay;
            // The screen point of the Play button, where every event of the case is pushed.
            ASSERT_TRUE(::Test::ScreenOfWindow("MainMenu", "MainMenuForm", "PlayButton", vPlay));
            for (const std::vector<std::uint32_t>& frame : test.m_Frames)
            {
                for (const std::uint32_t uType : frame)
                    ASSERT_TRUE(::Test::PushMouseEvent(run.Game(), uType, vPlay)) << test.m_szWhat;
                ASSERT_TRUE(run.Frame());
            }
            // Both cases must reach gameplay, showing that level 1 started as with a normal click.
            ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay)) << test.m_szWhat;
            EXPECT_EQ(HudText("GoalForm", "GoalText"), "Grow a carrot and sell it to Tobrin") << test.m_szWhat;
            EXPECT_EQ(run.GetErrorLines(), "") << test.m_szWhat;
        }
    }

    TEST(PlaythroughTest, TheWinIsSavedAndASecondStartRestoresItAndPlaysLevel2)
    {
        ::Test::CTempDir home;
        ::Test::CGameRunOptions options;
        // Both runs share this home folder, so the second reads the save the first one wrote.
        options.m_strHome = home.GetPath();
        // Kept from the first run to compare against what the second run loads.
        std::string strLevel1Record;
        std::uint32_t uKey1 = 0;
        std::uint32_t uKey2 = 0;
        {
            ::Test::CGameRun run(options);
            ASSERT_TRUE(run.Start());
            const float fTimer = WinLevel1(run);
            ASSERT_GT(fTimer, 0.0f);
            const std::uint32_t uBest =
                static_cast<std::uint32_t>(static_cast<std::int32_t>(Maths::Round(fTimer * 100.0f)));
            uKey1 = RecordKey(*run.GetStoryLevelInfo(0));
            uKey2 = RecordKey(*run.GetStoryLevelInfo(1));
            // Distinct keys, so the two levels' records cannot overwrite each other in the map.
            EXPECT_NE(uKey1, uKey2);

            EXPECT_EQ(run.GetSaveFileNames().size(), 1u) << "one save, the player's";
            const CChunk save = ReadSave(run);
            ASSERT_NE(save.Find("NAME"), nullptr);
            // The stored name carries its terminating NUL byte.
            EXPECT_EQ(save.Find("NAME")->m_strData, std::string("Player") + '\0');
            ASSERT_NE(save.Find("OPTN"), nullptr);
            // Checked before reading byte 8, so the index below stays inside the data.
            ASSERT_GT(save.Find("OPTN")->m_strData.size(), 8u);
            EXPECT_EQ(save.Find("OPTN")->m_strData[8], '\0') << "casual mode off";
            // Level 1's win also opened the first endless level.
            const std::map<std::uint32_t, std::string> records = Records(save);
            // Three records: level 1, level 2 that its win unlocked, and the first endless level.
            EXPECT_EQ(records.size(), 3u);
            ASSERT_NE(run.Game().GetEndlessLevels(), nullptr);
            const std::uint32_t uEndless1 = RecordKey(*run.Game().GetEndlessLevels()->GetLevelInfo(0));
            EXPECT_EQ(records.count(uEndless1) ? records.at(uEndless1) : "",
                      ::Test::RecordData(4294967295u, 0, 0, 0, 0, 0, 0, 0));
            // Same layout as the loss record below, whose fifth field holds its one loss; here
            // level 1 has one play, one win and one gold win.
            strLevel1Record = ::Test::RecordData(uBest, 1, 1, 1, 0, 0, 0, 0);
            EXPECT_EQ(records.count(uKey1) ? records.at(uKey1) : "", strLevel1Record);
            EXPECT_EQ(records.count(uKey2) ? records.at(uKey2) : "", ::Test::RecordData(4294967295u, 0, 0, 0, 0, 0, 0, 0));
            EXPECT_EQ(run.GetErrorLines(), "");
        }

        ::Test::CGameRun second(options);
        // The first run was destroyed at the end of its block, so this start only has the save to
        // go by.
        ASSERT_TRUE(second.Start());
        Orx::CLevelInfo* pLevel1 = second.GetStoryLevelInfo(0);
        Orx::CLevelInfo* pLevel2 = second.GetStoryLevelInfo(1);
        ASSERT_NE(pLevel1, nullptr);
        ASSERT_NE(pLevel2, nullptr);
        EXPECT_EQ(pLevel1->GetWonCount(), 1u);
        EXPECT_EQ(pLevel1->GetPlayCount(), 1u);
        EXPECT_EQ(pLevel1->GetGoldCount(), 1u);
        EXPECT_EQ(::Test::RecordData(pLevel1->GetBestScore(), 1, 1, 1, 0, 0, 0, 0), strLevel1Record);
        EXPECT_EQ(pLevel1->GetResults().m_uLostCount, 0u);
        // Level 2 is still at the unwon best score and has no plays.
        EXPECT_EQ(pLevel2->GetBestScore(), 4294967295u);
        EXPECT_EQ(pLevel2->GetPlayCount(), 0u);
        EXPECT_EQ(pLevel2->GetWonCount(), 0u);
        EXPECT_FALSE(pLevel2->IsLocked());

        // With level 1 won, Play starts level 2, the story's current level, not level 1.
        ASSERT_TRUE(ClickPlay(second));
        ASSERT_TRUE(second.RunUntilState(Game::State::Gameplay));
        ASSERT_NE(second.GetLevel(), nullptr);
        EXPECT_EQ(second.GetLevel()->GetLevelInfo(), pLevel2);
        // Starting the level counts as its first play.
        EXPECT_EQ(pLevel2->GetPlayCount(), 1u);
        EXPECT_EQ(second.GetErrorLines(), "");
    }

    // Counts the level's timer steps and notes whether one came after the
    // level was lost.
    struct CTimerSteps
    {
        explicit CTimerSteps(Orx::CHaldrun& _game) : m_Game(_game) {}
        void OnTimerChanged()
        {
            // Called once for each step of the level's timer.
            ++m_uCount;
            // Set when a step arrives after the level is already lost, which the test requires
            // never happens.
            if (m_Game.IsLevelLost())
                m_bAfterLoss = true;
        }

        // Held by reference: the game must outlive the subscription.
        Orx::CHaldrun& m_Game;
        std::uint32_t m_uCount = 0;
        bool m_bAfterLoss = false;
        Base::CEventMemberSubscriber<CTimerSteps, void()> m_Subscriber{this, &CTimerSteps::OnTimerChanged};
    };

    TEST(PlaythroughTest, AnUnwateredCropLosesLevel1AtSixtySecondsAndTheLevelStartsAgain)
    {
        ::Test::CGameRun run;
        ASSERT_TRUE(run.Start());
        ASSERT_TRUE(ClickPlay(run));
        // Every step of the timer is counted, from the level's creation.
        ASSERT_TRUE(run.RunUntil([&] { return run.GetLevel() != nullptr; }, 64 * 10));
        Orx::CLevel* pLevel = run.GetLevel();
        CTimerSteps steps(run.Game());
        // Registered before the Gameplay state is reached, so no timer step is missed; the timer
        // at 0 or less confirms none has happened yet.
        pLevel->RegisterToEventTimerChanged(&steps.m_Subscriber);
        EXPECT_LE(pLevel->GetTimer(), 0.0f);
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay));
        auto* pPlot = dynamic_cast<Orx::CVeveLand*>(pLevel->GetWorld()->GetGameObject("Plot"));
        ASSERT_NE(pPlot, nullptr);

        // The goal line goes with the first click.
        EXPECT_TRUE(IsShown("InGame", "GoalForm"));
        ASSERT_TRUE(run.ClickObject("SeedBag", ::Test::ClickOffset::ToolMiddle));
        EXPECT_FALSE(IsShown("InGame", "GoalForm"));
        ASSERT_TRUE(run.ClickObject("Plot", ::Test::ClickOffset::PlotMiddle));
        // The sowing is not instant: the test waits for the plot to hold a seed.
        ASSERT_TRUE(run.RunUntil([&] { return pPlot->GetSeed() != nullptr; }, 64 * 10));
        Orx::CSeed* pSeed = pPlot->GetSeed();
        // Created after sowing, so the log holds only the sounds of the loss.
        CSoundLog sounds(run);
        // Allowed 61 seconds of frames, one more than the 60 s limit.
        ASSERT_TRUE(run.RunUntil([&] { return run.Game().IsLevelLost(); }, 64 * 61));
        // Lost in the update of the 3840th step of 1/64 s: at 60 s exactly.
        EXPECT_EQ(steps.m_uCount, 60u * 64u);
        // No timer step came after the loss.
        EXPECT_FALSE(steps.m_bAfterLoss);
        EXPECT_EQ(pPlot->GetSeed(), pSeed);
        // Never watered, the crop stops at growth stage 2 and never ripens.
        EXPECT_EQ(pSeed->GetGrowthStage(), 2) << "the dry crop stalls";
        EXPECT_FALSE(pSeed->IsGrown());
        Orx::CLevelInfo* pLevel1 = run.GetStoryLevelInfo(0);
        ASSERT_NE(pLevel1, nullptr);

        // The lose cut-scene plays for 2 seconds, with its sound, under the
        // "Time's up" pop-up; then the level starts again.
        ASSERT_TRUE(run.RunUntilState(Game::State::LoseLevel, 64));
        // Counts the frames spent in LoseLevel; the predicate returns true on the first frame in
        // another state.
        std::uint32_t uFramesLost = 0;
        ASSERT_TRUE(run.RunUntil(
            [&] {
                if (run.GetStateId() != Game::State::LoseLevel)
                    return true;
                EXPECT_TRUE(IsShown("Popups", "LoseForm")) << "frame " << uFramesLost;
                ++uFramesLost;
                return false;
            },
            64 * 10));
        EXPECT_EQ(PopupText("LoseForm", "LoseText"), "Time's up");
        // Accepted range 124 to 136 frames around the 2 × 64 = 128 frames of the 2-second
        // cut-scene.
        EXPECT_GE(uFramesLost, 2u * 64u - 4u);
        EXPECT_LE(uFramesLost, 2u * 64u + 8u);
        EXPECT_TRUE(sounds.HasInOrder({"Lose"})) << sounds.Text();
        // Waits until the whole sequence from the loss to the new gameplay appears in the flow in
        // this order.
        ASSERT_TRUE(run.RunUntil(
            [&] { return run.HasFlowInOrder({"Entering BeforeLoseLevel", "Entering LoseLevel",
                                             "Entering BeforeLoadingLevel", "Entering Gameplay"}); },
            64 * 10));
        EXPECT_EQ(run.GetStateId(), Game::State::Gameplay);
        // The restart counts as a second play, with the one loss recorded and no win.
        EXPECT_EQ(pLevel1->GetPlayCount(), 2u);
        EXPECT_EQ(pLevel1->GetResults().m_uLostCount, 1u);
        EXPECT_EQ(pLevel1->GetWonCount(), 0u);

        // Only level 1 has a record: a loss unlocks no other level.
        const std::map<std::uint32_t, std::string> records = Records(ReadSave(run));
        ASSERT_EQ(records.size(), 1u);
        EXPECT_EQ(records.begin()->first, RecordKey(*pLevel1));
        // Best score still unwon, one play, no wins or gold, one loss.
        EXPECT_EQ(records.begin()->second, ::Test::RecordData(4294967295u, 1, 0, 0, 1, 0, 0, 0));
        EXPECT_EQ(run.GetErrorLines(), "");
    }

    TEST(PlaythroughTest, NextLevelOnTheWinScreenPlaysLevel2ToItsWinAndOpensLevel3)
    {
        ::Test::CGameRun run;
        ASSERT_TRUE(run.Start());
        ASSERT_GT(WinLevel1(run), 0.0f);
        CSoundLog sounds(run);
        // The win screen's Next level button replaces the main menu's Play here.
        ASSERT_TRUE(run.ClickWindow("Popups", "WinForm", "NextLevelButton"));
        ASSERT_TRUE(run.RunUntilState(Game::State::Gameplay));
        Orx::CLevel* pLevel = run.GetLevel();
        ASSERT_NE(pLevel, nullptr);
        EXPECT_EQ(HudText("GoalForm", "GoalText"), "Make a juice: two carrots in the juicer");
        Orx::CLevelInfo* pLevel2 = run.GetStoryLevelInfo(1);
        ASSERT_EQ(pLevel->GetLevelInfo(), pLevel2);
        // Only the clock: no entropy gauge.
        EXPECT_FALSE(run.FindWindow("InGame", "EntropyForm", "")->IsVisible());
        Game::CWorld* pWorld = pLevel->GetWorld();
        auto* pPlot1 = dynamic_cast<Orx::CVeveLand*>(pWorld->GetGameObject("Plot1"));
        auto* pPlot2 = dynamic_cast<Orx::CVeveLand*>(pWorld->GetGameObject("Plot2"));
        auto* pJuicer = dynamic_cast<Orx::CFactory*>(pWorld->GetGameObject("Juicer"));
        Orx::CMarvin* pMarvin = pLevel->GetMarvin();
        ASSERT_NE(pPlot1, nullptr);
        ASSERT_NE(pPlot2, nullptr);
        ASSERT_NE(pJuicer, nullptr);
        ASSERT_NE(pMarvin, nullptr);

        // A carrot handed to Tobrin, who wants juice, is thrown away: he
        // shakes his head to its own sound rather than hopping to the
        // coin's, and the juice is still to deliver.
        auto* pTobrin = dynamic_cast<Orx::CTobrin*>(pWorld->GetGameObject("Tobrin"));
        ASSERT_NE(pTobrin, nullptr);
        // The juicer's first input product, placed straight into Marvin's cargo rather than grown.
        pMarvin->AddProduct(Orx::MakeProduct(*pJuicer, pJuicer->GetFactoryData()->m_InputProducts[0]));
        ASSERT_TRUE(run.RunUntil([&] { return pMarvin->GetProductCount() == 1; }, 64)) << "the carrot is in the cargo";
        ASSERT_TRUE(run.ClickObject("Tobrin", ::Test::ClickOffset::TobrinBody));
        ASSERT_TRUE(run.RunUntil([&] { return pMarvin->GetProductCount() == 0; }, 64 * 10)) << "the carrot is gone";
        ASSERT_NE(pTobrin->GetCurrentState(), nullptr);
        // Tobrin is in the state where he destroys the product rather than paying for it.
        EXPECT_EQ(pTobrin->GetCurrentState()->GetId(), Orx::TobrinState::DestroyProduct);
        // The juice goal still misses its one unit.
        EXPECT_EQ(pLevel->GetGoalMissingQuantity(0), 1u);
        EXPECT_TRUE(sounds.HasInOrder({"Discard"})) << sounds.Text();
        EXPECT_FALSE(sounds.HasInOrder({"Deliver"})) << sounds.Text();

        // The bag and the can serve one plot each time they are taken.
        for (const char* szPlot : {"Plot1", "Plot2"})
        {
            ASSERT_TRUE(run.ClickObject("SeedBag", ::Test::ClickOffset::ToolMiddle));
            ASSERT_TRUE(run.ClickObject(szPlot, ::Test::ClickOffset::PlotMiddle));
        }
        for (const char* szPlot : {"Plot1", "Plot2"})
        {
            ASSERT_TRUE(run.ClickObject("WateringCan", ::Test::ClickOffset::ToolMiddle));
            ASSERT_TRUE(run.ClickObject(szPlot, ::Test::ClickOffset::PlotMiddle));
        }
        // A plot is ripe when it holds a seed that is fully grown.
        const auto ripe = [](const Orx::CVeveLand* _pPlot) { return _pPlot->GetSeed() && _pPlot->GetSeed()->IsGrown(); };
        // Allowed up to 60 seconds of frames for both crops.
        ASSERT_TRUE(run.RunUntil([&] { return ripe(pPlot1) && ripe(pPlot2); }, 64 * 60)) << "both crops ripen";
        // Drawn over what they stand on: the crop over Marvin, Marvin over
        // the juicer and Tobrin.
        EXPECT_TRUE(pPlot1->GetSeed()->IsDrawnAfter(*pMarvin));
        EXPECT_TRUE(pMarvin->IsDrawnAfter(*pJuicer));
        EXPECT_TRUE(pMarvin->IsDrawnAfter(*pWorld->GetGameObject("Tobrin")));
        // Clicking a ripe plot harvests its carrot into Marvin's cargo.
        ASSERT_TRUE(run.ClickObject("Plot1", ::Test::ClickOffset::PlotMiddle));
        ASSERT_TRUE(run.ClickObject("Plot2", ::Test::ClickOffset::PlotMiddle));
        ASSERT_TRUE(run.RunUntil([&] { return pMarvin->GetProductCount() == 2; }, 64 * 10)) << "two carrots";

        // Both carrots into the juicer's input, the juice out of its output.
        ASSERT_TRUE(run.ClickObject("Juicer", ::Test::ClickOffset::JuicerInput));
        ASSERT_TRUE(run.RunUntil([&] { return pMarvin->GetProductCount() == 0; }, 64 * 10)) << "the carrots go in";
        // The juice takes time to make: the test waits for the juicer's output store to hold
        // something.
        ASSERT_TRUE(run.RunUntil([&] { return !pJuicer->GetOutputStore().empty(); }, 64 * 10)) << "the juice is made";
        ASSERT_TRUE(run.ClickObject("Juicer", ::Test::ClickOffset::JuicerOutput));
        ASSERT_TRUE(run.RunUntil([&] { return pMarvin->GetProductCount() == 1; }, 64 * 10)) << "the juice is grabbed";
        ASSERT_TRUE(run.ClickObject("Tobrin", ::Test::ClickOffset::TobrinBody));
        // Delivering the juice wins the level.
        ASSERT_TRUE(run.RunUntilState(Game::State::WinLevel, 64 * 10));

        EXPECT_EQ(pLevel2->GetWonCount(), 1u);
        // Each step of the juice path made its sound, in this order, up to the win.
        EXPECT_TRUE(sounds.HasInOrder({"PutIn", "JuiceReady", "TakeOut", "Deliver", "Win"})) << sounds.Text();
        // The story goes on: the win screen offers the next level, which
        // the win opened.
        EXPECT_EQ(PopupText("WinForm", "WinTitle"), "Level complete!");
        EXPECT_TRUE(run.FindWindow("Popups", "WinForm", "NextLevelButton")->IsVisible());
        EXPECT_FALSE(run.Game().GetStoryLine()->IsOver());
        // The story is now at index 2, level 3, which the win unlocked.
        EXPECT_EQ(run.Game().GetStoryLine()->GetCurrentIndex(), 2u);
        EXPECT_FALSE(run.GetStoryLevelInfo(2)->IsLocked());
        EXPECT_EQ(run.GetErrorLines(), "");
    }
}
