/*
 * Tests achievements' unlock events and the needed-achievement links between them, through a
 * manager that creates, finds and destroys achievements. Each fixture achievement gets a journal
 * handler that records "tag:sender" on every raise, so the order of journal entries shows which
 * event ran inside which. An achievement with needed ones listens on each needed one's unlocked
 * event and unlocks once all of them are unlocked, which cascades depth first. The tests cover
 * subscriber order, cycles, duplicate and null needs, silent unlocks, lookups and destruction.
 */
#include "game/Achievement.h"

#include "game/AchievementManager.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using Game::CAchievement;
    using Game::CAchievementManager;

    // Writes "<tag>:<sender name>" into a shared journal, and, when given,
    // runs an action inside the raise.
    class CJournalHandler : public CAchievement::UnlockedSubscriber
    {
    public:
        CJournalHandler(std::vector<std::string>& _journal, std::string _strTag)
            : m_Journal(_journal), m_strTag(std::move(_strTag))
        {
        }
        // Records before it runs the action, so any event the action raises journals after this
        // entry.
        void Invoke(CAchievement* _pSender) override
        {
            m_Journal.push_back(m_strTag + ":" + _pSender->GetName().c_str());
            if (m_Action)
                m_Action();
        }
        // Empty by default. Tests set it to watch or change achievement state while the event is
        // being raised.
        std::function<void()> m_Action;

    private:
        // One vector is shared by every handler so that a single sequence shows the order across
        // achievements. It must outlive the handlers.
        std::vector<std::string>& m_Journal;
        std::string m_strTag;
    };

    // A manager holding achievements named "A", "B", "C" (in this order),
    // each with a journal handler "<name>" subscribed first.
    class AchievementTest : public ::testing::Test
    {
    protected:
        AchievementTest()
        {
            // Each achievement's journal handler is its first subscriber. Any dependency
            // subscription a test adds later comes after it on the same event.
            for (const char* szName : {"A", "B", "C"})
            {
                CAchievement* pAchievement = m_Manager.CreateAchievement(szName, "", "", Base::CFileName());
                m_vecHandlers.emplace_back(new CJournalHandler(m_Journal, szName));
                pAchievement->RegisterToEventUnlocked(m_vecHandlers.back().get());
            }
            m_pA = m_Manager.GetAchievementByIndex(0);
            m_pB = m_Manager.GetAchievementByIndex(1);
            m_pC = m_Manager.GetAchievementByIndex(2);
        }

        std::vector<std::string> m_Journal;
        // Declared before m_Manager, so members are destroyed in reverse order: the manager goes
        // first, and its achievements are gone before these handlers and the journal.
        std::vector<std::unique_ptr<CJournalHandler>> m_vecHandlers;
        CAchievementManager m_Manager;
        CAchievement* m_pA = nullptr;
        CAchievement* m_pB = nullptr;
        CAchievement* m_pC = nullptr;
    };

    using Journal = std::vector<std::string>;
}

TEST_F(AchievementTest, UnlockRaisesOnceAndNeverUnlocksAloneWithoutNeeds)
{
    EXPECT_TRUE(m_pA->IsLocked());
    m_pB->Unlock();
    // The second Unlock of an already unlocked achievement adds nothing to the journal.
    m_pB->Unlock();
    EXPECT_FALSE(m_pB->IsLocked());
    EXPECT_TRUE(m_pA->IsLocked()) << "no needed achievements: never unlocks by itself";
    EXPECT_EQ(m_Journal, Journal{"B:B"});

    bool bSeenUnlocked = false;
    // Handler 0 is A's, so the lambda runs inside A's own raise.
    m_vecHandlers[0]->m_Action = [&] { bSeenUnlocked = !m_pA->IsLocked(); };
    m_pA->Unlock();
    EXPECT_TRUE(bSeenUnlocked) << "subscribers see the achievement unlocked";
}

TEST_F(AchievementTest, AllNeededUnlockedUnlocksInsideTheLastOnesEvent)
{
    m_pA->AddAchievementNeeded(m_pB);
    m_pA->AddAchievementNeeded(m_pC);
    // C's later subscriber, after A's needed-unlocked subscriber.
    CJournalHandler lateC(m_Journal, "lateC");
    m_pC->RegisterToEventUnlocked(&lateC);

    m_pB->Unlock();
    EXPECT_TRUE(m_pA->IsLocked());
    m_pC->Unlock();
    EXPECT_FALSE(m_pA->IsLocked());
    // C's own handler runs first. A then unlocks inside C's raise, through the subscription it
    // added before lateC registered, so "A:A" comes before "lateC:C".
    EXPECT_EQ(m_Journal, (Journal{"B:B", "C:C", "A:A", "lateC:C"}));
}

TEST_F(AchievementTest, ChainsCascadeDepthFirstAndCyclesStop)
{
    m_pA->AddAchievementNeeded(m_pB);
    m_pB->AddAchievementNeeded(m_pC);
    // C's raise unlocks B, and B's raise unlocks A, each inside the one before. The journal
    // therefore reads from the deepest link outward.
    m_pC->Unlock();
    EXPECT_FALSE(m_pB->IsLocked());
    EXPECT_FALSE(m_pA->IsLocked());
    EXPECT_EQ(m_Journal, (Journal{"C:C", "B:B", "A:A"}));
}

TEST_F(AchievementTest, MutualNeedsUnlockTheOtherOnce)
{
    m_pA->AddAchievementNeeded(m_pB);
    m_pB->AddAchievementNeeded(m_pA);
    // A's raise unlocks B. B's raise then finds A already unlocked, so A is not raised a second
    // time.
    m_pA->Unlock();
    EXPECT_FALSE(m_pB->IsLocked());
    EXPECT_EQ(m_Journal, (Journal{"A:A", "B:B"}));
}

TEST_F(AchievementTest, NeededAddedTwiceKeepsOneEntryAndOneSubscription)
{
    m_pA->AddAchievementNeeded(m_pB);
    m_pA->AddAchievementNeeded(m_pB);
    // A null need is ignored and leaves the list unchanged.
    m_pA->AddAchievementNeeded(nullptr);
    EXPECT_EQ(m_pA->GetAchievementsNeeded(), std::vector<CAchievement*>{m_pB});
    // A's handler locks A again, so a second subscription would unlock it
    // a second time.
    m_vecHandlers[0]->m_Action = [&] { m_pA->Lock(); };
    m_pB->Unlock();
    EXPECT_EQ(m_Journal, (Journal{"B:B", "A:A"}));
}

TEST_F(AchievementTest, AlreadyUnlockedNeededCountsOnlyWhenUnlockedAgain)
{
    // A need that was already unlocked when it was added does not unlock the dependent; only a
    // later unlock of B does.
    m_pB->Unlock();
    m_pA->AddAchievementNeeded(m_pB);
    EXPECT_TRUE(m_pA->IsLocked());
    m_pB->Lock();
    m_pB->Unlock();
    EXPECT_FALSE(m_pA->IsLocked());

    // Notified once: it left B's event.
    m_pA->Lock();
    // After A unlocked it stopped listening on B, so relocking and unlocking B journals only "B:B"
    // and A stays locked.
    m_pB->Lock();
    m_pB->Unlock();
    EXPECT_TRUE(m_pA->IsLocked());
    EXPECT_EQ(m_Journal, (Journal{"B:B", "B:B", "A:A", "B:B"}));
}

TEST_F(AchievementTest, SilentUnlockRaisesNothingAndUnlocksNoDependent)
{
    m_pA->AddAchievementNeeded(m_pB);
    m_pB->UnlockSilently();
    EXPECT_FALSE(m_pB->IsLocked());
    EXPECT_TRUE(m_pA->IsLocked());
    EXPECT_TRUE(m_Journal.empty());
}

TEST_F(AchievementTest, LookupsByNameIdAndIndex)
{
    EXPECT_EQ(m_pA->GetID(), 0xD3D99E8Bu) << "the standard CRC-32 of the name";
    EXPECT_EQ(m_Manager.GetAchievementByID(m_pB->GetID()), m_pB);
    CAchievement* pLower = m_Manager.CreateAchievement("a", "", "", Base::CFileName());
    // IDs depend on the exact name, so names differing only in letter case get different IDs.
    EXPECT_NE(pLower->GetID(), m_pA->GetID());
    EXPECT_EQ(m_Manager.GetAchievementByName("a"), pLower);
    EXPECT_EQ(m_Manager.GetAchievementByName("d"), nullptr);
    EXPECT_EQ(m_Manager.GetAchievementByID(0), nullptr);

    // A duplicate name is still created and counted, but lookups by name and by ID return the
    // first achievement with that name.
    CAchievement* pSecondB = m_Manager.CreateAchievement("B", "", "", Base::CFileName());
    EXPECT_EQ(m_Manager.GetAchievementByName("B"), m_pB);
    EXPECT_EQ(m_Manager.GetAchievementByID(pSecondB->GetID()), m_pB);

    EXPECT_EQ(m_Manager.GetAchievementCount(), 5u);
    EXPECT_EQ(m_Manager.GetAchievementByIndex(4), pSecondB);
    // An index equal to the count is past the end and gives nullptr.
    EXPECT_EQ(m_Manager.GetAchievementByIndex(5), nullptr);
}

TEST_F(AchievementTest, DestroyedAchievementLeavesNothingBehind)
{
    CAchievement stranger("X", "", "", Engine::CTypedResourceHandle<Engine::CMaterial>());
    // An achievement the manager does not own, and nullptr, are both ignored, so the count stays
    // at three.
    m_Manager.DestroyAchievement(&stranger);
    m_Manager.DestroyAchievement(nullptr);
    EXPECT_EQ(m_Manager.GetAchievementCount(), 3u);

    // B waits for C; A waits for B. Destroying B takes it out of A's list
    // and off C's event.
    m_pB->AddAchievementNeeded(m_pC);
    m_pA->AddAchievementNeeded(m_pB);
    m_pA->AddAchievementNeeded(m_pC);
    // Destroying B removes it from A's needs, leaving only C, and takes B off C's event.
    m_Manager.DestroyAchievement(m_pB);
    EXPECT_EQ(m_Manager.GetAchievementCount(), 2u);
    EXPECT_EQ(m_pA->GetAchievementsNeeded(), std::vector<CAchievement*>{m_pC});
    m_pC->Unlock();
    EXPECT_FALSE(m_pA->IsLocked());
    EXPECT_EQ(m_Journal, (Journal{"C:C", "A:A"}));

    // The manager's destructor, with links left in both directions.
    auto pManager = std::make_unique<CAchievementManager>();
    CAchievement* pFirst = pManager->CreateAchievement("1", "", "", Base::CFileName());
    CAchievement* pSecond = pManager->CreateAchievement("2", "", "", Base::CFileName());
    pFirst->AddAchievementNeeded(pSecond);
    pSecond->AddAchievementNeeded(pFirst);
    // The reset runs the manager's destructor over achievements that still need each other. The
    // test only requires the reset to finish.
    pManager.reset();
}
