/*
 * Tests CCommandInterpreter, whose factories live in one static registry shared by every
 * interpreter. Pushing a line splits it at blanks, finds the factory by the CRC of the first
 * piece, creates the command and passes it the remaining pieces at once. Each Update then executes
 * the oldest pending command, calls OnExecuted, and either keeps the command in the undo history
 * or hands it back to its factory. Test commands and factories record their calls in one static
 * journal, so each test compares the exact order of events, while a log subscriber captures
 * reports.
 */
#include "base/Command.h"
#include "base/CommandFactory.h"
#include "base/CommandInterpreter.h"

#include "base/Logger.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

namespace
{
    using Lines = std::vector<std::string>;

    Lines& Journal()
    {
        // A function-local static, so every command and factory in every test writes to the same
        // journal.
        static Lines s_Journal;
        return s_Journal;
    }

    Lines Take()
    {
        Lines lines;
        // Swapping empties the journal, so each check sees only the calls made since the previous
        // Take.
        lines.swap(Journal());
        return lines;
    }

    Lines Sorted(Lines _lines)
    {
        // Used where factories are deleted in registry order, which these tests do not fix.
        std::sort(_lines.begin(), _lines.end());
        return _lines;
    }

    class CLogCapture : public Base::CEventSubscriber<void(const Base::CString&)>
    {
    public:
        // Subscribes on construction and unsubscribes on destruction, so lines are captured only
        // while the capture object lives.
        CLogCapture() { Base::CLogger::GetInstance().RegisterToLogEvent(this); }
        ~CLogCapture() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }
        void Invoke(const Base::CString& _strLine) override { m_Lines.push_back(_strLine); }
        bool Contains(const std::string& _strText) const
        {
            for (const std::string& strLine : m_Lines)
                if (strLine.find(_strText) != std::string::npos)
                    return true;
            return false;
        }

        Lines m_Lines;
    };

    // A command that journals every call; its execution runs an optional
    // action and returns a chosen result.
    class CTestCommand : public Base::CCommand
    {
    public:
        CTestCommand(const Base::CCRCString& _name, const std::string& _strText, bool _bResult,
                     std::function<void()> _action)
            : Base::CCommand(_name), m_strText(_strText), m_bResult(_bResult), m_Action(std::move(_action))
        {
        }
        // The destructor journals too, which shows when the factory's Release deletes the command.
        ~CTestCommand() override { Journal().push_back("~" + m_strText); }

        void SetParams(const std::vector<Base::CString>& _vecParams) override
        {
            std::string strParams;
            for (const Base::CString& strParam : _vecParams)
                strParams += "[" + strParam + "]";
            Journal().push_back(m_strText + ".SetParams" + strParams);
        }
        void OnExecuted() override { Journal().push_back(m_strText + ".OnExecuted"); }
        bool Execute() override
        {
            Journal().push_back(m_strText + ".Execute");
            if (m_Action)
                m_Action();
            // Returning a chosen result lets tests see that Update and ExecuteNow pass Execute's
            // result on.
            return m_bResult;
        }
        void Undo() override { Journal().push_back(m_strText + ".Undo"); }

    private:
        std::string m_strText;
        bool m_bResult;
        std::function<void()> m_Action;
    };

    class CTestFactory : public Base::CCommandFactory
    {
    public:
        explicit CTestFactory(const std::string& _strName, bool _bResult = true, std::function<void()> _action = {})
            : Base::CCommandFactory(Base::CCRCString(_strName.c_str())), m_strName(_strName), m_bResult(_bResult),
              m_Action(std::move(_action))
        {
        }
        ~CTestFactory() override { Journal().push_back("~factory " + m_strName); }

        Base::CCommand* Create(const Base::CCRCString& _name) override
        {
            // The interpreter must pass the name the factory is registered under.
            EXPECT_TRUE(_name == GetName());
            return new CTestCommand(_name, m_strName, m_bResult, m_Action);
        }
        // Deleting here pairs with the new in Create. The "Release" line shows that the
        // interpreter handed the command back to its factory.
        void Release(Base::CCommand* _pCommand) override
        {
            Journal().push_back(m_strName + ".Release");
            delete _pCommand;
        }

    private:
        std::string m_strName;
        bool m_bResult;
        std::function<void()> m_Action;
    };

    class CommandTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            // The registry is static and outlives each interpreter, so leftovers from another test
            // are cleared before Init.
            Base::CCommandInterpreter::ClearCommandFactories();
            ASSERT_TRUE(m_Interpreter.Init());
            // Drops anything journalled during setup, so each test starts from an empty journal.
            Journal().clear();
        }
        void TearDown() override
        {
            // Shuts down before clearing, so pending and history commands are released through
            // factories that still exist.
            m_Interpreter.Shutdown();
            Base::CCommandInterpreter::ClearCommandFactories();
            Journal().clear();
        }

        Base::CCommandInterpreter m_Interpreter;
    };
}

TEST_F(CommandTest, PushedCommandRunsOnTheNextUpdateAndIsReleasedAtOnce)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("LoadResource"));
    // SetParams runs inside PushCommand; execution waits for Update.
    m_Interpreter.PushCommand("LoadResource Data/Levels/Level1.ahslevel");
    EXPECT_EQ(Take(), (Lines{"LoadResource.SetParams[Data/Levels/Level1.ahslevel]"}));
    EXPECT_EQ(m_Interpreter.GetPendingCommandCount(), 1u);

    EXPECT_TRUE(m_Interpreter.Update(0.1f));
    // With no history kept by default, the command goes back to its factory right after
    // OnExecuted.
    EXPECT_EQ(Take(), (Lines{"LoadResource.Execute", "LoadResource.OnExecuted", "LoadResource.Release",
                             "~LoadResource"}));
    EXPECT_EQ(m_Interpreter.GetPendingCommandCount(), 0u);
    EXPECT_EQ(m_Interpreter.GetHistoryCount(), 0u);
}

TEST_F(CommandTest, OneCommandPerUpdateAndUpdateReturnsItsResult)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("First", false));
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("Second", true));
    m_Interpreter.PushCommand("First");
    m_Interpreter.PushCommand("Second");
    EXPECT_EQ(Take(), (Lines{"First.SetParams", "Second.SetParams"}));

    // OnExecuted and the release run even when Execute returns false.
    EXPECT_FALSE(m_Interpreter.Update(0.1f)) << "the failed command's result";
    EXPECT_EQ(Take(), (Lines{"First.Execute", "First.OnExecuted", "First.Release", "~First"}));
    EXPECT_TRUE(m_Interpreter.Update(0.1f));
    EXPECT_EQ(Take(), (Lines{"Second.Execute", "Second.OnExecuted", "Second.Release", "~Second"}));
    // With no pending command, Update returns true.
    EXPECT_TRUE(m_Interpreter.Update(0.1f)) << "nothing pending";
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(CommandTest, CommandPushedWhileExecutingRunsOnALaterUpdate)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("Inner"));
    Base::CCommandInterpreter::AddCommandFactory(
        new CTestFactory("Outer", true, [this] { m_Interpreter.PushCommand("Inner now"); }));
    m_Interpreter.PushCommand("Outer");
    Take();
    m_Interpreter.Update(0.1f);
    // Inner is created and given its argument during Outer's Execute, but it does not run in the
    // same Update, since each Update runs one command.
    EXPECT_EQ(Take(), (Lines{"Outer.Execute", "Inner.SetParams[now]", "Outer.OnExecuted", "Outer.Release", "~Outer"}));
    m_Interpreter.Update(0.1f);
    EXPECT_EQ(Take(), (Lines{"Inner.Execute", "Inner.OnExecuted", "Inner.Release", "~Inner"}));
}

TEST_F(CommandTest, ArgumentsAreThePiecesBetweenBlanks)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("Cmd"));
    struct SCase
    {
        const char* m_szLine;
        const char* m_szJournal;
    };
    // The first piece names the command and each blank starts a new piece, so "Cmd  a   b " gives
    // "", "a", "", "" and "b".
    const SCase cases[] = {
        {"Cmd", "Cmd.SetParams"},
        {"Cmd a", "Cmd.SetParams[a]"},
        {"Cmd a b", "Cmd.SetParams[a][b]"},
        // Adjacent blanks give empty pieces; a final blank gives none.
        {"Cmd  a   b ", "Cmd.SetParams[][a][][][b]"},
        {"Cmd ", "Cmd.SetParams"},
    };
    for (const SCase& oCase : cases)
    {
        Base::CCommand* pCommand = m_Interpreter.CreateCommand(oCase.m_szLine);
        ASSERT_NE(pCommand, nullptr) << oCase.m_szLine;
        EXPECT_TRUE(pCommand->GetName() == Base::CCRCString("Cmd"));
        EXPECT_EQ(Take(), Lines{oCase.m_szJournal}) << oCase.m_szLine;
        // Commands from CreateCommand are not queued, so the test hands each one back itself.
        m_Interpreter.ReleaseCommand(pCommand);
        Take();
    }
}

TEST_F(CommandTest, UnknownCommandIsAWarningAndQueuesNothing)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("Known"));
    CLogCapture log;
    // Names are matched by the CRC of the exact text, so "known" does not find the factory
    // "Known".
    m_Interpreter.PushCommand("known a b");
    EXPECT_EQ(log.m_Lines, (Lines{"[Command interpreter][Warning] Command known a b does not exist"}));
    EXPECT_EQ(m_Interpreter.GetPendingCommandCount(), 0u);

    // Executing an unknown line at once fails without touching a command.
    log.m_Lines.clear();
    EXPECT_FALSE(m_Interpreter.ExecuteNow("Missing x"));
    EXPECT_EQ(log.m_Lines, (Lines{"[Command interpreter][Warning] Command Missing x does not exist"}));
    // A null command is refused with false.
    EXPECT_FALSE(m_Interpreter.ExecuteCommand(nullptr));
    EXPECT_EQ(Take(), Lines{});
}

TEST_F(CommandTest, EmptyLinesAreReportedAndQueueNothing)
{
    CLogCapture log;
    m_Interpreter.PushCommand("");
    // An empty line fails two checks, each writing its own report, and nothing is queued.
    EXPECT_TRUE(log.Contains("_strCommand != \"\" failed\n You cannot push an empty command"));
    EXPECT_TRUE(log.Contains("paramsArray.GetSize() failed\n An empty command has been pushed!"));
    EXPECT_EQ(m_Interpreter.GetPendingCommandCount(), 0u);
    EXPECT_EQ(m_Interpreter.CreateCommand(""), nullptr);
}

TEST_F(CommandTest, ExecuteNowRunsAtOnceAndReleases)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("Fails", false));
    // ExecuteNow creates, executes and releases the command in one call and returns Execute's
    // result.
    EXPECT_FALSE(m_Interpreter.ExecuteNow("Fails p"));
    EXPECT_EQ(Take(), (Lines{"Fails.SetParams[p]", "Fails.Execute", "Fails.OnExecuted", "Fails.Release", "~Fails"}));
}

TEST_F(CommandTest, RegistryReplacesFindsAndRemovesByName)
{
    CTestFactory* pFirst = new CTestFactory("Same");
    Base::CCommandInterpreter::AddCommandFactory(pFirst);
    CTestFactory* pSecond = new CTestFactory("Same");
    // A second factory under the same name replaces the first in the registry, which keeps a
    // single entry.
    Base::CCommandInterpreter::AddCommandFactory(pSecond);
    EXPECT_EQ(Base::CCommandInterpreter::FindCommandFactory("Same"), pSecond);
    EXPECT_EQ(Base::CCommandInterpreter::CommandsFactories().size(), 1u);
    EXPECT_EQ(Take(), Lines{}) << "the replaced factory is not deleted by the registry";
    // The replaced factory is no longer held by the registry, so the test deletes it itself; Take
    // discards its destructor line.
    delete pFirst;
    Take();

    struct SCase
    {
        const char* m_szName;
        std::function<void()> m_Operation;
        const char* m_szReport;
    };
    const SCase cases[] = {
        {"add null", [] { Base::CCommandInterpreter::AddCommandFactory(nullptr); },
         "_pFactory != NULL failed\n Try to add NULL CommandFactory"},
        {"find missing", [] { EXPECT_EQ(Base::CCommandInterpreter::FindCommandFactory("same"), nullptr); },
         "CommandsFactories().Find(_type) != CommandsFactories().End() failed\n cannot find command factory"},
        {"remove missing", [] { Base::CCommandInterpreter::RemoveCommandFactory("Other"); },
         "oIter != CommandsFactories().End() failed\n Trying to remove a command factory that does not exist"},
    };
    for (const SCase& oCase : cases)
    {
        CLogCapture log;
        oCase.m_Operation();
        // Each refused operation writes exactly one report and leaves the registry with its one
        // entry.
        EXPECT_EQ(log.m_Lines.size(), 1u) << oCase.m_szName;
        EXPECT_TRUE(log.Contains(oCase.m_szReport)) << oCase.m_szName;
        EXPECT_EQ(Base::CCommandInterpreter::CommandsFactories().size(), 1u) << oCase.m_szName;
    }

    // Removing a registered factory also deletes it.
    Base::CCommandInterpreter::RemoveCommandFactory("Same");
    EXPECT_EQ(Take(), Lines{"~factory Same"});
    EXPECT_TRUE(Base::CCommandInterpreter::CommandsFactories().empty());
}

TEST_F(CommandTest, ReleasingACommandWhoseFactoryWasRemovedReportsAndFreesIt)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("Gone"));
    m_Interpreter.PushCommand("Gone");
    // The factory is removed while its command is still pending.
    Base::CCommandInterpreter::RemoveCommandFactory("Gone");
    Take();

    CLogCapture log;
    EXPECT_TRUE(m_Interpreter.Update(0.1f));
    // There is no "Gone.Release": the command still runs, and with no factory to hand it back to,
    // the interpreter reports this and deletes the command itself.
    EXPECT_EQ(Take(), (Lines{"Gone.Execute", "Gone.OnExecuted", "~Gone"}));
    EXPECT_TRUE(log.Contains("cannot find command factory"));
}

TEST_F(CommandTest, LastInterpreterToShutDownDeletesTheFactories)
{
    // A second live interpreter, so the factories survive the first Shutdown.
    Base::CCommandInterpreter second;
    ASSERT_TRUE(second.Init());
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("A"));
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("B"));
    second.PushCommand("A 1");
    second.PushCommand("B 2");
    Take();

    second.Shutdown();
    // Shutdown releases this interpreter's pending commands through their factories, in the order
    // they were pushed.
    EXPECT_EQ(Take(), (Lines{"A.Release", "~A", "B.Release", "~B"})) << "pending commands are released in order";
    EXPECT_EQ(second.GetPendingCommandCount(), 0u);
    EXPECT_EQ(Base::CCommandInterpreter::CommandsFactories().size(), 2u) << "one interpreter is still live";

    // The fixture's interpreter is now the last live one, so its Shutdown deletes every registered
    // factory.
    m_Interpreter.Shutdown();
    EXPECT_EQ(Sorted(Take()), (Lines{"~factory A", "~factory B"}));
    EXPECT_TRUE(Base::CCommandInterpreter::CommandsFactories().empty());
    // Init again so that the fixture's TearDown shuts down a live interpreter.
    ASSERT_TRUE(m_Interpreter.Init());
}

TEST_F(CommandTest, HistoryKeepsTheLastCommandsForUndo)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("A"));
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("B"));
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("C"));
    // A history size of 2 keeps the last two executed commands instead of releasing them.
    m_Interpreter.SetHistorySize(2);
    m_Interpreter.ExecuteNow("A");
    m_Interpreter.ExecuteNow("B");
    EXPECT_EQ(Take(), (Lines{"A.SetParams", "A.Execute", "A.OnExecuted", "B.SetParams", "B.Execute", "B.OnExecuted"}));
    EXPECT_EQ(m_Interpreter.GetHistoryCount(), 2u);

    // A full history releases its oldest command before keeping the new one.
    m_Interpreter.ExecuteNow("C");
    // C's execution finishes before the oldest command, A, is released to make room.
    EXPECT_EQ(Take(), (Lines{"C.SetParams", "C.Execute", "C.OnExecuted", "A.Release", "~A"}));

    // Undo reverts the newest command, C, and releases it, leaving B in the history.
    m_Interpreter.Undo();
    EXPECT_EQ(Take(), (Lines{"C.Undo", "C.Release", "~C"}));

    m_Interpreter.PushCommand("A");
    Take();
    m_Interpreter.Shutdown();
    const Lines lines = Take();
    ASSERT_EQ(lines.size(), 7u);
    // Shutdown releases B from the history, then the pending A, then deletes the three factories:
    // 7 lines in all.
    EXPECT_EQ(Lines(lines.begin(), lines.begin() + 4), (Lines{"B.Release", "~B", "A.Release", "~A"}))
        << "history first, then pending";
    EXPECT_EQ(Sorted(Lines(lines.begin() + 4, lines.end())), (Lines{"~factory A", "~factory B", "~factory C"}))
        << "then the factories, in registry order";
    // After Shutdown the history is empty, so Undo does nothing.
    m_Interpreter.Undo();
    EXPECT_EQ(Take(), Lines{}) << "nothing left to undo";
    ASSERT_TRUE(m_Interpreter.Init());
}

TEST_F(CommandTest, ShrinkingTheHistoryReleasesTheOldest)
{
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("A"));
    Base::CCommandInterpreter::AddCommandFactory(new CTestFactory("B"));
    m_Interpreter.SetHistorySize(3);
    m_Interpreter.ExecuteNow("A");
    m_Interpreter.ExecuteNow("B");
    Take();
    // Shrinking the history to zero releases the kept commands, oldest first.
    m_Interpreter.SetHistorySize(0);
    EXPECT_EQ(Take(), (Lines{"A.Release", "~A", "B.Release", "~B"}));
    EXPECT_EQ(m_Interpreter.GetHistoryCount(), 0u);
}

TEST_F(CommandTest, TypeIdentity)
{
    CTestFactory factory("X");
    Base::CCommand* pCommand = factory.Create(Base::CCRCString("X"));
    // The test command reports CCommand's static type as its own, and IsTypeOf tells commands and
    // factories apart.
    EXPECT_EQ(pCommand->GetType(), Base::CCommand::GetStaticType());
    EXPECT_TRUE(pCommand->IsTypeOf(Base::CCommand::GetStaticType()));
    EXPECT_FALSE(pCommand->IsTypeOf(Base::CCommandFactory::GetStaticType()));
    EXPECT_TRUE(factory.IsTypeOf(Base::CCommandFactory::GetStaticType()));
    factory.Release(pCommand);
}
