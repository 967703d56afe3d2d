/*
 * Tests how the GUI command interpreter turns a line of text into a command and what that command
 * then does. Property commands store a value read once from the text. When executed with a
 * context, they check the class of the context's current window and set the value on it. Creation
 * commands make a new unnamed widget and make it the current window. ValueOf reads back a property
 * command's stored value, and Apply runs one line against one window. The property and type tables
 * are expanded from the HM_GUI_PROPERTY_COMMANDS and HM_GUI_BUILT_IN_TYPES macros.
 */
#include "gui/core/GuiCommandInterpreter.h"

#include "base/CommandInterpreter.h"
#include "gui/core/BuiltInTypes.h"
#include "gui/core/CreationCommand.h"
#include "gui/core/GenericCreationCommand.h"
#include "gui/core/PropertyCommands.h"

#include "gui/GuiCommandFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace
{
    using Test::CommandPtr;
    using Test::WindowPtr;

    class GuiCommandInterpreterTest : public Test::CGuiCommandFixture
    {
    protected:
        // The stored value of a property command of the keyword's class.
        template <class TCommand>
        auto ValueOf(const std::string& _strText)
        {
            CommandPtr pCommand = Command(_strText);
            // The return type follows the command's GetValue, so one helper serves every value
            // type. On a failed cast it records a failure and returns a value-initialized default,
            // so the calling test can go on.
            TCommand* pTyped = Base::DynamicCast<TCommand>(pCommand.get());
            EXPECT_NE(pTyped, nullptr) << _strText;
            using Value = std::decay_t<decltype(pTyped->GetValue())>;
            return pTyped ? pTyped->GetValue() : Value{};
        }

        // Runs the command of the line on the window; the command's result.
        bool Apply(const std::string& _strText, GUI::CWindow& _window)
        {
            CommandPtr pCommand = Command(_strText);
            EXPECT_NE(pCommand, nullptr) << _strText;
            // Each call uses a fresh context, so the given window is the only state the command
            // sees. A null command yields false without running anything.
            GUI::CGuiCommandContext context;
            context.SetCurrentWindow(&_window);
            return pCommand && pCommand->Execute(context);
        }
    };

    TEST_F(GuiCommandInterpreterTest, KeywordsAreCaseSensitiveAndPairsReadTheirPieces)
    {
        ::Test::CLogFile log;
        CommandPtr pSize = Command("WindowSize 339 40");
        auto* pSizeCommand = Base::DynamicCast<GUI::CWindowSizePropertyCommand>(pSize.get());
        ASSERT_NE(pSizeCommand, nullptr);
        EXPECT_FLOAT_EQ(pSizeCommand->GetValue().width, 339.0f);
        EXPECT_FLOAT_EQ(pSizeCommand->GetValue().height, 40.0f);
        EXPECT_EQ(pSize->GetName(), Base::CCRCString("WindowSize"));

        // The keyword in lower case is unknown: no command is made, and the log quotes the whole
        // line.
        EXPECT_EQ(Command("windowsize 339 40"), nullptr);
        EXPECT_TRUE(log.Contains("Command windowsize 339 40 does not exist"));

        const Maths::C2DVector<float> vPosition = ValueOf<GUI::CWindowPositionPropertyCommand>("WindowPosition 301 8");
        EXPECT_FLOAT_EQ(vPosition.x, 301.0f);
        EXPECT_FLOAT_EQ(vPosition.y, 8.0f);
        // Pieces are split at each single blank. Two blanks leave an empty second piece, which
        // reads as 0, and a missing second piece also reads as 0.
        const Maths::C2DVector<float> vTwoBlanks =
            ValueOf<GUI::CWindowPositionPropertyCommand>("WindowPosition 301  8");
        EXPECT_FLOAT_EQ(vTwoBlanks.x, 301.0f);
        EXPECT_FLOAT_EQ(vTwoBlanks.y, 0.0f);
        const Maths::C2DVector<float> vOne = ValueOf<GUI::CWindowPositionPropertyCommand>("WindowPosition 5");
        EXPECT_FLOAT_EQ(vOne.x, 5.0f);
        EXPECT_FLOAT_EQ(vOne.y, 0.0f);

        EXPECT_EQ(Command(""), nullptr);
        EXPECT_TRUE(log.Contains("An empty command has been pushed!"));
    }

    TEST_F(GuiCommandInterpreterTest, ValuesAreReadOnceFromTheirText)
    {
        ::Test::CLogFile log;
        // A number is read from the start of its text and the rest is dropped: '25.0f' gives 25
        // and '42px' gives 42.
        EXPECT_FLOAT_EQ(ValueOf<GUI::CSliderMinOffsetPropertyCommand>("SliderMinOffset 25.0f"), 25.0f);
        EXPECT_EQ(ValueOf<GUI::CTextBoxMaxLengthPropertyCommand>("TextBoxMaxLength 42px"), 42u);

        // Only 'true', in any letter case, sets the flag. 'yes', '1' and a missing value all read
        // as false.
        const struct
        {
            const char* szText;
            bool bValue;
        } bools[] = {{"ImageStretch true", true},
                     {"ImageStretch True", true},
                     {"ImageStretch TRUE", true},
                     {"ImageStretch yes", false},
                     {"ImageStretch 1", false},
                     {"ImageStretch", false}};
        for (const auto& test : bools)
            EXPECT_EQ(ValueOf<GUI::CImageStretchPropertyCommand>(test.szText), test.bValue) << test.szText;

        // With no value, or a blank one, the anchors are 6. 'Right|Bottom' gives 24, both
        // 'Left|Middle' and 'All|None|Left' give 2, and 'None' gives 0.
        const struct
        {
            const char* szText;
            std::uint32_t uAnchors;
        } anchors[] = {{"WindowAnchors", 6},
                       {"WindowAnchors ", 6},
                       {"WindowAnchors Right|Bottom", 24},
                       {"WindowAnchors All|None|Left", 2},
                       {"WindowAnchors Left|Middle", 2},
                       {"WindowAnchors None", 0}};
        for (const auto& test : anchors)
            EXPECT_EQ(ValueOf<GUI::CWindowAnchorsPropertyCommand>(test.szText).GetValue(), test.uAnchors)
                << test.szText;

        // An unknown orientation is logged and the value falls back to LeftToRight.
        EXPECT_EQ(ValueOf<GUI::CGaugeOrientationPropertyCommand>("GaugeOrientation Sideways"),
                  GUI::Orientation::LeftToRight);
        EXPECT_TRUE(log.Contains("Sideways : Unknown Orientation"));
        EXPECT_EQ(ValueOf<GUI::CSliderOrientationPropertyCommand>("SliderOrientation BottomToTop"),
                  GUI::Orientation::BottomToTop);

        // 'Center' is not accepted and yields LeftAligned; the accepted word is 'Centered'.
        EXPECT_EQ(ValueOf<GUI::CTextTextAlignPropertyCommand>("TextTextAlign Center"),
                  Engine::TextAlign::LeftAligned);
        EXPECT_EQ(ValueOf<GUI::CTextTextAlignPropertyCommand>("TextTextAlign Centered"), Engine::TextAlign::Centered);

        // Blanks inside survive; of blanks at the end one is lost.
        EXPECT_EQ(ValueOf<GUI::CTextTextPropertyCommand>("TextText Hello  world"), "Hello  world");
        EXPECT_EQ(ValueOf<GUI::CTextTextPropertyCommand>("TextText end  "), "end ");

        // Missing color components read as 0, alpha included, so '1 0.5' becomes 1, 0.5, 0, 0.
        const Base::CColor color = ValueOf<GUI::CTextColorPropertyCommand>("TextColor 1 0.5");
        EXPECT_EQ(Base::CColor::ToString(color), "1 0.5 0 0");
        EXPECT_EQ(ValueOf<GUI::CWindowNamePropertyCommand>("WindowName Ok Button").GetName(),
                  Base::CCRCString("Ok Button"));
        // The image name keeps the full path, so its extension can be read back.
        EXPECT_EQ(ValueOf<GUI::CImageImageNamePropertyCommand>("ImageImageName Data/GUI/Logo.ahsmaterial")
                      .GetExtension(),
                  "ahsmaterial");
    }

    TEST_F(GuiCommandInterpreterTest, SettersChangeTheCurrentWindow)
    {
        // An image accepts both the window keywords and the image keywords, so one widget covers
        // both groups.
        GUI::CImage image(Base::CCRCString::Null());
        EXPECT_TRUE(Apply("WindowPosition 301 8", image));
        EXPECT_FLOAT_EQ(image.GetPosX(), 301.0f);
        EXPECT_FLOAT_EQ(image.GetPosY(), 8.0f);
        EXPECT_TRUE(Apply("WindowPosX 5", image));
        EXPECT_TRUE(Apply("WindowPosY 6", image));
        EXPECT_FLOAT_EQ(image.GetPosX(), 5.0f);
        EXPECT_FLOAT_EQ(image.GetPosY(), 6.0f);
        EXPECT_TRUE(Apply("WindowSize 339 40", image));
        // Setting only the width keeps the height of 40 set by WindowSize.
        EXPECT_TRUE(Apply("WindowWidth 12", image));
        EXPECT_FLOAT_EQ(image.GetWidth(), 12.0f);
        EXPECT_FLOAT_EQ(image.GetHeight(), 40.0f);
        EXPECT_TRUE(Apply("WindowHeight 13", image));
        EXPECT_FLOAT_EQ(image.GetHeight(), 13.0f);
        EXPECT_TRUE(Apply("WindowDesignSize 640 480", image));
        EXPECT_FLOAT_EQ(image.GetDesignSize().width, 640.0f);
        // With no value, the flag reads false and hides the window. The mixed-case 'tRuE' shows it
        // again.
        EXPECT_TRUE(Apply("WindowVisible", image));
        EXPECT_FALSE(image.IsVisible());
        EXPECT_TRUE(Apply("WindowVisible tRuE", image));
        EXPECT_TRUE(image.IsVisible());
        EXPECT_TRUE(Apply("WindowName Logo", image));
        EXPECT_EQ(image.GetName(), Base::CCRCString("Logo"));
        EXPECT_TRUE(Apply("WindowAnchors None", image));
        EXPECT_EQ(image.GetAnchors(), 0u);
        EXPECT_TRUE(Apply("WindowStyleClassName Logo.Image", image));
        EXPECT_EQ(image.GetStyleClassName(), Base::CCRCString("Logo.Image"));
        EXPECT_TRUE(Apply("ImageStretch false", image));
        EXPECT_FALSE(image.GetStretch());
        EXPECT_TRUE(Apply("ImageForeColor 1 0 0.5 1", image));
        EXPECT_EQ(Base::CColor::ToString(image.GetForeColor()), "1 0 0.5 1");

        GUI::CText text(Base::CCRCString::Null());
        EXPECT_TRUE(Apply("TextText Hello  world", text));
        EXPECT_EQ(text.GetText(), "Hello  world");
        EXPECT_TRUE(Apply("TextColor 0 1 0 1", text));
        EXPECT_EQ(Base::CColor::ToString(text.GetColor()), "0 1 0 1");
        EXPECT_TRUE(Apply("TextTextAlign Justified", text));
        EXPECT_EQ(text.GetTextAlign(), Engine::TextAlign::Justified);

        // Only two corners are set. The untouched top-left corner keeps 1 1 1 1.
        GUI::CBackImage back(Base::CCRCString::Null());
        EXPECT_TRUE(Apply("BackImageCenterForeColor 0.5 0.5 0.5 1", back));
        EXPECT_TRUE(Apply("BackImageBottomRightForeColor 0 0 1 1", back));
        EXPECT_EQ(Base::CColor::ToString(back.GetCenterForeColor()), "0.5 0.5 0.5 1");
        EXPECT_EQ(Base::CColor::ToString(back.GetBottomRightForeColor()), "0 0 1 1");
        EXPECT_EQ(Base::CColor::ToString(back.GetTopLeftForeColor()), "1 1 1 1");

        // Every build applies the same stored value.
        CommandPtr pCommand = Command("WindowPosX 9");
        // One parsed command run on two windows sets 9 on both, so the value stays stored in the
        // command rather than being used up by a run.
        GUI::CWindow first(Base::CCRCString::Null());
        GUI::CWindow second(Base::CCRCString::Null());
        GUI::CGuiCommandContext context;
        context.SetCurrentWindow(&first);
        pCommand->Execute(context);
        context.SetCurrentWindow(&second);
        pCommand->Execute(context);
        EXPECT_FLOAT_EQ(first.GetPosX(), 9.0f);
        EXPECT_FLOAT_EQ(second.GetPosX(), 9.0f);
    }

    // Every property keyword accepts a window of its class and refuses, with
    // the cast's report, a window of no class of its own.
    TEST_F(GuiCommandInterpreterTest, EveryPropertyChecksTheClassOfTheWindow)
    {
        // Each case pairs a keyword with a factory for a window of its declared class. bAnyWindow
        // marks the keywords declared for CWindow itself, which a plain window accepts.
        struct Case
        {
            const char* szKeyword;
            std::function<GUI::CWindow*()> make;
            bool bAnyWindow;
        };
        const Case cases[] = {
#define HM_TEST_PROPERTY_CASE(Keyword, WindowClass, ValueType)                                      \
    {#Keyword, [] { return static_cast<GUI::CWindow*>(new GUI::WindowClass(Base::CCRCString::Null())); }, \
     std::string(#WindowClass) == "CWindow"},
            HM_GUI_PROPERTY_COMMANDS(HM_TEST_PROPERTY_CASE)
#undef HM_TEST_PROPERTY_CASE
        };
        // The property table is expected to hold 52 entries; adding or removing a property changes
        // this count.
        ASSERT_EQ(std::size(cases), 52u);
        for (const Case& test : cases)
        {
            // File names are left empty: no resource is asked for.
            const std::string strText = std::string(test.szKeyword) + (std::string(test.szKeyword).find("Name") !=
                                                                               std::string::npos
                                                                           ? ""
                                                                           : " 1");
            // The window comes from the case's factory and is held by WindowPtr until the end of
            // the iteration.
            WindowPtr pWindow(test.make());
            // A component's text needs the part it goes to.
            if (std::string(test.szKeyword) == "ComponentText")
                pWindow->AddChildOnEnd(new GUI::CText(Base::CCRCString("Text")));
            // A window of the keyword's own class must accept the line.
            EXPECT_TRUE(Apply(strText, *pWindow)) << test.szKeyword;

            ::Test::CLogFile log;
            GUI::CWindow plain(Base::CCRCString::Null());
            // A plain CWindow accepts only the CWindow keywords. For every other keyword the run
            // fails and the failed cast is logged.
            EXPECT_EQ(Apply(strText, plain), test.bAnyWindow) << test.szKeyword;
            EXPECT_EQ(log.Contains("Bad cast, object type is not this one"), !test.bAnyWindow) << test.szKeyword;
        }
    }

    TEST_F(GuiCommandInterpreterTest, CommandsOfOtherFamiliesAndWrongWindowsAreRefused)
    {
        ::Test::CLogFile log;
        // The resource manager's own keyword is known, but is no GUI command.
        EXPECT_EQ(Command("LoadResource Data/GUI/Logo.png"), nullptr);
        // A factory for this keyword exists, so the refusal comes from the cast to a GUI command,
        // and that cast's report is logged.
        EXPECT_TRUE(log.Contains("Bad cast, object type is not this one"));

        ::Test::CLogFile buttonLog;
        GUI::CButton button(Base::CCRCString("Ok"));
        EXPECT_FALSE(Apply("TextText Hello", button));
        EXPECT_TRUE(buttonLog.Contains("Bad cast, object type is not this one"));
        // A slider is a gauge: the gauge's keywords accept it.
        GUI::CSlider slider(Base::CCRCString::Null());
        EXPECT_TRUE(Apply("GaugeMinValue 2", slider));
        GUI::CGauge gauge(Base::CCRCString::Null());
        // The reverse does not hold: the slider keyword refuses a gauge.
        EXPECT_FALSE(Apply("SliderMinValue 2", gauge));

        // Without a window nothing is set and nothing is reported here.
        CommandPtr pCommand = Command("WindowPosX 3");
        GUI::CGuiCommandContext context;
        // The context has no current window, so Execute returns false.
        EXPECT_FALSE(pCommand->Execute(context));
    }

    TEST_F(GuiCommandInterpreterTest, CommandsRefuseToRunWithoutContext)
    {
        ::Test::CLogFile log;
        CommandPtr pProperty = Command("WindowSize 339 40");
        // Executing with no context is refused and logged for property commands and for typed
        // creation commands.
        EXPECT_FALSE(pProperty->Execute());
        EXPECT_TRUE(log.Contains("Property command should not be passed to the interpreter directly"));

        ::Test::CLogFile creationLog;
        CommandPtr pTyped = Command("Image");
        EXPECT_FALSE(pTyped->Execute());
        EXPECT_TRUE(creationLog.Contains("Creation command should not be passed to the interpreter directly"));
        CommandPtr pGeneric = Command("GenericCreationCommand Image");
        // The generic creation command, unlike the typed ones, runs without a context.
        EXPECT_TRUE(pGeneric->Execute());

        // An interpreter running them itself releases them through their
        // factories.
        EXPECT_FALSE(Interpreter().ExecuteNow("WindowPosX 1"));
    }

    TEST_F(GuiCommandInterpreterTest, TypeKeywordsMakeUnnamedWidgetsOfTheirClass)
    {
        struct Case
        {
            const char* szKeyword;
            Base::CTypeID type;
        };
        const Case cases[] = {
#define HM_TEST_TYPE_CASE(Keyword, WidgetClass) {#Keyword, GUI::WidgetClass::GetStaticType()},
            HM_GUI_BUILT_IN_TYPES(HM_TEST_TYPE_CASE)
#undef HM_TEST_TYPE_CASE
        };
        // The type table is expected to hold 29 entries.
        ASSERT_EQ(std::size(cases), 29u);
        for (const Case& test : cases)
        {
            // Arguments of a type keyword mean nothing.
            CommandPtr pCommand = Command(std::string(test.szKeyword) + " Ignored words");
            ASSERT_NE(pCommand, nullptr) << test.szKeyword;
            // Every type keyword yields a creation command, whatever its widget class.
            EXPECT_TRUE(pCommand->IsTypeOf(GUI::CCreationCommand::GetStaticType()));
            GUI::CGuiCommandContext context;
            EXPECT_TRUE(pCommand->Execute(context));
            // The new widget becomes the context's current window, and WindowPtr takes hold of it.
            WindowPtr pFirst(context.GetCurrentWindow());
            ASSERT_NE(pFirst, nullptr);
            EXPECT_EQ(pFirst->GetType(), test.type) << test.szKeyword;
            EXPECT_EQ(pFirst->GetName(), Base::CCRCString::Null());
            // A second run makes a second window; the context keeps that one.
            EXPECT_TRUE(pCommand->Execute(context));
            WindowPtr pSecond(context.GetCurrentWindow());
            EXPECT_NE(pSecond.get(), pFirst.get());
        }
        CommandPtr pImage = Command("Image");
        CommandPtr pButton = Command("Button");
        CommandPtr pGeneric = Command("GenericCreationCommand Button");
        // All creation keywords, typed or generic, share one command type, while the two position
        // keywords have types of their own.
        EXPECT_EQ(pImage->GetType(), pButton->GetType());
        EXPECT_EQ(pGeneric->GetType(), pButton->GetType());
        EXPECT_NE(Command("WindowPosX 1")->GetType(), Command("WindowPosY 1")->GetType());
    }

    TEST_F(GuiCommandInterpreterTest, ShuttingDownTheLastInterpreterDeletesItsFactories)
    {
        // While the interpreter lives, at least 82 factories are registered, including the GUI
        // ones and the generic creation command.
        const std::size_t uBefore = Base::CCommandInterpreter::CommandsFactories().size();
        EXPECT_GE(uBefore, 82u);
        EXPECT_NE(Base::CCommandInterpreter::CommandsFactories().count(Base::CCRCString("ScrollBarScrollStep")), 0u);
        EXPECT_NE(Base::CCommandInterpreter::CommandsFactories().count(Base::CCRCString("GenericCreationCommand")), 0u);
        // Shutting the GUI manager down removes its keywords from the shared factory table.
        m_GuiManager.Shutdown();
        EXPECT_EQ(Base::CCommandInterpreter::CommandsFactories().count(Base::CCRCString("WindowSize")), 0u);
        // Init brings the manager back up for the rest of the fixture.
        EXPECT_TRUE(m_GuiManager.Init());
    }
}
