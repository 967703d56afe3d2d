/*
 * Tests CInputManager: polling happens only after Activate, joystick arrival and removal reach
 * every controller listener in registration order, a second joystick replaces the first, and typed
 * characters keep only their low byte. Listeners are CInputRecorder objects appending lines to a
 * shared string list, so each test checks events by comparing that list.
 */
#include "engine/platform/InputManager.h"

#include "engine/platform/InputRecorder.h"
#include "engine/platform/Joystick.h"

#include <gtest/gtest.h>

namespace
{
    using Strings = std::vector<std::string>;

    TEST(InputManager, UpdatesOnlyWhileActive)
    {
        // Overriding Poll counts how often Update reaches polling, with no real device.
        struct CPolling : public Engine::CInputManager
        {
            int m_iPolls = 0;
            void Poll() override { ++m_iPolls; }
        } manager;
        EXPECT_FALSE(manager.Update(0.01f));
        EXPECT_EQ(manager.m_iPolls, 0);
        manager.Activate();
        EXPECT_TRUE(manager.Update(0.01f));
        EXPECT_EQ(manager.m_iPolls, 1);
    }

    TEST(InputManager, AJoystickIsAnnouncedToEveryControllerListenerWhenItComesAndGoes)
    {
        Strings log;
        ::Test::CInputRecorder early(log, "early");
        ::Test::CInputRecorder late(log, "late");
        Engine::CInputManager manager;
        manager.AddControllerListener(&early);
        // Only "early" is registered yet, so only it hears the connection; "late", added while the
        // joystick exists, still gets its button events.
        manager.CreateJoystick(1, "Pad", 2, 4);
        manager.AddControllerListener(&late);
        EXPECT_EQ(log, (Strings{"early connected Pad"}));

        // Both are listeners of the joystick now, in registration order.
        Engine::CJoystick* pJoystick = manager.GetJoystick();
        ASSERT_NE(pJoystick, nullptr);
        EXPECT_EQ(pJoystick->GetButtonCount(), 4u);
        pJoystick->SetButton(1, true);
        pJoystick->Dispatch();
        EXPECT_EQ(log, (Strings{"early connected Pad", "early button pressed 1", "late button pressed 1"}));

        log.clear();
        manager.DestroyJoystick();
        EXPECT_EQ(log, (Strings{"early disconnected Pad", "late disconnected Pad"}));
        EXPECT_EQ(manager.GetJoystick(), nullptr);
        // Destroying again with no joystick logs nothing more.
        manager.DestroyJoystick();
        EXPECT_EQ(log.size(), 2u);
    }

    TEST(InputManager, ASecondJoystickReplacesTheFirst)
    {
        Strings log;
        ::Test::CInputRecorder listener(log);
        Engine::CInputManager manager;
        manager.AddControllerListener(&listener);
        manager.CreateJoystick(1, "One", 1, 1);
        // The first joystick is disconnected before the second connects, as the log order shows.
        manager.CreateJoystick(2, "Two", 1, 1);
        EXPECT_EQ(log, (Strings{"a connected One", "a disconnected One", "a connected Two"}));
        EXPECT_EQ(manager.GetJoystick()->GetId(), 2);
    }

    TEST(InputManager, CharactersKeepTheirLowByteInArrivalOrder)
    {
        Engine::CInputManager manager;
        manager.AddCharacter('h');
        // 0x1E9 is stored as its low byte, 0xE9.
        manager.AddCharacter(0x1E9);
        EXPECT_EQ(manager.GetCharacters(), (std::vector<std::uint8_t>{'h', 0xE9}));
    }
}
