/*
 * Exercises a tree node template whose children are made by NewChildOnEnd and reached through
 * first-child, next-sibling and parent links. One helper flattens a tree breadth first, so a whole
 * shape compares as one vector, and another builds a fixed six-node tree. The tests cover CopyTo
 * with and without values, onto existing children, into the source's own subtree, and with a step
 * that can prune. They also cover Update and FindChild on trees of object pointers, and a
 * 200000-deep chain. Each test frees the children it made before the roots go out of scope.
 */
#include "base/DataNode.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using Node = Base::CDataNode<int>;

    // The values breadth first.
    std::vector<int> Values(const Node& _root)
    {
        // The growing vector is the queue; indexing instead of iterators keeps the loop valid when
        // push_back reallocates.
        std::vector<const Node*> vecNodes{&_root};
        std::vector<int> vecValues;
        for (std::size_t i = 0; i < vecNodes.size(); ++i)
        {
            vecValues.push_back(vecNodes[i]->GetData());
            for (const Node* pChild = vecNodes[i]->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                vecNodes.push_back(pChild);
        }
        return vecValues;
    }

    // 1 { 2 { 4 5 { 6 } } 3 }
    void Fill(Node& _root)
    {
        // Children are appended, so 2 comes before 3, and Values gives 1 2 3 4 5 6.
        _root.GetData() = 1;
        Node* pTwo = _root.NewChildOnEnd();
        pTwo->GetData() = 2;
        _root.NewChildOnEnd()->GetData() = 3;
        pTwo->NewChildOnEnd()->GetData() = 4;
        Node* pFive = pTwo->NewChildOnEnd();
        pFive->GetData() = 5;
        pFive->NewChildOnEnd()->GetData() = 6;
    }

    TEST(DataNodeTest, CopyToCopiesShapeAndValues)
    {
        Node source;
        Fill(source);
        Node copy;
        source.CopyTo(copy, true);
        EXPECT_EQ(Values(copy), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        // Walking down to 6 and back up with GetParent must land on the copy's 5, so parent links
        // in the copy point into the copy.
        EXPECT_EQ(copy.GetFirstChild()->GetChild(1)->GetFirstChild()->GetParent(), copy.GetFirstChild()->GetChild(1));

        Node shape;
        source.CopyTo(shape, false);
        // With false only the shape is copied, and every value is a default int, 0.
        EXPECT_EQ(Values(shape), (std::vector<int>{0, 0, 0, 0, 0, 0}));
        copy.DestroyAllChildren();
        shape.DestroyAllChildren();
        source.DestroyAllChildren();
    }

    TEST(DataNodeTest, CopyToReusesExistingChildrenAndKeepsExtraOnes)
    {
        Node source;
        source.NewChildOnEnd()->GetData() = 1;
        source.NewChildOnEnd()->GetData() = 2;
        Node destination;
        Node* pFirst = destination.NewChildOnEnd();
        destination.NewChildOnEnd()->GetData() = 20;
        destination.NewChildOnEnd()->GetData() = 30;
        // Children are matched by position. The two source children overwrite the first two
        // existing nodes in place, so pFirst survives, the unmatched 30 stays, and the root takes
        // source's unset 0.
        source.CopyTo(destination, true);
        EXPECT_EQ(destination.GetChildCount(), 3u);
        EXPECT_EQ(destination.GetFirstChild(), pFirst);
        EXPECT_EQ(Values(destination), (std::vector<int>{0, 1, 2, 30}));
        source.DestroyAllChildren();
        destination.DestroyAllChildren();
    }

    TEST(DataNodeTest, CopyIntoItsOwnSubtreeIsRefused)
    {
        ::Test::CLogFile log;
        Node source;
        Fill(source);
        // The target lies inside source, so the copy is refused with a log message and the tree is
        // unchanged.
        source.CopyTo(*source.GetFirstChild(), true);
        EXPECT_EQ(Values(source), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(log.Contains("Cannot copy a tree into itself"));
        source.DestroyAllChildren();
    }

    // An object a tree of pointers carries: a name and the updates it saw.
    struct CNamed
    {
        std::string m_strName;
        std::vector<std::string>* m_pJournal;
        const std::string& GetName() const { return m_strName; }
        // Journals the name so the visit order can be checked; the float is ignored and the result
        // is always true.
        bool Update(float) { m_pJournal->push_back(m_strName); return true; }
    };
    using PointerNode = Base::CDataNode<CNamed*>;

    TEST(DataNodeTest, UpdateWalksDepthFirstAndFindChildTakesTheFirstMatchBelow)
    {
        std::vector<std::string> journal;
        CNamed root{"Root", &journal}, a{"A", &journal}, deep{"Twin", &journal}, b{"Twin", &journal};
        PointerNode tree;
        tree.GetData() = &root;
        PointerNode* pA = tree.NewChildOnEnd();
        pA->GetData() = &a;
        // A node without object is walked through, never matched.
        PointerNode* pEmpty = pA->NewChildOnEnd();
        // This Twin sits two levels under A, below the empty node, while the other Twin is the
        // root's second child.
        pEmpty->NewChildOnEnd()->GetData() = &deep;
        tree.NewChildOnEnd()->GetData() = &b;

        tree.Update(0.1f);
        EXPECT_EQ(journal, (std::vector<std::string>{"Root", "A", "Twin", "Twin"}));
        // The search is depth first, so the deeper Twin under A is found before the root's second
        // child.
        EXPECT_EQ(tree.FindChild(std::string("Twin"))->GetData(), &deep);
        EXPECT_EQ(tree.FindChild(std::string("Root")), nullptr) << "the node itself is not searched";
        // Names are matched case sensitively.
        EXPECT_EQ(tree.FindChild(std::string("twin")), nullptr);
        tree.DestroyAllChildren();
    }

    TEST(DataNodeTest, UpdateAndFindChildSurviveADeepTree)
    {
        std::vector<std::string> journal;
        CNamed plain{"Plain", &journal}, target{"Target", &journal};
        PointerNode tree;
        PointerNode* pNode = &tree;
        // A chain this deep would overflow a typical stack if Update or FindChild recursed once
        // per level.
        for (int i = 0; i < 200000; ++i)
        {
            pNode = pNode->NewChildOnEnd();
            pNode->GetData() = &plain;
        }
        pNode->GetData() = &target;
        EXPECT_EQ(tree.FindChild(std::string("Target")), pNode);
        tree.Update(0.0f);
        EXPECT_EQ(journal.size(), 200000u);
        // Bottom-up, so that destroying does not recurse either.
        while (PointerNode* pParent = pNode->GetParent())
        {
            // Each step frees a leaf, so DestroyChild never has descendants to walk.
            pParent->DestroyChild(pNode);
            pNode = pParent;
        }
    }

    TEST(DataNodeTest, CopyWithAStepFillsAnotherTreeAndSkipsRefusedSubtrees)
    {
        Node source;
        Fill(source);
        using TextNode = Base::CDataNode<std::string>;
        TextNode destination;
        std::vector<int> visited;
        // The step gets each source node with its destination node and fills the text. Returning
        // false for 2 drops that node from the destination along with its subtree. Only 1 and 3
        // remain, and 4, 5 and 6 are never visited.
        source.CopyTo(destination, [&](const Node& _from, TextNode& _to) {
            visited.push_back(_from.GetData());
            _to.GetData() = std::to_string(_from.GetData());
            return _from.GetData() != 2;
        });
        EXPECT_EQ(visited, (std::vector<int>{1, 2, 3}));
        ASSERT_EQ(destination.GetChildCount(), 1u);
        EXPECT_EQ(destination.GetData(), "1");
        EXPECT_EQ(destination.GetFirstChild()->GetData(), "3");
        EXPECT_EQ(destination.GetFirstChild()->GetChildCount(), 0u);
        destination.DestroyAllChildren();
        source.DestroyAllChildren();
    }
}
