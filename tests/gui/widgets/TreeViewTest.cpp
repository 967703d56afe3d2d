/*
 * Tests CTreeView layout, selection and node lifetime. AddNode builds nodes by type name into the
 * tree's "TreeFrame" scrollable frame and names them from a running counter. Rows stack 20 apart
 * and indent 10 per level, and expanding or collapsing moves later rows by the subtree's height.
 * TreeViewTest places a TestTree at (100, 100) and records selection-changed events in m_Events.
 * ScrolledTreeTest adds a scrolled tree with picture nodes to check that drawing follows the
 * hierarchy and that hover time keeps running.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/ScrollBar.h"
#include "gui/widgets/ScrollableFrame.h"
#include "gui/widgets/TreeView.h"
#include "gui/widgets/TreeViewNode.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // A node that draws one picture of its own material.
    class CPictureNode : public GUI::CTreeViewNode
    {
    public:
        // Sets up a 150 by 20 node with one image child showing _hMaterial; the test links it into
        // a tree by hand rather than building it by type name.
        CPictureNode(const char* _szName, const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial)
            : GUI::CTreeViewNode(Base::CCRCString(_szName))
        {
            SetSize(Maths::C2DSize<float>(150.0f, 20.0f));
            auto* pImage = new GUI::CImage(Base::CCRCString("Image"));
            pImage->SetSize(Maths::C2DSize<float>(150.0f, 20.0f));
            pImage->SetImage(_hMaterial);
            AddChildOnEnd(pImage);
        }
    };

    // A tree of 200 x 300 at (100, 100) whose frame fills it; nodes are
    // 150 x 20 with a 10 x 20 expand button at their left.
    class TreeViewTest : public ::Test::CControlFixture
    {
    protected:
        TreeViewTest()
        {
            // TestTree has the TreeFrame the tree needs, TestNode an ExpandButton check box, and
            // FramelessTree no frame at all.
            LoadTypes("\tType TestTree TreeView\r\n\t{\r\n\t\tWindowPosition 100 100\r\n\t\tWindowSize 200 300\r\n"
                      "\t\tChild ScrollableFrame TreeFrame\r\n\t\t{\r\n\t\t\tWindowSize 200 300\r\n\t\t}\r\n\t}\r\n"
                      "\tType TestNode TreeViewNode\r\n\t{\r\n\t\tWindowSize 150 20\r\n"
                      "\t\tChild CheckBox ExpandButton\r\n\t\t{\r\n\t\t\tWindowSize 10 20\r\n\t\t}\r\n\t}\r\n"
                      "\tType FramelessTree TreeView\r\n\t{\r\n\t\tWindowSize 200 300\r\n\t}\r\n");
            // Place can return null, so registration is guarded here and every test asserts the
            // tree first.
            m_pTree = Place<GUI::CTreeView>("TestTree", "Tree");
            if (m_pTree)
                m_pTree->RegisterToEventSelectionChanged(&m_Changed);
        }
        ~TreeViewTest() override
        {
            if (m_pTree)
                m_pTree->UnregisterFromEventSelectionChanged(&m_Changed);
        }

        // Builds a TestNode under _pParent, or as a root when it is null.
        GUI::CTreeViewNode* Add(GUI::CTreeViewNode* _pParent = nullptr)
        {
            return m_pTree->AddNode(Base::CCRCString("TestNode"), _pParent);
        }

        GUI::CTreeView* m_pTree = nullptr;
        // Receives "changed" from m_Changed for each selection-changed event.
        std::vector<std::string> m_Events;
        ::Test::CRecorder<GUI::CTreeView> m_Changed{m_Events, "changed"};
    };

    TEST_F(TreeViewTest, TheExpandButtonShowsWhileThereAreChildren)
    {
        ASSERT_NE(m_pTree, nullptr);
        GUI::CTreeViewNode* pRoot = Add();
        ASSERT_NE(pRoot, nullptr);
        // Nodes are named from a counter starting at 0.
        EXPECT_EQ(pRoot->GetName(), Base::CCRCString("0"));
        ASSERT_NE(pRoot->GetExpandButton(), nullptr);
        EXPECT_FALSE(pRoot->GetExpandButton()->IsVisible());
        EXPECT_FALSE(pRoot->IsExpandable());
        GUI::CTreeViewNode* pChild = Add(pRoot);
        EXPECT_EQ(pChild->GetName(), Base::CCRCString("1"));
        EXPECT_TRUE(pRoot->GetExpandButton()->IsVisible());
        EXPECT_TRUE(pRoot->IsExpandable());
        // RemoveNode detaches the node from its window parent and its parent node, and the test
        // then destroys it itself.
        m_pTree->RemoveNode(pChild);
        EXPECT_FALSE(pRoot->GetExpandButton()->IsVisible());
        EXPECT_EQ(pChild->GetParent(), nullptr);
        EXPECT_EQ(pChild->GetParentNode(), nullptr);
        GUI::CWindow::DestroyComponent(pChild);
    }

    TEST_F(TreeViewTest, ExpandingMovesTheLaterRootsByTheSubtreeAndCollapsingBack)
    {
        ASSERT_NE(m_pTree, nullptr);
        GUI::CTreeViewNode* pR = Add();
        GUI::CTreeViewNode* pS = Add();
        GUI::CTreeViewNode* pT = Add();
        GUI::CTreeViewNode* pA = Add(pR);
        GUI::CTreeViewNode* pB = Add(pR);
        // Rows are 20 high: roots at 0, 20 and 40, and R's children 20 and 40 below R, indented
        // 10, even while R is collapsed.
        EXPECT_EQ(pS->GetPosY(), 20.0f);
        EXPECT_EQ(pT->GetPosY(), 40.0f);
        EXPECT_EQ(pA->GetPosY(), 20.0f);
        EXPECT_EQ(pB->GetPosY(), 40.0f);
        EXPECT_EQ(pA->GetPosX(), 10.0f);

        m_pTree->ExpandNode(pR);
        EXPECT_TRUE(pR->GetExpandButton()->IsChecked());
        // Expanding R moves later roots down by its two children, 40: S goes from 20 to 60. R's
        // subtree height is its own 20 plus those 40.
        EXPECT_EQ(pS->GetPosY(), 60.0f);
        EXPECT_EQ(pT->GetPosY(), 80.0f);
        EXPECT_EQ(pR->GetSubtreeHeight(), 60.0f);
        m_pTree->CollapseNode(pR);
        EXPECT_EQ(pS->GetPosY(), 20.0f);
        EXPECT_EQ(pT->GetPosY(), 40.0f);

        // A grandchild added while expanded pushes everything below it.
        m_pTree->ExpandNode(pR);
        m_pTree->ExpandNode(pA);
        GUI::CTreeViewNode* pA1 = Add(pA);
        // Rows after expanding R and A: R 0, A 20, A1 40, B 60, S 80, T 100.
        EXPECT_EQ(pA1->GetPosY(), 40.0f);
        EXPECT_EQ(pB->GetPosY(), 60.0f);
        EXPECT_EQ(pS->GetPosY(), 80.0f);
        // A new root goes below the whole previous subtree.
        GUI::CTreeViewNode* pU = Add();
        // T ends at 120, so the new root U starts there.
        EXPECT_EQ(pU->GetPosY(), 120.0f);
        // Collapsing the inner node gives back exactly its child's height.
        m_pTree->CollapseNode(pA);
        EXPECT_EQ(pB->GetPosY(), 40.0f);
        EXPECT_EQ(pS->GetPosY(), 60.0f);
        EXPECT_EQ(pU->GetPosY(), 100.0f);
        m_pTree->CollapseNode(pR);
        EXPECT_EQ(pS->GetPosY(), 20.0f);
        EXPECT_EQ(pU->GetPosY(), 60.0f);
    }

    TEST_F(TreeViewTest, EachLevelIndentsByOneStep)
    {
        ASSERT_NE(m_pTree, nullptr);
        // The third nested node has level 2 and, at 10 per level, x 20.
        GUI::CTreeViewNode* pLevel2 = Add(Add(Add()));
        GUI::CTreeViewNode* pLevel3 = Add(pLevel2);
        EXPECT_EQ(pLevel2->GetLevel(), 2u);
        EXPECT_EQ(pLevel2->GetPosX(), 20.0f);
        EXPECT_EQ(pLevel3->GetPosX(), 30.0f);
    }

    TEST_F(TreeViewTest, AClickSelectsAndASecondClickToggles)
    {
        ASSERT_NE(m_pTree, nullptr);
        GUI::CTreeViewNode* pR = Add();
        GUI::CTreeViewNode* pS = Add();
        Add(pR);
        // The tree is at (100, 100), so (200, 110) hits R's row to the right of its 10 wide expand
        // button.
        Click(200.0f, 110.0f);
        EXPECT_EQ(m_pTree->GetSelectedNode(), pR);
        EXPECT_TRUE(pR->IsSelected());
        EXPECT_EQ(m_Events, (std::vector<std::string>{"changed"}));
        // Clicking the selected node toggles its expansion without a second event; with one child,
        // S moves to 40.
        Click(200.0f, 110.0f);
        EXPECT_TRUE(pR->IsExpanded());
        EXPECT_EQ(m_Events.size(), 1u);
        EXPECT_EQ(pS->GetPosY(), 40.0f);
        Click(200.0f, 110.0f);
        EXPECT_FALSE(pR->IsExpanded());

        // The expand button toggles without selecting.
        Click(105.0f, 110.0f);
        EXPECT_TRUE(pR->IsExpanded());
        m_Events.clear();
        Add(pS);
        // With R expanded, S's row spans 140 to 160 on screen, and x 105 hits S's expand button.
        Click(105.0f, 150.0f);
        EXPECT_TRUE(pS->IsExpanded());
        EXPECT_EQ(m_pTree->GetSelectedNode(), pR);
        EXPECT_TRUE(m_Events.empty());

        // Null clears the selection with an event.
        m_pTree->SelectNode(nullptr);
        EXPECT_FALSE(pR->IsSelected());
        EXPECT_EQ(m_Events, (std::vector<std::string>{"changed"}));
    }

    TEST_F(TreeViewTest, ACollapsedNodesChildIsNeitherDrawnNorHit)
    {
        ASSERT_NE(m_pTree, nullptr);
        GUI::CTreeViewNode* pR = Add();
        auto* pChild = new CPictureNode("Counted", MakeMaterial("Counted", 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f)));
        pR->AddChildNode(pChild);
        // The child is linked as a node and also placed in the frame by hand.
        m_pTree->GetTreeFrame()->AddChildOnEnd(pChild);
        auto drawsOfTheChild = [this]
        {
            Render(*m_pTree);
            int iDraws = 0;
            for (const auto& draw : TakeDrawnGeometry())
                iDraws += draw.first == "Counted" ? 1 : 0;
            return iDraws;
        };
        EXPECT_EQ(drawsOfTheChild(), 0);
        // (200, 130) is the child's row below R; while R is collapsed the click hits nothing and
        // selects nothing.
        Click(200.0f, 130.0f);
        EXPECT_EQ(m_pTree->GetSelectedNode(), nullptr);
        EXPECT_TRUE(m_Events.empty());

        m_pTree->ExpandNode(pR);
        EXPECT_EQ(drawsOfTheChild(), 1);
        Click(200.0f, 130.0f);
        EXPECT_EQ(m_pTree->GetSelectedNode(), pChild);
    }

    TEST_F(TreeViewTest, ADestroyedNodeLeavesTheSelectionAndTheRoots)
    {
        ASSERT_NE(m_pTree, nullptr);
        GUI::CTreeViewNode* pR = Add();
        GUI::CTreeViewNode* pS = Add();
        GUI::CTreeViewNode* pChild = Add(pR);
        Add(pChild);
        m_pTree->ExpandNode(pR);
        m_pTree->SelectNode(pChild);
        m_Events.clear();
        // Destroying the selected node clears the selection without an event and takes its own
        // child out of the frame too.
        pR->DestroyChildNode(pChild);
        EXPECT_EQ(m_pTree->GetSelectedNode(), nullptr);
        EXPECT_TRUE(m_Events.empty());
        EXPECT_EQ(pR->GetChildNodeCount(), 0);
        EXPECT_EQ(pS->GetPosY(), 20.0f);
        // Only the two roots are left in the frame.
        EXPECT_EQ(m_pTree->GetTreeFrame()->GetChildCount(), 2u);

        m_pTree->SelectNode(pR);
        // Destroying a selected root drops it from the roots and moves S up to 0.
        GUI::CWindow::DestroyComponent(pR);
        EXPECT_EQ(m_pTree->GetSelectedNode(), nullptr);
        EXPECT_EQ(m_pTree->GetRootNodes().size(), 1u);
        EXPECT_EQ(pS->GetPosY(), 0.0f);

        // RemoveNode takes the descendants out of the frame too.
        GUI::CTreeViewNode* pLeaf = Add(pS);
        m_pTree->RemoveNode(pS);
        EXPECT_EQ(m_pTree->GetTreeFrame()->GetChildCount(), 0u);
        EXPECT_TRUE(m_pTree->GetRootNodes().empty());
        // The leaf leaves the frame but stays linked to S as a node.
        EXPECT_EQ(pLeaf->GetParentNode(), pS);
        GUI::CWindow::DestroyComponent(pS);

        // Names keep counting after Clear.
        Add();
        m_pTree->Clear();
        EXPECT_TRUE(m_pTree->GetRootNodes().empty());
        // R, S, the child, the grandchild and the leaf took names 0 to 4, and the node added
        // before Clear took 5, so the next is 6.
        EXPECT_EQ(Add()->GetName(), Base::CCRCString("6"));
    }

    TEST_F(TreeViewTest, WithoutTheFrameNothingIsAdded)
    {
        auto* pTree = Place<GUI::CTreeView>("FramelessTree", "Bare");
        ASSERT_NE(pTree, nullptr);
        // Without a TreeFrame, AddNode reports the missing member and returns null, and nothing is
        // added to the tree.
        EXPECT_EQ(pTree->AddNode(Base::CCRCString("TestNode"), nullptr), nullptr);
        EXPECT_TRUE(pTree->GetRootNodes().empty());
        EXPECT_TRUE(m_Log.Contains(::Test::ReportLine(
            "m_pTreeFrame", "Treeview's frame is not defined. Please define it in the KVCCI with 'TreeFrame' as name.")));
        EXPECT_EQ(pTree->GetChildCount(), 0u);
    }

    // A tree in a scrolled frame of 200 x 300 with a vertical bar; nodes are
    // 150 x 20 with an image part, nested three deep, some collapsed, one
    // hidden, one moved out of its place.
    class ScrolledTreeTest : public TreeViewTest
    {
    protected:
        ScrolledTreeTest()
        {
            // The scrolled tree sits at (300, 100); its frame holds a 10 wide vertical bar at x
            // 190, and PictureNode has an Image part.
            LoadTypes("\tType ScrolledTree TreeView\r\n\t{\r\n\t\tWindowPosition 300 100\r\n\t\tWindowSize 200 300\r\n"
                      "\t\tChild ScrollableFrame TreeFrame\r\n\t\t{\r\n\t\t\tWindowSize 200 300\r\n"
                      "\t\t\tChild ScrollBar VScroll\r\n\t\t\t{\r\n\t\t\t\tWindowPosition 190 0\r\n"
                      "\t\t\t\tWindowSize 10 300\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n"
                      "\tType PictureNode TreeViewNode\r\n\t{\r\n\t\tWindowSize 150 20\r\n"
                      "\t\tChild Image Image\r\n\t\t{\r\n\t\t\tWindowSize 150 20\r\n\t\t}\r\n\t}\r\n");
            m_pScrolled = Place<GUI::CTreeView>("ScrolledTree", "Scrolled");
            m_hMaterial = MakeMaterial("Node", 16, 16, FRect(0.0f, 0.0f, 1.0f, 1.0f));
        }

        GUI::CTreeViewNode* AddPicture(GUI::CTreeViewNode* _pParent)
        {
            GUI::CTreeViewNode* pNode = m_pScrolled->AddNode(Base::CCRCString("PictureNode"), _pParent);
            if (pNode)
            {
                pNode->SetImage(m_hMaterial);
                // The red channel steps by 1/50 per node and repeats every 50 nodes, so
                // neighbouring nodes draw in different colours.
                pNode->GetImageComponent()->SetForeColor(
                    Base::CColor(static_cast<float>(++m_iNodes % 50) / 50.0f, 0.5f, 1.0f, 1.0f));
            }
            return pNode;
        }

        // What walking the hierarchy from every root draws.
        void RenderEveryRoot(Engine::CRenderTarget*& _pTarget)
        {
            // The bar is drawn first and only while visible, then each root with what it draws
            // below it.
            if (GUI::CScrollBar* pBar = m_pScrolled->GetTreeFrame()->GetVerticalScrollBar())
                if (pBar->IsVisible())
                    pBar->Render(_pTarget);
            for (GUI::CTreeViewNode* pRoot : m_pScrolled->GetRootNodes())
                pRoot->Render(_pTarget);
        }

        GUI::CTreeView* m_pScrolled = nullptr;
        MaterialHandle m_hMaterial;
        int m_iNodes = 0;
    };

    TEST_F(ScrolledTreeTest, ADrawnTreeIsTheSameAsWalkingItsHierarchy)
    {
        ASSERT_NE(m_pScrolled, nullptr);
        std::vector<GUI::CTreeViewNode*> vecRoots;
        // Twelve roots with three children each, and each child of root r gets r mod 3 leaves. The
        // middle child of each root stays collapsed, and so do roots 3, 7 and 11, so expanded and
        // collapsed subtrees mix.
        for (int iRoot = 0; iRoot < 12; ++iRoot)
        {
            GUI::CTreeViewNode* pRoot = AddPicture(nullptr);
            ASSERT_NE(pRoot, nullptr);
            vecRoots.push_back(pRoot);
            for (int iChild = 0; iChild < 3; ++iChild)
            {
                GUI::CTreeViewNode* pChild = AddPicture(pRoot);
                for (int iLeaf = 0; iLeaf < iRoot % 3; ++iLeaf)
                    AddPicture(pChild);
                if (iChild != 1)
                    m_pScrolled->ExpandNode(pChild);
            }
            if (iRoot % 4 != 3)
                m_pScrolled->ExpandNode(pRoot);
        }
        vecRoots[2]->GetFirstChildNode()->Hide();
        vecRoots[5]->Hide();
        // Moved by hand over another root's children: drawn in the
        // hierarchy's order all the same.
        vecRoots[8]->GetFirstChildNode()->SetPosY(vecRoots[6]->GetPosY() + 20.0f);

        GUI::CScrollBar* pBar = m_pScrolled->GetTreeFrame()->GetVerticalScrollBar();
        ASSERT_NE(pBar, nullptr);
        // An update runs before the bar's maximum is checked.
        m_Gui.Update(0.01f);
        ASSERT_GT(pBar->GetMaxValue(), 600.0f);
        // Values run from the top to the bar's maximum, one of them fractional; at each, the
        // tree's own render must equal walking the roots.
        for (float fValue : {0.0f, 150.5f, 400.0f, 555.0f, 800.0f, pBar->GetMaxValue()})
        {
            pBar->SetValue(fValue);
            Engine::CRenderTarget* pTarget = m_pTarget;
            m_pScrolled->Render(pTarget);
            const auto drawn = TakeDrawnGeometry();
            RenderEveryRoot(pTarget);
            const auto everyRoot = TakeDrawnGeometry();
            EXPECT_FALSE(drawn.empty()) << fValue;
            EXPECT_EQ(drawn, everyRoot) << fValue;
        }
    }

    // A node's hover time runs while the mouse is over it, also when the
    // wheel then scrolls it out of the frame.
    TEST_F(ScrolledTreeTest, TheHoverTimeRunsOnOutOfView)
    {
        ASSERT_NE(m_pScrolled, nullptr);
        GUI::CTreeViewNode* pFirst = AddPicture(nullptr);
        // Forty-one rows of 20 overflow the 300 high frame, so the bar can scroll.
        for (int i = 0; i < 40; ++i)
            AddPicture(nullptr);
        m_Gui.Update(0.01f);
        // (320, 110) is over the first node, whose hover time is still 0 right after the move.
        Move(320.0f, 110.0f);
        EXPECT_EQ(pFirst->GetHoverTime(), 0.0f);
        // Scrolling to 500 takes the first node out of view, yet two updates of 0.25 still add 0.5
        // to its hover time.
        m_pScrolled->GetTreeFrame()->GetVerticalScrollBar()->SetValue(500.0f);
        m_Gui.Update(0.25f);
        m_Gui.Update(0.25f);
        EXPECT_EQ(pFirst->GetHoverTime(), 0.5f);
    }
}
