/*
 * Exercises GUI::CWindow's tree behaviour: how sizes are filled and anchored as windows join a
 * tree and as their parents resize, which notifications the setters raise, depth-first child
 * lookup, clipping by every ancestor, show and hide events, how state flags spread, the order of
 * destruction, and which windows are updated or rendered. CJournalWindow overrides the
 * notification hooks so that each appends a line naming the window to a vector owned by the test,
 * and each test then compares the exact order of those lines. CWindowSubscriber does the same for
 * events raised through subscribers. Each journal is declared before the windows that write to it,
 * so it outlives their destructors.
 */
#include "gui/core/Window.h"

#include "base/EventSubscriber.h"
#include "gui/core/StyleClass.h"

#include "gui/GuiFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using FSize = Maths::C2DSize<float>;
    using FVector = Maths::C2DVector<float>;
    using FRect = Maths::CRect<float>;

    // A window that writes what happens to it into a shared journal.
    class CJournalWindow : public GUI::CWindow
    {
    public:
        CJournalWindow(const char* _szName, std::vector<std::string>* _pJournal)
            : CWindow(Base::CCRCString(_szName)), m_strName(_szName), m_pJournal(_pJournal)
        {
        }
        // Writes from the destructor, which is how the destruction test sees the order in which a
        // subtree is torn down.
        ~CJournalWindow() override { Note("destroyed"); }

        // Records both sizes truncated to whole numbers, then forwards to the base so the window's
        // own resize handling still runs.
        void OnResized(const FSize& _previous, const FSize& _new) override
        {
            Note("resized " + Text(_previous) + " -> " + Text(_new));
            CWindow::OnResized(_previous, _new);
        }
        // Only records; the coordinates are truncated to int, so 0.5 would show as 0.
        void OnMoved(const FVector& _vPrevious, const FVector& _vNew) override
        {
            Note("moved " + std::to_string(int(_vPrevious.x)) + "," + std::to_string(int(_vPrevious.y)) + " -> " +
                 std::to_string(int(_vNew.x)) + "," + std::to_string(int(_vNew.y)));
        }
        void OnStyleChanged() override { Note("style changed"); }
        // _uPrevious is the value before the change and GetStateFlags() the value after; both are
        // printed as plain numbers.
        void OnStateFlagsChanged(std::uint32_t _uPrevious) override
        {
            Note("flags " + std::to_string(_uPrevious) + " -> " + std::to_string(GetStateFlags()));
            CWindow::OnStateFlagsChanged(_uPrevious);
        }

        static std::string Text(const FSize& _size)
        {
            return std::to_string(int(_size.width)) + "x" + std::to_string(int(_size.height));
        }

    private:
        // A window built with a null journal, such as the first test's parent, notes nothing.
        void Note(const std::string& _strWhat)
        {
            if (m_pJournal)
                m_pJournal->push_back(m_strName + " " + _strWhat);
        }

        std::string m_strName;
        // Not owned; the test's vector must outlive the window.
        std::vector<std::string>* m_pJournal;
    };

    // Ignores which window raised the event and appends its fixed word, so one journal can
    // interleave several events in order.
    class CWindowSubscriber : public Base::CEventSubscriber<void(GUI::CWindow*)>
    {
    public:
        CWindowSubscriber(const char* _szWhat, std::vector<std::string>* _pJournal)
            : m_szWhat(_szWhat), m_pJournal(_pJournal)
        {
        }
        void Invoke(GUI::CWindow*) override { m_pJournal->push_back(m_szWhat); }

    private:
        const char* m_szWhat;
        std::vector<std::string>* m_pJournal;
    };

    TEST(WindowTest, ANewWindowTakesItsParentsSizeWithoutBeingResized)
    {
        std::vector<std::string> journal;
        auto pParent = std::make_unique<CJournalWindow>("Parent", nullptr);
        pParent->SetSize(FSize(800.0f, 600.0f));
        auto* pChild = new CJournalWindow("Child", &journal);
        // Before it joins a tree the size is unset at (-1, -1), while the design size is kept
        // separately.
        EXPECT_EQ(pChild->GetSize(), FSize(-1.0f, -1.0f));
        EXPECT_EQ(pChild->GetDesignSize(), FSize(100.0f, 100.0f));
        EXPECT_EQ(pChild->GetAnchors(), 6u);
        EXPECT_TRUE(pChild->IsVisible());

        // The unset sizes of the whole subtree are filled as it joins.
        auto* pGrandChild = new CJournalWindow("GrandChild", &journal);
        pChild->AddChildOnEnd(pGrandChild);
        // Only the height is set; the width stays -1 to show that filling works per dimension.
        pGrandChild->SetSize(FSize(-1.0f, 50.0f));
        journal.clear();
        // Joining fills the child's unset size from the parent's 800 x 600, then the grandchild's
        // unset width from the child's 800, keeping its set height of 50.
        pParent->AddChildOnEnd(pChild);
        EXPECT_EQ(pChild->GetSize(), FSize(800.0f, 600.0f));
        EXPECT_EQ(pGrandChild->GetSize(), FSize(800.0f, 50.0f));
        // Filling is not a resize, so no OnResized is journaled; the streamed front() is evaluated
        // only when the expectation fails, that is, when the journal is not empty.
        EXPECT_TRUE(journal.empty()) << journal.front();

        // A window that leaves keeps its size.
        pParent->RemoveChild(pChild);
        EXPECT_EQ(pChild->GetSize(), FSize(800.0f, 600.0f));
        // After RemoveChild the parent holds it no more, so the test destroys it itself.
        GUI::CWindow::DestroyComponent(pChild);
    }

    TEST(WindowTest, ChildrenFollowTheirParentsResizeByTheirAnchors)
    {
        // Each case gives the child's expected place and size after its parent grows from 800 x
        // 600 to 1000 x 700, a change of +200 x +100, starting from (10, 20) and 100 x 50. Right
        // with Top moves x by 200 to 210. Top alone moves x by half, 100, to 110. Left with Right
        // widens by 200 to 300. Top with Bottom heightens by 100 to 150. Left with Bottom moves y
        // by 100 to 120. None moves both by half, to (110, 70).
        const struct
        {
            std::uint32_t uAnchors;
            FVector vPosition;
            FSize size;
        } cases[] = {
            {GUI::CAnchorType::Left | GUI::CAnchorType::Top, FVector(10, 20), FSize(100, 50)},
            {GUI::CAnchorType::Right | GUI::CAnchorType::Top, FVector(210, 20), FSize(100, 50)},
            {GUI::CAnchorType::Top, FVector(110, 20), FSize(100, 50)},
            {GUI::CAnchorType::Left | GUI::CAnchorType::Right | GUI::CAnchorType::Top, FVector(10, 20), FSize(300, 50)},
            {GUI::CAnchorType::Left | GUI::CAnchorType::Top | GUI::CAnchorType::Bottom, FVector(10, 20), FSize(100, 150)},
            {GUI::CAnchorType::Left | GUI::CAnchorType::Bottom, FVector(10, 120), FSize(100, 50)},
            {GUI::CAnchorType::None, FVector(110, 70), FSize(100, 50)},
        };
        for (const auto& test : cases)
        {
            // A fresh parent for each case keeps one case's child and anchors out of the next.
            GUI::CWindow parent(Base::CCRCString("Parent"));
            parent.SetSize(FSize(800.0f, 600.0f));
            auto* pChild = new GUI::CWindow(Base::CCRCString("Child"));
            pChild->SetPosition(FVector(10.0f, 20.0f));
            pChild->SetSize(FSize(100.0f, 50.0f));
            pChild->SetAnchors(test.uAnchors);
            // Its size is already set, so joining keeps 100 x 50 rather than taking the parent's
            // size.
            parent.AddChildOnEnd(pChild);

            parent.SetSize(FSize(1000.0f, 700.0f));
            EXPECT_EQ(pChild->GetPosition(), test.vPosition) << "anchors " << test.uAnchors;
            EXPECT_EQ(pChild->GetSize(), test.size) << "anchors " << test.uAnchors;
        }
    }

    TEST(WindowTest, ResizesRunDownTheTreeAndStretchingStopsAtUnset)
    {
        std::vector<std::string> journal;
        GUI::CWindow parent(Base::CCRCString("Parent"));
        parent.SetSize(FSize(800.0f, 600.0f));
        auto* pChild = new CJournalWindow("Child", &journal);
        pChild->SetAnchors(GUI::CAnchorType::Left | GUI::CAnchorType::Right | GUI::CAnchorType::Top);
        pChild->SetSize(FSize(100.0f, 100.0f));
        auto* pGrandChild = new CJournalWindow("GrandChild", &journal);
        pGrandChild->SetAnchors(GUI::CAnchorType::Left | GUI::CAnchorType::Right | GUI::CAnchorType::Top);
        pChild->AddChildOnEnd(pGrandChild);
        parent.AddChildOnEnd(pChild);
        // The grandchild joined with no size of its own, so it took the child's 100 x 100.
        EXPECT_EQ(pGrandChild->GetSize(), FSize(100.0f, 100.0f));

        journal.clear();
        // A +100 change of width stretches the child from 100 to 200, and the child's change then
        // stretches the grandchild by the same +100; the parent is a plain CWindow and writes
        // nothing.
        parent.SetSize(FSize(900.0f, 600.0f));
        EXPECT_EQ(journal, (std::vector<std::string>{"Child resized 100x100 -> 200x100",
                                                     "GrandChild resized 100x100 -> 200x100"}));

        // Shrinking below nothing leaves -1, which the next resize fills.
        parent.SetSize(FSize(600.0f, 600.0f));
        // 600 - 900 is -300 on a child 200 wide, which would leave -100; the width is stored as
        // -1, unset, instead.
        EXPECT_EQ(pChild->GetSize(), FSize(-1.0f, 100.0f));
        parent.SetSize(FSize(700.0f, 600.0f));
        // The unset width is filled at the next resize, giving 800 while the parent is 700 wide;
        // the height, anchored only at the top, stays 100.
        EXPECT_EQ(pChild->GetSize(), FSize(800.0f, 100.0f));
    }

    TEST(WindowTest, SettersNotifyEvenWithoutChangeAndUnsetSizesReportTheDesignSize)
    {
        std::vector<std::string> journal;
        // An unset size reports as the design size, so the first resize is journaled from 320 x
        // 240.
        CJournalWindow window("W", &journal);
        window.SetDesignSize(FSize(320.0f, 240.0f));
        window.SetSize(FSize(50.0f, 60.0f));
        // The position is already (0, 0), yet OnMoved is still raised.
        window.SetPosition(FVector(0.0f, 0.0f));
        // SetWidth keeps the height of 60.
        window.SetWidth(70.0f);
        EXPECT_EQ(journal, (std::vector<std::string>{"W resized 320x240 -> 50x60", "W moved 0,0 -> 0,0",
                                                     "W resized 50x60 -> 70x60"}));
    }

    TEST(WindowTest, FindChildSearchesDepthFirstBeforeLaterSiblings)
    {
        GUI::CWindow root(Base::CCRCString("Root"));
        auto* pFirst = new GUI::CWindow(Base::CCRCString("First"));
        auto* pSecond = new GUI::CWindow(Base::CCRCString("Target"));
        auto* pGrandChild = new GUI::CWindow(Base::CCRCString("Target"));
        root.AddChildOnEnd(pFirst);
        root.AddChildOnEnd(pSecond);
        pFirst->AddChildOnEnd(pGrandChild);

        // FindChild goes depth first, so First's child named Target is found before the later
        // sibling that has the same name.
        EXPECT_EQ(root.FindChild(Base::CCRCString("Target")), pGrandChild);
        // Lookup by a plain string name gives the same depth-first result.
        EXPECT_EQ(root.GetChild(Base::CString("Target")), pGrandChild);
        // An index counts direct children only, from 0.
        EXPECT_EQ(root.GetChild(1u), pSecond);
        // The window searched from is never matched itself.
        EXPECT_EQ(root.FindChild(Base::CCRCString("Root")), nullptr);
        EXPECT_EQ(root.FindChild(Base::CCRCString("Nobody")), nullptr);
    }

    TEST(WindowTest, ClippingCutsByEveryAncestorAndTouchingEdgesOverlap)
    {
        GUI::CWindow root(Base::CCRCString("Root"));
        root.SetPosition(FVector(100.0f, 100.0f));
        // The root spans (100, 100) to (300, 200).
        root.SetSize(FSize(200.0f, 100.0f));
        auto* pInside = new GUI::CWindow(Base::CCRCString("Inside"));
        auto* pTouching = new GUI::CWindow(Base::CCRCString("Touching"));
        auto* pOutside = new GUI::CWindow(Base::CCRCString("Outside"));
        auto* pUnderOutside = new GUI::CWindow(Base::CCRCString("UnderOutside"));
        for (GUI::CWindow* pWindow : {pInside, pTouching, pOutside})
            root.AddChildOnEnd(pWindow);
        pOutside->AddChildOnEnd(pUnderOutside);
        // Positions are relative to the parent, so Inside spans (250, 150) to (350, 250) in
        // absolute terms, read as left, top, right, bottom.
        pInside->SetPosition(FVector(150.0f, 50.0f));
        pInside->SetSize(FSize(100.0f, 100.0f));
        pTouching->SetPosition(FVector(200.0f, 0.0f));
        pTouching->SetSize(FSize(30.0f, 30.0f));
        pOutside->SetPosition(FVector(-150.0f, 0.0f));
        pOutside->SetSize(FSize(40.0f, 40.0f));
        pUnderOutside->SetPosition(FVector(150.0f, 0.0f));
        pUnderOutside->SetSize(FSize(40.0f, 40.0f));

        EXPECT_EQ(pInside->GetAbsoluteRect(), FRect(250.0f, 150.0f, 350.0f, 250.0f));
        // Cut by the root's right edge at 300 and its bottom at 200.
        EXPECT_EQ(pInside->GetClippedRect(), FRect(250.0f, 150.0f, 300.0f, 200.0f));
        // Touching spans 300 to 330, but the root ends at 300; the zero-width strip left is still
        // kept as an overlap.
        EXPECT_EQ(pTouching->GetClippedRect(), FRect(300.0f, 100.0f, 300.0f, 130.0f));
        // Outside spans -50 to -10 across, clear of the root, so its clipped rect collapses to all
        // zeros.
        EXPECT_EQ(pOutside->GetClippedRect(), FRect(0.0f, 0.0f, 0.0f, 0.0f));
        // Lies inside the root, but its parent shows nothing of it.
        EXPECT_EQ(pUnderOutside->GetClippedRect(), FRect(0.0f, 0.0f, 0.0f, 0.0f));

        // The bottom-right corner of the clipped rect counts as inside; half a unit past it does
        // not.
        EXPECT_TRUE(pInside->ContainsPoint(FVector(300.0f, 200.0f)));
        EXPECT_FALSE(pInside->ContainsPoint(FVector(300.5f, 200.0f)));
        // The zero-width strip still takes points on its edge.
        EXPECT_TRUE(pTouching->ContainsPoint(FVector(300.0f, 115.0f)));
        // Nothing of a clipped-away window takes points, (0, 0) included.
        EXPECT_FALSE(pOutside->ContainsPoint(FVector(0.0f, 0.0f)));
        EXPECT_FALSE(pUnderOutside->ContainsPoint(FVector(0.0f, 0.0f)));
    }

    TEST(WindowTest, ShowAndHideRaiseTheirEventsOnlyOnChange)
    {
        std::vector<std::string> journal;
        CWindowSubscriber shown("shown", &journal);
        CWindowSubscriber hidden("hidden", &journal);
        GUI::CWindow window(Base::CCRCString("W"));
        window.RegisterToEventShown(&shown);
        window.RegisterToEventHidden(&hidden);
        auto* pChild = new GUI::CWindow(Base::CCRCString("Child"));
        window.AddChildOnEnd(pChild);

        // A new window is already visible, so Show changes nothing and raises nothing.
        window.Show();
        EXPECT_TRUE(journal.empty());
        window.Hide();
        // Hiding a window that is already hidden raises no second event.
        window.SetVisible(false);
        window.Show();
        EXPECT_EQ(journal, (std::vector<std::string>{"hidden", "shown"}));
        window.Hide();
        // Hiding the parent leaves the child's own visibility flag set.
        EXPECT_TRUE(pChild->IsVisible());

        window.UnregisterFromEventShown(&shown);
        window.Show();
        // With shown unregistered, only hidden, shown and hidden are in the journal.
        EXPECT_EQ(journal.size(), 3u);
    }

    TEST(WindowTest, StateFlagsReachTheSubtreeEachWindowAfterItsChildren)
    {
        std::vector<std::string> journal;
        CJournalWindow root("Root", &journal);
        auto* pChild = new CJournalWindow("Child", &journal);
        root.AddChildOnEnd(pChild);
        pChild->AddChildOnEnd(new CJournalWindow("GrandChild", &journal));
        journal.clear();

        // Adding no bits changes nothing, so no window is notified.
        root.AddStateFlags(0);
        EXPECT_TRUE(journal.empty());
        root.AddStateFlags(GUI::WindowState::Over);
        // Down was never set; removing it together with Over still gives one notification per
        // window, for the change in Over.
        root.RemoveStateFlags(GUI::WindowState::Over | GUI::WindowState::Down);
        EXPECT_EQ(journal, (std::vector<std::string>{"GrandChild flags 0 -> 4", "Child flags 0 -> 4",
                                                     "Root flags 0 -> 4", "GrandChild flags 4 -> 0",
                                                     "Child flags 4 -> 0", "Root flags 4 -> 0"}));
    }

    TEST(WindowTest, DestroyingAWindowDestroysItsSubtreeChildrenFirst)
    {
        std::vector<std::string> journal;
        CJournalWindow root("Root", &journal);
        auto* pChild = new CJournalWindow("Child", &journal);
        auto* pOther = new CJournalWindow("Other", &journal);
        root.AddChildOnEnd(pChild);
        root.AddChildOnEnd(pOther);
        pChild->AddChildOnEnd(new CJournalWindow("GrandChild", &journal));
        journal.clear();

        // The subtree is destroyed children first, and the child leaves the root's list, so Other
        // becomes the first child.
        root.DestroyChild(pChild);
        EXPECT_EQ(journal, (std::vector<std::string>{"GrandChild destroyed", "Child destroyed"}));
        EXPECT_EQ(root.GetChildCount(), 1u);
        EXPECT_EQ(root.GetFirstChild(), pOther);

        // Not a child: reported, nothing destroyed.
        ::Test::CLogFile log;
        // Never added to the root; DestroyChild must leave it alone, since it is destroyed when
        // the scope ends.
        CJournalWindow stranger("Stranger", &journal);
        root.DestroyChild(&stranger);
        EXPECT_TRUE(log.Contains("Removing a child that does not belong to current hierarchy"));
        // Only the two earlier destruction lines remain.
        EXPECT_EQ(journal.size(), 2u);
    }

    TEST(WindowTest, RenderDrawsOnlyVisibleWindows)
    {
        // Updating reaches hidden children, drawing does not.
        struct CCounting : GUI::CWindow
        {
            explicit CCounting(const char* _sz) : CWindow(Base::CCRCString(_sz)) {}
            // Counts, then forwards to the base, through which the call reaches the children.
            void Update(float _fDt) override
            {
                ++m_iUpdates;
                CWindow::Update(_fDt);
            }
            void Render(Engine::CRenderTarget*& _pTarget) override
            {
                ++m_iRenders;
                CWindow::Render(_pTarget);
            }
            int m_iUpdates = 0;
            int m_iRenders = 0;
        };
        CCounting root("Root");
        auto* pShown = new CCounting("Shown");
        auto* pHidden = new CCounting("Hidden");
        auto* pUnderHidden = new CCounting("UnderHidden");
        root.AddChildOnEnd(pShown);
        root.AddChildOnEnd(pHidden);
        pHidden->AddChildOnEnd(pUnderHidden);
        pHidden->Hide();

        // A null target is enough; the test checks only which windows are reached.
        Engine::CRenderTarget* pTarget = nullptr;
        root.Render(pTarget);
        root.Update(0.1f);
        EXPECT_EQ(pShown->m_iRenders, 1);
        EXPECT_EQ(pHidden->m_iRenders, 0);
        EXPECT_EQ(pUnderHidden->m_iRenders, 0);
        // The hidden subtree is still updated even though it was not rendered.
        EXPECT_EQ(pUnderHidden->m_iUpdates, 1);
    }
}
