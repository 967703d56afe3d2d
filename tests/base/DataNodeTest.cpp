#include "base/DataNode.h"

#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using Node = Base::CDataNode<int>;

    // The values breadth first.
    std::vector<int> Values(const Node& _root)
    {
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
        EXPECT_EQ(copy.GetFirstChild()->GetChild(1)->GetFirstChild()->GetParent(), copy.GetFirstChild()->GetChild(1));

        Node shape;
        source.CopyTo(shape, false);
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
        source.CopyTo(*source.GetFirstChild(), true);
        EXPECT_EQ(Values(source), (std::vector<int>{1, 2, 3, 4, 5, 6}));
        EXPECT_TRUE(log.Contains("Cannot copy a tree into itself"));
        source.DestroyAllChildren();
    }
}
