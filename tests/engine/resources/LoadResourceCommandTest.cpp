/*
 * Tests the "LoadResource" command found through the command interpreter's factory registry, run
 * against a resource manager with a header-less "tst" test loader and one file "a.tst" in a
 * temporary folder. SetUp starts the manager before adding the loader, and TearDown removes the
 * loader before releasing the manager. The tests follow reference counts through repeated Execute,
 * the manager's load queue and Undo, then run the command from interpreter text and check that a
 * missing file name ends the process.
 */
#include "engine/resources/LoadResourceCommand.h"

#include "base/CommandInterpreter.h"
#include "engine/resources/ResourceTestSupport.h"
#include "support/LogFile.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

namespace
{
    struct CLoadCommandFixture : public ::testing::Test
    {
        ::Test::CTempDir m_Dir;
        Engine::CResourceManager m_Manager;

        void SetUp() override
        {
            ASSERT_TRUE(m_Manager.Init());
            // Registered as header-less ("" prefix, false), so a.tst holds only its raw byte "a".
            m_Manager.GetLoaderManager()->AddLoader(
                "tst", new Engine::CResourceInfo(0, "", "tst", 1, false, new ::Test::CTestLoader(&m_Manager), nullptr));
            ::Test::WriteWholeFile(m_Dir.File("a.tst"), "a");
        }
        void TearDown() override
        {
            m_Manager.GetLoaderManager()->RemoveLoader("tst");
            m_Manager.Release();
        }
    };

    TEST_F(CLoadCommandFixture, ExecutingTwiceKeepsOneHandleAndUndoReleasesIt)
    {
        Base::CCommandFactory* pFactory = Base::CCommandInterpreter::FindCommandFactory("LoadResource");
        ASSERT_NE(pFactory, nullptr);
        Base::CCommand* pCommand = pFactory->Create("LoadResource");
        // Only the first parameter is the file; the second shows that extra parameters are
        // accepted.
        pCommand->SetParams({m_Dir.File("a.tst"), "ignored"});

        EXPECT_TRUE(pCommand->Execute());
        EXPECT_TRUE(pCommand->Execute());
        // The manager keys resources by the full file name that CFileName builds.
        const Engine::CResourceHandle handle = m_Manager.GetResource(Base::CFileName(m_Dir.File("a.tst")).GetFullFileName());
        ASSERT_TRUE(handle.IsValidHandle());
        // The test's handle, the command's and the load queue's.
        EXPECT_EQ(handle.GetResource()->GetRefCount(), 3u);
        // Updating the manager loads the queued resource, and the queue drops its reference: 3
        // becomes 2.
        m_Manager.Update(0.0f);
        EXPECT_TRUE(handle.GetResource()->IsReady());
        EXPECT_EQ(handle.GetResource()->GetRefCount(), 2u);

        pCommand->Undo();
        EXPECT_EQ(handle.GetResource()->GetRefCount(), 1u);
        // A second Undo leaves the count at 1, so the command gives up its reference only once.
        pCommand->Undo();
        EXPECT_EQ(handle.GetResource()->GetRefCount(), 1u);
        pFactory->Release(pCommand);
        // A null command is passed to Release as well.
        pFactory->Release(nullptr);
    }

    TEST_F(CLoadCommandFixture, TheInterpreterRunsItFromText)
    {
        Base::CCommandInterpreter interpreter;
        interpreter.PushCommand("LoadResource " + m_Dir.File("a.tst"));
        interpreter.Update(0.0f);
        // Released right after it ran: only the load queue holds the resource.
        EXPECT_EQ(m_Manager.GetQueueSize(), 1u);
        m_Manager.Update(0.0f);
        // Once the queue lets go, nothing holds the resource, so the manager's list is empty.
        EXPECT_TRUE(m_Manager.GetResourceList().empty());
    }

    TEST_F(CLoadCommandFixture, ACommandWithoutFileEndsTheProgram)
    {
        ::Test::CLogFile log;
        Base::CCommand* pCommand = Base::CCommandInterpreter::FindCommandFactory("LoadResource")->Create("LoadResource");
        // The empty pattern matches any output; the message is checked in the log instead.
        EXPECT_DEATH(pCommand->SetParams({}), "");
        EXPECT_TRUE(log.Contains("LoadResource needs a file name"));
        delete pCommand;
    }
}
