/*
 * Tests CStateMachine, which keeps an owned stack of states, through a journal of every hook call.
 * CTestState records Init, Update, Enter, Exit, Detach and its own destruction, and can throw from
 * a named hook or run an action during Update. CTestMachine records activation and each state
 * change. Take returns and clears the journal, so each expectation covers only the calls since the
 * previous Take. The tests pin down the order of hooks, entering and exiting depending on
 * activation, and when removed states are deleted: at once, at the next Update, or by the
 * destructor, exactly once.
 */
#include "base/StateMachine.h"

#include "base/State.h"
#include "base/StateFactory.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
    // A function-local static is built on first use, so every hook and destructor that logs finds
    // the journal already there.
    std::vector<std::string>& Journal()
    {
        static std::vector<std::string> s_Journal;
        return s_Journal;
    }

    // Declared here because the hooks below call it, but its body needs the full CTestState to
    // inspect names.
    std::string NameOf(const Base::CState* _pState);

    // A state that writes every call it receives to the journal. Its update
    // runs an optional action, so a test can make it pop or change itself.
    class CTestState : public Base::CState
    {
    public:
        // The id goes to the base CState; -1 matches the default id checked at the end of the
        // file.
        explicit CTestState(const std::string& _strName, std::int32_t _iId = -1)
            : Base::CState(_iId), m_strName(_strName)
        {
        }
        ~CTestState() override { Journal().push_back("~" + m_strName); }

        void Init(Base::CStateParams* _pParams) override
        {
            // The call is logged before ThrowIfAsked, so a throwing Init still shows in the
            // journal, and m_pParams is stored only when Init does not throw.
            Journal().push_back(m_strName + ".Init(" + (_pParams ? "params" : "null") + ")");
            ThrowIfAsked("Init");
            m_pParams = _pParams;
        }
        bool Update(float _fDt) override
        {
            Base::CState::Update(_fDt);
            Journal().push_back(m_strName + ".Update");
            // The action may pop or change this very state, so the machine must keep the object
            // alive until Update returns.
            if (m_OnUpdate)
                m_OnUpdate(*this);
            // Still alive after leaving the stack: this write must be safe.
            m_iUpdates++;
            // Returned to the machine, which TheStateResultDoesNotChangeTheMachineResult shows it
            // ignores.
            return m_bUpdateResult;
        }
        void Detach() override
        {
            Journal().push_back(m_strName + ".Detach");
            Base::CState::Detach();
        }
        void Enter(Base::CState* _pPreviousState) override
        {
            Journal().push_back(m_strName + ".Enter(" + NameOf(_pPreviousState) + ")");
            // Throwing comes after logging but before the base Enter, so a failing Enter skips the
            // base hook.
            ThrowIfAsked("Enter");
            Base::CState::Enter(_pPreviousState);
        }
        void Exit(Base::CState* _pNextState) override
        {
            Journal().push_back(m_strName + ".Exit(" + NameOf(_pNextState) + ")");
            ThrowIfAsked("Exit");
            Base::CState::Exit(_pNextState);
        }
        // Throws from the hook of that name ("Init", "Enter", "Exit").
        void ThrowIfAsked(const std::string& _strHook) const
        {
            if (m_strThrowIn == _strHook)
                throw std::runtime_error(m_strName + "." + _strHook);
        }

        std::string m_strName;
        std::string m_strThrowIn;
        // Called inside Update with the state itself, so a test can make its owner pop, change or
        // clear states from within an update.
        std::function<void(CTestState&)> m_OnUpdate;
        // The value Update returns; a test sets it false to show the machine ignores it.
        bool m_bUpdateResult = true;
        Base::CStateParams* m_pParams = nullptr;
        int m_iUpdates = 0;
    };

    std::string NameOf(const Base::CState* _pState)
    {
        if (!_pState)
            return "null";
        // "?" marks a state of another class, such as CIdState in the factory test.
        const CTestState* pTest = dynamic_cast<const CTestState*>(_pState);
        return pTest ? pTest->m_strName : "?";
    }

    class CTestMachine : public Base::CStateMachine
    {
    public:
        void OnActivated() override { Journal().push_back("OnActivated"); }
        void OnDeactivated() override { Journal().push_back("OnDeactivated"); }
        void OnStateChanged(Base::CState* _pPreviousState, Base::CState* _pNewState) override
        {
            Journal().push_back("OnStateChanged(" + NameOf(_pPreviousState) + "," + NameOf(_pNewState) + ")");
            // Throws after logging, to interrupt a change inside the machine's own notification.
            if (m_bThrowOnChange)
                throw std::runtime_error("OnStateChanged");
        }

        bool m_bThrowOnChange = false;
    };

    using Lines = std::vector<std::string>;

    // The journal since the last call.
    Lines Take()
    {
        Lines lines;
        // The swap returns the lines and leaves the journal empty in one step.
        lines.swap(Journal());
        return lines;
    }

    class StateMachineTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Journal().clear(); }
    };
}

TEST_F(StateMachineTest, InactiveMachineInitsButEntersOnlyOnActivate)
{
    CTestMachine machine;
    Base::CStateParams params;
    CTestState* pA = new CTestState("A");
    CTestState* pB = new CTestState("B");
    machine.PushState(pA, &params);
    machine.PushState(pB);
    // On an inactive machine, PushState inits A with its params and reports both changes but
    // enters neither state. B, pushed without params, shows no Init call.
    EXPECT_EQ(Take(), (Lines{"A.Init(params)", "OnStateChanged(null,A)", "OnStateChanged(A,B)"}));
    EXPECT_EQ(pA->m_pParams, &params);
    EXPECT_EQ(pA->GetOwner(), &machine);
    EXPECT_EQ(machine.GetCurrentState(), pB);
    EXPECT_EQ(machine.GetStateCount(), 2u);
    EXPECT_FALSE(pB->IsEntered());

    // Activate enters only the top state, with null as the previous one, and a second Activate
    // adds nothing.
    machine.Activate();
    machine.Activate();
    EXPECT_EQ(Take(), (Lines{"B.Enter(null)", "OnActivated"}));
    EXPECT_TRUE(machine.IsActive());

    machine.Deactivate();
    // A second Deactivate also adds nothing.
    machine.Deactivate();
    EXPECT_EQ(Take(), (Lines{"OnDeactivated"}));
    EXPECT_TRUE(pB->IsEntered()) << "deactivation does not exit the top state";

    // The top is already entered: activating again does not enter it twice.
    machine.Activate();
    EXPECT_EQ(Take(), (Lines{"OnActivated"}));
}

TEST_F(StateMachineTest, PushAndPopEnterAndExitTheRightStates)
{
    CTestMachine machine;
    machine.Activate();
    Take();
    CTestState* pA = new CTestState("A");
    CTestState* pB = new CTestState("B");
    machine.PushState(pA);
    machine.Update(0.5f);
    EXPECT_FLOAT_EQ(pA->GetElapsedTime(), 0.5f);
    machine.PushState(pB);
    // On an active machine, PushState enters the new top with the covered state as previous, and
    // the covered state gets no Exit.
    EXPECT_EQ(Take(), (Lines{"A.Enter(null)", "OnStateChanged(null,A)", "A.Update", "B.Enter(A)", "OnStateChanged(A,B)"}));
    EXPECT_TRUE(pA->IsEntered()) << "a covered state gets no call";

    // Outside an update the popped state is deleted at once.
    machine.PopState();
    // The popped top exits naming the state beneath, which enters again naming the popped one. The
    // change is reported, and only then is the popped state detached and deleted.
    EXPECT_EQ(Take(), (Lines{"B.Exit(A)", "A.Enter(B)", "OnStateChanged(B,A)", "B.Detach", "~B"}));
    EXPECT_FLOAT_EQ(pA->GetElapsedTime(), 0.0f) << "entering again restarts the elapsed time";

    machine.PopState();
    // Popping an empty stack adds nothing, so only one pop's calls appear.
    machine.PopState();
    EXPECT_EQ(Take(), (Lines{"A.Exit(null)", "OnStateChanged(A,null)", "A.Detach", "~A"}));
    EXPECT_EQ(machine.GetCurrentState(), nullptr);
    EXPECT_TRUE(machine.Update(0.1f)) << "an empty active machine updates fine";
}

// A state that pops itself inside its own Update is exited at once but kept. The next Update
// detaches and deletes it before updating the new top.
TEST_F(StateMachineTest, StatePoppingItselfIsDeletedAtTheNextUpdate)
{
    CTestMachine machine;
    machine.Activate();
    machine.PushState(new CTestState("Low"));
    CTestState* pTop = new CTestState("Top");
    pTop->m_OnUpdate = [](CTestState& _state) { _state.GetOwner()->PopState(); };
    machine.PushState(pTop);
    Take();

    EXPECT_TRUE(machine.Update(0.1f));
    EXPECT_EQ(Take(), (Lines{"Top.Update", "Top.Exit(Low)", "Low.Enter(Top)", "OnStateChanged(Top,Low)"}));
    // m_iUpdates was written after PopState returned, which works only because the object still
    // exists.
    EXPECT_EQ(pTop->m_iUpdates, 1) << "the state finished its update";
    EXPECT_EQ(pTop->GetOwner(), &machine) << "not detached yet";

    EXPECT_TRUE(machine.Update(0.1f));
    EXPECT_EQ(Take(), (Lines{"Top.Detach", "~Top", "Low.Update"}));
}

TEST_F(StateMachineTest, ChangeStateAlwaysDefersTheOldStateToTheNextUpdate)
{
    CTestMachine machine;
    machine.Activate();
    machine.PushState(new CTestState("A"));
    Take();

    Base::CStateParams params;
    CTestState* pB = new CTestState("B");
    machine.ChangeState(pB, &params);
    // ChangeState exits the old top, inits and enters the new one, and reports the change. The old
    // state is queued rather than deleted even outside an update, and the stack count stays 1.
    EXPECT_EQ(Take(), (Lines{"A.Exit(B)", "B.Init(params)", "B.Enter(A)", "OnStateChanged(A,B)"}));
    EXPECT_EQ(machine.GetStateCount(), 1u);
    EXPECT_EQ(pB->GetOwner(), &machine);

    machine.Update(0.1f);
    EXPECT_EQ(Take(), (Lines{"A.Detach", "~A", "B.Update"}));

    // Changing from inside the update: the running state survives its update.
    pB->m_OnUpdate = [](CTestState& _state) {
        _state.GetOwner()->ChangeState(new CTestState("C"));
        Journal().push_back("after change");
    };
    machine.Update(0.1f);
    EXPECT_EQ(Take(), (Lines{"B.Update", "B.Exit(C)", "C.Init(null)", "C.Enter(B)", "OnStateChanged(B,C)",
                             "after change"}));
    EXPECT_EQ(pB->m_iUpdates, 2);

    // Changing on an empty, inactive machine: no exit, no enter.
    CTestMachine idle;
    idle.ChangeState(new CTestState("D"));
    // On an empty inactive machine, the new state is inited and reported but not entered.
    EXPECT_EQ(Take(), (Lines{"D.Init(null)", "OnStateChanged(null,D)"}));
}

TEST_F(StateMachineTest, InactiveUpdateDeletesQueuedStatesButUpdatesNothing)
{
    CTestMachine machine;
    machine.Activate();
    machine.PushState(new CTestState("A"));
    machine.ChangeState(new CTestState("B"));
    machine.Deactivate();
    Take();

    // An inactive Update returns false and updates no state, but still deletes the queued A.
    EXPECT_FALSE(machine.Update(0.1f));
    EXPECT_EQ(Take(), (Lines{"A.Detach", "~A"}));
}

TEST_F(StateMachineTest, TheStateResultDoesNotChangeTheMachineResult)
{
    CTestMachine machine;
    CTestState* pState = new CTestState("A");
    pState->m_bUpdateResult = false;
    machine.PushState(pState);
    machine.Activate();
    // The state returns false, yet the machine's Update returns true.
    EXPECT_TRUE(machine.Update(0.1f));
}

TEST_F(StateMachineTest, QueuedStatesAreDeletedMostRecentFirst)
{
    CTestMachine machine;
    machine.Activate();
    machine.PushState(new CTestState("A"));
    machine.ChangeState(new CTestState("B"));
    machine.ChangeState(new CTestState("C"));
    Take();
    machine.Update(0.1f);
    // A was queued before B, and B is deleted first: the most recently queued goes first.
    EXPECT_EQ(Take(), (Lines{"B.Detach", "~B", "A.Detach", "~A", "C.Update"}));
}

TEST_F(StateMachineTest, PopAllStatesDuringUpdateDefersEveryDeletion)
{
    CTestMachine machine;
    machine.Activate();
    machine.PushState(new CTestState("A"));
    CTestState* pB = new CTestState("B");
    pB->m_OnUpdate = [](CTestState& _state) { _state.GetOwner()->PopAllStates(); };
    machine.PushState(pB);
    Take();

    machine.Update(0.1f);
    // PopAllStates pops one at a time with the full sequence, so A is briefly entered again before
    // exiting with null as next. B was queued before A, so the next Update deletes A first.
    EXPECT_EQ(Take(), (Lines{"B.Update", "B.Exit(A)", "A.Enter(B)", "OnStateChanged(B,A)", "A.Exit(null)",
                             "OnStateChanged(A,null)"}));
    EXPECT_EQ(machine.GetStateCount(), 0u);
    machine.Update(0.1f);
    EXPECT_EQ(Take(), (Lines{"A.Detach", "~A", "B.Detach", "~B"}));
}

TEST_F(StateMachineTest, DestructorDeletesStackTopDownWithoutExitThenQueue)
{
    {
        CTestMachine machine;
        machine.Activate();
        machine.PushState(new CTestState("A"));
        machine.ChangeState(new CTestState("B"));
        machine.PushState(new CTestState("C"));
        Take();
    }
    // The destructor deletes the stack from the top, C then B, without calling Exit, and then the
    // queued A.
    EXPECT_EQ(Take(), (Lines{"C.Detach", "~C", "B.Detach", "~B", "A.Detach", "~A"}));
}

// A hook that throws in the middle of a change, push or pop (an error that
// ends the program, which then deletes nothing) leaves no state lost: the
// machine still deletes each one, once.
TEST_F(StateMachineTest, AHookThatThrowsLeavesEveryStateToTheMachine)
{
    struct CCase
    {
        // "change" (A to B), "push" (B over A) or "pop" (B from over A).
        std::string m_strOperation;
        // "A.<hook>" or "B.<hook>": the state and its hook that throw;
        // "machine" for OnStateChanged.
        std::string m_strThrower;
    };
    const CCase cases[] = {
        {"change", "A.Exit"}, {"change", "B.Init"}, {"change", "B.Enter"}, {"change", "machine"},
        {"push", "B.Init"},   {"push", "B.Enter"},  {"push", "machine"},   {"pop", "B.Exit"},
        {"pop", "A.Enter"},   {"pop", "machine"},
    };
    for (const CCase& test : cases)
    {
        SCOPED_TRACE(test.m_strOperation + ", thrown by " + test.m_strThrower);
        {
            CTestMachine machine;
            machine.Activate();
            CTestState* pA = new CTestState("A");
            machine.PushState(pA);
            CTestState* pB = new CTestState("B");
            if (test.m_strOperation == "pop")
                machine.PushState(pB);
            // substr(2) strips "A." or "B." to leave the hook name that ThrowIfAsked compares
            // against.
            if (test.m_strThrower == "machine")
                machine.m_bThrowOnChange = true;
            else
                (test.m_strThrower[0] == 'A' ? pA : pB)->m_strThrowIn = test.m_strThrower.substr(2);
            Base::CStateParams params;
            // Whichever hook throws, the exception must reach the caller of ChangeState, PushState
            // or PopState.
            EXPECT_THROW(
                {
                    if (test.m_strOperation == "change")
                        machine.ChangeState(pB, &params);
                    else if (test.m_strOperation == "push")
                        machine.PushState(pB, &params);
                    else
                        machine.PopState();
                },
                std::runtime_error);
            // Discards the calls made up to the throw, so the lines read after the block come only
            // from the machine's destructor.
            Take();
        }
        // pB is handed over in the throwing call for "change" and "push". So A and B must each be
        // deleted exactly once whether they ended on the stack, in the queue, or were never
        // stacked.
        const Lines deleted = Take();
        EXPECT_EQ(std::count(deleted.begin(), deleted.end(), "~A"), 1) << ::testing::PrintToString(deleted);
        EXPECT_EQ(std::count(deleted.begin(), deleted.end(), "~B"), 1) << ::testing::PrintToString(deleted);
    }
}

TEST_F(StateMachineTest, TypedFactoryCreatesWithTheIdAndDestroysAndClears)
{
    struct CIdState : Base::CState
    {
        explicit CIdState(std::int32_t _iId) : Base::CState(_iId) {}
    };
    Base::CTypedStateFactory<CIdState> factory;
    Base::CStateFactory& base = factory;
    // The typed factory creates through the CStateFactory interface and passes the id to
    // CIdState's constructor. The new state has no owner and is not entered.
    Base::CState* pState = base.Create(7);
    ASSERT_NE(pState, nullptr);
    EXPECT_EQ(pState->GetId(), 7);
    EXPECT_EQ(pState->GetOwner(), nullptr);
    EXPECT_FALSE(pState->IsEntered());
    // Destroy takes the pointer by reference and sets it to null after deleting the state.
    base.Destroy(pState);
    EXPECT_EQ(pState, nullptr);

    // Defaults: a CState has id -1, and a CStateInfo has id -1, an empty name and no factory.
    EXPECT_EQ(Base::CState().GetId(), -1);
    const Base::CStateInfo info;
    EXPECT_EQ(info.m_iId, -1);
    EXPECT_TRUE(info.m_strName.empty());
    EXPECT_EQ(info.m_pFactory, nullptr);
}
