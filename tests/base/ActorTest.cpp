/*
 * Exercises actors as a tree and as state machines: update order, hooks on adding and removing,
 * deferred destruction during an update pass, the state registry, state-change events, type
 * identity, and death on unknown state ids. Test actors and their journal state append lines to
 * one shared journal, which Take drains so that each expectation compares the exact sequence since
 * the last drain. The fixture owns a running root "R" and builds lettered children under it
 * through AddChildren. A child's state can run an action mid-pass, which lets tests change the
 * tree while the parent is still iterating over its children.
 */
#include "base/Actor.h"

#include "base/CommandInterpreter.h"
#include "base/Logger.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using Lines = std::vector<std::string>;

    // A function-local static shared by every actor and state in the file. SetUp, AddChildren and
    // TearDown clear it so setup and cleanup lines never reach an expectation.
    Lines& Journal()
    {
        static Lines s_Journal;
        return s_Journal;
    }

    // Swaps the journal into a fresh vector, returning every entry and leaving the journal empty.
    Lines Take()
    {
        Lines lines;
        lines.swap(Journal());
        return lines;
    }

    // Subscribes to the logger for its whole lifetime and keeps every logged line. Tests construct
    // one per case so that reports from one case cannot satisfy another.
    class CLogCapture : public Base::CEventSubscriber<void(const Base::CString&)>
    {
    public:
        CLogCapture() { Base::CLogger::GetInstance().RegisterToLogEvent(this); }
        ~CLogCapture() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }
        void Invoke(const Base::CString& _strLine) override { m_Lines.push_back(_strLine); }
        // Joins the lines with newlines, used both to search for a report and to print the whole
        // log when a check fails.
        std::string All() const
        {
            std::string strAll;
            for (const std::string& strLine : m_Lines)
                strAll += strLine + "\n";
            return strAll;
        }

        Lines m_Lines;
    };

    // An actor that journals its updates, its destruction and its tree hooks.
    class CTestActor : public Base::CActor
    {
    public:
        explicit CTestActor(const std::string& _strName) : m_strName(_strName) {}
        // Journals "~name", so tests can see whether an actor is deleted, when, and in what order.
        ~CTestActor() override { Journal().push_back("~" + m_strName); }

        bool Update(float _fDt) override
        {
            Journal().push_back(m_strName + ".Update");
            // Journals before delegating, so "X.Update" appears even when the base update then
            // does nothing. Example: an inactive root or a removed child shows only its Update
            // line.
            return Base::CActor::Update(_fDt);
        }
        void OnParentChanged(Base::CActor* _pPreviousParent) override
        {
            Journal().push_back(m_strName + ".OnParentChanged(" + Name(_pPreviousParent) + ")");
        }
        void OnChildAdded(Base::CActor* _pChild) override
        {
            Journal().push_back(m_strName + ".OnChildAdded(" + Name(_pChild) + ")");
        }
        void OnChildRemoved(Base::CActor* _pChild) override
        {
            Journal().push_back(m_strName + ".OnChildRemoved(" + Name(_pChild) + ")");
        }

        // Returns "null" for no actor and "?" for an actor that is not a CTestActor, which keeps
        // hook lines readable for any argument.
        static std::string Name(Base::CActor* _pActor)
        {
            if (!_pActor)
                return "null";
            CTestActor* pTest = Base::DynamicCast<CTestActor>(_pActor);
            return pTest ? pTest->m_strName : "?";
        }

        // What the actor's state does in its update, after journaling it.
        std::function<void()> m_OnStateUpdate;
        std::string m_strName;
    };

    // The state every test actor runs: it journals "<actor>.state" and runs
    // the actor's action.
    class CJournalState : public Base::CState
    {
    public:
        explicit CJournalState(std::int32_t _iId) : Base::CState(_iId) {}
        bool Update(float _fDt) override
        {
            // The base update runs first, so the journal line and the action come after it.
            Base::CState::Update(_fDt);
            // Every actor in this file that registers this state is a CTestActor, which this
            // static_cast relies on.
            CTestActor* pActor = static_cast<CTestActor*>(GetOwner());
            Journal().push_back(pActor->m_strName + ".state");
            if (pActor->m_OnStateUpdate)
            {
                // Copied: the action may destroy the actor's function.
                std::function<void()> action = pActor->m_OnStateUpdate;
                // Example: the action in ChildAddedDuringThePassIsUpdatedInTheSamePass sets the
                // actor's function to null while it runs. The copy keeps the running callable
                // alive until it returns.
                action();
            }
            return true;
        }
    };

    class COtherState : public Base::CState
    {
    public:
        explicit COtherState(std::int32_t _iId) : Base::CState(_iId) {}
    };

    // A running actor: the journal state pushed and the actor activated.
    CTestActor* NewRunningActor(const std::string& _strName)
    {
        // The caller owns the result until it is passed to a parent with AddChild.
        CTestActor* pActor = new CTestActor(_strName);
        pActor->RegisterState<CJournalState>(1, "Journal");
        pActor->PushState(1);
        pActor->Activate();
        return pActor;
    }

    std::string Children(const Base::CActor& _actor)
    {
        std::string strNames;
        // Walks the node's children from the first through their siblings, checks that each child
        // points back to this actor as parent, and concatenates the names. Example: a root with A
        // then B gives "AB".
        for (Base::CActor::ActorNode* pNode = _actor.GetNode()->GetFirstChild(); pNode; pNode = pNode->GetNextSibling())
        {
            EXPECT_EQ(pNode->GetData()->GetParent(), &_actor);
            strNames += CTestActor::Name(pNode->GetData());
        }
        return strNames;
    }

    class ActorTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            m_pRoot = NewRunningActor("R");
            Journal().clear();
        }
        void TearDown() override
        {
            // Children go first through DestroyAllChildren, then the root, covering every actor a
            // test left linked. The journal is cleared so destructor lines do not reach the next
            // test.
            m_pRoot->DestroyAllChildren();
            delete m_pRoot;
            Journal().clear();
        }

        // Adds running children named by the letters, in order.
        void AddChildren(Base::CActor* _pParent, const std::string& _strNames)
        {
            for (char c : _strNames)
            {
                CTestActor* pChild = NewRunningActor(std::string(1, c));
                _pParent->AddChild(pChild);
                // Records each child under its letter. A later child with the same letter replaces
                // the entry, so tests use distinct letters.
                m_Actors[c] = pChild;
            }
            Journal().clear();
        }

        CTestActor* m_pRoot = nullptr;
        std::map<char, CTestActor*> m_Actors;
    };
}

// Each actor runs its own update and state before its children, depth first, with children in
// insertion order. So "a", the child of A, comes before B.
TEST_F(ActorTest, ChildrenUpdateAfterTheOwnStateInInsertionOrder)
{
    AddChildren(m_pRoot, "ABC");
    AddChildren(m_Actors['A'], "a");
    EXPECT_TRUE(m_pRoot->Update(0.1f));
    EXPECT_EQ(Take(), (Lines{"R.Update", "R.state", "A.Update", "A.state", "a.Update", "a.state", "B.Update",
                             "B.state", "C.Update", "C.state"}));
    EXPECT_EQ(Children(*m_pRoot), "ABC");
}

// After Deactivate, Update returns false and only the root's own Update is journaled: neither its
// state nor A or B runs.
TEST_F(ActorTest, InactiveActorUpdatesNeitherStateNorChildren)
{
    AddChildren(m_pRoot, "AB");
    m_pRoot->Deactivate();
    EXPECT_FALSE(m_pRoot->Update(0.1f));
    EXPECT_EQ(Take(), (Lines{"R.Update"}));
}

// Adding calls the child's OnParentChanged with the old parent (null) before the parent's
// OnChildAdded. Removing does the same with R as the old parent. A removed child is not deleted,
// so the test deletes X itself.
TEST_F(ActorTest, AddAndRemoveCallTheHooksAndKeepTheTree)
{
    CTestActor* pChild = new CTestActor("X");
    m_pRoot->AddChild(pChild);
    EXPECT_EQ(Take(), (Lines{"X.OnParentChanged(null)", "R.OnChildAdded(X)"}));
    EXPECT_EQ(pChild->GetParent(), m_pRoot);
    EXPECT_EQ(m_pRoot->GetNode()->GetChildCount(), 1u);

    m_pRoot->RemoveChild(pChild);
    EXPECT_EQ(Take(), (Lines{"X.OnParentChanged(R)", "R.OnChildRemoved(X)"}));
    EXPECT_EQ(pChild->GetParent(), nullptr);
    EXPECT_EQ(m_pRoot->GetNode()->GetChildCount(), 0u);
    delete pChild;
}

TEST_F(ActorTest, MisusedTreeOperationsReportAndChangeNothing)
{
    AddChildren(m_pRoot, "AB");
    CTestActor* pOther = new CTestActor("O");
    // F is made a child of O, so it belongs to another hierarchy for the add, remove, destroy and
    // move cases.
    CTestActor* pForeign = new CTestActor("F");
    pOther->AddChild(pForeign);
    Take();

    struct SCase
    {
        const char* m_szName;
        std::function<void()> m_Operation;
        const char* m_szReport;
    };
    const SCase cases[] = {
        {"add null", [&] { m_pRoot->AddChild(nullptr); }, "Can't add NULL child"},
        {"add foreign", [&] { m_pRoot->AddChild(pForeign); }, "Add a child that already belong to another hierarchy"},
        {"add itself", [&] { m_pRoot->AddChild(m_pRoot); }, "Can't add itself"},
        {"remove foreign", [&] { m_pRoot->RemoveChild(pForeign); },
         "Removing a child that does not belong to current hierarchy"},
        {"destroy foreign", [&] { m_pRoot->DestroyChild(pForeign); },
         "Removing a child that does not belong to current hierarchy"},
        {"move foreign", [&] { m_pRoot->MoveChildToEnd(pForeign); },
         "Removing a child that does not belong to current hierarchy"},
    };
    // Each misuse must log its report while leaving R with "AB", O with "F" and the journal empty,
    // so no hook ran and nothing was deleted.
    for (const SCase& oCase : cases)
    {
        CLogCapture log;
        oCase.m_Operation();
        EXPECT_NE(log.All().find(oCase.m_szReport), std::string::npos) << oCase.m_szName << "\n" << log.All();
        EXPECT_EQ(Take(), Lines{}) << oCase.m_szName << ": no hook, no deletion";
        EXPECT_EQ(Children(*m_pRoot), "AB") << oCase.m_szName;
        EXPECT_EQ(Children(*pOther), "F") << oCase.m_szName;
    }

    // Null removals and destructions are ignored silently.
    CLogCapture log;
    // Passing null to RemoveChild or DestroyChild must log nothing, unlike AddChild(nullptr).
    m_pRoot->RemoveChild(nullptr);
    m_pRoot->DestroyChild(nullptr);
    EXPECT_TRUE(log.m_Lines.empty());

    // DestroyAllChildren deletes F, which O still owns, before O itself is deleted.
    pOther->DestroyAllChildren();
    delete pOther;
}

// B destroys itself from its own state. It is unlinked and its children b and c are destroyed at
// once, yet B's action keeps running ("B continues"). C still updates in the same pass, and "~B"
// comes only after the pass. The second update no longer visits B.
TEST_F(ActorTest, ChildDestroyingItselfFinishesItsUpdateAndIsDeletedAfterThePass)
{
    AddChildren(m_pRoot, "ABC");
    AddChildren(m_Actors['B'], "bc");
    CTestActor* pB = m_Actors['B'];
    pB->m_OnStateUpdate = [this, pB] {
        m_pRoot->DestroyChild(pB);
        Journal().push_back("B continues");
    };

    EXPECT_TRUE(m_pRoot->Update(0.1f));
    EXPECT_EQ(Take(), (Lines{"R.Update", "R.state", "A.Update", "A.state", "B.Update", "B.state",
                             "B.OnParentChanged(R)", "R.OnChildRemoved(B)",
                             // Its own children go at once.
                             "b.OnParentChanged(B)", "B.OnChildRemoved(b)", "~b", "c.OnParentChanged(B)",
                             "B.OnChildRemoved(c)", "~c", "B continues", "C.Update", "C.state",
                             // Deleted when the pass is over.
                             "~B"}));
    EXPECT_EQ(Children(*m_pRoot), "AC");
    EXPECT_EQ(m_pRoot->GetNode()->GetChildCount(), 2u);

    m_pRoot->Update(0.1f);
    EXPECT_EQ(Take(), (Lines{"R.Update", "R.state", "A.Update", "A.state", "C.Update", "C.state"}));
}

// Both removals fire the hooks, but neither logs a report. C still receives its Update call, but
// its state does not run because it was stopped. After the pass it has no parent and is inactive.
// C was removed, not destroyed, so the test deletes it.
TEST_F(ActorTest, ChildRemovedDuringThePassIsStoppedAndUnlinkedAfterIt)
{
    AddChildren(m_pRoot, "ABC");
    CTestActor* pC = m_Actors['C'];
    // A removes C twice before C's turn: C is queued once, still gets its
    // update call but does nothing, and is unlinked after the pass.
    m_Actors['A']->m_OnStateUpdate = [this, pC] {
        m_pRoot->RemoveChild(pC);
        m_pRoot->RemoveChild(pC);
    };

    CLogCapture log;
    m_pRoot->Update(0.1f);
    EXPECT_EQ(Take(), (Lines{"R.Update", "R.state", "A.Update", "A.state", "C.OnParentChanged(R)",
                             "R.OnChildRemoved(C)", "C.OnParentChanged(R)", "R.OnChildRemoved(C)", "B.Update",
                             "B.state", "C.Update"}));
    EXPECT_TRUE(log.m_Lines.empty()) << log.All();
    EXPECT_EQ(Children(*m_pRoot), "AB");
    EXPECT_EQ(pC->GetParent(), nullptr);
    EXPECT_FALSE(pC->IsActive());

    // Destroying a child twice in one pass deletes it once.
    m_Actors['A']->m_OnStateUpdate = [this] {
        m_pRoot->DestroyChild(m_Actors['B']);
        m_pRoot->DestroyChild(m_Actors['B']);
    };
    m_pRoot->Update(0.1f);
    EXPECT_EQ(Children(*m_pRoot), "A");
    const Lines lines = Take();
    // Both destroy calls target B in one pass, yet exactly one "~B" is journaled.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "~B"), 1);
    delete pC;
}

// N is added during A's state and is updated right after A, in the same pass. N then stays a child
// of R, so TearDown deletes it.
TEST_F(ActorTest, ChildAddedDuringThePassIsUpdatedInTheSamePass)
{
    AddChildren(m_pRoot, "A");
    CTestActor* pNew = NewRunningActor("N");
    Take();
    m_Actors['A']->m_OnStateUpdate = [this, pNew] {
        m_pRoot->AddChild(pNew);
        m_Actors['A']->m_OnStateUpdate = nullptr;
    };
    m_pRoot->Update(0.1f);
    EXPECT_EQ(Take(), (Lines{"R.Update", "R.state", "A.Update", "A.state", "N.OnParentChanged(null)",
                             "R.OnChildAdded(N)", "N.Update", "N.state"}));
}

TEST_F(ActorTest, DestroyAllChildrenDuringThePassDefersEveryDeletion)
{
    AddChildren(m_pRoot, "ABC");
    m_Actors['A']->m_OnStateUpdate = [this] { m_pRoot->DestroyAllChildren(); };
    m_pRoot->Update(0.1f);
    const Lines lines = Take();
    // The last three journal lines are the deferred deletions. This relies on the pass having
    // journaled at least three lines.
    const Lines tail(lines.end() - 3, lines.end());
    EXPECT_EQ(tail, (Lines{"~A", "~B", "~C"})) << "deleted after the pass, in order";
    // B and C were stopped before their turn: their states did not run.
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "B.state"), 0);
    EXPECT_EQ(std::count(lines.begin(), lines.end(), "C.state"), 0);
    EXPECT_EQ(m_pRoot->GetNode()->GetChildCount(), 0u);
}

// Outside a pass, destruction is immediate and reaches the children first: "~a" is journaled
// before "~A".
TEST_F(ActorTest, DestroyOutsideThePassDeletesAtOnce)
{
    AddChildren(m_pRoot, "AB");
    AddChildren(m_Actors['A'], "a");
    m_pRoot->DestroyChild(m_Actors['A']);
    EXPECT_EQ(Take(), (Lines{"A.OnParentChanged(R)", "R.OnChildRemoved(A)", "a.OnParentChanged(A)",
                             "A.OnChildRemoved(a)", "~a", "~A"}));
    m_pRoot->DestroyAllChildren();
    EXPECT_EQ(Take(), (Lines{"B.OnParentChanged(R)", "R.OnChildRemoved(B)", "~B"}));
    EXPECT_EQ(m_pRoot->GetNode()->GetFirstChild(), nullptr);
}

// Moving A to the end calls no hook but changes the sibling order, and so the update order, to B,
// C, A.
TEST_F(ActorTest, MoveChildToEndChangesTheUpdateOrderWithoutHooks)
{
    AddChildren(m_pRoot, "ABC");
    m_pRoot->MoveChildToEnd(m_Actors['A']);
    EXPECT_EQ(Take(), Lines{});
    EXPECT_EQ(Children(*m_pRoot), "BCA");
}

// Deleting B directly unlinks it from R and detaches its child b without deleting it: b's actor
// and node both have no parent. The update afterwards checks that the tree is still usable.
TEST_F(ActorTest, DeletingALinkedActorUnlinksIt)
{
    AddChildren(m_pRoot, "ABC");
    AddChildren(m_Actors['B'], "b");
    CTestActor* pSmall = m_Actors['b'];
    delete m_Actors['B'];
    EXPECT_EQ(Children(*m_pRoot), "AC");
    EXPECT_EQ(m_pRoot->GetNode()->GetChildCount(), 2u);
    EXPECT_EQ(pSmall->GetParent(), nullptr);
    EXPECT_EQ(pSmall->GetNode()->GetParent(), nullptr);
    delete pSmall;
    m_pRoot->Update(0.1f);
}

// An unknown id yields an info with id -1, an empty name and no factory. Registering again under
// id 5 replaces the name and the class, so later pushes create CJournalState. ChangeState(6) then
// replaces the top state.
TEST_F(ActorTest, StateRegistryLooksUpReplacesAndCreatesById)
{
    CTestActor actor("X");
    const Base::CStateInfo& missing = actor.GetStateInfo(5);
    EXPECT_EQ(missing.m_iId, -1);
    EXPECT_TRUE(missing.m_strName.empty());
    EXPECT_EQ(missing.m_pFactory, nullptr);
    EXPECT_TRUE(actor.GetStateName(5).empty());

    actor.RegisterState<COtherState>(5, "Other");
    actor.RegisterState<CJournalState>(6, "Journal");
    EXPECT_EQ(actor.GetStateInfo(5).m_iId, 5);
    EXPECT_EQ(actor.GetStateName(5), "Other");
    EXPECT_NE(actor.GetStateInfo(5).m_pFactory, nullptr);

    actor.PushState(5);
    EXPECT_NE(dynamic_cast<COtherState*>(actor.GetCurrentState()), nullptr);
    EXPECT_EQ(actor.GetCurrentState()->GetId(), 5);

    // A second class under the same id: later pushes create it.
    actor.RegisterState<CJournalState>(5, "Replaced");
    EXPECT_EQ(actor.GetStateName(5), "Replaced");
    actor.PushState(5);
    EXPECT_NE(dynamic_cast<CJournalState*>(actor.GetCurrentState()), nullptr);
    actor.ChangeState(6);
    EXPECT_EQ(actor.GetCurrentState()->GetId(), 6);
}

namespace
{
    class CStateChangeListener
    {
    public:
        // The member subscriber is bound to this listener's OnChanged, so every event it receives
        // appends the pair of ids.
        CStateChangeListener() : m_Subscriber(this, &CStateChangeListener::OnChanged) {}
        void OnChanged(std::int32_t _iPrevious, std::int32_t _iNew) { m_Changes.emplace_back(_iPrevious, _iNew); }

        Base::CEventMemberSubscriber<CStateChangeListener, void(std::int32_t, std::int32_t)> m_Subscriber;
        std::vector<std::pair<std::int32_t, std::int32_t>> m_Changes;
    };
}

// An empty stack is reported as -1. The first push gives (-1, 3), and the last pop gives (3, -1).
// PopState from 7 returns to 3, the state still below it. After unregistering, a push adds no
// sixth entry.
TEST_F(ActorTest, StateChangedEventCarriesBothIds)
{
    CTestActor actor("X");
    actor.RegisterState<COtherState>(3, "Three");
    actor.RegisterState<COtherState>(4, "Four");
    actor.RegisterState<COtherState>(7, "Seven");
    CStateChangeListener listener;
    actor.RegisterToEventStateChanged(&listener.m_Subscriber);

    actor.PushState(3);
    actor.PushState(4);
    actor.ChangeState(7);
    actor.PopState();
    actor.PopState();
    using Change = std::pair<std::int32_t, std::int32_t>;
    EXPECT_EQ(listener.m_Changes, (std::vector<Change>{{-1, 3}, {3, 4}, {4, 7}, {7, 3}, {3, -1}}));

    actor.UnregisterFromEventStateChanged(&listener.m_Subscriber);
    actor.PushState(4);
    EXPECT_EQ(listener.m_Changes.size(), 5u);
}

// A CTestActor is a CActor and a CStateMachine but neither an IUncopyable nor a
// CCommandInterpreter. Its node is an IUncopyable whose data points back to the actor. A
// CCommandInterpreter is an actor, and DynamicCast recovers it from a CStateMachine pointer.
TEST_F(ActorTest, TypeIdentityFollowsTheDeclaredParents)
{
    CTestActor actor("X");
    EXPECT_TRUE(actor.IsTypeOf(Base::CActor::GetStaticType()));
    EXPECT_TRUE(actor.IsTypeOf(Base::CStateMachine::GetStaticType()));
    EXPECT_FALSE(actor.IsTypeOf(Base::IUncopyable::GetStaticType()));
    EXPECT_FALSE(actor.IsTypeOf(Base::CCommandInterpreter::GetStaticType()));
    EXPECT_TRUE(actor.GetNode()->IsTypeOf(Base::IUncopyable::GetStaticType()));
    EXPECT_EQ(actor.GetNode()->GetData(), &actor);

    Base::CCommandInterpreter interpreter;
    EXPECT_EQ(interpreter.GetType(), Base::CCommandInterpreter::GetStaticType());
    EXPECT_TRUE(interpreter.IsTypeOf(Base::CActor::GetStaticType()));
    EXPECT_TRUE(interpreter.IsTypeOf(Base::CStateMachine::GetStaticType()));
    EXPECT_EQ(Base::DynamicCast<Base::CCommandInterpreter>(static_cast<Base::CStateMachine*>(&interpreter)),
              &interpreter);
}

TEST(ActorDeathTest, UnregisteredStateIdEndsTheProgram)
{
    struct SCase
    {
        void (*m_Operation)(Base::CActor&);
        const char* m_szMessage;
    };
    const SCase cases[] = {
        {[](Base::CActor& _actor) { _actor.PushState(42); }, "PushState did not found stateID"},
        {[](Base::CActor& _actor) { _actor.ChangeState(42); }, "ChangeState did not found stateID"},
    };
    // Each case gets a fresh log file and actor. Pushing or changing to the unregistered id 42
    // must end the process, and the log must hold the failed check followed by the operation's
    // message. The empty pattern accepts any death output.
    for (const SCase& oCase : cases)
    {
        ::Test::CLogFile logFile;
        Base::CActor actor;
        actor.RegisterState<COtherState>(1, "One");
        EXPECT_DEATH(oCase.m_Operation(actor), "");
        EXPECT_TRUE(logFile.Contains(std::string("i < m_StateInfos.GetSize() failed\n ") + oCase.m_szMessage))
            << ::Test::ReadWholeFile(logFile.GetPath());
    }
}
