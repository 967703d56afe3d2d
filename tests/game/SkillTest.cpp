/*
 * Checks the skill's activation, elapsed time and end handling through a subclass that counts its
 * hook calls and a subscriber that records each skill it is told has ended. Update adds time and
 * reports whether the duration is reached, but only CheckEnd acts on it: it runs the end hook,
 * notifies subscribers and restarts the time, leaving the skill active.
 */
#include "game/Skill.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    class CCountingSkill : public Game::CSkill
    {
    public:
        int m_iActivated = 0;
        int m_iDeactivated = 0;
        int m_iEnded = 0;

    protected:
        void OnActivated() override { ++m_iActivated; }
        void OnDeactivated() override { ++m_iDeactivated; }
        void OnEnded() override { ++m_iEnded; }
    };

    // Each Invoke appends the sending skill, so tests check both how many end notices came and
    // from whom.
    class CRecorder : public Game::CSkill::SkillEventSubscriber
    {
    public:
        void Invoke(Game::CSkill* _pSkill) override { m_vecSenders.push_back(_pSkill); }
        std::vector<Game::CSkill*> m_vecSenders;
    };
}

TEST(SkillTest, NewSkillIsInactiveAndCountsTime)
{
    Game::CSkill skill;
    EXPECT_FALSE(skill.IsActive());
    EXPECT_EQ(skill.GetDuration(), 0.0f);
    // An inactive skill still counts time.
    EXPECT_FALSE(skill.Update(0.1f));
    EXPECT_FLOAT_EQ(skill.GetElapsedTime(), 0.1f);
    EXPECT_TRUE(skill.IsTypeOf(Game::CSkill::GetStaticType()));

    skill.Activate();
    // With the default zero duration, an update of zero time already reports the end.
    EXPECT_TRUE(skill.Update(0.0f)) << "a duration of 0 is up at once";
}

TEST(SkillTest, ActivationHooksRunOnlyOnChange)
{
    CCountingSkill skill;
    // Deactivating an inactive skill runs no hook; repeated Activate or Deactivate runs each hook
    // once.
    skill.Deactivate();
    EXPECT_EQ(skill.m_iDeactivated, 0);
    skill.Activate();
    skill.Activate();
    EXPECT_TRUE(skill.IsActive());
    EXPECT_EQ(skill.m_iActivated, 1);
    skill.Deactivate();
    skill.Deactivate();
    EXPECT_FALSE(skill.IsActive());
    EXPECT_EQ(skill.m_iDeactivated, 1);
}

TEST(SkillTest, UpdatesReportTheEndUntilCheckEndRestartsTheTime)
{
    {
        Game::CSkill skill;
        skill.SetDuration(2.0f);
        skill.Activate();
        EXPECT_FALSE(skill.Update(1.0f));
        // Without CheckEnd the time is not reset, so every update past the duration keeps
        // reporting the end.
        EXPECT_TRUE(skill.Update(1.0f));
        EXPECT_TRUE(skill.Update(1.0f));
    }

    CCountingSkill skill;
    CRecorder recorder;
    skill.RegisterToEvent(&recorder);
    skill.SetDuration(2.0f);
    skill.Activate();
    EXPECT_FALSE(skill.Update(1.0f));
    // Elapsed 1 of 2, so no notice yet.
    skill.CheckEnd();
    EXPECT_TRUE(recorder.m_vecSenders.empty()) << "time not up yet";
    EXPECT_TRUE(skill.Update(1.0f));
    // Elapsed 2 reaches the duration: one notice, one end hook, time back to 0, skill still
    // active.
    skill.CheckEnd();
    ASSERT_EQ(recorder.m_vecSenders.size(), 1u);
    EXPECT_EQ(recorder.m_vecSenders[0], &skill);
    EXPECT_EQ(skill.m_iEnded, 1);
    EXPECT_EQ(skill.GetElapsedTime(), 0.0f);
    EXPECT_TRUE(skill.IsActive()) << "ending leaves the skill on";
    EXPECT_FALSE(skill.Update(1.0f));
    skill.CheckEnd();
    EXPECT_EQ(recorder.m_vecSenders.size(), 1u);

    skill.UnregisterFromEvent(&recorder);
    // Expire makes the next check end the skill, but the recorder no longer hears it.
    skill.Expire();
    skill.CheckEnd();
    EXPECT_EQ(recorder.m_vecSenders.size(), 1u) << "unsubscribed";
}

TEST(SkillTest, ExpireEndsAnActiveSkillAtTheNextCheck)
{
    Game::CSkill skill;
    CRecorder recorder;
    skill.RegisterToEvent(&recorder);
    skill.SetDuration(5.0f);
    skill.Expire();
    skill.CheckEnd();
    EXPECT_TRUE(recorder.m_vecSenders.empty()) << "an inactive skill never ends";

    skill.Activate();
    // The Expire made while inactive still counts: once active, the next CheckEnd ends the skill
    // at 0 of 5 elapsed, and afterwards it is running.
    EXPECT_FALSE(skill.IsRunning());
    skill.CheckEnd();
    EXPECT_EQ(recorder.m_vecSenders.size(), 1u);
    EXPECT_TRUE(skill.IsRunning());
}
