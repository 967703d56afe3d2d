#include "gui/ControlFixture.h"

#include "engine/platform/Keyboard.h"
#include "engine/platform/SdlInputManager.h"
#include "engine/platform/SdlSystem.h"
#include "gui/core/WindowState.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/RadioButton.h"
#include "gui/widgets/URLButton.h"

#include "engine/platform/SdlClick.h"
#include "engine/support/AppTestSupport.h"
#include "gui/GuiDataScene.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using GUI::WindowState::Down;
    using GUI::WindowState::Over;
    using Engine::MouseButton::LeftButton;
    using Engine::MouseButton::RightButton;

    // Buttons of 100 x 40 at (100, 100), with an image and a text part.
    class ButtonTest : public ::Test::CControlFixture
    {
    protected:
        ButtonTest()
        {
            LoadTypes("\tType TestButton Button\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 100 40\r\n"
                      "\t\tChild Image Image\r\n\t\tChild Text Text\r\n\t}\r\n"
                      "\tType TestLink URLButton\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 100 40\r\n\t}\r\n"
                      "\tType TestCheck CheckBox\r\n\t{\r\n\t\tWindowSize 20 20\r\n\t}\r\n"
                      "\tType TestRadio RadioButton\r\n\t{\r\n\t\tWindowSize 20 20\r\n\t}\r\n"
                      "\tType TestFrame Frame\r\n\t{\r\n\t\tWindowSize 300 30\r\n\t}\r\n");
        }

        std::uint32_t Flags(const GUI::CWindow* _pWindow) const { return _pWindow->GetStateFlags() & (Over | Down); }

        std::vector<std::string> m_Events;
    };

    TEST_F(ButtonTest, APressAndReleaseOnAHoveredButtonClicksOnce)
    {
        GUI::CButton* pButton = Place<GUI::CButton>("TestButton", "Ok");
        ASSERT_NE(pButton, nullptr);
        ::Test::CRecorder<GUI::CButton> clicks(m_Events, "click");
        pButton->RegisterToEventClick(&clicks);

        Move(150.0f, 120.0f);
        EXPECT_EQ(Flags(pButton), Over);
        // The parts take the look with it.
        EXPECT_EQ(pButton->GetImageComponent()->GetStateFlags() & Over, Over);

        Press(150.0f, 120.0f);
        EXPECT_EQ(Flags(pButton), Down);
        Release(150.0f, 120.0f);
        EXPECT_EQ(Flags(pButton), Over);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"click"}));
        EXPECT_EQ(clicks.m_pLast, pButton);
        // Both were taken by the button.
        EXPECT_TRUE(TakeFellThrough().empty());

        // A right press on the hovered button is not taken and changes nothing.
        Press(150.0f, 120.0f, RightButton);
        EXPECT_EQ(Flags(pButton), Over);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"press"}));

        // Leaving and coming back while pressed still clicks.
        m_Events.clear();
        Press(150.0f, 120.0f);
        Move(400.0f, 400.0f);
        EXPECT_EQ(Flags(pButton), Down);
        Move(150.0f, 120.0f);
        EXPECT_EQ(Flags(pButton), Down);
        Release(150.0f, 120.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"click"}));
        EXPECT_EQ(Flags(pButton), Over);

        // Unsubscribed: the next click reaches nobody.
        m_Events.clear();
        pButton->UnregisterFromEventClick(&clicks);
        Press(150.0f, 120.0f);
        Release(150.0f, 120.0f);
        EXPECT_TRUE(m_Events.empty());
    }

    // A player's clicks as the platform gives them, through the input
    // manager, the application and the GUI manager: however quick, and
    // however the events fall into frames, the button gets its press and
    // its release in order and clicks as often as a slow click does.
    TEST_F(ButtonTest, QuickClicksFromThePlatformClickAsSlowOnesDo)
    {
        struct SEvent
        {
            std::uint32_t m_uType;
            int m_iX;
            int m_iY;
        };
        using FrameEvents = std::vector<SEvent>;
        const Uint32 uMove = SDL_MOUSEMOTION;
        const Uint32 uDown = SDL_MOUSEBUTTONDOWN;
        const Uint32 uUp = SDL_MOUSEBUTTONUP;
        struct SCase
        {
            const char* m_szWhat;
            // Where the pointer rests first, a frame ahead.
            int m_iRestX;
            int m_iRestY;
            std::vector<FrameEvents> m_Frames;
            std::size_t m_uClicks;
            std::uint32_t m_uFlagsAfter;
        };
        const SCase cases[] = {
            {"move, press and release in one frame", 400, 400, {{{uMove, 150, 120}, {uDown, 150, 120}, {uUp, 150, 120}}},
             1, Over},
            {"move and press in one frame, release in the next", 400, 400,
             {{{uMove, 150, 120}, {uDown, 150, 120}}, {{uUp, 150, 120}}}, 1, Over},
            {"press and release in one frame on the hovered button", 150, 120, {{{uDown, 150, 120}, {uUp, 150, 120}}},
             1, Over},
            {"press and release where no move told the pointer was", 400, 400, {{{uDown, 150, 120}, {uUp, 150, 120}}},
             1, Over},
            {"a double click in one frame", 150, 120,
             {{{uDown, 150, 120}, {uUp, 150, 120}, {uDown, 150, 120}, {uUp, 150, 120}}}, 2, Over},
            {"press, drag off and release off in one frame", 150, 120,
             {{{uDown, 150, 120}, {uMove, 400, 400}, {uUp, 400, 400}}}, 0, Down},
            {"the same click over four frames", 400, 400,
             {{{uMove, 150, 120}}, {{uDown, 150, 120}}, {}, {{uUp, 150, 120}}}, 1, Over},
        };
        constexpr std::uint32_t uWindow = 61;
        // Each case comes long after the last one's presses, which were
        // aimed at the button it destroyed.
        ::Test::CFakeClock clock;
        for (const SCase& test : cases)
        {
            clock.Advance(1000000);
            GUI::CButton* pButton = Place<GUI::CButton>("TestButton", "Ok");
            ASSERT_NE(pButton, nullptr);
            ::Test::CRecorder<GUI::CButton> clicks(m_Events, "click");
            pButton->RegisterToEventClick(&clicks);
            m_Events.clear();
            {
                Engine::CSdlInputManager input(uWindow);
                ::Test::RouteClicksToGui(input, m_Application, m_Gui);
                ASSERT_TRUE(::Test::PushMouseEvent(uMove, uWindow, test.m_iRestX, test.m_iRestY));
                input.Update(0.016f);
                for (const FrameEvents& frame : test.m_Frames)
                {
                    for (const SEvent& event : frame)
                        ASSERT_TRUE(::Test::PushMouseEvent(event.m_uType, uWindow, event.m_iX, event.m_iY));
                    input.Update(0.016f);
                    // A frame that ends with the press shows the button pressed.
                    if (!frame.empty() && frame.back().m_uType == uDown)
                    {
                        EXPECT_EQ(Flags(pButton), Down) << test.m_szWhat;
                    }
                }
                m_Application.SetInterfaceHandler(nullptr);
            }
            EXPECT_EQ(m_Events.size(), test.m_uClicks) << test.m_szWhat;
            EXPECT_EQ(Flags(pButton), test.m_uFlagsAfter) << test.m_szWhat;
            pButton->UnregisterFromEventClick(&clicks);
            m_pForm->DestroyAllComponents();
        }
    }

    TEST_F(ButtonTest, AReleaseOutsideLeavesThePressWhichTheNextPressLiftsWithoutAClick)
    {
        GUI::CButton* pButton = Place<GUI::CButton>("TestButton", "Ok");
        ASSERT_NE(pButton, nullptr);
        ::Test::CRecorder<GUI::CButton> clicks(m_Events, "click");
        pButton->RegisterToEventClick(&clicks);

        Move(150.0f, 120.0f);
        Press(150.0f, 120.0f);
        Move(400.0f, 400.0f);
        Release(400.0f, 400.0f);
        EXPECT_TRUE(m_Events.empty());
        EXPECT_EQ(Flags(pButton), Down);

        Move(150.0f, 120.0f);
        TakeFellThrough();
        Press(150.0f, 120.0f);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"press"}));
        EXPECT_EQ(Flags(pButton), Over);
        Release(150.0f, 120.0f);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"release"}));
        EXPECT_TRUE(m_Events.empty());
    }

    // The pointer does not move while a form is shown, hidden or moved, so
    // no move of the player's tells its buttons what is under it now: the
    // GUI tells them with a move of no movement at the pointer's place, at
    // its next update or before the next press. A button that came under
    // the still pointer lights and takes the press (once a double-click's
    // time has passed); one that left it goes out; a press in progress
    // stays.
    TEST_F(ButtonTest, AButtonThatComesUnderAStillPointerLightsAndTakesThePress)
    {
        ::Test::CFakeClock clock;
        GUI::CButton* pButton = Place<GUI::CButton>("TestButton", "Next");
        ASSERT_NE(pButton, nullptr);
        ::Test::CRecorder<GUI::CButton> clicks(m_Events, "click");
        pButton->RegisterToEventClick(&clicks);
        const auto update = [this] { EXPECT_TRUE(m_Gui.Update(0.016f)); };

        // Clicked, the form closes with the button lit; it opens again under
        // the still pointer: lit at the update, clicked by a press and a
        // release where the pointer is.
        Click(150.0f, 120.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"click"}));
        m_pForm->Hide();
        EXPECT_EQ(Flags(pButton), 0u);
        m_pForm->Show();
        update();
        EXPECT_EQ(Flags(pButton), Over);
        EXPECT_EQ(pButton->GetImageComponent()->GetStateFlags() & Over, Over);
        clock.Advance(600000);
        Press(150.0f, 120.0f);
        Release(150.0f, 120.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"click", "click"}));

        // Opened again with the pointer gone elsewhere while it was closed.
        m_pForm->Hide();
        Move(600.0f, 500.0f);
        m_pForm->Show();
        update();
        EXPECT_EQ(Flags(pButton), 0u);

        // Moved under the still pointer, then away; moved back and pressed
        // before any update: the press finds it lit.
        m_pForm->SetPosition(FVector(450.0f, 380.0f));
        update();
        EXPECT_EQ(Flags(pButton), Over);
        m_pForm->SetPosition(FVector(0.0f, 0.0f));
        update();
        EXPECT_EQ(Flags(pButton), 0u);
        m_pForm->SetPosition(FVector(450.0f, 380.0f));
        EXPECT_TRUE(Press(600.0f, 500.0f));
        EXPECT_EQ(Flags(pButton), Down);

        // Pressed, moved away and back under the pointer: still pressed,
        // and the release clicks.
        m_pForm->SetPosition(FVector(0.0f, 0.0f));
        update();
        EXPECT_EQ(Flags(pButton), Down);
        m_pForm->SetPosition(FVector(450.0f, 380.0f));
        update();
        EXPECT_EQ(Flags(pButton), Down);
        Release(600.0f, 500.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"click", "click", "click"}));
        EXPECT_EQ(Flags(pButton), Over);
    }

    // A click that opens a page puts the page's button under the still
    // pointer. A double-click's second press there, within the system's
    // double-click time of the first, was aimed at the button that went: the
    // new one, lit, does not take it (the page does) nor a triple-click's
    // third; a later press takes it at once, as does one after a move of
    // the player's or one elsewhere on it. A hand's tremble within the
    // system's double-click radius is no move, even when it comes before the
    // frame tells the buttons of the change. A button that stays where it
    // was clicked takes every press of a double-click; one that came under
    // the pointer long after the last press takes the next. A press counts
    // from when the platform says it was made, not from the frame that read
    // it.
    TEST_F(ButtonTest, ADoubleClicksSecondPressStaysOnTheScreenItWasAimedAt)
    {
        ::Test::CFakeClock clock;
        // The system's time, not a fixed one.
        auto* pSystem = new ::Test::CFakeSystem();
        pSystem->m_uDoubleClickTime = 400;
        pSystem->m_uDoubleClickRadius = 4;
        m_Application.SetSystem(pSystem);
        EXPECT_FLOAT_EQ(m_Gui.GetDoubleClickTime(), 0.4f);

        GUI::CButton* pOpen = Place<GUI::CButton>("TestButton", "Open");
        ASSERT_NE(pOpen, nullptr);
        auto* pPage = new ::Test::CFallThroughForm("Page");
        pPage->SetSize(FSize(1024.0f, 768.0f));
        m_pModule->AddForm(pPage);
        GUI::CButton* pPlay = Base::DynamicCast<GUI::CButton>(Create("TestButton", "Play"));
        ASSERT_NE(pPlay, nullptr);
        pPage->AddChildOnEnd(pPlay);
        // Open shows the page; Stay shows a form elsewhere and stays.
        struct COpener : Base::CEventSubscriber<void(GUI::CButton*)>
        {
            void Invoke(GUI::CButton*) override { m_pShown->Show(); }
            GUI::CForm* m_pShown = nullptr;
        } opener;
        opener.m_pShown = pPage;
        pOpen->RegisterToEventClick(&opener);
        ::Test::CRecorder<GUI::CButton> plays(m_Events, "play");
        pPlay->RegisterToEventClick(&plays);
        const auto update = [this] { EXPECT_TRUE(m_Gui.Update(0.016f)); };
        const auto milliseconds = [&clock](std::uint64_t _uMs) { clock.Advance(_uMs * 1000); };

        // The page opened by a click at (150, 120), the pointer left there,
        // or trembling to (152, 121) before the frame tells the buttons of
        // the page.
        const auto open = [&](bool _bTremble = false) {
            pPage->Hide();
            m_pForm->Show();
            update();
            milliseconds(1000);
            Click(150.0f, 120.0f);
            ASSERT_TRUE(pPage->IsVisible());
            if (_bTremble)
                Move(152.0f, 121.0f);
            else
                update();
            ASSERT_EQ(Flags(pPlay), Over);
            pPage->m_FellThrough.clear();
            m_Events.clear();
        };

        struct SCase
        {
            const char* m_szWhat;
            // Milliseconds after the first press; the player's moves there
            // first, where the press comes.
            std::uint64_t m_uAfter;
            std::vector<FVector> m_Moves;
            FVector m_vPress;
            bool m_bPlays;
            // When the platform says the press was made, in milliseconds
            // after the first, where a frame read it later; 0: untimed.
            std::uint64_t m_uMadeAfter = 0;
        };
        const FVector vStill(150.0f, 120.0f);
        const FVector vOnPlay(160.0f, 125.0f);
        const SCase cases[] = {
            {"the second press, 150 ms on", 150, {}, vStill, false},
            {"the second press, 1 ms within the time", 399, {}, vStill, false},
            {"a press once the time has passed", 400, {}, vStill, true},
            {"a press after a move on the button and back", 150, {vOnPlay, vStill}, vStill, true},
            {"a press after a move off the button and back", 150, {FVector(600.0f, 500.0f), vStill}, vStill, true},
            {"a press elsewhere on the button, no move told", 150, {}, vOnPlay, true},
            {"the second press after a tremble within the radius", 150, {FVector(151.0f, 121.0f)},
             FVector(152.0f, 122.0f), false},
            {"a press just past the radius", 150, {}, FVector(154.0f, 123.0f), true},
            {"the second press, made 150 ms on, read by a frame 900 ms on", 900, {}, vStill, false, 150},
            {"a press made once the time has passed, read soon after", 450, {}, vStill, true, 400},
        };
        for (const SCase& test : cases)
        {
            SCOPED_TRACE(test.m_szWhat);
            open();
            const std::uint64_t uFirstPress = Engine::CApplication::ReadClock();
            milliseconds(test.m_uAfter);
            for (const FVector& vMove : test.m_Moves)
                Move(vMove.x, vMove.y);
            m_Mouse.SetPressTime(test.m_uMadeAfter != 0 ? uFirstPress + test.m_uMadeAfter * 1000 : 0);
            Press(test.m_vPress.x, test.m_vPress.y);
            m_Mouse.SetPressTime(0);
            EXPECT_EQ(Flags(pPlay), test.m_bPlays ? Down : Over);
            EXPECT_EQ(pPage->m_FellThrough, test.m_bPlays ? std::vector<std::string>{}
                                                          : std::vector<std::string>{"press"});
            Release(test.m_vPress.x, test.m_vPress.y);
            EXPECT_EQ(m_Events.size(), test.m_bPlays ? 1u : 0u);
            EXPECT_EQ(Flags(pPlay), Over);
        }

        // A triple-click: the third press too; the next, past the time, is
        // the page's button's.
        open();
        for (const std::uint64_t uStep : {150, 150})
        {
            milliseconds(uStep);
            Press(150.0f, 120.0f);
            Release(150.0f, 120.0f);
        }
        EXPECT_TRUE(m_Events.empty());
        milliseconds(100);
        Press(150.0f, 120.0f);
        Release(150.0f, 120.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"play"}));

        // A tremble that reaches the GUI before the frame that tells the
        // buttons of the page: the button lit by it holds the press too.
        open(true);
        milliseconds(150);
        Press(152.0f, 121.0f);
        Release(152.0f, 121.0f);
        EXPECT_TRUE(m_Events.empty());
        update();

        // The page shown under the still pointer the double-click time
        // after the last press: its button takes the next press at once.
        pPage->Hide();
        update();
        Click(400.0f, 400.0f);
        milliseconds(400);
        pPage->SetPosition(FVector(300.0f, 300.0f));
        pPage->Show();
        update();
        ASSERT_EQ(Flags(pPlay), Over);
        m_Events.clear();
        Press(400.0f, 400.0f);
        Release(400.0f, 400.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"play"}));

        // A button that stays where it is: a double-click clicks it twice,
        // though its click changes the screen elsewhere.
        pPage->Hide();
        pOpen->UnregisterFromEventClick(&opener);
        GUI::CForm* pElsewhere = NewForm("Elsewhere", 100.0f, 40.0f);
        pElsewhere->SetPosition(FVector(600.0f, 600.0f));
        m_pModule->AddForm(pElsewhere);
        opener.m_pShown = pElsewhere;
        pOpen->RegisterToEventClick(&opener);
        ::Test::CRecorder<GUI::CButton> opens(m_Events, "open");
        pOpen->RegisterToEventClick(&opens);
        m_Events.clear();
        milliseconds(1000);
        Click(150.0f, 120.0f);
        update();
        EXPECT_TRUE(pElsewhere->IsVisible());
        milliseconds(150);
        Press(150.0f, 120.0f);
        Release(150.0f, 120.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"open", "open"}));
        pOpen->UnregisterFromEventClick(&opens);
        pOpen->UnregisterFromEventClick(&opener);
        pPlay->UnregisterFromEventClick(&plays);
        m_Application.SetSystem(nullptr);
    }

    // What a move of the player's would not light, the GUI's does not
    // either: a disabled button, and one under a form of a module above.
    // A form leaving, or a module shown again, tells the buttons too.
    TEST_F(ButtonTest, ADisabledButtonAndOneUnderAnotherFormStayUnlitUnderAStillPointer)
    {
        GUI::CButton* pButton = Place<GUI::CButton>("TestButton", "Next");
        ASSERT_NE(pButton, nullptr);
        const auto update = [this] { EXPECT_TRUE(m_Gui.Update(0.016f)); };
        GUI::CGuiModule* pAbove = m_Gui.CreateModule("Above");
        pAbove->ActivateInputHandle();
        GUI::CForm* pCover = NewForm("Cover", 300.0f, 200.0f);
        pAbove->AddForm(pCover);

        m_pForm->Hide();
        Move(150.0f, 120.0f);
        pButton->Disable();
        m_pForm->Show();
        update();
        EXPECT_EQ(pButton->GetStateFlags() & (Over | Down | GUI::WindowState::Disabled), GUI::WindowState::Disabled);
        // Enabled where the pointer is, it lights.
        pButton->Enable();
        EXPECT_EQ(Flags(pButton), Over);

        m_pForm->Hide();
        pCover->Show();
        m_pForm->Show();
        update();
        EXPECT_EQ(Flags(pButton), 0u);
        Press(150.0f, 120.0f);
        EXPECT_EQ(Flags(pButton), 0u);
        Release(150.0f, 120.0f);
        // The cover taken out of its module, the button under the pointer
        // lights.
        pAbove->RemoveForm(pCover);
        delete pCover;
        update();
        EXPECT_EQ(Flags(pButton), Over);

        // Its module hidden, the pointer moved away unseen, and the module
        // shown again: the light is out.
        m_pModule->Hide();
        Move(600.0f, 500.0f);
        EXPECT_EQ(Flags(pButton), Over);
        m_pModule->Show();
        update();
        EXPECT_EQ(Flags(pButton), 0u);
    }

    TEST_F(ButtonTest, ADisabledButtonTakesNothingAndEnablingUnderThePointerHovers)
    {
        GUI::CButton* pButton = Place<GUI::CButton>("TestButton", "Ok");
        ASSERT_NE(pButton, nullptr);
        ::Test::CRecorder<GUI::CButton> clicks(m_Events, "click");
        pButton->RegisterToEventClick(&clicks);
        pButton->Disable();
        EXPECT_FALSE(pButton->IsEnabled());

        Move(150.0f, 120.0f);
        Press(150.0f, 120.0f);
        Release(150.0f, 120.0f);
        Wheel(150.0f, 120.0f, 1.0f);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"press", "release", "wheel"}));
        EXPECT_EQ(Flags(pButton), 0u);
        EXPECT_TRUE(m_Events.empty());

        pButton->Enable();
        EXPECT_EQ(Flags(pButton), Over);
        // Enabled, the wheel over it is swallowed; elsewhere it is not.
        Wheel(150.0f, 120.0f, 1.0f);
        Wheel(500.0f, 500.0f, 1.0f);
        EXPECT_EQ(TakeFellThrough(), (std::vector<std::string>{"wheel"}));

        // Disabling a hovered button drops the hover.
        pButton->Disable();
        EXPECT_EQ(Flags(pButton), 0u);
    }

    TEST_F(ButtonTest, ALockedButtonLosesItsHoverButStillClicks)
    {
        GUI::CButton* pButton = Place<GUI::CButton>("TestButton", "Ok");
        ASSERT_NE(pButton, nullptr);
        ::Test::CRecorder<GUI::CButton> clicks(m_Events, "click");
        pButton->RegisterToEventClick(&clicks);
        Move(150.0f, 120.0f);
        pButton->SetLocked(true);
        EXPECT_TRUE(pButton->IsLocked());
        EXPECT_EQ(Flags(pButton), 0u);
        Move(151.0f, 120.0f);
        EXPECT_EQ(Flags(pButton), Over);
        Press(151.0f, 120.0f);
        Release(151.0f, 120.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"click"}));

        // Unlocking re-hovers at once.
        pButton->Lock();
        pButton->Unlock();
        EXPECT_FALSE(pButton->IsLocked());
        EXPECT_EQ(Flags(pButton), Over);
    }

    TEST_F(ButtonTest, KeysAreNeverTaken)
    {
        GUI::CButton* pButton = Place<GUI::CButton>("TestButton", "Ok");
        ASSERT_NE(pButton, nullptr);
        Move(150.0f, 120.0f);
        const Engine::CKeyboard keyboard;
        EXPECT_FALSE(pButton->OnKeyPressed(&keyboard, Engine::KeyScanCode::Return));
        EXPECT_FALSE(pButton->OnKeyReleased(&keyboard, Engine::KeyScanCode::Return));
        EXPECT_FALSE(pButton->OnCharacter(&keyboard, ' '));
        EXPECT_EQ(Base::DynamicCast<Engine::IHandlesKeyboardEvents>(static_cast<GUI::CWindow*>(pButton)), nullptr);
    }

    class URLButtonTest : public ButtonTest
    {
    protected:
        URLButtonTest()
        {
            m_Application.SetSystem(new ::Test::CFakeSystem());
            ::Test::Calls().clear();
        }
        ~URLButtonTest() override { m_Application.SetSystem(nullptr); }
    };

    TEST_F(URLButtonTest, OnlyPlainHttpAddressesAreTaken)
    {
        GUI::CURLButton button(Base::CCRCString("Link"));
        for (const char* szURL : {"https://example.org/", "HTTP://example.org/", "ftp://example.org", "http:/"})
            EXPECT_DEATH(button.SetURL(szURL), "Invalid URL") << szURL;
        button.SetURL("http://");
        EXPECT_EQ(std::string(button.GetURL()), "http://");
    }

    TEST_F(URLButtonTest, ProgramsAreRefusedAndDataFilesOpenAfterTheClickEvent)
    {
        GUI::CURLButton* pButton = Place<GUI::CURLButton>("TestLink", "Link");
        ASSERT_NE(pButton, nullptr);
        for (const char* szFile : {"Setup.exe", "Data/Run.bat", "Tool.VBS"})
            EXPECT_DEATH(pButton->SetFileName(Base::CFileName(szFile)),
                         "Cannot use CURLButton to execute programms or scripts")
                << szFile;

        pButton->SetFileName(Base::CFileName("Data/Readme.txt"));
        pButton->SetURL("http://example.org/farm");
        struct CClickLogger : Base::CEventSubscriber<void(GUI::CButton*)>
        {
            void Invoke(GUI::CButton*) override { ::Test::Calls().push_back("click"); }
        } logger;
        pButton->RegisterToEventClick(&logger);
        EXPECT_TRUE(::Test::Calls().empty());
        Click(150.0f, 120.0f);
        const std::string strPath(Manager().ResolveDataPath(Base::CFileName("Data/Readme.txt")).GetFullFileName());
        EXPECT_EQ(::Test::Calls(), (std::vector<std::string>{"click", "OpenURL http://example.org/farm",
                                                             "ShellOpen " + strPath}));

        // Neither set: a plain button.
        GUI::CURLButton plain(Base::CCRCString("Plain"));
        ::Test::Calls().clear();
        plain.OnClick();
        EXPECT_TRUE(::Test::Calls().empty());
    }

    std::vector<std::vector<Base::CString>>& Launches()
    {
        static std::vector<std::vector<Base::CString>> s_Launches;
        return s_Launches;
    }
    void RecordLaunch(const std::vector<Base::CString>& _args) { Launches().push_back(_args); }

    TEST_F(ButtonTest, TheSystemLayerStartsTheBrowserWithTheAddressAsOneArgument)
    {
        Engine::CSdlSystem::SetLaunchFunction(&RecordLaunch);
        Launches().clear();
        m_Application.SetSystem(new Engine::CSdlSystem());
        {
            GUI::CURLButton button(Base::CCRCString("Link"));
            button.SetURL("http://example.org/a b;c");
            button.OnClick();
        }
        m_Application.SetSystem(nullptr);
        Engine::CSdlSystem::SetLaunchFunction(nullptr);
        ASSERT_EQ(Launches().size(), 1u);
        EXPECT_EQ(Launches()[0], (std::vector<Base::CString>{"xdg-open", "http://example.org/a b;c"}));
    }

    TEST_F(ButtonTest, EveryClickOnACheckBoxTogglesItAndReportsTheChange)
    {
        GUI::CCheckBox* pBox = Place<GUI::CCheckBox>("TestCheck", "Music");
        ASSERT_NE(pBox, nullptr);
        ::Test::CRecorder<GUI::CCheckBox> changes(m_Events, "changed");
        pBox->RegisterToEventCheckedChanged(&changes);
        for (int i = 0; i < 3; ++i)
            Click(10.0f, 10.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>(3, "changed")));
        EXPECT_TRUE(pBox->IsChecked());
        EXPECT_EQ(pBox->GetStateFlags() & GUI::WindowState::Checked, GUI::WindowState::Checked);

        // Setting the state it already has raises nothing.
        m_Events.clear();
        pBox->Check();
        pBox->SetChecked(true);
        pBox->SetChecked(false);
        pBox->Uncheck();
        EXPECT_EQ(m_Events, (std::vector<std::string>{"changed"}));
        EXPECT_FALSE(pBox->IsChecked());
    }

    TEST_F(ButtonTest, ARadioButtonUnselectsItsSiblingsOnly)
    {
        GUI::CWindow* pGroup = Place<GUI::CWindow>("TestFrame", "Group");
        GUI::CWindow* pOtherGroup = Place<GUI::CWindow>("TestFrame", "Other");
        ASSERT_NE(pGroup, nullptr);
        ASSERT_NE(pOtherGroup, nullptr);
        pOtherGroup->SetPosY(100.0f);
        GUI::CRadioButton* apRadio[3] = {};
        const char* aszNames[3] = {"A", "B", "C"};
        std::vector<std::unique_ptr<::Test::CRecorder<GUI::CRadioButton>>> recorders;
        for (int i = 0; i < 3; ++i)
        {
            apRadio[i] = Place<GUI::CRadioButton>("TestRadio", aszNames[i], pGroup);
            ASSERT_NE(apRadio[i], nullptr);
            apRadio[i]->SetPosX(40.0f * static_cast<float>(i));
            recorders.push_back(std::make_unique<::Test::CRecorder<GUI::CRadioButton>>(
                m_Events, std::string(aszNames[i]) + " selected"));
            apRadio[i]->RegisterToEventSelected(recorders.back().get());
            recorders.push_back(std::make_unique<::Test::CRecorder<GUI::CRadioButton>>(
                m_Events, std::string(aszNames[i]) + " unselected"));
            apRadio[i]->RegisterToEventUnselected(recorders.back().get());
        }
        GUI::CRadioButton* pOther = Place<GUI::CRadioButton>("TestRadio", "D", pOtherGroup);
        ASSERT_NE(pOther, nullptr);
        pOther->Select();
        apRadio[1]->Select();
        m_Events.clear();

        Click(85.0f, 10.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"B unselected", "C selected"}));
        EXPECT_TRUE(apRadio[2]->IsSelected());
        EXPECT_FALSE(apRadio[1]->IsSelected());
        EXPECT_TRUE(pOther->IsSelected());

        m_Events.clear();
        Click(85.0f, 10.0f);
        EXPECT_TRUE(m_Events.empty());

        // Two selected by hand: both go, in sibling order.
        apRadio[0]->AddStateFlags(GUI::WindowState::Selected);
        apRadio[1]->Select();
        EXPECT_EQ(m_Events, (std::vector<std::string>{"A unselected", "C unselected", "B selected"}));

        // A disabled one ignores the mouse but Select still works.
        m_Events.clear();
        apRadio[0]->Disable();
        Click(5.0f, 10.0f);
        EXPECT_TRUE(m_Events.empty());
        apRadio[0]->Select();
        EXPECT_EQ(m_Events, (std::vector<std::string>{"B unselected", "A selected"}));
        m_Events.clear();
        apRadio[0]->Unselect();
        apRadio[0]->Unselect();
        EXPECT_EQ(m_Events, (std::vector<std::string>{"A unselected"}));
    }
}
