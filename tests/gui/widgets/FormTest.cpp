/*
 * Checks how a form routes keyboard and mouse input to its children, its overridable hooks and its
 * subscribable events, and when it reports an input as taken. CListener children record each offer
 * in a shared journal and answer with m_bTakes. CJournalForm records its hooks and activation
 * changes in the same journal, and CNoting subscribers record their event name. The order of
 * journal entries therefore shows the call order: children, then hook, then event, with a taking
 * child ending the walk. Activity, visibility, the catch-inputs flag and the mouse position each
 * gate a different set of inputs.
 */
#include "gui/widgets/Form.h"

#include "gui/widgets/Frame.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace
{
    using FSize = Maths::C2DSize<float>;
    using FVector = Maths::C2DVector<float>;
    using Engine::KeyScanCode::Value;

    // A keyboard and mouse listener that notes what it is offered and
    // takes it when told to.
    class CListener : public GUI::CWindow, public Engine::IHandlesKeyboardEvents, public Engine::IHandlesMouseEvents
    {
        // Lists both handler interfaces in the type identity, so it answers for them as well as
        // for the window base.
        BASE_DECLARE_TYPE(CListener, GUI::CWindow, Engine::IHandlesKeyboardEvents, Engine::IHandlesMouseEvents)
    public:
        CListener(const std::string& _strName, std::vector<std::string>* _pJournal, bool _bTakes = false)
            : CWindow(Base::CCRCString(_strName)), m_strName(_strName), m_pJournal(_pJournal), m_bTakes(_bTakes)
        {
        }
        bool OnKeyPressed(const Engine::CKeyboard*, Value) override { return Note("key"); }
        bool OnKeyReleased(const Engine::CKeyboard*, Value) override { return Note("key up"); }
        bool OnKeyHeld(const Engine::CKeyboard*, Value) override { return Note("key held"); }
        bool OnCharacter(const Engine::CKeyboard*, std::uint8_t) override { return Note("char"); }
        bool OnMouseButtonPressed(const Engine::CMouse*, Engine::MouseButton::Type) override { return Note("press"); }
        bool OnMouseButtonReleased(const Engine::CMouse*, Engine::MouseButton::Type) override
        {
            return Note("release");
        }
        bool OnMouseMoved(const Engine::CMouse*, const FVector&) override { return Note("move"); }
        bool OnMouseWheel(const Engine::CMouse*, float) override { return Note("wheel"); }

    private:
        // Every handler reports through here, so each offer is journaled as name plus kind and
        // answered with m_bTakes.
        bool Note(const std::string& _strWhat)
        {
            m_pJournal->push_back(m_strName + " " + _strWhat);
            return m_bTakes;
        }
        std::string m_strName;
        std::vector<std::string>* m_pJournal;

    public:
        // Public so that a test can switch a child between taking and passing on inputs partway
        // through.
        bool m_bTakes;
    };

    // A form that notes its hooks and activation changes.
    class CJournalForm : public GUI::CForm
    {
    public:
        explicit CJournalForm(std::vector<std::string>* _pJournal) : CForm(Base::CCRCString("Form")), m_pJournal(_pJournal)
        {
        }
        // Returns true, yet the form still answers false when there is no subscriber, so this
        // value does not decide whether the key is taken.
        bool OnKeyPressedHook(const Engine::CKeyboard&, unsigned char _uKey) override
        {
            m_pJournal->push_back("hook key " + std::to_string(_uKey));
            return true;
        }
        bool OnCharacterHook(const Engine::CKeyboard&, unsigned char) override
        {
            m_pJournal->push_back("hook char");
            return true;
        }
        // Returns false; the journal shows the MouseButtonDown event still raised after it.
        bool OnMouseButtonPressedHook(const Engine::CMouse&, Engine::MouseButton::Type) override
        {
            m_pJournal->push_back("hook press");
            return false;
        }
        void OnActivated() override { m_pJournal->push_back("activated"); }
        void OnDeactivated() override { m_pJournal->push_back("deactivated"); }

    private:
        std::vector<std::string>* m_pJournal;
    };

    // Declared only so that the partial specialization below can split a function signature into
    // its result and arguments.
    template <class TSignature>
    class CNoting;
    template <class TResult, class... TArgs>
    class CNoting<TResult(TArgs...)> : public Base::CEventSubscriber<TResult(TArgs...)>
    {
    public:
        CNoting(const char* _szWhat, std::vector<std::string>* _pJournal) : m_szWhat(_szWhat), m_pJournal(_pJournal) {}
        // Journals the event name and returns a value-initialized result: false for bool, nothing
        // for void.
        TResult Invoke(TArgs...) override
        {
            m_pJournal->push_back(m_szWhat);
            return TResult();
        }

    private:
        const char* m_szWhat;
        std::vector<std::string>* m_pJournal;
    };

    // A form at (100, 100) of 200 x 200 with two listening children side by
    // side (left half "A", right half "B") and a plain window between them.
    class CFormTest : public ::testing::Test
    {
    protected:
        // m_Journal is declared before m_Form, so it is built before the form that writes to it
        // and destroyed after it.
        CFormTest() : m_Form(&m_Journal)
        {
            m_Form.SetPosition(FVector(100.0f, 100.0f));
            m_Form.SetSize(FSize(200.0f, 200.0f));
            m_pA = new CListener("A", &m_Journal);
            m_pB = new CListener("B", &m_Journal);
            m_pA->SetSize(FSize(100.0f, 200.0f));
            m_pB->SetSize(FSize(100.0f, 200.0f));
            // B sits at form x 100. On screen, A therefore covers x 100 to 200 and B covers x 200
            // to 300, both over y 100 to 300.
            m_pB->SetPosition(FVector(100.0f, 0.0f));
            m_Form.AddChildOnEnd(m_pA);
            // The plain window is no listener and never appears in the journal.
            m_Form.AddChildOnEnd(new GUI::CWindow(Base::CCRCString("Plain")));
            m_Form.AddChildOnEnd(m_pB);
        }

        // The form reads the cursor from the mouse object, so the position must be set before each
        // call.
        void MouseAt(float _fX, float _fY) { m_Mouse.SetPosition(FVector(_fX, _fY)); }

        std::vector<std::string> m_Journal;
        CJournalForm m_Form;
        CListener* m_pA;
        CListener* m_pB;
        Engine::CKeyboard m_Keyboard;
        Engine::CMouse m_Mouse;
    };

    TEST_F(CFormTest, AFormStartsHiddenAndShowingActivatesIt)
    {
        CNoting<void(GUI::CForm*)> changed("changed", &m_Journal);
        m_Form.RegisterToEventActiveChanged(&changed);
        EXPECT_FALSE(m_Form.IsVisible());
        EXPECT_FALSE(m_Form.IsActive());

        m_Form.Show();
        // The second Show changes nothing; the journal below holds a single activation.
        m_Form.Show();
        EXPECT_TRUE(m_Form.IsActive());
        m_Form.Hide();
        // The ActiveChanged event is raised before the OnActivated and OnDeactivated hooks.
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"changed", "activated", "changed", "deactivated"}));
        // Hiding a hidden, inactive form changes nothing more.
        m_Form.Hide();
        EXPECT_EQ(m_Journal.size(), 4u);
        m_Form.UnregisterFromEventActiveChanged(&changed);
    }

    TEST_F(CFormTest, KeysNoChildTakesAreTakenOnlyWithASubscriber)
    {
        m_Form.Show();
        m_Journal.clear();
        // Children are asked first to last, with the plain window skipped, and then the hook; with
        // no subscriber the result is false.
        EXPECT_FALSE(m_Form.OnKeyPressed(&m_Keyboard, Engine::KeyScanCode::Return));
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"A key", "B key", "hook key 28"}));

        CNoting<bool(const Engine::CKeyboard&, unsigned char)> subscriber("event", &m_Journal);
        m_Form.RegisterToEventKeyPressed(&subscriber);
        m_Journal.clear();
        // Taken even though the subscriber returns false: having a subscriber is what counts.
        EXPECT_TRUE(m_Form.OnKeyPressed(&m_Keyboard, Engine::KeyScanCode::Return));
        EXPECT_EQ(m_Journal.back(), "event");

        // A child that takes the key ends the walk before the hook.
        m_pA->m_bTakes = true;
        m_Journal.clear();
        EXPECT_TRUE(m_Form.OnKeyPressed(&m_Keyboard, Engine::KeyScanCode::Return));
        // A takes the key, so B, the hook and the event are never reached.
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"A key"}));
        m_Form.UnregisterFromEventKeyPressed(&subscriber);

        // Releases and holds have their own events.
        m_pA->m_bTakes = false;
        // Nothing is subscribed to the release and hold events, so neither is taken.
        EXPECT_FALSE(m_Form.OnKeyReleased(&m_Keyboard, Engine::KeyScanCode::Return));
        EXPECT_FALSE(m_Form.OnKeyHeld(&m_Keyboard, Engine::KeyScanCode::Return));
    }

    TEST_F(CFormTest, AnInactiveOrDeafFormTakesNoKeyNorCharacter)
    {
        // Before Show the form is inactive and takes neither.
        EXPECT_FALSE(m_Form.OnKeyPressed(&m_Keyboard, Engine::KeyScanCode::A));
        EXPECT_FALSE(m_Form.OnCharacter(&m_Keyboard, 'a'));
        m_Form.Show();
        m_Form.SetCatchInputs(false);
        m_Journal.clear();
        // With catching off, the children are not even asked about keys, characters, presses,
        // releases or moves.
        EXPECT_FALSE(m_Form.OnKeyPressed(&m_Keyboard, Engine::KeyScanCode::A));
        EXPECT_FALSE(m_Form.OnCharacter(&m_Keyboard, 'a'));
        MouseAt(150.0f, 150.0f);
        EXPECT_FALSE(m_Form.OnMouseButtonPressed(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_FALSE(m_Form.OnMouseButtonReleased(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_FALSE(m_Form.OnMouseMoved(&m_Mouse, FVector(1.0f, 0.0f)));
        EXPECT_TRUE(m_Journal.empty());
        // The wheel only asks for activity.
        EXPECT_TRUE(m_Form.OnMouseWheel(&m_Mouse, 1.0f));
    }

    TEST_F(CFormTest, CharactersGoFirstToLastInAFormAndLastToFirstInAFrame)
    {
        m_Form.Show();
        m_Journal.clear();
        EXPECT_FALSE(m_Form.OnCharacter(&m_Keyboard, 'x'));
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"A char", "B char", "hook char"}));

        GUI::CFrame frame(Base::CCRCString("Frame"));
        frame.AddChildOnEnd(new CListener("C", &m_Journal));
        frame.AddChildOnEnd(new CListener("D", &m_Journal));
        m_Journal.clear();
        // The frame is never shown and still offers both inputs: characters go to D and then C,
        // keys to C and then D.
        EXPECT_FALSE(frame.OnCharacter(&m_Keyboard, 'x'));
        EXPECT_FALSE(frame.OnKeyPressed(&m_Keyboard, Engine::KeyScanCode::A));
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"D char", "C char", "C key", "D key"}));
    }

    TEST_F(CFormTest, APressInsideActivatesFirstAndIsAlwaysTaken)
    {
        CNoting<void(GUI::CForm*)> changed("changed", &m_Journal);
        CNoting<bool(const Engine::CMouse&, Engine::MouseButton::Type)> down("down", &m_Journal);
        m_Form.RegisterToEventActiveChanged(&changed);
        m_Form.RegisterToEventMouseButtonDown(&down);

        // Outside: not taken, not activated.
        MouseAt(99.0f, 150.0f);
        // x 99 is one to the left of the form's edge at 100.
        EXPECT_FALSE(m_Form.OnMouseButtonPressed(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_FALSE(m_Form.IsActive());
        EXPECT_TRUE(m_Journal.empty());

        // Inside the right half: only B is asked, after the activation.
        MouseAt(250.0f, 150.0f);
        // A press inside is taken even though no child, hook or subscriber takes it. The inactive
        // form is activated before any child is asked, and only B, under the cursor at form x 150,
        // is offered the press.
        EXPECT_TRUE(m_Form.OnMouseButtonPressed(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_TRUE(m_Form.IsActive());
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"changed", "activated", "B press", "hook press", "down"}));

        m_pB->m_bTakes = true;
        m_Journal.clear();
        // The form is already active, so there is no activation. B takes the press, so the hook
        // and event are skipped.
        EXPECT_TRUE(m_Form.OnMouseButtonPressed(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"B press"}));
        m_Form.UnregisterFromEventActiveChanged(&changed);
        m_Form.UnregisterFromEventMouseButtonDown(&down);
    }

    TEST_F(CFormTest, AReleaseOutsideStillRaisesTheUpEventButIsNotTaken)
    {
        CNoting<bool(const Engine::CMouse&, Engine::MouseButton::Type)> up("up", &m_Journal);
        m_Form.RegisterToEventMouseButtonUp(&up);
        m_Form.Show();
        m_Journal.clear();

        MouseAt(400.0f, 400.0f);
        // Outside the form, no child is asked, yet the up event is raised.
        EXPECT_FALSE(m_Form.OnMouseButtonReleased(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"up"}));

        MouseAt(120.0f, 120.0f);
        m_Journal.clear();
        // Inside, A is asked first and the event follows. The release counts as taken although
        // neither of them takes it.
        EXPECT_TRUE(m_Form.OnMouseButtonReleased(&m_Mouse, Engine::MouseButton::LeftButton));
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"A release", "up"}));

        m_Form.Hide();
        // A hidden form takes no release.
        EXPECT_FALSE(m_Form.OnMouseButtonReleased(&m_Mouse, Engine::MouseButton::LeftButton));
        m_Form.UnregisterFromEventMouseButtonUp(&up);
    }

    TEST_F(CFormTest, TheWheelGoesToAnActiveFormAnywhereAndMovesOnlyInsideACatchingOne)
    {
        CNoting<bool(const Engine::CMouse&, float)> wheel("wheel event", &m_Journal);
        CNoting<bool(const Engine::CMouse&, const FVector&)> move("move event", &m_Journal);
        m_Form.RegisterToEventMouseWheel(&wheel);
        m_Form.RegisterToEventMouseMoved(&move);
        MouseAt(900.0f, 900.0f);
        // The form is not shown and so inactive: the wheel is refused and nobody is asked, as the
        // journal below shows.
        EXPECT_FALSE(m_Form.OnMouseWheel(&m_Mouse, 1.0f));
        // Moves do not ask for activity; children are asked wherever the mouse is.
        EXPECT_FALSE(m_Form.OnMouseMoved(&m_Mouse, FVector(1.0f, 1.0f)));
        // Moves go to the children last to first even outside the form, but outside the move event
        // is not raised.
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"B move", "A move"}));
        MouseAt(150.0f, 150.0f);
        m_Journal.clear();
        // Inside a catching form the move is taken and the event raised, although the form is
        // inactive.
        EXPECT_TRUE(m_Form.OnMouseMoved(&m_Mouse, FVector(1.0f, 1.0f)));
        EXPECT_EQ(m_Journal.back(), "move event");

        m_Form.Show();
        m_Form.SetCatchInputs(false);
        MouseAt(900.0f, 900.0f);
        m_Journal.clear();
        // Active but not catching: the wheel still reaches the children, last to first, and then
        // the event, wherever the cursor is, and it is taken.
        EXPECT_TRUE(m_Form.OnMouseWheel(&m_Mouse, -1.0f));
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"B wheel", "A wheel", "wheel event"}));
        m_Form.UnregisterFromEventMouseWheel(&wheel);
        m_Form.UnregisterFromEventMouseMoved(&move);
    }

    TEST_F(CFormTest, HiddenChildrenAndModulesChanges)
    {
        m_Form.Show();
        m_pA->Hide();
        m_Journal.clear();
        // A hidden child is skipped, so B is offered the key first.
        EXPECT_FALSE(m_Form.OnKeyPressed(&m_Keyboard, Engine::KeyScanCode::A));
        EXPECT_EQ(m_Journal.front(), "B key");

        // A local form that records each module change as an (old, new) pair.
        struct CModuleForm : GUI::CForm
        {
            CModuleForm() : CForm(Base::CCRCString("M")) {}
            void OnModuleChanged(GUI::CGuiModule* _pOld, GUI::CGuiModule* _pNew) override
            {
                m_Changes.push_back({_pOld, _pNew});
            }
            std::vector<std::pair<GUI::CGuiModule*, GUI::CGuiModule*>> m_Changes;
        } form;
        auto* pModule = reinterpret_cast<GUI::CGuiModule*>(&m_Journal);
        form.SetModule(pModule);
        // Setting the same module again does not call OnModuleChanged, so two changes are
        // recorded, not three.
        form.SetModule(pModule);
        form.SetModule(nullptr);
        ASSERT_EQ(form.m_Changes.size(), 2u);
        EXPECT_EQ(form.m_Changes[0].second, pModule);
        EXPECT_EQ(form.m_Changes[1].first, pModule);
        EXPECT_EQ(form.GetModule(), nullptr);
    }

    TEST_F(CFormTest, DestroyAllComponentsEmptiesTheForm)
    {
        m_Form.DestroyAllComponents();
        EXPECT_EQ(m_Form.GetChildCount(), 0u);
        // A second call on an already empty form leaves it with no children.
        m_Form.DestroyAllComponents();
        EXPECT_EQ(m_Form.GetFirstChild(), nullptr);
    }
}
