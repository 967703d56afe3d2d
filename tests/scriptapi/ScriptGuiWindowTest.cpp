/*
 * Exercises GUI windows from scripts: finding children by name, casting handles along the
 * registered class chain, creating and destroying components, and event handlers that pass their
 * sender to script callbacks. The fixture loads four templates: a menu whose Panel holds Play and
 * an image Twin, followed by a text Twin; a text box; a scrollable frame with two scroll bars; and
 * a frame of three radio buttons. Each test runs a script, reads its globals and handles from C++,
 * and destroys the parentless components the script left. CWatchedWindow sets a flag from its
 * destructor, so a test can tell that a subtree deletion reached it.
 */
#include "scriptapi/GuiScriptFixture.h"

#include "gui/widgets/Button.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Frame.h"
#include "gui/widgets/Gauge.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/RadioButton.h"
#include "gui/widgets/ScrollableFrame.h"
#include "gui/widgets/Slider.h"
#include "gui/widgets/Text.h"
#include "gui/widgets/TextBox.h"
#include "gui/widgets/URLButton.h"
#include "scriptapi/ScriptGuiFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    // Tells when it is deleted.
    class CWatchedWindow : public GUI::CWindow
    {
    public:
        // Keeps a reference to the caller's flag, so that flag must outlive this window.
        CWatchedWindow(bool& _bDeleted) : GUI::CWindow(Base::CCRCString("Watched")), m_bDeleted(_bDeleted) {}
        // Runs when the window is deleted through its parent, which is how the destroy test checks
        // that a whole subtree went.
        ~CWatchedWindow() override { m_bDeleted = true; }

    private:
        bool& m_bDeleted;
    };

    class ScriptGuiWindowTest : public ::Test::CGuiScriptFixture
    {
    protected:
        ScriptGuiWindowTest()
        {
            // A menu form: a panel holding the "Play" button and an image
            // "Twin", then a text "Twin" after the panel.
            LoadTypes("\tType TestMenu Form\r\n\t{\r\n\t\tWindowSize 400 300\r\n"
                      "\t\tChild Frame Panel\r\n\t\t{\r\n\t\t\tWindowPosition 10 10\r\n\t\t\tWindowSize 300 200\r\n"
                      "\t\t\tChild Button Play\r\n\t\t\t{\r\n\t\t\t\tWindowPosition 20 20\r\n"
                      "\t\t\t\tWindowSize 100 40\r\n\t\t\t\tChild Text Text\r\n\t\t\t}\r\n"
                      "\t\t\tChild Image Twin\r\n\t\t}\r\n"
                      "\t\tChild Text Twin\r\n\t}\r\n"
                      "\tType TestTextBox TextBox\r\n\t{\r\n\t\tWindowSize 200 30\r\n\t\tChild Text Text\r\n\t}\r\n"
                      "\tType TestScroll ScrollableFrame\r\n\t{\r\n\t\tWindowSize 300 400\r\n"
                      "\t\tChild ScrollBar VScroll\r\n\t\t{\r\n\t\t\tWindowPosition 280 0\r\n"
                      "\t\t\tWindowSize 20 400\r\n\t\t}\r\n"
                      "\t\tChild ScrollBar HScroll\r\n\t\t{\r\n\t\t\tWindowPosition 0 380\r\n"
                      "\t\t\tWindowSize 280 20\r\n\t\t}\r\n\t}\r\n"
                      "\tType TestRadios Frame\r\n\t{\r\n\t\tWindowSize 300 30\r\n"
                      "\t\tChild RadioButton A\r\n\t\tChild RadioButton B\r\n\t\tChild RadioButton C\r\n\t}\r\n");
        }
    };

    // Shared script for the click test. main makes an input-handling module, shows the menu form
    // and subscribes one handler to Play's click. SubscribeAgain and UnsubscribeOnce change the
    // subscription count between clicks.
    const char* const s_szMenuScript =
        "CGuiModule@ g_module; CForm@ g_form; CButton@ g_button; CButtonEventHandler@ g_handler;\n"
        "CButton@ g_clicked; int g_clicks = 0;\n"
        "void OnClick(CButton@ _button) { @g_clicked = _button; ++g_clicks; }\n"
        "void main() {\n"
        "  @g_module = GetGuiManager().CreateModule(\"Menu\");\n"
        "  g_module.ActivateInputHandle();\n"
        "  @g_form = CreateForm(\"TestMenu\", \"Main\");\n"
        "  g_module.AddForm(g_form);\n"
        "  g_form.Show();\n"
        "  @g_button = cast<CButton>(g_form.GetChild(\"Play\"));\n"
        "  @g_handler = CButtonEventHandler();\n"
        "  g_handler.SetCallback(null, OnClick);\n"
        "  g_button.RegisterToEventClick(g_handler);\n"
        "}\n"
        "void SubscribeAgain() { g_button.RegisterToEventClick(g_handler); }\n"
        "void UnsubscribeOnce() { g_button.UnregisterFromEventClick(g_handler); }\n";

    TEST_F(ScriptGuiWindowTest, AClickOnAButtonFoundByNameReachesTheScriptHandlerOncePerSubscription)
    {
        ASSERT_TRUE(Run(s_szMenuScript));
        GUI::CButton* pButton = Handle<GUI::CButton>("g_button");
        ASSERT_NE(pButton, nullptr);
        // GetChild found Play inside Panel, one level below the form's own children.
        EXPECT_EQ(pButton->GetName(), Base::CCRCString("Play"));
        GUI::CGuiModule* pModule = m_Gui.GetModule("Menu");
        ASSERT_NE(pModule, nullptr);
        EXPECT_EQ(pModule->GetForm("Main"), Handle<GUI::CForm>("g_form"));

        ClickOn(pButton);
        EXPECT_EQ(Global<int>("g_clicks"), 1);
        EXPECT_EQ(Handle<GUI::CButton>("g_clicked"), pButton);

        // Subscribing the same handler again makes one click count twice, from 1 to 3.
        // Unsubscribing once leaves one subscription, so the next click goes from 3 to 4.
        ASSERT_TRUE(Call("void SubscribeAgain()"));
        ClickOn(pButton);
        EXPECT_EQ(Global<int>("g_clicks"), 3);
        ASSERT_TRUE(Call("void UnsubscribeOnce()"));
        ClickOn(pButton);
        EXPECT_EQ(Global<int>("g_clicks"), 4);
    }

    TEST_F(ScriptGuiWindowTest, CastsFollowTheNativeClassAndOnlyTheRegisteredBases)
    {
        // A URL button held as CWindow casts to CButton but not to CImage, and a null handle casts
        // to null. Both a URL button and a sub-menu item pass where a CButton is expected.
        ASSERT_TRUE(Run("CWindow@ g_window; CButton@ g_asButton; CImage@ g_asImage; CButton@ g_fromNull;\n"
                        "CButton@ g_passedLink; CButton@ g_passedItem; CSubMenuItem@ g_item;\n"
                        "CButton@ Pass(CButton@ _button) { return _button; }\n"
                        "void main() {\n"
                        "  CURLButton@ link = CreateURLButton(\"URLButton\", \"Link\");\n"
                        "  @g_window = link;\n"
                        "  @g_asButton = cast<CButton>(g_window);\n"
                        "  @g_asImage = cast<CImage>(g_window);\n"
                        "  CWindow@ none = null;\n"
                        "  @g_fromNull = cast<CButton>(none);\n"
                        "  @g_passedLink = Pass(link);\n"
                        "  @g_item = CreateSubMenuItem(\"SubMenuItem\", \"Item\");\n"
                        "  @g_passedItem = Pass(g_item);\n"
                        "}\n"));
        GUI::CWindow* pLink = Handle<GUI::CWindow>("g_window");
        ASSERT_NE(pLink, nullptr);
        EXPECT_TRUE(pLink->IsTypeOf(Base::CTypeInfo<GUI::CURLButton>::GetID()));
        EXPECT_EQ(Handle<GUI::CButton>("g_asButton"), pLink);
        EXPECT_EQ(Handle<GUI::CImage>("g_asImage"), nullptr);
        EXPECT_EQ(Handle<GUI::CButton>("g_fromNull"), nullptr);
        EXPECT_EQ(Handle<GUI::CButton>("g_passedLink"), pLink);
        EXPECT_EQ(Handle<GUI::CButton>("g_passedItem"), Handle<GUI::CButton>("g_item"));
        // Both components were created with no parent, so the test destroys them itself.
        GUI::DestroyComponent(pLink);
        GUI::DestroyComponent(Handle<GUI::CButton>("g_item"));

        // These checks only compile. A gauge fits a CGauge parameter, but a slider does not
        // convert to CGauge. A sub-menu neither converts to CForm nor offers SetCatchInputs.
        const std::string strTake = "void Take(CGauge@ _gauge) {}\n";
        EXPECT_TRUE(Compiles(strTake + "void main() { Take(CreateGauge(\"Gauge\", \"g\")); }\n"));
        EXPECT_FALSE(Compiles(strTake + "void main() { Take(CreateSlider(\"Slider\", \"s\")); }\n"));
        EXPECT_FALSE(Compiles("void main() { CForm@ f = CreateSubMenu(\"SubMenu\", \"m\"); }\n"));
        EXPECT_FALSE(Compiles("void main() { CreateSubMenu(\"SubMenu\", \"m\").SetCatchInputs(true); }\n"));
    }

    TEST_F(ScriptGuiWindowTest, CreateGivesTheRootOfItsClassOrNullAndDestroysWhatDoesNotFit)
    {
        // CreateImage with an unknown type returns null, and CreateButton on URLButton returns the
        // derived class. CreateButton on an Image type returns null, because the created image
        // does not fit CButton.
        ASSERT_TRUE(Run("CImage@ g_unknown; CButton@ g_link; CButton@ g_wrong; bool g_isLink = false;\n"
                        "void main() {\n"
                        "  @g_unknown = CreateImage(\"NoSuchType\", \"Nothing\");\n"
                        "  @g_link = CreateButton(\"URLButton\", \"Link\");\n"
                        "  g_isLink = cast<CURLButton>(g_link) !is null;\n"
                        "  @g_wrong = CreateButton(\"Image\", \"Picture\");\n"
                        "}\n"));
        // The unknown type is reported by its name, with the script's line.
        EXPECT_EQ(Handle<GUI::CImage>("g_unknown"), nullptr);
        // The message is matched in two pieces around the list of loaded instruction names, which
        // the test does not fix.
        EXPECT_TRUE(m_Log.Contains("Component type NoSuchType is unknown: the creation instructions loaded ("));
        EXPECT_TRUE(m_Log.Contains("do not describe it \nin  at line 0\nwhile running void main() at "));
        GUI::CButton* pLink = Handle<GUI::CButton>("g_link");
        ASSERT_NE(pLink, nullptr);
        EXPECT_TRUE(Global<bool>("g_isLink"));
        EXPECT_EQ(pLink->GetName(), Base::CCRCString("Link"));
        // A created component has no parent until a script adds it somewhere.
        EXPECT_EQ(pLink->GetParent(), nullptr);
        // The image was reported and destroyed (a leak shows under the
        // address sanitizer).
        EXPECT_EQ(Handle<GUI::CButton>("g_wrong"), nullptr);
        EXPECT_TRUE(m_Log.Contains("Bad cast, object type is not this one"));
        GUI::DestroyComponent(pLink);
    }

    TEST_F(ScriptGuiWindowTest, TreeLookupsAndDestroyingASubtree)
    {
        // Play sits inside Panel, so GetChild searches below the direct children. Of the two
        // children named Twin, the image inside Panel is found before the text that follows Panel.
        // GetChildCount counts only direct children (Panel and the text), giving 2. GetChild(0) on
        // the childless image returns null and logs an index error.
        ASSERT_TRUE(Run("CForm@ g_form; CWindow@ g_twin; bool g_twinIsImage = false; CWindow@ g_play;\n"
                        "CWindow@ g_noChild; uint g_count = 0;\n"
                        "void main() {\n"
                        "  @g_form = CreateForm(\"TestMenu\", \"Main\");\n"
                        "  @g_play = g_form.GetChild(\"Play\");\n"
                        "  @g_twin = g_form.GetChild(\"Twin\");\n"
                        "  g_twinIsImage = cast<CImage>(g_twin) !is null;\n"
                        "  g_count = g_form.GetChildCount();\n"
                        "  @g_noChild = g_twin.GetChild(0);\n"
                        "}\n"
                        "void Destroy() { DestroyComponent(g_form); }\n"));
        GUI::CForm* pForm = Handle<GUI::CForm>("g_form");
        ASSERT_NE(pForm, nullptr);
        ASSERT_NE(Handle<GUI::CWindow>("g_play"), nullptr);
        EXPECT_EQ(Handle<GUI::CWindow>("g_play")->GetParent()->GetParent(), pForm);
        EXPECT_TRUE(Global<bool>("g_twinIsImage"));
        EXPECT_EQ(Global<std::uint32_t>("g_count"), 2u);
        EXPECT_EQ(Handle<GUI::CWindow>("g_noChild"), nullptr);
        EXPECT_TRUE(m_Log.Contains("Index out of bounds"));

        bool bDeleted = false;
        // The watched window is added from C++ under Play, two levels below the form. Destroying
        // the form must delete it too, which sets bDeleted.
        Handle<GUI::CWindow>("g_play")->AddChildOnEnd(new CWatchedWindow(bDeleted));
        ASSERT_TRUE(Call("void Destroy()"));
        EXPECT_TRUE(bDeleted);
    }

    TEST_F(ScriptGuiWindowTest, DestroyingAFormInAModuleTakesItOutFirst)
    {
        // DestroyComponent on a form that is still in a module takes it out of the module first,
        // so the module's list is empty afterwards. The update that follows then runs over the
        // module.
        ASSERT_TRUE(Run("void main() {\n"
                        "  CGuiModule@ module = GetGuiManager().CreateModule(\"Menu\");\n"
                        "  CForm@ form = CreateForm(\"TestMenu\", \"Main\");\n"
                        "  module.AddForm(form);\n"
                        "  DestroyComponent(form);\n"
                        "}\n"));
        GUI::CGuiModule* pModule = m_Gui.GetModule("Menu");
        ASSERT_NE(pModule, nullptr);
        EXPECT_TRUE(pModule->GetForms().empty());
        m_Gui.Update(0.01f);
    }

    TEST_F(ScriptGuiWindowTest, VirtualMethodsReachTheObjectsOwnClass)
    {
        // Each call must reach the object's own class. The slider rounds 0.6 to its 0.25 step,
        // giving 0.5, while the gauge keeps 0.6. SetText on the text box and the button reaches
        // their text parts. DestroyAllComponents leaves the scrollable frame its two scroll bars,
        // giving a count of 2, but empties the plain frame to 0.
        ASSERT_TRUE(Run("CSlider@ g_slider; CGauge@ g_gauge; CTextBox@ g_box; CButton@ g_button;\n"
                        "CScrollableFrame@ g_scroll; CFrame@ g_frame; float g_sliderValue; float g_gaugeValue;\n"
                        "uint g_scrollLeft; uint g_frameLeft; CString g_buttonText;\n"
                        "void main() {\n"
                        "  @g_slider = CreateSlider(\"Slider\", \"s\");\n"
                        "  g_slider.SetStep(0.25); g_slider.SetMinValue(0); g_slider.SetMaxValue(1);\n"
                        "  g_slider.SetValue(0.6); g_sliderValue = g_slider.GetValue();\n"
                        "  @g_gauge = CreateGauge(\"Gauge\", \"g\");\n"
                        "  g_gauge.SetStep(0.25); g_gauge.SetValue(0.6); g_gaugeValue = g_gauge.GetValue();\n"
                        "  @g_box = CreateTextBox(\"TestTextBox\", \"Name\");\n"
                        "  g_box.SetText(\"Meadow\");\n"
                        "  @g_button = cast<CButton>(CreateForm(\"TestMenu\", \"Main\").GetChild(\"Play\"));\n"
                        "  g_button.SetText(\"Start\");\n"
                        "  g_buttonText = g_button.GetText();\n"
                        "  @g_scroll = CreateScrollableFrame(\"TestScroll\", \"List\");\n"
                        "  g_scroll.AddChildOnEnd(CreateImage(\"Image\", \"Row\"));\n"
                        "  g_scroll.DestroyAllComponents(); g_scrollLeft = g_scroll.GetChildCount();\n"
                        "  @g_frame = CreateFrame(\"TestRadios\", \"Radios\");\n"
                        "  g_frame.DestroyAllComponents(); g_frameLeft = g_frame.GetChildCount();\n"
                        "}\n"));
        EXPECT_FLOAT_EQ(Global<float>("g_sliderValue"), 0.5f);
        EXPECT_FLOAT_EQ(Global<float>("g_gaugeValue"), 0.6f);
        GUI::CTextBox* pBox = Handle<GUI::CTextBox>("g_box");
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(std::string(pBox->GetTextComponent()->GetText()), "Meadow");
        EXPECT_EQ(std::string(pBox->GetEditText()), "Meadow");
        GUI::CButton* pButton = Handle<GUI::CButton>("g_button");
        ASSERT_NE(pButton, nullptr);
        EXPECT_EQ(std::string(pButton->GetTextComponent()->GetText()), "Start");
        EXPECT_EQ(std::string(Global<Base::CString>("g_buttonText")), "Start");
        GUI::CScrollableFrame* pScroll = Handle<GUI::CScrollableFrame>("g_scroll");
        EXPECT_EQ(Global<std::uint32_t>("g_scrollLeft"), 2u);
        EXPECT_NE(pScroll->GetVerticalScrollBar(), nullptr);
        EXPECT_NE(pScroll->GetHorizontalScrollBar(), nullptr);
        EXPECT_EQ(Global<std::uint32_t>("g_frameLeft"), 0u);

        GUI::DestroyComponent(Handle<GUI::CSlider>("g_slider"));
        GUI::DestroyComponent(Handle<GUI::CGauge>("g_gauge"));
        GUI::DestroyComponent(pBox);
        // The button's grandparent is the menu form, so this destroys the whole form the script
        // created.
        GUI::DestroyComponent(pButton->GetParent()->GetParent());
        GUI::DestroyComponent(pScroll);
        GUI::DestroyComponent(Handle<GUI::CFrame>("g_frame"));
    }

    TEST_F(ScriptGuiWindowTest, SelectingARadioButtonUnselectsItsSiblingFirst)
    {
        // Each callback appends one digit to g_order. An unselect appends the tag and a select
        // appends 5 plus the tag, and tags run from 1 to 3 by child index. g_order is reset after
        // the first Select, so only the switch from the second button to the first is recorded.
        ASSERT_TRUE(Run("CFrame@ g_frame; int g_order = 0;\n"
                        "CRadioButtonEventHandler@ g_selected; CRadioButtonEventHandler@ g_unselected;\n"
                        "void OnSelected(CRadioButton@ _button) { g_order = g_order * 10 + 5 + _button.GetTag(); }\n"
                        "void OnUnselected(CRadioButton@ _button) { g_order = g_order * 10 + _button.GetTag(); }\n"
                        "CRadioButton@ Radio(uint _index) { return cast<CRadioButton>(g_frame.GetChild(_index)); }\n"
                        "void main() {\n"
                        "  @g_frame = CreateFrame(\"TestRadios\", \"Radios\");\n"
                        "  @g_selected = CRadioButtonEventHandler(); g_selected.SetCallback(null, OnSelected);\n"
                        "  @g_unselected = CRadioButtonEventHandler(); g_unselected.SetCallback(null, OnUnselected);\n"
                        "  for (uint i = 0; i < 3; ++i) {\n"
                        "    Radio(i).SetTag(i + 1);\n"
                        "    Radio(i).RegisterToEventSelected(g_selected);\n"
                        "    Radio(i).RegisterToEventUnselected(g_unselected);\n"
                        "  }\n"
                        "  Radio(1).Select();\n"
                        "  g_order = 0;\n"
                        "  Radio(0).Select();\n"
                        "}\n"
                        "void SelectAgain() { g_order = 0; Radio(0).Select(); }\n"));
        // The second (tag 2) unselected, then the first (tag 1) selected.
        EXPECT_EQ(Global<int>("g_order"), 26);
        // Selecting the button that is already selected fires neither event, so g_order stays 0.
        ASSERT_TRUE(Call("void SelectAgain()"));
        EXPECT_EQ(Global<int>("g_order"), 0);
        GUI::DestroyComponent(Handle<GUI::CFrame>("g_frame"));
    }

    TEST_F(ScriptGuiWindowTest, WindowCheckBoxAndGaugeEventsPassTheirSender)
    {
        // Each callback appends a digit (1 shown, 2 hidden, 3 checked, 4 value) and checks that
        // its sender is the object it was registered on. The slider arrives typed as CGauge, so it
        // is compared through casts to CWindow.
        ASSERT_TRUE(Run("CWindow@ g_window; CCheckBox@ g_box; CSlider@ g_slider;\n"
                        "CWindowEventHandler@ g_shown; CWindowEventHandler@ g_hidden;\n"
                        "CCheckBoxEventHandler@ g_checked; CGaugeEventHandler@ g_value;\n"
                        "int g_order = 0; bool g_senders = true;\n"
                        "void OnShown(CWindow@ _pSender) { g_order = g_order * 10 + 1; g_senders = g_senders && _pSender is g_window; }\n"
                        "void OnHidden(CWindow@ _pSender) { g_order = g_order * 10 + 2; g_senders = g_senders && _pSender is g_window; }\n"
                        "void OnChecked(CCheckBox@ _pBox) { g_order = g_order * 10 + 3; g_senders = g_senders && _pBox is g_box; }\n"
                        "void OnValue(CGauge@ _pGauge) { g_order = g_order * 10 + 4;\n"
                        "  g_senders = g_senders && cast<CWindow>(_pGauge) is cast<CWindow>(g_slider); }\n"
                        "void main() {\n"
                        "  @g_window = CreateImage(\"Image\", \"Picture\");\n"
                        "  @g_shown = CWindowEventHandler(); g_shown.SetCallback(null, OnShown);\n"
                        "  @g_hidden = CWindowEventHandler(); g_hidden.SetCallback(null, OnHidden);\n"
                        "  g_window.RegisterToEventShown(g_shown); g_window.RegisterToEventHidden(g_hidden);\n"
                        "  g_window.Hide(); g_window.Show(); g_window.Show();\n"
                        "  g_window.UnregisterFromEventHidden(g_hidden); g_window.SetVisible(false);\n"
                        "  @g_box = CreateCheckBox(\"CheckBox\", \"Sound\");\n"
                        "  @g_checked = CCheckBoxEventHandler(); g_checked.SetCallback(null, OnChecked);\n"
                        "  g_box.RegisterToEventCheckedChanged(g_checked);\n"
                        "  g_box.SetChecked(true); g_box.SetChecked(true);\n"
                        "  @g_slider = CreateSlider(\"Slider\", \"Volume\");\n"
                        "  @g_value = CGaugeEventHandler(); g_value.SetCallback(null, OnValue);\n"
                        "  g_slider.RegisterToEventValueChanged(g_value);\n"
                        "  g_slider.SetValue(0.5);\n"
                        "}\n"));
        // Hidden, shown, nothing for the second Show nor once unsubscribed;
        // one change of the box and one of the slider.
        EXPECT_EQ(Global<int>("g_order"), 2134);
        EXPECT_TRUE(Global<bool>("g_senders"));
        // All three components were created without a parent, so the test destroys them itself.
        GUI::DestroyComponent(Handle<GUI::CWindow>("g_window"));
        GUI::DestroyComponent(Handle<GUI::CCheckBox>("g_box"));
        GUI::DestroyComponent(Handle<GUI::CSlider>("g_slider"));
    }
}
