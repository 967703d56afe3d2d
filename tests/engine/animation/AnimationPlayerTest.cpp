/*
 * Tests the animation player's message handlers: the six standard handlers with their name and id
 * lookups, and the reports that end the program for unknown names, ids and indices. It also checks
 * that the player deletes the handlers it is given, and the parameter checks each handler makes
 * when preprocessing or executing a message. gtest death tests run the failing call in a child
 * process. A CLogFile declared first is then searched for the report, whose text is the failed
 * condition, "failed" and the message.
 */
#include "engine/animation/AnimationPlayer.h"

#include "engine/animation/AnimationMessageHandler.h"
#include "engine/support/EngineDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using namespace Engine;

    // Counts its deletions.
    class CCountedHandler : public CDoEventHandler
    {
    public:
        // Holds a reference to the counter, so the counter must outlive the handler.
        explicit CCountedHandler(int& _iDeletions) : m_iDeletions(_iDeletions) {}
        // Each destruction adds one, so the counter tells how many handlers the player deleted.
        ~CCountedHandler() override { ++m_iDeletions; }

    private:
        int& m_iDeletions;
    };

    using AnimationPlayer = ::Test::CEngineDataFixture;

    TEST_F(AnimationPlayer, TheStandardHandlersTranslateNamesAndIdsBothWays)
    {
        AddStandardHandlers();
        const struct
        {
            const char* m_szName;
            std::int32_t m_iTypeId;
        } handlers[] = {{"PlaySound", 1},    {"PlayVfx", 6}, {"Import", 2},
                        {"SetAnimation", 4}, {"DoEvent", 5}, {"Destroy", 3}};
        // Handlers are indexed in the order AddStandardHandlers registers them, which is not the
        // order of their type ids 1 to 6.
        ASSERT_EQ(Player().GetHandlerCount(), 6u);
        for (std::uint32_t i = 0; i < 6; ++i)
        {
            EXPECT_EQ(Player().GetHandler(i)->GetName(), handlers[i].m_szName);
            EXPECT_EQ(Player().GetHandler(i)->GetTypeId(), handlers[i].m_iTypeId);
            EXPECT_EQ(Player().GetMessageTypeId(handlers[i].m_szName), handlers[i].m_iTypeId);
            EXPECT_EQ(Player().GetMessageTypeName(handlers[i].m_iTypeId), handlers[i].m_szName);
        }
    }

    TEST_F(AnimationPlayer, UnknownNamesAndIdsEndTheProgramWithTheirReports)
    {
        AddStandardHandlers();
        ::Test::CLogFile log;
        // Names are compared with their letter case.
        EXPECT_DEATH(Player().GetMessageTypeId("playsound"), "");
        // The failed condition in these reports is the literal 0, followed by the rejected name or
        // id.
        EXPECT_TRUE(log.Contains("0 failed\n 'playsound' is an unknown messageType \n"));
        EXPECT_DEATH(Player().GetMessageTypeName(7), "");
        EXPECT_TRUE(log.Contains("0 failed\n Type 7 is an unknown message Type ID \n"));
        // Index 6 equals the handler count, one past the last valid index.
        EXPECT_DEATH(Player().GetHandler(6), "");
    }

    TEST(AnimationPlayerHandlers, ThePlayerDeletesItsHandlersAndRefusesNull)
    {
        int iDeletions = 0;
        {
            ::Test::CLogFile log;
            CAnimationPlayer player;
            player.AddHandler(new CCountedHandler(iDeletions));
            // The null handler is reported and not stored. That is why the count is 2 and only the
            // two real handlers are deleted.
            player.AddHandler(nullptr);
            player.AddHandler(new CCountedHandler(iDeletions));
            EXPECT_EQ(player.GetHandlerCount(), 2u);
            EXPECT_TRUE(log.Contains("Cannot register a NULL animation message handler"));
        }
        // Leaving the scope destroyed the player, which deleted both handlers.
        EXPECT_EQ(iDeletions, 2);
    }

    struct CRefusedCase
    {
        // A factory, so each case gets a fresh handler of its type.
        CAnimationMessageHandler* (*m_pCreate)();
        std::vector<Base::CString> m_vecParams;
        const char* m_szReport;
    };

    template <class T>
    CAnimationMessageHandler* Create()
    {
        return new T();
    }

    // Every refusal ends the program before anything is requested.
    TEST_F(AnimationPlayer, HandlersRefuseMessagesWithTheWrongParameterCount)
    {
        // Reports are matched as substrings, so some cases check only the start of the message.
        // PlaySound refuses two parameters and none, Import refuses one, SetAnimation refuses
        // none, and PlayVfx refuses four and none.
        const CRefusedCase cases[] = {
            {&Create<CPlaySoundHandler>,
             {"a.wav", "1"},
             "_pMessage->m_ParamArray.GetSize() == 1 failed\n PlaySound message param should be <Relative Sound Path>"},
            {&Create<CPlaySoundHandler>, {}, "PlaySound message param should be"},
            {&Create<CImportHandler>,
             {"a.ahsskin"},
             "_pMessage->m_ParamArray.GetSize() >= 2 failed\n Import message params should be <Data to import> <Leaf "
             "name to plug on><Unique Name for the imported Skin>"},
            {&Create<CSetAnimationHandler>,
             {},
             "_pMessage->m_ParamArray.GetSize() >= 1 failed\n SetAnimation message param should be"},
            {&Create<CPlayVfxHandler>,
             {"a", "b", "c", "d"},
             "failed\n Import message params should be PlayVfx <VFX Relative Path><Optional Layer><Optional Depth>"},
            {&Create<CPlayVfxHandler>, {}, "Import message params should be PlayVfx"},
        };
        for (const CRefusedCase& testCase : cases)
        {
            ::Test::CLogFile log;
            // The unique_ptr deletes the handler at the end of each iteration. The log is also
            // made per iteration, so a report from one case cannot satisfy a later one.
            std::unique_ptr<CAnimationMessageHandler> pHandler(testCase.m_pCreate());
            CAnimationMessage message;
            message.m_ParamArray = testCase.m_vecParams;
            EXPECT_DEATH(pHandler->PreProcess(message), "");
            EXPECT_TRUE(log.Contains(testCase.m_szReport)) << testCase.m_szReport;
        }
    }

    TEST_F(AnimationPlayer, AFirstParameterThatGivesNoResourceEndsTheProgram)
    {
        ::Test::CLogFile log;
        CPlayVfxHandler handler;
        CAnimationMessage message;
        // The empty first parameter names no resource, so the handle stays invalid and
        // preprocessing ends the program even though a second parameter is present.
        message.m_ParamArray = {"", "Front"};
        EXPECT_DEATH(handler.PreProcess(message), "");
        EXPECT_TRUE(log.Contains("_pMessage->m_ResourceUsed.IsValidHandle() failed\n Resource '' referenced in "
                                 "animation message not found"));
    }

    TEST_F(AnimationPlayer, ExecutingAMessageThatWasNotPreProcessedEndsTheProgram)
    {
        ::Test::CLogFile log;
        const CAnimationMessage message;
        // DoEvent and Destroy execute a message that has no resource without ending the program.
        // PlaySound and SetAnimation require the resource that PreProcess sets.
        CDoEventHandler().Execute(message);
        CDestroyHandler().Execute(message);
        EXPECT_DEATH(CPlaySoundHandler().Execute(message), "");
        EXPECT_TRUE(log.Contains("_message.m_ResourceUsed.IsValidHandle() failed\n PreProcess has not been called"));
        EXPECT_DEATH(CSetAnimationHandler().Execute(message), "");
    }
}
