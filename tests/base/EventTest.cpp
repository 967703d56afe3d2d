/*
 * Exercises a multicast event that calls its subscribers in subscription order and lets them
 * subscribe, unsubscribe, clear, raise again or destroy the event during a raise. A fixture holds
 * four recorders sharing one journal. Each recorder journals its name and value, then runs an
 * optional action, which is how a test changes the event mid-raise. The tests show that a removal
 * skips entries the walk has not reached, an addition waits for the next raise, and a throw leaves
 * the event usable. Destroying an event mid-raise is logged and ends both open raises. Further
 * tests cover bool events, member-function subscribers and the hooks a tracking subscriber
 * receives.
 */
#include "base/Event.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace
{
    using CIntEvent = Base::CEvent<void(int)>;

    // Records its calls in a shared journal and then runs an optional action,
    // which is how the tests change the event from inside a raise.
    class CRecorder : public Base::CEventSubscriber<void(int)>
    {
    public:
        CRecorder(const std::string& _strName, std::vector<std::string>& _vecJournal)
            : m_strName(_strName), m_vecJournal(_vecJournal)
        {
        }

        // Journals before running the action, so the call is recorded even when the action throws
        // or changes the event.
        void Invoke(int _iValue) override
        {
            m_vecJournal.push_back(m_strName + std::to_string(_iValue));
            if (m_Action)
                m_Action(_iValue);
        }

        // Public so that each test can set it after the fixture is built.
        std::function<void(int)> m_Action;

    private:
        std::string m_strName;
        std::vector<std::string>& m_vecJournal;
    };

    class EventTest : public ::testing::Test
    {
    protected:
        // Swapping hands back everything journalled since the last call and empties the fixture's
        // journal, so each check sees one step only.
        std::vector<std::string> TakeJournal()
        {
            std::vector<std::string> vecJournal;
            vecJournal.swap(m_vecJournal);
            return vecJournal;
        }

        // Declared before the recorders so it exists when they bind their references to it.
        std::vector<std::string> m_vecJournal;
        CRecorder m_A{"A", m_vecJournal};
        CRecorder m_B{"B", m_vecJournal};
        CRecorder m_C{"C", m_vecJournal};
        CRecorder m_D{"D", m_vecJournal};
        // Declared last, so it is destroyed first, while the recorders it points to still exist.
        CIntEvent m_Event;
    };

    using CJournal = std::vector<std::string>;
}

TEST_F(EventTest, CallsSubscribersInSubscriptionOrder)
{
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_B);
    m_Event.Subscribe(&m_C);
    m_Event.Raise(1);
    EXPECT_EQ(TakeJournal(), (CJournal{"A1", "B1", "C1"}));
}

TEST_F(EventTest, UnsubscribeOutsideRaise)
{
    ::Test::CLogFile logFile;
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_B);
    // A subscriber may hold several entries and is called once per entry.
    m_Event.Subscribe(&m_A);
    m_Event.Unsubscribe(&m_C); // not subscribed: nothing happens
    m_Event.Raise(1);
    EXPECT_EQ(TakeJournal(), (CJournal{"A1", "B1", "A1"}));

    // Only the first entry of a subscriber goes.
    m_Event.Unsubscribe(&m_A);
    m_Event.Raise(2);
    // Removing A's first entry keeps the order of the rest: B, then the later A.
    EXPECT_EQ(TakeJournal(), (CJournal{"B2", "A2"}));

    m_Event.Clear();
    m_Event.Raise(3);
    EXPECT_TRUE(TakeJournal().empty());
    // None of this logs anything, not even unsubscribing C, which was never subscribed.
    EXPECT_TRUE(logFile.ReadLines().empty());
}

TEST_F(EventTest, SubscriberThatUnsubscribesItselfIsNotCalledAgain)
{
    // A removes itself while being called; the walk still goes on to B, and A is gone for the
    // second raise.
    m_A.m_Action = [this](int) { m_Event.Unsubscribe(&m_A); };
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_B);
    m_Event.Raise(1);
    m_Event.Raise(2);
    EXPECT_EQ(TakeJournal(), (CJournal{"A1", "B1", "B2"}));
}

TEST_F(EventTest, RemovalDuringRaise)
{
    // A removes C, which the walk has not reached, and B, which it has passed.
    m_A.m_Action = [this](int) {
        m_Event.Unsubscribe(&m_C);
        m_Event.Unsubscribe(&m_B);
    };
    m_Event.Subscribe(&m_B);
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_C);
    m_Event.Raise(1);
    // B was called before A removed it; C was removed before the walk reached it.
    EXPECT_EQ(TakeJournal(), (CJournal{"B1", "A1"}));
    m_Event.Raise(2);
    EXPECT_EQ(TakeJournal(), (CJournal{"A2"}));
}

TEST_F(EventTest, RemovingBothEntriesOfATwiceSubscribedSubscriberDuringRaise)
{
    m_A.m_Action = [this](int) {
        // Each call removes one of C's two entries, both ahead of the walk, so C is never called.
        m_Event.Unsubscribe(&m_C);
        m_Event.Unsubscribe(&m_C);
    };
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_C);
    m_Event.Subscribe(&m_C);
    m_Event.Raise(1);
    m_Event.Raise(2);
    EXPECT_EQ(TakeJournal(), (CJournal{"A1", "A2"}));
}

TEST_F(EventTest, SubscriberAddedDuringRaiseIsCalledFromTheNextRaise)
{
    m_A.m_Action = [this](int _iValue) {
        // Only the first raise adds D; otherwise every raise would add another entry.
        if (_iValue == 1)
            m_Event.Subscribe(&m_D);
    };
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_B);
    m_Event.Raise(1);
    // D came in after the walk began, so it is first called in the next raise, as the last entry.
    EXPECT_EQ(TakeJournal(), (CJournal{"A1", "B1"}));
    m_Event.Raise(2);
    EXPECT_EQ(TakeJournal(), (CJournal{"A2", "B2", "D2"}));
}

TEST_F(EventTest, SubscriberAddedAndRemovedInTheSameRaiseIsNeverCalled)
{
    m_A.m_Action = [this](int _iValue) {
        if (_iValue == 1)
            m_Event.Subscribe(&m_D);
    };
    m_B.m_Action = [this](int _iValue) {
        if (_iValue == 1)
            m_Event.Unsubscribe(&m_D);
    };
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_B);
    // A adds D and B removes it within one raise, so no walk ever reaches D.
    m_Event.Raise(1);
    m_Event.Raise(2);
    EXPECT_EQ(TakeJournal(), (CJournal{"A1", "B1", "A2", "B2"}));
}

TEST_F(EventTest, ClearDuringRaiseStopsTheRest)
{
    // Clearing mid-raise removes B before it is reached and leaves nothing for the second raise.
    m_A.m_Action = [this](int) { m_Event.Clear(); };
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_B);
    m_Event.Raise(1);
    m_Event.Raise(2);
    EXPECT_EQ(TakeJournal(), (CJournal{"A1"}));
}

TEST_F(EventTest, NestedRaiseKeepsTheOuterWalkSafe)
{
    // A raises the event again, then removes itself and B: the outer raise
    // still stands on A's entry when the inner raise has ended.
    m_A.m_Action = [this](int _iValue) {
        // Only the outer call acts, so A's call in the inner raise returns at once instead of
        // recursing.
        if (_iValue != 1)
            return;
        m_Event.Raise(2);
        m_Event.Unsubscribe(&m_A);
        m_Event.Unsubscribe(&m_B);
    };
    // During the inner raise C adds D and removes itself.
    m_C.m_Action = [this](int _iValue) {
        if (_iValue != 2)
            return;
        m_Event.Subscribe(&m_D);
        m_Event.Unsubscribe(&m_C);
    };
    m_Event.Subscribe(&m_A);
    m_Event.Subscribe(&m_B);
    m_Event.Subscribe(&m_C);
    m_Event.Raise(1);
    // The inner raise called A (without recursing), B and C; the outer one
    // then reached neither the removed B and C nor D, added during it.
    EXPECT_EQ(TakeJournal(), (CJournal{"A1", "A2", "B2", "C2"}));
    m_Event.Raise(3);
    // D, added during the inner raise, is the only entry left.
    EXPECT_EQ(TakeJournal(), (CJournal{"D3"}));
}

TEST_F(EventTest, ThrowingSubscriberLeavesTheEventUsable)
{
    m_A.m_Action = [](int _iValue) {
        if (_iValue == 1)
            throw std::runtime_error("failed");
    };
    m_Event.Subscribe(&m_A);
    // The exception leaves Raise and reaches the caller.
    EXPECT_THROW(m_Event.Raise(1), std::runtime_error);
    // Not inside a raise any more: changes apply at once.
    m_Event.Subscribe(&m_B);
    m_Event.Unsubscribe(&m_A);
    m_Event.Raise(2);
    // The removal of A applied at once, so only B answers the second raise.
    EXPECT_EQ(TakeJournal(), (CJournal{"A1", "B2"}));
}

TEST(EventBoolTest, RaiseReturnsFalseWhateverTheSubscribersReturn)
{
    struct CYes : Base::CEventSubscriber<bool(int, bool)>
    {
        bool Invoke(int, bool) override
        {
            ++m_iCalls;
            return true;
        }
        int m_iCalls = 0;
    };
    CYes yes;
    Base::CEvent<bool(int, bool)> event;
    // The result is false with no subscribers, and still false after both true-returning calls.
    EXPECT_FALSE(event.Raise(1, true));
    event.Subscribe(&yes);
    event.Subscribe(&yes);
    EXPECT_FALSE(event.Raise(1, true));
    EXPECT_EQ(yes.m_iCalls, 2);
}

TEST(EventMemberSubscriberTest, CallsTheOwnersMember)
{
    struct COwner
    {
        bool OnKey(int _iKey, const Base::CString& _strName)
        {
            m_strSeen += _strName;
            m_strSeen += std::to_string(_iKey);
            return _iKey > 0;
        }
        std::string m_strSeen;
    };
    COwner owner;
    Base::CEventMemberSubscriber<COwner, bool(int, const Base::CString&)> subscriber;
    // A fresh member subscriber has no owner until Set binds an object and a member function.
    EXPECT_EQ(subscriber.GetOwner(), nullptr);
    subscriber.Set(&owner, &COwner::OnKey);
    // Invoke passes the arguments to the member and returns its result.
    EXPECT_TRUE(subscriber.Invoke(5, "k"));
    EXPECT_FALSE(subscriber.Invoke(-1, "n"));

    Base::CEvent<bool(int, const Base::CString&)> event;
    event.Subscribe(&subscriber);
    event.Raise(7, "e");
    // Both direct calls and the one through the event are seen, in call order.
    EXPECT_EQ(owner.m_strSeen, "k5n-1e7");
}

TEST(EventDestructionTest, DestroyingAnIdleEventReportsNothing)
{
    ::Test::CLogFile logFile;
    std::vector<std::string> vecJournal;
    CRecorder a("A", vecJournal);
    {
        CIntEvent event;
        event.Subscribe(&a);
        // An idle event with two entries is destroyed without calling anyone or logging.
        event.Subscribe(&a);
    }
    EXPECT_TRUE(vecJournal.empty());
    EXPECT_TRUE(logFile.ReadLines().empty());
}

TEST(EventDestructionTest, DestroyingAnEventDuringItsRaiseIsReported)
{
    ::Test::CLogFile logFile;
    std::vector<std::string> vecJournal;
    auto pEvent = std::make_unique<CIntEvent>();
    CRecorder a("A", vecJournal);
    CRecorder b("B", vecJournal);
    CRecorder c("C", vecJournal);
    // B raises the event again and, inside that raise, A destroys it: both
    // raises must leave without touching it.
    a.m_Action = [&](int _iValue) {
        // Only the inner raise, with value 2, destroys the event; at that moment the inner walk is
        // on A and the outer walk on B.
        if (_iValue == 2)
            pEvent.reset();
    };
    // B raises again inside the outer raise, opening a second walk.
    b.m_Action = [&](int) { pEvent->Raise(2); };
    pEvent->Subscribe(&a);
    pEvent->Subscribe(&b);
    pEvent->Subscribe(&c);
    pEvent->Raise(1);
    EXPECT_EQ(pEvent, nullptr);
    // Once the event is gone neither walk goes on: the inner one skips B and C, and the outer one
    // skips C.
    EXPECT_EQ(vecJournal, (CJournal{"A1", "B1", "A2"}));
    // A single error line reports the destruction during a call.
    EXPECT_EQ(logFile.ReadLines(),
              (std::vector<std::string>{
                  "[][Error] !m_bCalling failed\n You cannot destroy an event when this one is calling \nin  at line 0"}));
}

namespace
{
    // Journals what its events tell it.
    class CHookRecorder : public Base::CEventSubscriber<void(int)>
    {
    public:
        void Invoke(int) override {}
        // Returning true subscribes this recorder to the hooks below; CRecorder does not override
        // it and gets no hooks.
        bool TracksEvents() const override { return true; }
        void OnSubscribed(Event*) override { m_vecHooks.push_back("added"); }
        void OnUnsubscribed(Event*) override { m_vecHooks.push_back("removed"); }
        void OnEventDestroyed(Event*) override { m_vecHooks.push_back("destroyed"); }
        std::vector<std::string> m_vecHooks;
    };

    TEST(EventHookTest, AnEventTellsATrackingSubscriberOfEveryEntryAddedRemovedOrLeftAtItsEnd)
    {
        std::vector<std::string> vecJournal;
        CHookRecorder recorder;
        {
            Base::CEvent<void(int)> event;
            event.Subscribe(&recorder);
            event.Subscribe(&recorder);
            event.Subscribe(&recorder);
            // Three adds and one removal leave two entries.
            event.Unsubscribe(&recorder);
            // Nothing left to remove: nothing told.
            CHookRecorder other;
            event.Unsubscribe(&other);
            EXPECT_TRUE(other.m_vecHooks.empty());
            // A subscriber that does not track its events is never told, so
            // it may go first.
            auto* pUntracked = new CRecorder("U", vecJournal);
            event.Subscribe(pUntracked);
            // The untracked subscriber is deleted while its entry remains; Clear then drops that
            // entry and no hook fires for it.
            delete pUntracked;
            event.Clear();
            event.Subscribe(&recorder);
        }
        // Clear reports one removal for each of the two tracked entries left, and the entry added
        // afterwards is reported destroyed when the event ends.
        EXPECT_EQ(recorder.m_vecHooks, (std::vector<std::string>{"added", "added", "added", "removed", "removed",
                                                                 "removed", "added", "destroyed"}));
    }
}
