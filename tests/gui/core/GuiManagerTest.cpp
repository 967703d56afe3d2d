/*
 * Tests the GUI manager on a fixture that has already started a GUI whose system module holds an
 * opaque cover form. The tests cover fade timing and its handlers, the order in which modules are
 * offered input, how mouse positions map into a module's design space and how form sizes follow
 * camera size modes. They also cover deferred form destruction, unique module names, style
 * loading, focus across modules, cursor drawing and shutdown. Probe forms append their names to
 * the fixture's shared log, so a test can read which forms were asked, and in what order. The
 * fixture's destructor clears the modules the tests created.
 */
#include "gui/GuiManagerFixture.h"

#include "engine/animation/Skin.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "engine/render/Viewport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using FVector = Maths::C2DVector<float>;
    using FSize = Maths::C2DSize<float>;

    // A form that takes keys and clicks when told to, logging who got them
    // and where the click landed.
    class CProbeForm : public GUI::CForm
    {
    public:
        // Keeps its own copy of the name, but only a reference to the log, so the log must outlive
        // the form.
        CProbeForm(const char* _szName, std::vector<std::string>& _log, bool _bHandles)
            : GUI::CForm(Base::CCRCString(_szName)), m_strName(_szName), m_Log(_log), m_bHandles(_bHandles)
        {
        }
        // Records the call, then returns the configured flag. In the input test, a true result
        // from the System form stops any later module from being asked.
        bool OnKeyPressed(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override
        {
            m_Log.push_back(m_strName);
            return m_bHandles;
        }
        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type) override
        {
            m_Log.push_back(m_strName);
            // Keeps the position as this form received it, which can differ from the mouse's pixel
            // position (see the design-space test).
            m_vClick = _pMouse->GetPosition();
            return m_bHandles;
        }

        std::string m_strName;
        // Shared with every probe created by the same fixture, so one vector shows the order of
        // calls across modules.
        std::vector<std::string>& m_Log;
        bool m_bHandles;
        // A value of (-1, -1) means the form has not received a click yet.
        FVector m_vClick{-1.0f, -1.0f};
    };

    class GuiManagerTest : public ::Test::CGuiManagerFixture
    {
    protected:
        ~GuiManagerTest() override
        {
            // The system module is not in GetModules: after ModuleNamesAreUnique creates X, the
            // count is 1. Probes put into the system module are therefore removed and deleted by
            // the tests themselves.
            for (GUI::CGuiModule* pModule : m_Gui.GetModules())
                pModule->Clear(true);
        }

        // Adds and shows the probe in one step and returns it, so a test can change m_bHandles or
        // read m_vClick later.
        CProbeForm* Probe(GUI::CGuiModule* _pModule, const char* _szName, bool _bHandles)
        {
            CProbeForm* pForm = new CProbeForm(_szName, m_Calls, _bHandles);
            _pModule->AddForm(pForm);
            pForm->Show();
            return pForm;
        }

        // Names of the probes asked, in the order the manager asked them.
        std::vector<std::string> m_Calls;
    };

    TEST_F(GuiManagerTest, TheScreenStartsCoveredAndAFadeOutRevealsIt)
    {
        ASSERT_TRUE(m_bStarted);
        GUI::CFadeForm& fade = Fade();
        EXPECT_EQ(fade.GetModule(), m_Gui.GetSystemModule());
        EXPECT_TRUE(fade.IsVisible());
        // A started GUI shows the cover fully opaque, and no fade is running yet.
        EXPECT_EQ(CoverAlpha(), 1.0f);
        EXPECT_FALSE(m_Gui.IsFading());
        // The cover fills the system module's pixel space.
        EXPECT_EQ(fade.GetSize(), FSize(1024.0f, 768.0f));
        EXPECT_EQ(fade.GetFadeImage()->GetSize(), FSize(1024.0f, 768.0f));

        ::Test::CCountingHandler ended;
        // The alpha falls linearly over the fade's time: each quarter-second update of a
        // one-second fade removes 0.25, giving 0.75, 0.5 and 0.25.
        m_Gui.FadeOut(1.0f, &ended);
        EXPECT_TRUE(m_Gui.IsFading());
        for (float fAlpha : {0.75f, 0.5f, 0.25f})
        {
            m_Gui.Update(0.25f);
            EXPECT_FLOAT_EQ(CoverAlpha(), fAlpha);
            EXPECT_EQ(ended.m_iCalls, 0);
        }
        // The fourth update reaches zero, calls the handler exactly once and hides the cover.
        m_Gui.Update(0.25f);
        EXPECT_EQ(CoverAlpha(), 0.0f);
        EXPECT_EQ(ended.m_iCalls, 1);
        EXPECT_FALSE(fade.IsVisible());
        EXPECT_FALSE(m_Gui.IsFading());
        // An extra update after the fade has ended must not call the handler again.
        m_Gui.Update(0.25f);
        EXPECT_EQ(ended.m_iCalls, 1);
    }

    TEST_F(GuiManagerTest, FadesInAndOutWithTheirHandlers)
    {
        ::Test::CCountingHandler inEnded, outEnded;
        // Removes the opening cover at once, so the fade-ins below start from an uncovered screen.
        m_Gui.FadeOut(0.0f, nullptr);
        // A fade-in of time 0 covers at once and calls its handler before
        // returning.
        m_Gui.FadeIn(Base::CColor(1.0f, 0.0f, 0.0f, 1.0f), 0.0f, &inEnded, nullptr);
        // A fade-in with zero time turns the cover fully opaque and shows it in the colour given
        // (red here).
        EXPECT_EQ(inEnded.m_iCalls, 1);
        EXPECT_EQ(CoverAlpha(), 1.0f);
        EXPECT_EQ(Fade().GetFadeImage()->GetForeColor().r, 1.0f);
        EXPECT_TRUE(Fade().IsVisible());

        // A timed fade-in after a completed one starts from 0; a second one
        // meanwhile is ignored.
        m_Gui.FadeIn(Base::CColor(0.0f, 0.0f, 1.0f, 1.0f), 1.0f, &inEnded, &outEnded);
        EXPECT_EQ(CoverAlpha(), 0.0f);
        m_Gui.FadeIn(Base::CColor(0.0f, 1.0f, 0.0f, 1.0f), 1.0f, nullptr, nullptr);
        // Half of the one-second fade has passed, so the alpha is 0.5.
        m_Gui.Update(0.5f);
        EXPECT_FLOAT_EQ(CoverAlpha(), 0.5f);
        EXPECT_EQ(Fade().GetFadeImage()->GetForeColor().b, 1.0f);
        EXPECT_TRUE(m_Gui.IsFading());

        // A fade-out during the fade-in completes it at once, then fades
        // from the alpha reached.
        m_Gui.FadeOut(2.0f, nullptr);
        // The interrupted fade-in calls its own handler here, which is its second call.
        EXPECT_EQ(inEnded.m_iCalls, 2);
        // The fade-out starts from 0.5 and lasts 2 s, so after 1 s the alpha is 0.5 × (1 − 1/2) =
        // 0.25.
        m_Gui.Update(1.0f);
        EXPECT_FLOAT_EQ(CoverAlpha(), 0.25f);
        m_Gui.Update(1.0f);
        EXPECT_EQ(outEnded.m_iCalls, 1);
        EXPECT_FALSE(Fade().IsVisible());
        EXPECT_EQ(inEnded.m_iCalls, 2);
    }

    TEST_F(GuiManagerTest, AFadeOutWithoutTimeCompletesAtOnce)
    {
        ::Test::CCountingHandler outEnded;
        // A zero-time fade-out finishes inside the call, so its handler has already run before it
        // returns.
        m_Gui.FadeOut(0.0f, &outEnded);
        EXPECT_EQ(outEnded.m_iCalls, 1);
        EXPECT_EQ(CoverAlpha(), 0.0f);
        EXPECT_FALSE(Fade().IsVisible());
        EXPECT_FALSE(m_Gui.IsFading());
        m_Gui.Update(0.1f);
        EXPECT_EQ(outEnded.m_iCalls, 1);
        // Not stuck: the next cover comes and goes again.
        m_Gui.FadeIn(Base::CColor(0.0f, 0.0f, 0.0f, 1.0f), 0.0f, nullptr, nullptr);
        EXPECT_TRUE(Fade().IsVisible());
        // A negative time acts like zero: the cover is hidden at once.
        m_Gui.FadeOut(-1.0f, nullptr);
        EXPECT_FALSE(Fade().IsVisible());
    }

    TEST_F(GuiManagerTest, InputReachesTheSystemModuleThenTheLastCreatedModule)
    {
        GUI::CGuiModule* pFirst = m_Gui.CreateModule("First");
        GUI::CGuiModule* pSecond = m_Gui.CreateModule("Second");
        // Module lookup by name does not find the system module.
        EXPECT_EQ(m_Gui.GetModule("Second"), pSecond);
        EXPECT_EQ(m_Gui.GetModule("SystemModule"), nullptr);
        pFirst->ActivateInputHandle();
        pSecond->ActivateInputHandle();
        Probe(pFirst, "First", true);
        CProbeForm* pSecondForm = Probe(pSecond, "Second", false);
        CProbeForm* pSystemForm = Probe(m_Gui.GetSystemModule(), "System", false);

        const Engine::CKeyboard keyboard;
        // The system module is asked first, then the modules newest first. Second does not handle
        // the key, so First is asked, handles it, and the call returns true.
        EXPECT_TRUE(m_Gui.OnKeyPressed(&keyboard, Engine::KeyScanCode::A));
        EXPECT_EQ(m_Calls, (std::vector<std::string>{"System", "Second", "First"}));

        // A module that takes no input, or is hidden, asks none of its forms.
        m_Calls.clear();
        pFirst->Hide();
        pSecond->DeactivateInputHandle();
        // With First hidden and Second not taking input, only System is asked. It declines, so
        // nothing handled the key.
        EXPECT_FALSE(m_Gui.OnKeyPressed(&keyboard, Engine::KeyScanCode::A));
        EXPECT_EQ(m_Calls, (std::vector<std::string>{"System"}));

        m_Calls.clear();
        // Once System handles the key, neither user module is asked.
        pSystemForm->m_bHandles = true;
        pFirst->Show();
        EXPECT_TRUE(m_Gui.OnKeyPressed(&keyboard, Engine::KeyScanCode::A));
        EXPECT_EQ(m_Calls, (std::vector<std::string>{"System"}));
        (void)pSecondForm;
        // The destructor does not clear the system module, so its probe must be removed and
        // deleted here.
        m_Gui.GetSystemModule()->RemoveForm(pSystemForm);
        delete pSystemForm;
    }

    TEST_F(GuiManagerTest, AModuleGetsTheMouseInItsDesignSpace)
    {
        // Uncovered: the cover takes every click while it is up.
        m_Gui.FadeOut(0.0f, nullptr);
        // A target larger than the fixture's 1024×768 target.
        Engine::CViewport* pLarge = Renderer().CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 1280, 960));
        GUI::CGuiModule* pModule = m_Gui.CreateModule("Hud");
        // A new module draws to the fixture's target until it is given another one.
        EXPECT_EQ(pModule->GetRenderTarget(), m_pTarget);
        pModule->SetRenderTarget(pLarge);
        pModule->ActivateInputHandle();
        CProbeForm* pForm = Probe(pModule, "Hud", true);
        pForm->SetSize(FSize(1280.0f, 960.0f));
        CProbeForm* pSystemForm = Probe(m_Gui.GetSystemModule(), "System", false);

        Engine::CMouse mouse;
        mouse.SetPosition(FVector(640.0f, 480.0f));
        EXPECT_TRUE(m_Gui.OnMouseButtonPressed(&mouse, Engine::MouseButton::LeftButton));
        EXPECT_EQ(m_Calls, (std::vector<std::string>{"System", "Hud"}));
        // The system module's form receives the raw pixel position.
        EXPECT_EQ(pSystemForm->m_vClick, FVector(640.0f, 480.0f));
        // The Hud form receives the position scaled into its 1024×768 design space: 640 ×
        // 1024/1280 = 512 and 480 × 768/960 = 384.
        EXPECT_EQ(pForm->m_vClick, FVector(512.0f, 384.0f));
        // The mouse's own position is restored after the manager has dispatched the click.
        EXPECT_EQ(mouse.GetPosition(), FVector(640.0f, 480.0f));

        m_Gui.GetSystemModule()->RemoveForm(pSystemForm);
        delete pSystemForm;
        pModule->Clear(true);
        // The module is detached from the viewport before the viewport is destroyed.
        pModule->SetRenderTarget(nullptr);
        Renderer().DestroyViewport(pLarge);
    }

    // Forms are sized in the module's design space, which the camera maps
    // onto the target's pixels: a full-screen form fills the camera's view
    // whatever the pixels. The window of a desktop smaller than the picture
    // goes 800x600, then 1024x768 in full screen and 800x600 again; the
    // default camera's view stays 1024x768 throughout, the system module's
    // (the back buffer's pixels) follows.
    TEST_F(GuiManagerTest, FullScreenFormsFillTheViewOfTheirCameraAtEveryTargetSize)
    {
        using USize = Maths::C2DSize<std::uint32_t>;
        // A tolerance is used because views such as 819.2 come from division.
        const auto ExpectSize = [](const FSize& _size, const FSize& _expected) {
            EXPECT_NEAR(_size.width, _expected.width, 1e-3f);
            EXPECT_NEAR(_size.height, _expected.height, 1e-3f);
        };
        // The last size is 5:4, while the others are 4:3, which separates camera mode 1 from mode
        // 0.
        const USize sizes[] = {{800, 600}, {1024, 768}, {800, 600}, {1280, 1024}};
        // Read from the table: mode 0 keeps 1024×768 at every size. Mode 1 keeps the width and
        // follows the target's aspect ratio, so 1280×1024 gives a height of 1024 × 1024/1280 =
        // 819.2. Mode 2 follows the pixels.
        const struct
        {
            std::int32_t iSizeMode;
            FSize views[4];
        } cases[] = {
            {0, {{1024.0f, 768.0f}, {1024.0f, 768.0f}, {1024.0f, 768.0f}, {1024.0f, 768.0f}}},
            {1, {{1024.0f, 768.0f}, {1024.0f, 768.0f}, {1024.0f, 768.0f}, {1024.0f, 819.2f}}},
            {2, {{800.0f, 600.0f}, {1024.0f, 768.0f}, {800.0f, 600.0f}, {1280.0f, 1024.0f}}},
        };
        // The target's mode stays the same in every case, so only the camera's mode varies.
        m_pTarget->SetSizeMode(1);
        for (const auto& test : cases)
        {
            SCOPED_TRACE(::testing::Message() << "camera size mode " << test.iSizeMode);
            // The first size is restored before the module is created, so its design size starts
            // at views[0].
            Renderer().SetScreenSize(sizes[0]);
            m_pTarget->OnWindowResized(sizes[0]);
            GUI::CGuiModule* pModule = m_Gui.CreateModule("Menu");
            pModule->GetCamera().SetSizeMode(test.iSizeMode);
            ExpectSize(pModule->GetScreenDesignSize(), test.views[0]);
            // Unset, and set to the view as the game's menu sets it.
            GUI::CForm* pUnset = NewForm("Unset");
            GUI::CForm* pFull = NewForm("Full", test.views[0].width, test.views[0].height);
            GUI::CForm* pFixed = NewForm("Fixed", 640.0f, 480.0f);
            pModule->AddForm(pUnset);
            pModule->AddForm(pFull);
            pModule->AddForm(pFixed);
            for (std::size_t i = 0; i < 4; ++i)
            {
                SCOPED_TRACE(::testing::Message() << "at " << sizes[i].width << "x" << sizes[i].height);
                Renderer().SetScreenSize(sizes[i]);
                m_pTarget->OnWindowResized(sizes[i]);
                ExpectSize(pUnset->GetSize(), test.views[i]);
                // A form created at exactly the initial view size is expected to follow the view,
                // just like an unsized form.
                ExpectSize(pFull->GetSize(), test.views[i]);
                // An explicitly sized form keeps its size at every target size.
                ExpectSize(pFixed->GetSize(), FSize(640.0f, 480.0f));
            }
            pModule->Clear(true);
            // Destroying the module lets the next case create another module called "Menu" despite
            // the unique-name rule.
            m_Gui.DestroyModule(pModule);
        }
        // Restores the fixture's 1024×768 size for the teardown.
        Renderer().SetScreenSize(USize(1024, 768));
        m_pTarget->OnWindowResized(USize(1024, 768));
    }

    TEST_F(GuiManagerTest, ADestroyedFormLivesUntilTheModulesNextUpdate)
    {
        GUI::CGuiModule* pModule = m_Gui.CreateModule("Menu");
        GUI::CForm* pFull = NewForm("Full");
        GUI::CForm* pFixed = NewForm("Fixed", 800.0f, 600.0f);
        pModule->AddForm(pFull);
        pModule->AddForm(pFixed);
        EXPECT_EQ(pModule->GetForm("Fixed"), pFixed);

        pModule->DestroyForm(pFixed);
        // A second destroy of a form that is already queued must not queue it twice.
        pModule->DestroyForm(pFixed);
        EXPECT_EQ(pModule->GetForm("Fixed"), nullptr);
        // The form is detached from its module at once, but the object remains valid until the
        // update.
        EXPECT_EQ(pFixed->GetModule(), nullptr);
        // The update frees the queued form, leaving only Full.
        m_Gui.Update(0.1f);
        EXPECT_EQ(pModule->GetForms().size(), 1u);
    }

    // A form deleted by its owner while the module still has it queued (a
    // script destroying a box that has just closed) is deleted once: the
    // sanitizer build catches a second delete at the update.
    TEST_F(GuiManagerTest, AQueuedFormDeletedElsewhereLeavesTheQueue)
    {
        GUI::CGuiModule* pModule = m_Gui.CreateModule("Boxes");
        GUI::CForm* pBox = NewForm("Box");
        GUI::CForm* pOther = NewForm("Other");
        pModule->AddForm(pBox);
        pModule->AddForm(pOther);
        pModule->DestroyForm(pBox);
        pModule->DestroyForm(pOther);
        // The form is deleted while it is still queued. The update must then free only Other.
        delete pBox;
        m_Gui.Update(0.1f);
        EXPECT_TRUE(pModule->GetForms().empty());
    }

    TEST_F(GuiManagerTest, ModuleNamesAreUnique)
    {
        m_Gui.CreateModule("X");
        // A duplicate name ends the process with this message.
        EXPECT_DEATH(m_Gui.CreateModule("X"), "A module called 'X' already exists");
        GUI::CGuiModule* pY = m_Gui.CreateModule("Y");
        m_Gui.DestroyModule(pY);
        // Destroying a null module is a no-op.
        m_Gui.DestroyModule(nullptr);
        EXPECT_EQ(m_Gui.GetModule("Y"), nullptr);
        // Only X is left; the system module is not counted.
        EXPECT_EQ(m_Gui.GetModules().size(), 1u);
    }

    TEST_F(GuiManagerTest, ALoadedStyleAppliesAtOnce)
    {
        GUI::CGuiModule* pModule = m_Gui.CreateModule("Menu");
        GUI::CForm* pForm = NewForm("Form");
        pModule->AddForm(pForm);
        // Writes a style file with CRLF line ends and loads it, so the handle is ready before the
        // change.
        const StyleHandle hStyle = LoadStyle("Menu.ahskviss", "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n"
                                                              "\tClasses\r\n\t{\r\n\t}\r\n}\r\n");
        ASSERT_TRUE(hStyle->IsReady());

        ::Test::CCountingHandler loaded;
        m_Gui.RegisterToEventStyleLoaded(&loaded);
        m_Gui.ChangeStyleFromFile(Base::CFileName(m_Dir.File("Menu.ahskviss")));
        // The style-loaded event fires once, before the call returns.
        EXPECT_EQ(loaded.m_iCalls, 1);
        EXPECT_TRUE(m_Gui.IsStyleAvailable());
        EXPECT_EQ(m_Gui.GetStyle(), hStyle);
        EXPECT_EQ(pModule->GetStyle(), hStyle);
        EXPECT_EQ(pForm->GetStyle(), hStyle);
        EXPECT_EQ(m_Gui.GetSystemModule()->GetStyle(), hStyle);
        // The default style manager is switched as well, not only the modules and forms.
        EXPECT_EQ(GUI::CDefaultStyleManager::GetDefaultStyle(), hStyle);
        // A module made afterwards starts with it.
        EXPECT_EQ(m_Gui.CreateModule("Later")->GetStyle(), hStyle);
        // Unregistered so the manager keeps no pointer to the local handler after the test.
        m_Gui.UnregisterFromEventStyleLoaded(&loaded);
    }

    TEST_F(GuiManagerTest, OneFormIsActiveAcrossModules)
    {
        GUI::CGuiModule* pFirst = m_Gui.CreateModule("First");
        GUI::CGuiModule* pSecond = m_Gui.CreateModule("Second");
        GUI::CFocusManager& focus = *m_Gui.GetFocusManager();
        // The cover holds the focus from the start.
        GUI::CForm* pCover = &Fade();
        EXPECT_EQ(focus.GetFocusedForm(), pCover);

        GUI::CForm* pA = NewForm("A");
        GUI::CForm* pB = NewForm("B");
        pFirst->AddForm(pA);
        pSecond->AddForm(pB);
        pA->Show();
        pB->Show();
        // Only the form shown last is active, even though the two forms are in different modules.
        EXPECT_FALSE(pA->IsActive());
        EXPECT_TRUE(pB->IsActive());
        EXPECT_FALSE(pCover->IsActive());
        EXPECT_EQ(focus.GetFocusedForm(), pB);
        // The history lists forms in the order they gained focus.
        EXPECT_EQ(focus.GetHistory(), (std::vector<GUI::CForm*>{pCover, pA, pB}));

        // Removing the focused form gives focus back to the previous form in the history and drops
        // the removed one from it.
        pSecond->RemoveForm(pB);
        EXPECT_TRUE(pA->IsActive());
        EXPECT_EQ(focus.GetFocusedForm(), pA);
        EXPECT_EQ(focus.GetHistory(), (std::vector<GUI::CForm*>{pCover, pA}));
        delete pB;

        // Hiding the focused form keeps the focus; the next shown form takes it.
        pA->Hide();
        EXPECT_EQ(focus.GetFocusedForm(), pA);
        GUI::CForm* pC = NewForm("C");
        pFirst->AddForm(pC);
        pC->Show();
        EXPECT_EQ(focus.GetFocusedForm(), pC);
        // Hiding A did not remove it from the history; C is appended after it.
        EXPECT_EQ(focus.GetHistory(), (std::vector<GUI::CForm*>{pCover, pA, pC}));
    }

    TEST_F(GuiManagerTest, TheCursorDrawsItsMaterialAtThePointerAboveEverything)
    {
        // Removes the cover so the cursor draw can be checked on its own.
        m_Gui.FadeOut(0.0f, nullptr);
        MaterialHandle hArrow = MakeMaterial("Arrow", 32, 32, Maths::CRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
        GUI::CCursor& cursor = *m_Gui.GetCursor();
        cursor.SetMaterial(hArrow);
        EXPECT_EQ(cursor.GetDrawnSize(), FSize(32.0f, 32.0f));
        Engine::CMouse mouse;
        mouse.SetPosition(FVector(100.0f, 50.0f));
        // The cursor takes the mouse's absolute position, not the (1, 1) delta.
        m_Gui.OnMouseMoved(&mouse, FVector(1.0f, 1.0f));
        EXPECT_EQ(cursor.GetPosition(), FVector(100.0f, 50.0f));

        Engine::CRenderTarget* pTarget = m_pTarget;
        // Render receives the target through a variable, and the check below confirms it is left
        // unchanged.
        m_Gui.Render(pTarget);
        EXPECT_EQ(pTarget, m_pTarget);
        const std::vector<::Test::CRecordedDraw>& draws = Draw();
        ASSERT_FALSE(draws.empty());
        // The cursor is the last thing drawn, so it lies above everything else.
        const ::Test::CRecordedDraw& draw = draws.back();
        EXPECT_EQ(draw.m_strTarget, "GUI System Viewport");
        EXPECT_EQ(draw.m_strMaterial, "Arrow");
        ASSERT_EQ(draw.m_uVertexCount, 4u);
        float fMinX = 1e9f, fMinY = 1e9f, fMaxX = -1e9f, fMaxY = -1e9f;
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            // The recorded matrix ends in clip space; back to the window's
            // 1024 x 768 pixels.
            FVector vClip;
            draw.m_mMatrix.TransformPoint(&vClip, ::Test::PositionOf(draw, i));
            // Clip x and y run from −1 to 1, and y points up. For example, a corner at clip (−1,
            // 1) maps to pixel (0, 0), and one at (1, −1) maps to (1024, 768).
            const FVector vCorner((vClip.x + 1.0f) * 512.0f, (1.0f - vClip.y) * 384.0f);
            fMinX = std::min(fMinX, vCorner.x);
            fMinY = std::min(fMinY, vCorner.y);
            fMaxX = std::max(fMaxX, vCorner.x);
            fMaxY = std::max(fMaxY, vCorner.y);
        }
        // The material's top-left corner sits on the pointer, and the quad is 32 pixels square.
        EXPECT_NEAR(fMinX, 100.0f, 1e-3f);
        EXPECT_NEAR(fMinY, 50.0f, 1e-3f);
        EXPECT_NEAR(fMaxX - fMinX, 32.0f, 1e-3f);
        EXPECT_NEAR(fMaxY - fMinY, 32.0f, 1e-3f);
    }

    TEST_F(GuiManagerTest, ASkinCursorStaysOverALaterMaterial)
    {
        m_Gui.FadeOut(0.0f, nullptr);
        MaterialHandle hArrow = MakeMaterial("Arrow", 32, 32, Maths::CRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
        Engine::CTypedResourceHandle<Engine::CSkinData> hSkin =
            Manager().GetOrCreateResource<Engine::CSkinData>("Pointer.ahsskin");
        GUI::CCursor& cursor = *m_Gui.GetCursor();
        cursor.SetSkin(hSkin);
        cursor.SetMaterial(hArrow);
        // Setting a material afterwards does not remove the skin.
        EXPECT_NE(cursor.GetSkin(), nullptr);
        auto drawsArrow = [&]() {
            Engine::CRenderTarget* pTarget = m_pTarget;
            m_Gui.Render(pTarget);
            for (const ::Test::CRecordedDraw& draw : Draw())
                if (draw.m_strMaterial == "Arrow")
                    return true;
            return false;
        };
        // While a skin is set, the cursor does not draw the material.
        EXPECT_FALSE(drawsArrow());
        cursor.SetSkin(Engine::CTypedResourceHandle<Engine::CSkinData>());
        EXPECT_EQ(cursor.GetSkin(), nullptr);
        // Starts a new frame before rendering again without the skin.
        Renderer().BeginFrame();
        EXPECT_TRUE(drawsArrow());
    }

    TEST_F(GuiManagerTest, ACursorFileThatIsNeitherMaterialNorSkinChangesNothing)
    {
        MaterialHandle hArrow = MakeMaterial("Arrow", 32, 32, Maths::CRect<float>(0.0f, 0.0f, 1.0f, 1.0f));
        m_Gui.GetCursor()->SetMaterial(hArrow);
        LoadStyle("NotACursor.ahskviss", "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n"
                                         "\tClasses\r\n\t{\r\n\t}\r\n}\r\n");
        // The file holds a style, which is neither a cursor material nor a skin.
        m_Gui.ChangeCursorFromFile(Base::CFileName(m_Dir.File("NotACursor.ahskviss")));
        // The rejection is logged with the file's full path.
        EXPECT_TRUE(m_Log.Contains("Cursor file is neither a material nor a skin: " + m_Dir.File("NotACursor.ahskviss")));
        // The earlier material stays, and no skin is set.
        EXPECT_EQ(m_Gui.GetCursor()->GetMaterial(), hArrow);
        EXPECT_EQ(m_Gui.GetCursor()->GetSkin(), nullptr);
    }

    TEST_F(GuiManagerTest, ShutdownForgetsTheCoverWithTheSystemModule)
    {
        // Shutdown drops the system module together with its cover and stops any fade.
        m_Gui.Shutdown();
        EXPECT_EQ(m_Gui.GetSystemModule(), nullptr);
        EXPECT_FALSE(m_Gui.IsFading());
        EXPECT_EQ(m_Gui.GetFadeForm(), nullptr);
        // Init builds a new system module with a visible cover again.
        ASSERT_TRUE(m_Gui.Init());
        EXPECT_TRUE(m_Gui.GetFadeForm()->IsVisible());
        EXPECT_EQ(m_Gui.GetFadeForm()->GetModule(), m_Gui.GetSystemModule());
    }
}
