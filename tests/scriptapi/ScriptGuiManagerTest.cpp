/*
 * Drives the script-side GUI manager and checks the native widgets that the scripts create. Each
 * test compiles and runs a script, then reads its globals and handles from C++. The constructor
 * installs a text-input recorder and loads four templates that scripts create by type name: a menu
 * form, a message box, an input box and a popup. Message and input boxes land in the system module
 * as "MessageBox" and "InputBox", and popups land under the name the script gives them. SystemForm
 * looks these up. The destructor clears the system module before removing the input manager.
 */
#include "scriptapi/GuiScriptFixture.h"

#include "engine/platform/Keyboard.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/InputBox.h"
#include "gui/widgets/MessageBox.h"
#include "gui/widgets/PopupForm.h"
#include "gui/widgets/TextBox.h"
#include "scriptapi/ScriptGuiFunctions.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    class ScriptGuiManagerTest : public ::Test::CGuiScriptFixture
    {
    protected:
        ScriptGuiManagerTest()
        {
            // Installed before any script runs, so that characters typed into an input box reach a
            // recorder; the destructor sets the input manager back to null.
            m_Application.SetInputManager(new ::Test::CTextInputRecorder());
            // These are the four answer buttons of the message box template. Their x positions are
            // 10, 70, 130 and 190, each 50 wide, so the buttons are 60 apart with 10 pixels
            // between them.
            const std::string strButtons = Button("Ok", 10) + Button("Yes", 70) + Button("No", 130) +
                                           Button("Cancel", 190);
            // Each template is a Type block of tab-indented lines ending in CRLF. The input box
            // keeps only Ok and Cancel, and its inner Text uses the style class TextBox, the class
            // the input box test's style gives a font. TestPopup is a PopupForm, which the
            // missing-type test passes to ShowMessageBox.
            LoadTypes("\tType TestMenu Form\r\n\t{\r\n\t\tWindowSize 400 300\r\n"
                      "\t\tChild Image Picture\r\n\t\t{\r\n\t\t\tWindowSize 50 50\r\n\t\t}\r\n" +
                      Button("Play", 100) + "\t}\r\n"
                      "\tType TestQuestion MessageBox\r\n\t{\r\n\t\tWindowPosition 300 300\r\n"
                      "\t\tWindowSize 300 100\r\n\t\tChild Text Text\r\n" + strButtons + "\t}\r\n"
                      "\tType TestAsk InputBox\r\n\t{\r\n\t\tWindowPosition 300 300\r\n"
                      "\t\tWindowSize 300 100\r\n"
                      "\t\tChild TextBox Input\r\n\t\t{\r\n\t\t\tWindowSize 200 30\r\n\t\t\tChild Text Text\r\n"
                      "\t\t\t{\r\n\t\t\t\tWindowStyleClassName TextBox\r\n\t\t\t}\r\n\t\t}\r\n" +
                      Button("Ok", 10) + Button("Cancel", 190) + "\t}\r\n"
                      "\tType TestPopup PopupForm\r\n\t{\r\n\t\tWindowSize 200 50\r\n\t\tChild Text Text\r\n\t}\r\n");
        }
        ~ScriptGuiManagerTest() override
        {
            // Boxes and popups that a test leaves open live in the system module, so they are
            // cleared here rather than in each test.
            m_Gui.GetSystemModule()->Clear(true);
            m_Application.SetInputManager(nullptr);
        }

        // A button 50 by 30 at (_iX, 50) with its text part.
        static std::string Button(const std::string& _strName, int _iX)
        {
            // Indented by two tabs so the result can be spliced straight into a Type block body,
            // as the constructor does.
            return "\t\tChild Button " + _strName + "\r\n\t\t{\r\n\t\t\tWindowPosition " + std::to_string(_iX) +
                   " 50\r\n\t\t\tWindowSize 50 30\r\n\t\t\tChild Text Text\r\n\t\t}\r\n";
        }

        // Returns null once the named form has left the system module, which is how the message
        // box test sees the box close.
        GUI::CWindow* SystemForm(const char* _szName) { return m_Gui.GetSystemModule()->GetForm(_szName); }

        // Passed as the source keyboard when the input box test feeds characters to the GUI.
        Engine::CKeyboard m_Keyboard;
    };

    TEST_F(ScriptGuiManagerTest, AScriptModuleDrawsItsFormsButTakesClicksOnlyOnceAskedTo)
    {
        // The script saves DoesHandleInputs and IsVisible right after CreateModule, so the test
        // sees a new module's defaults: it is visible but does not take input. Activate is kept
        // out of main so that input handling can be switched on between two clicks.
        ASSERT_TRUE(Run("CGuiModule@ g_module; CForm@ g_form; CButtonEventHandler@ g_handler; int g_clicks = 0;\n"
                        "bool g_inputAtStart = true; bool g_visible = false;\n"
                        "void OnClick(CButton@ _button) { ++g_clicks; }\n"
                        "void main() {\n"
                        "  @g_module = GetGuiManager().CreateModule(\"Menu\");\n"
                        "  g_inputAtStart = g_module.DoesHandleInputs();\n"
                        "  g_visible = g_module.IsVisible();\n"
                        "  @g_form = CreateForm(\"TestMenu\", \"Main\");\n"
                        "  g_module.AddForm(g_form);\n"
                        "  g_form.Show();\n"
                        "  @g_handler = CButtonEventHandler(); g_handler.SetCallback(null, OnClick);\n"
                        "  cast<CButton>(g_form.GetChild(\"Play\")).RegisterToEventClick(g_handler);\n"
                        "}\n"
                        "void Activate() { g_module.ActivateInputHandle(); }\n"));
        EXPECT_FALSE(Global<bool>("g_inputAtStart"));
        EXPECT_TRUE(Global<bool>("g_visible"));
        GUI::CForm* pForm = Handle<GUI::CForm>("g_form");
        ASSERT_NE(pForm, nullptr);
        GUI::CImage* pPicture = Base::DynamicCast<GUI::CImage>(pForm->GetChild(Base::CString("Picture")));
        ASSERT_NE(pPicture, nullptr);
        // Named Tile so that the recorded draws can be searched for it after rendering.
        MaterialHandle hTile = MakeMaterial("Tile", 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f));
        pPicture->SetImage(hTile);
        Engine::CRenderTarget* pTarget = m_pTarget;
        m_Gui.Render(pTarget);
        bool bDrawn = false;
        // Finding the material among the recorded draws shows that the module's shown form is
        // drawn even though the module is not yet handling input.
        for (const ::Test::CRecordedDraw& draw : Draw())
            bDrawn |= draw.m_strMaterial == "Tile";
        EXPECT_TRUE(bDrawn);

        GUI::CWindow* pPlay = pForm->GetChild(Base::CString("Play"));
        // Before ActivateInputHandle the click reaches no handler and the count stays 0; after
        // Activate the same click raises it to 1.
        ClickOn(pPlay);
        EXPECT_EQ(Global<int>("g_clicks"), 0);
        ASSERT_TRUE(Call("void Activate()"));
        ClickOn(pPlay);
        EXPECT_EQ(Global<int>("g_clicks"), 1);
        pPicture->SetImage(MaterialHandle());
    }

    // Scripts hold a click back for the system's double-click time.
    TEST_F(ScriptGuiManagerTest, TheDoubleClickTimeIsTheSystemsInSeconds)
    {
        auto* pSystem = new ::Test::CFakeSystem();
        // 350 is given in milliseconds and should reach the script as 350 / 1000 = 0.35 seconds.
        pSystem->m_uDoubleClickTime = 350;
        m_Application.SetSystem(pSystem);
        ASSERT_TRUE(Run("float g_time = 0;\n"
                        "void main() { g_time = GetGuiManager().GetDoubleClickTime(); }\n"));
        EXPECT_FLOAT_EQ(Global<float>("g_time"), 0.35f);
        // Removes the fake system so that later tests do not read it.
        m_Application.SetSystem(nullptr);
    }

    TEST_F(ScriptGuiManagerTest, ATakenModuleNameStopsTheProgram)
    {
        // EXPECT_DEATH runs the script in a child process, and the parent only matches the message
        // printed when the second CreateModule reuses "Menu".
        EXPECT_DEATH(Run("void main() { GetGuiManager().CreateModule(\"Menu\"); "
                         "GetGuiManager().CreateModule(\"Menu\"); }\n"),
                     "A module called 'Menu' already exists");
    }

    TEST_F(ScriptGuiManagerTest, DestroyingAModuleLeavesItsFormsAliveAndOutOfIt)
    {
        // After DestroyModule the manager no longer finds "Menu" and the form survives without a
        // module. DestroyModule(null) is accepted, since main still returns and Run succeeds.
        ASSERT_TRUE(Run("CForm@ g_form; CGuiModule@ g_found;\n"
                        "void main() {\n"
                        "  CGuiModule@ module = GetGuiManager().CreateModule(\"Menu\");\n"
                        "  @g_form = CreateForm(\"TestMenu\", \"Main\");\n"
                        "  module.AddForm(g_form);\n"
                        "  GetGuiManager().DestroyModule(module);\n"
                        "  @g_found = GetGuiManager().GetModule(\"Menu\");\n"
                        "  GetGuiManager().DestroyModule(null);\n"
                        "}\n"));
        EXPECT_EQ(Handle<GUI::CGuiModule>("g_found"), nullptr);
        GUI::CForm* pForm = Handle<GUI::CForm>("g_form");
        ASSERT_NE(pForm, nullptr);
        EXPECT_EQ(pForm->GetModule(), nullptr);
        // The form belongs to no module any more, so the test destroys it itself.
        GUI::DestroyComponent(pForm);
    }

    // Shared prologue for the box tests. g_calls counts callbacks and g_result keeps the last
    // result. Listen must run before ShowMessageBox, or a null handler is passed.
    const char* const s_szBoxHandlers =
        "CMessageBoxEventHandler@ g_boxHandler; int g_calls = 0; MessageBoxResult g_result = MessageBoxResult::Yes;\n"
        "void OnClosed(MessageBoxResult _result) { ++g_calls; g_result = _result; }\n"
        "void Listen() { @g_boxHandler = CMessageBoxEventHandler(); g_boxHandler.SetCallback(null, OnClosed); }\n";

    TEST_F(ScriptGuiManagerTest, AnOkMessageBoxShowsOnlyOkAndClosesOnceWithOk)
    {
        // The overload with one button text makes an Ok box. Only Ok shows and it carries that
        // text, and the message goes to the text part.
        ASSERT_TRUE(Run(std::string(s_szBoxHandlers) +
                        "void main() { Listen(); ShowMessageBox(\"TestQuestion\", \"\", \"Saved\", \"Fine\", "
                        "g_boxHandler); }\n"));
        auto* pBox = Base::DynamicCast<GUI::CMessageBox>(SystemForm("MessageBox"));
        ASSERT_NE(pBox, nullptr);
        EXPECT_TRUE(pBox->IsVisible());
        EXPECT_FALSE(pBox->GetYesButton()->IsVisible());
        EXPECT_FALSE(pBox->GetNoButton()->IsVisible());
        EXPECT_FALSE(pBox->GetCancelButton()->IsVisible());
        EXPECT_TRUE(pBox->GetOkButton()->IsVisible());
        EXPECT_EQ(std::string(pBox->GetOkButton()->GetText()), "Fine");
        EXPECT_EQ(std::string(pBox->GetTextPart()->GetText()), "Saved");

        // Ok reports 0 and fires the handler once. The box leaves the system module only after the
        // next GUI update, and that update must not fire the handler again.
        ClickOn(pBox->GetOkButton());
        EXPECT_EQ(Global<int>("g_calls"), 1);
        EXPECT_EQ(Global<int>("g_result"), 0);
        m_Gui.Update(0.01f);
        EXPECT_EQ(SystemForm("MessageBox"), nullptr);
        EXPECT_EQ(Global<int>("g_calls"), 1);
    }

    TEST_F(ScriptGuiManagerTest, TheYesNoCancelMessageBoxClosesWithCancel)
    {
        // The overload with three button texts hides Ok, and the second text lands on No. Clicking
        // Cancel reports 3.
        ASSERT_TRUE(Run(std::string(s_szBoxHandlers) +
                        "void main() { Listen(); ShowMessageBox(\"TestQuestion\", \"\", \"Sell?\", \"Sure\", "
                        "\"Never\", \"Later\", g_boxHandler); }\n"));
        auto* pBox = Base::DynamicCast<GUI::CMessageBox>(SystemForm("MessageBox"));
        ASSERT_NE(pBox, nullptr);
        EXPECT_FALSE(pBox->GetOkButton()->IsVisible());
        EXPECT_EQ(std::string(pBox->GetNoButton()->GetText()), "Never");
        ClickOn(pBox->GetCancelButton());
        EXPECT_EQ(Global<int>("g_calls"), 1);
        EXPECT_EQ(Global<int>("g_result"), 3);
    }

    TEST_F(ScriptGuiManagerTest, BoxesOfAMissingTypeOrPartOpenNothing)
    {
        // One script makes three failing calls: an unknown type, a PopupForm type given to
        // ShowMessageBox, and an input box from a message box template. The log holds the unknown
        // type's name and a bad cast message. The script keeps running, no box opens and no
        // callback fires.
        ASSERT_TRUE(Run(std::string(s_szBoxHandlers) +
                        "CInputBox@ g_input;\n"
                        "void main() { Listen();\n"
                        "  ShowMessageBox(\"NoSuchType\", \"\", \"Hello\", \"Ok\", g_boxHandler);\n"
                        "  ShowMessageBox(\"TestPopup\", \"\", \"Hello\", \"Ok\", g_boxHandler);\n"
                        "  @g_input = ShowInputBox(\"TestQuestion\", \"\", \"\", \"\", \"Ok\", null);\n"
                        "}\n"));
        EXPECT_TRUE(m_Log.Contains("Unknown message box type 'NoSuchType'"));
        EXPECT_TRUE(m_Log.Contains("Bad cast, object type is not this one"));
        EXPECT_EQ(Handle<GUI::CInputBox>("g_input"), nullptr);
        EXPECT_TRUE(m_Gui.GetSystemModule()->GetForm("MessageBox") == nullptr);
        EXPECT_TRUE(m_Gui.GetSystemModule()->GetForm("InputBox") == nullptr);
        EXPECT_EQ(Global<int>("g_calls"), 0);
    }

    TEST_F(ScriptGuiManagerTest, AnInputBoxWithoutCancelTextKeepsTheTemplatesCancel)
    {
        // ShowInputBox with one button text sets only Ok's text, and the template's own Cancel
        // stays visible and usable.
        ASSERT_TRUE(Run("CInputBoxEventHandler@ g_handler; CInputBox@ g_box; int g_calls = 0;\n"
                        "InputBoxResult g_result = InputBoxResult::Ok; CString g_text;\n"
                        "void OnClosed(InputBoxResult _result, const CString&in _strText) {\n"
                        "  ++g_calls; g_result = _result; g_text = _strText; }\n"
                        "void main() {\n"
                        "  @g_handler = CInputBoxEventHandler(); g_handler.SetCallback(null, OnClosed);\n"
                        "  @g_box = ShowInputBox(\"TestAsk\", \"\", \"Name?\", \"Old\", \"Done\", g_handler);\n"
                        "}\n"));
        GUI::CInputBox* pBox = Handle<GUI::CInputBox>("g_box");
        ASSERT_NE(pBox, nullptr);
        // The returned handle is the same object the system module holds as "InputBox".
        EXPECT_EQ(static_cast<GUI::CWindow*>(pBox), SystemForm("InputBox"));
        // The text box measures what it takes with the built-in font.
        UseSourceData();
        StyleHandle hStyle = LoadStyle("Input.ahskviss",
                                       "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n\tFonts\r\n\t{\r\n"
                                       "\t\tLoadFont SystemFont SystemFont\r\n\t}\r\n\tClasses\r\n\t{\r\n"
                                       "\t\tTextBox\r\n\t\t{\r\n\t\t\tFont SystemFont\r\n\t\t}\r\n\t}\r\n}\r\n");
        pBox->SetStyle(hStyle);
        EXPECT_EQ(std::string(pBox->GetOkButton()->GetText()), "Done");
        ASSERT_NE(pBox->GetCancelButton(), nullptr);
        EXPECT_TRUE(pBox->GetCancelButton()->IsVisible());
        // The box opens in edit mode, so characters sent to the GUI go straight into its text.
        EXPECT_TRUE(pBox->GetInputText()->IsEditing());
        // Each character is passed to OnCharacter as a single byte, together with the fixture's
        // keyboard as the source.
        for (char c : std::string("Acre"))
            m_Gui.OnCharacter(&m_Keyboard, static_cast<std::uint8_t>(c));
        const std::string strTyped = pBox->GetInputText()->GetEditText();
        // The typed letters only need to appear somewhere in the edit text, and a failure prints
        // the whole text.
        EXPECT_NE(strTyped.find("Acre"), std::string::npos) << strTyped;

        // Cancel reports 1 and still hands over whatever was typed, as the comparison with
        // strTyped checks.
        ClickOn(pBox->GetCancelButton());
        EXPECT_EQ(Global<int>("g_calls"), 1);
        EXPECT_EQ(Global<int>("g_result"), 1);
        EXPECT_EQ(std::string(Global<Base::CString>("g_text")), strTyped);
        m_Gui.GetSystemModule()->Clear(true);
    }

    TEST_F(ScriptGuiManagerTest, AnInstantFadeInCallsItsHandlerAtOnce)
    {
        // A zero-length fade in fires its handler during the call, so main alone gives one call.
        // FadeSlowly first fades out at once, then starts a 0.5 s fade in that does not fire until
        // an update passes its end.
        ASSERT_TRUE(Run("CFadeEventHandler@ g_fade; int g_fadeIns = 0;\n"
                        "void OnFadeIn() { ++g_fadeIns; }\n"
                        "void main() {\n"
                        "  @g_fade = CFadeEventHandler(); g_fade.SetCallback(null, OnFadeIn);\n"
                        "  CColor black; black.a = 1;\n"
                        "  GetGuiManager().FadeIn(black, 0, g_fade, null);\n"
                        "}\n"
                        "void FadeSlowly() {\n"
                        "  GetGuiManager().FadeOut(0, null);\n"
                        "  CColor black; black.a = 1;\n"
                        "  GetGuiManager().FadeIn(black, 0.5, g_fade, null);\n"
                        "}\n"));
        EXPECT_EQ(Global<int>("g_fadeIns"), 1);
        ASSERT_TRUE(Call("void FadeSlowly()"));
        EXPECT_EQ(Global<int>("g_fadeIns"), 1);
        // 0.6 s is past the 0.5 s duration, so a single update ends the fade and fires the handler
        // a second time.
        m_Gui.Update(0.6f);
        EXPECT_EQ(Global<int>("g_fadeIns"), 2);
    }

    TEST_F(ScriptGuiManagerTest, TwoPopupsOfOneNameQueueOnOneForm)
    {
        // Both ShowPopup calls use the name "Reward". The second returns the form the first made
        // and queues its text, so one system form holds two queued entries.
        ASSERT_TRUE(Run("CPopupForm@ g_first; CPopupForm@ g_second;\n"
                        "void main() {\n"
                        "  CMaterial none;\n"
                        "  @g_first = ShowPopup(\"TestPopup\", \"Reward\", \"One\", none, 1.0);\n"
                        "  @g_second = ShowPopup(\"TestPopup\", \"Reward\", \"Two\", none, 1.0);\n"
                        "}\n"));
        GUI::CPopupForm* pForm = Handle<GUI::CPopupForm>("g_first");
        ASSERT_NE(pForm, nullptr);
        EXPECT_EQ(Handle<GUI::CPopupForm>("g_second"), pForm);
        EXPECT_EQ(pForm->GetQueuedCount(), 2u);
        EXPECT_EQ(static_cast<GUI::CWindow*>(pForm), SystemForm("Reward"));
    }
}
