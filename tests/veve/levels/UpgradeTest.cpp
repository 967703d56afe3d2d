/*
 * Tests two things. The first is the upgrade manager, which gathers every level created under one
 * name into a single upgrade. The second is the player's cog count and its change event. The
 * upgrade tests create upgrades level by level through CreateUpgrade, then read each level back by
 * index, along with lock state and per-category lookup. Indices past the last level are logged and
 * yield neutral values. The player test registers two subscribers and records every old/new pair
 * the count changes raise, including a subscriber that leaves from inside its own call.
 */
#include "veve/levels/Player.h"
#include "veve/levels/Upgrade.h"

#include "support/LogFile.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

namespace
{
    using Orx::UpgradeCategory;

    class UpgradeTest : public ::Test::CVeveDataFixture
    {
    protected:
        // Set on the fixture's resource manager before each test body, so resources asked for
        // during a test, such as a level's material, are created with deferred loading.
        UpgradeTest() { Manager().SetDeferredLoading(true); }
    };

    TEST_F(UpgradeTest, LevelsOfOneNameMakeOneUpgradeInItsFirstCategory)
    {
        Orx::CUpgradeManager manager;
        // The first creation under a name fixes the upgrade's category and name identifier; this
        // call becomes level 0 with effect 1.5 and cost 10.
        Orx::CUpgrade* pSpeed = manager.CreateUpgrade("Speed", "SpeedName", "SpeedOne",
                                                      Base::CFileName("Data/Speed1.ahsmaterial"), 1.5f, 10,
                                                      UpgradeCategory::Marvin);
        Orx::CUpgrade* pGrow = manager.CreateUpgrade("Grow", "GrowName", "GrowOne", Base::CFileName(), 2.0f, 5,
                                                     UpgradeCategory::Plants);
        // A second creation under "Speed" returns the same upgrade and appends level 1; its
        // "Other" name identifier and Plants category are not taken, as the checks below show.
        EXPECT_EQ(manager.CreateUpgrade("Speed", "Other", "SpeedTwo", Base::CFileName(), 3.0f, 20,
                                        UpgradeCategory::Plants),
                  pSpeed);
        // Carry becomes index 1 in Marvin, after Speed, following the order of creation within the
        // category.
        Orx::CUpgrade* pCarry = manager.CreateUpgrade("Carry", "CarryName", "CarryOne", Base::CFileName(), 1.0f, 7,
                                                      UpgradeCategory::Marvin);

        EXPECT_EQ(pSpeed->GetCategory(), UpgradeCategory::Marvin);
        ASSERT_EQ(pSpeed->GetLevelCount(), 2u);
        EXPECT_EQ(pSpeed->GetNameIdentifier(), "SpeedName");
        EXPECT_EQ(pSpeed->GetDescriptionIdentifier(1), "SpeedTwo");
        EXPECT_EQ(pSpeed->GetEffect(1), 3.0f);
        EXPECT_EQ(pSpeed->GetLevelCost(0), 10u);
        // The name comes back with a backslash separator though it was given with a forward slash.
        EXPECT_EQ(Engine::GetResourceName(pSpeed->GetMaterial(0)), "Data\\Speed1.ahsmaterial");
        // A level created with an empty file name has no valid material handle.
        EXPECT_FALSE(pSpeed->GetMaterial(1).IsValidHandle());
        // Every level starts locked, and each level is locked or unlocked on its own.
        EXPECT_TRUE(pSpeed->IsLocked(0));
        EXPECT_TRUE(pSpeed->IsLocked(1));
        pSpeed->Unlock(1);
        EXPECT_TRUE(pSpeed->IsLocked(0));
        EXPECT_FALSE(pSpeed->IsLocked(1));
        pSpeed->Lock(1);
        EXPECT_TRUE(pSpeed->IsLocked(1));

        EXPECT_EQ(manager.GetUpgradeCount(UpgradeCategory::Marvin), 2u);
        EXPECT_EQ(manager.GetUpgradeCount(UpgradeCategory::Plants), 1u);
        // A category never given an upgrade counts zero.
        EXPECT_EQ(manager.GetUpgradeCount(UpgradeCategory::Animals), 0u);
        EXPECT_EQ(manager.GetUpgrade(0, UpgradeCategory::Marvin), pSpeed);
        EXPECT_EQ(manager.GetUpgrade(1, UpgradeCategory::Marvin), pCarry);
        // An index past a category's count yields nullptr.
        EXPECT_EQ(manager.GetUpgrade(2, UpgradeCategory::Marvin), nullptr);
        EXPECT_EQ(manager.GetUpgrade(0, UpgradeCategory::Plants), pGrow);
        EXPECT_EQ(manager.GetUpgrade(1, UpgradeCategory::Plants), nullptr);
    }

    TEST_F(UpgradeTest, ALevelPastTheCountIsReportedAndGivesNothing)
    {
        Orx::CUpgradeManager manager;
        Orx::CUpgrade* pUpgrade =
            manager.CreateUpgrade("Speed", "N", "D", Base::CFileName(), 1.5f, 10, UpgradeCategory::Factories);
        pUpgrade->Unlock(0);
        ::Test::CLogCapture log;
        // The upgrade has only level 0, so each call with level 1 here is out of range; every such
        // getter gives zero, an empty string or an invalid handle, and the report is checked at
        // the end.
        pUpgrade->Unlock(1);
        pUpgrade->Lock(1);
        EXPECT_EQ(pUpgrade->GetEffect(1), 0.0f);
        EXPECT_EQ(pUpgrade->GetLevelCost(1), 0u);
        EXPECT_EQ(pUpgrade->GetDescriptionIdentifier(1), "");
        EXPECT_FALSE(pUpgrade->GetMaterial(1).IsValidHandle());
        EXPECT_TRUE(pUpgrade->IsLocked(1));
        EXPECT_FALSE(pUpgrade->IsLocked(0));
        // Unlocking a level past the count does not add one.
        EXPECT_EQ(pUpgrade->GetLevelCount(), 1u);
        EXPECT_TRUE(log.HasContaining("Upgrade 'Speed' has no such level"));
    }

    using Changes = std::vector<std::pair<std::uint32_t, std::uint32_t>>;

    // Records each change; unsubscribes itself on its first call when asked.
    class CCogWatcher : public Orx::CPlayer::CogCountChangedEvent::Subscriber
    {
    public:
        // With _bLeaveOnFirstCall set, the watcher unregisters itself from inside its first
        // Invoke.
        CCogWatcher(Orx::CPlayer& _player, bool _bLeaveOnFirstCall) : m_Player(_player), m_bLeave(_bLeaveOnFirstCall) {}
        void Invoke(std::uint32_t _uOld, std::uint32_t _uNew) override
        {
            m_Changes.emplace_back(_uOld, _uNew);
            if (m_bLeave)
                m_Player.UnregisterFromEventCogCountChanged(this);
        }
        Orx::CPlayer& m_Player;
        bool m_bLeave;
        Changes m_Changes;
    };

    TEST(PlayerTest, EveryCogChangeButAnEqualSetRaisesOldAndNew)
    {
        Orx::CPlayer player;
        EXPECT_TRUE(player.IsInCasualMode());
        EXPECT_EQ(player.GetCogCount(), 0u);
        CCogWatcher watcher(player, false);
        CCogWatcher leaver(player, true);
        // The leaver is registered before the watcher; the watcher still receives the same {0, 0}
        // change the leaver left on.
        player.RegisterToEventCogCountChanged(&leaver);
        player.RegisterToEventCogCountChanged(&watcher);
        // Adding zero still raises {0, 0}; only SetCogCount to the current value, as with 12
        // below, raises nothing.
        player.AddCogs(0);
        player.AddCogs(12);
        player.SetCogCount(12);
        player.SetCogCount(20);
        // 20 - 5 gives the {20, 15} change.
        player.RemoveCogs(5);
        player.RemoveCogs(0);
        EXPECT_EQ(watcher.m_Changes, (Changes{{0, 0}, {0, 12}, {12, 20}, {20, 15}, {15, 15}}));
        EXPECT_EQ(leaver.m_Changes, (Changes{{0, 0}}));

        ::Test::CLogCapture log;
        // Removing 16 from 15 clamps the count at 0, logs the report and still raises {15, 0}.
        player.RemoveCogs(16);
        EXPECT_EQ(player.GetCogCount(), 0u);
        EXPECT_EQ(watcher.m_Changes.back(), (std::pair<std::uint32_t, std::uint32_t>(15, 0)));
        EXPECT_TRUE(log.HasContaining("Cannot remove 16 cogs from 15"));
        player.UnregisterFromEventCogCountChanged(&watcher);
        // Casual mode starts on and can be switched off.
        player.SetCasualMode(false);
        EXPECT_FALSE(player.IsInCasualMode());
    }
}
