/*
 * Tests the intrusive child list of CNode, where each node links its parent, siblings, first and
 * last child and keeps a child count, and CDataNode, which creates and destroys its children and
 * carries a value. CTestNode records every hook call in a shared journal, which the fixture
 * empties before each test, so tests can check the hooks' order and the links and counts each hook
 * sees. CLogCapture collects logger lines for its lifetime, so failed checks are read from the
 * log. Tests unlink the children they linked before the nodes leave scope.
 */
#include "base/DataNode.h"
#include "base/Node.h"

#include "base/Logger.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    // Collects every log line while it lives.
    class CLogCapture : public Base::CEventSubscriber<void(const Base::CString&)>
    {
    public:
        // Registration lasts exactly the object's life, so each capture sees only lines logged
        // while it exists.
        CLogCapture() { Base::CLogger::GetInstance().RegisterToLogEvent(this); }
        ~CLogCapture() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }
        void Invoke(const Base::CString& _strLine) override { m_Lines.push_back(_strLine); }

        std::vector<std::string> m_Lines;
    };

    std::vector<std::string>& Journal()
    {
        // A function-local static shared by all nodes and tests; the fixture's SetUp clears it.
        static std::vector<std::string> s_Journal;
        return s_Journal;
    }

    // A node that writes its hook calls to the journal.
    class CTestNode : public Base::CNode<CTestNode>
    {
    public:
        explicit CTestNode(const std::string& _strName) : m_strName(_strName) {}

        void OnChildAdded(CTestNode* _pChild) override
        {
            Journal().push_back(m_strName + ".OnChildAdded(" + _pChild->m_strName + ")");
        }
        void OnChildRemoving(CTestNode* _pChild) override
        {
            // The child must still be linked while its parent is told.
            Journal().push_back(m_strName + ".OnChildRemoving(" + _pChild->m_strName + ") linked=" +
                                (_pChild->GetParent() == this ? "yes" : "no"));
        }
        void OnParentChanged(CTestNode* _pPreviousParent) override
        {
            // Shows the current parent's count, else the previous parent's, else "-", so the
            // journal reveals whether the count changed before the hook ran.
            const std::string strCount = GetParent() ? std::to_string(GetParent()->GetChildCount()) :
                                         _pPreviousParent ? std::to_string(_pPreviousParent->GetChildCount()) : "-";
            Journal().push_back(m_strName + ".OnParentChanged(" +
                                (_pPreviousParent ? _pPreviousParent->m_strName : std::string("null")) +
                                ") count=" + strCount);
        }

        std::string m_strName;
    };

    // Walks the children both ways, checks every invariant of the links and
    // returns the names from first to last.
    std::string Children(const CTestNode& _node)
    {
        std::string strNames;
        std::uint32_t count = 0;
        CTestNode* pPrevious = nullptr;
        for (CTestNode* pChild = _node.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            EXPECT_EQ(pChild->GetParent(), &_node) << pChild->m_strName;
            // The first child must have no previous sibling and each later one must point back at
            // the one before.
            EXPECT_EQ(pChild->GetPreviousSibling(), pPrevious) << pChild->m_strName;
            strNames += pChild->m_strName;
            pPrevious = pChild;
            ++count;
        }
        // After the walk pPrevious is the last child reached forward, which must match the stored
        // last child.
        EXPECT_EQ(_node.GetLastChild(), pPrevious);
        EXPECT_EQ(_node.GetChildCount(), count);
        return strNames;
    }

    class NodeTest : public ::testing::Test
    {
    protected:
        void SetUp() override { Journal().clear(); }

        CTestNode m_Root{"R"};
        CTestNode m_A{"A"};
        CTestNode m_B{"B"};
        CTestNode m_C{"C"};
    };
}

TEST_F(NodeTest, AddOnEndAndFrontKeepOrderParentAndCount)
{
    EXPECT_TRUE(m_Root.AddChildOnEnd(&m_A));
    EXPECT_TRUE(m_Root.AddChildOnEnd(&m_B));
    EXPECT_EQ(Children(m_Root), "AB");
    EXPECT_TRUE(m_Root.AddChildOnFront(&m_C));
    EXPECT_EQ(Children(m_Root), "CAB");
    EXPECT_EQ(m_Root.GetChildCount(), 3u);
    EXPECT_EQ(m_Root.GetFirstChild(), &m_C);
    EXPECT_EQ(m_C.GetPreviousSibling(), nullptr);
    EXPECT_EQ(m_B.GetNextSibling(), nullptr);

    // Front insertion into an empty node sets the last child as well.
    CTestNode other("O");
    CTestNode child("x");
    other.AddChildOnFront(&child);
    EXPECT_EQ(Children(other), "x");
    EXPECT_EQ(other.GetLastChild(), &child);
    other.RemoveChild(&child);
}

TEST_F(NodeTest, RemoveRelinksNeighboursFromAnyPosition)
{
    struct SCase
    {
        const char* m_szRemove;
        const char* m_szLeft;
    };
    // Each case removes the listed letters in order, from first, middle or last position, and
    // names the children left; the last three empty the list in different orders.
    const SCase cases[] = {{"A", "BC"}, {"B", "AC"}, {"C", "AB"}, {"CBA", ""}, {"ABC", ""}, {"BCA", ""}};
    for (const SCase& oCase : cases)
    {
        // Fresh nodes per case, so each starts with A, B, C linked in that order.
        CTestNode root("R"), a("A"), b("B"), c("C");
        CTestNode* nodes[] = {&a, &b, &c};
        for (CTestNode* pNode : nodes)
            root.AddChildOnEnd(pNode);
        for (const char* p = oCase.m_szRemove; *p; ++p)
        {
            // Maps the letter to its node, 'A' to index 0.
            CTestNode* pChild = nodes[*p - 'A'];
            EXPECT_TRUE(root.RemoveChild(pChild));
            // A removed child keeps no parent or sibling link.
            EXPECT_EQ(pChild->GetParent(), nullptr);
            EXPECT_EQ(pChild->GetNextSibling(), nullptr);
            EXPECT_EQ(pChild->GetPreviousSibling(), nullptr);
        }
        EXPECT_EQ(Children(root), oCase.m_szLeft) << "removing " << oCase.m_szRemove;
        if (!*oCase.m_szLeft)
        {
            EXPECT_EQ(root.GetFirstChild(), nullptr);
            EXPECT_EQ(root.GetLastChild(), nullptr);
        }
        // Unlinks what the case left before its nodes go out of scope.
        for (CTestNode* pNode : nodes)
            if (pNode->GetParent())
                root.RemoveChild(pNode);
    }
}

TEST_F(NodeTest, RemovedChildCanBeAddedAgainElsewhere)
{
    CTestNode other("O");
    m_Root.AddChildOnEnd(&m_A);
    m_Root.AddChildOnEnd(&m_B);
    m_Root.RemoveChild(&m_A);
    // After removal another parent accepts A, and the old list keeps only B.
    EXPECT_TRUE(other.AddChildOnEnd(&m_A));
    EXPECT_EQ(Children(m_Root), "B");
    EXPECT_EQ(Children(other), "A");
    other.RemoveChild(&m_A);
    m_Root.RemoveChild(&m_B);
}

TEST_F(NodeTest, HooksRunInOrderWithLinksAndCountsAsStated)
{
    // Adding A, then B in front, then removing A gives the six journal lines below; B's hook sees
    // count 1 because A is already counted.
    m_Root.AddChildOnEnd(&m_A);
    m_Root.AddChildOnFront(&m_B);
    m_Root.RemoveChild(&m_A);
    const std::vector<std::string> expected = {
        // The child sees its new parent before the count grows.
        "A.OnParentChanged(null) count=0",
        "R.OnChildAdded(A)",
        "B.OnParentChanged(null) count=1",
        "R.OnChildAdded(B)",
        "R.OnChildRemoving(A) linked=yes",
        // The former parent still counts the child.
        "A.OnParentChanged(R) count=2",
    };
    EXPECT_EQ(Journal(), expected);
    m_Root.RemoveChild(&m_B);
}

TEST_F(NodeTest, FailedChecksReportAndLeaveTheTreeUnchanged)
{
    CTestNode other("O");
    CTestNode foreign("F");
    other.AddChildOnEnd(&foreign);
    m_Root.AddChildOnEnd(&m_A);
    m_Root.AddChildOnEnd(&m_B);

    struct SCase
    {
        const char* m_szName;
        std::function<bool()> m_Operation;
        std::vector<const char*> m_Reports;
    };
    // Each case breaks one precondition; where only the message is listed, the expression text is
    // not asserted.
    const std::vector<SCase> cases = {
        {"add null on end", [&] { return m_Root.AddChildOnEnd(nullptr); }, {"_pChild != NULL", "Can't add NULL child"}},
        {"add null on front", [&] { return m_Root.AddChildOnFront(nullptr); }, {"Can't add NULL child"}},
        {"add own child", [&] { return m_Root.AddChildOnEnd(&m_A); },
         {"_pChild->m_pParent != this", "Add a child that already belong to hierarchy"}},
        {"add foreign child", [&] { return m_Root.AddChildOnFront(&foreign); },
         {"_pChild->m_pParent == NULL", "Add a child that already belong to another hierarchy"}},
        {"add itself", [&] { return m_Root.AddChildOnEnd(&m_Root); }, {"_pChild != this", "Can't add itself"}},
        {"remove null", [&] { return m_Root.RemoveChild(nullptr); }, {"Can't remove NULL child"}},
        {"remove foreign child", [&] { return m_Root.RemoveChild(&foreign); },
         {"_pChild->m_pParent == this", "Removing a child that does not belong to current hierarchy"}},
        {"remove unlinked node", [&] { return m_Root.RemoveChild(&m_C); },
         {"Removing a child that does not belong to current hierarchy"}},
        {"remove itself", [&] { return m_Root.RemoveChild(&m_Root); }, {"Can't remove itself"}},
    };
    for (const SCase& oCase : cases)
    {
        Journal().clear();
        // A new capture per case, so only that case's lines are checked.
        CLogCapture log;
        EXPECT_FALSE(oCase.m_Operation()) << oCase.m_szName;
        std::string strLog;
        for (const std::string& strLine : log.m_Lines)
            strLog += strLine + "\n";
        EXPECT_FALSE(log.m_Lines.empty()) << oCase.m_szName;
        for (const char* szReport : oCase.m_Reports)
            EXPECT_NE(strLog.find(szReport), std::string::npos) << oCase.m_szName << ": " << szReport;
        // Every report is at Error level under mask 1, whose name is empty, so the joined log
        // starts with "[][Error] ".
        EXPECT_EQ(strLog.find("[][Error] "), 0u) << oCase.m_szName;
        // The checks must fail before any hook runs or any link or count changes.
        EXPECT_TRUE(Journal().empty()) << oCase.m_szName << ": no hook may run";
        EXPECT_EQ(Children(m_Root), "AB") << oCase.m_szName;
        EXPECT_EQ(Children(other), "F") << oCase.m_szName;
        EXPECT_EQ(m_Root.GetParent(), nullptr) << oCase.m_szName;
        EXPECT_EQ(m_C.GetParent(), nullptr) << oCase.m_szName;
    }
    m_Root.RemoveChild(&m_A);
    m_Root.RemoveChild(&m_B);
    other.RemoveChild(&foreign);
}

TEST_F(NodeTest, GetChildCountsFromTheFirstAndReportsIndexOutOfBounds)
{
    m_Root.AddChildOnEnd(&m_A);
    m_Root.AddChildOnEnd(&m_B);
    EXPECT_EQ(m_Root.GetChild(0), &m_A);
    EXPECT_EQ(m_Root.GetChild(1), &m_B);

    CLogCapture log;
    // Index 2 equals the count, so GetChild reports and returns null.
    EXPECT_EQ(m_Root.GetChild(2), nullptr);
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_EQ(log.m_Lines[0], "[][Error] _index < m_ChildCount failed\n Index out of bounds \nin  at line 0");
    m_Root.RemoveChild(&m_A);
    m_Root.RemoveChild(&m_B);
}

TEST_F(NodeTest, TypeIdentityAcceptsDeclaredParents)
{
    // A node answers yes for its CNode base and for IUncopyable.
    EXPECT_TRUE(m_Root.IsTypeOf(Base::CNode<CTestNode>::GetStaticType()));
    EXPECT_TRUE(m_Root.IsTypeOf(Base::IUncopyable::GetStaticType()));

    Base::CDataNode<int> node;
    EXPECT_EQ(node.GetType(), Base::CDataNode<int>::GetStaticType());
    EXPECT_TRUE(node.IsTypeOf(Base::CNode<Base::CDataNode<int>>::GetStaticType()));
    EXPECT_TRUE(node.IsTypeOf(Base::IUncopyable::GetStaticType()));
    // Different template arguments give different ids, so a CDataNode<int> is not a
    // CDataNode<float>.
    EXPECT_FALSE(node.IsTypeOf(Base::CDataNode<float>::GetStaticType()));
}

namespace
{
    // A carried value that writes its id to the journal when it is
    // destroyed, so the node's deletion order shows.
    struct CTracked
    {
        ~CTracked()
        {
            // Only values given an id write to the journal, so values still without one stay
            // silent.
            if (!m_strId.empty())
                Journal().push_back("~" + m_strId);
        }
        std::string m_strId;
    };
}

TEST_F(NodeTest, DataNodeCreatesChildrenAndDestroysSubtreesBottomUp)
{
    Base::CDataNode<int*> pointers;
    // The new child's value starts as a null pointer.
    EXPECT_EQ(pointers.NewChildOnEnd()->GetData(), nullptr);
    pointers.DestroyAllChildren();

    Base::CDataNode<CTracked> root;
    Base::CDataNode<CTracked>* pA = root.NewChildOnEnd();
    Base::CDataNode<CTracked>* pB = root.NewChildOnEnd();
    // NewChildOnFront places its node first, so the order is f, a, b.
    Base::CDataNode<CTracked>* pFront = root.NewChildOnFront();
    pA->GetData().m_strId = "a";
    pB->GetData().m_strId = "b";
    pFront->GetData().m_strId = "f";
    EXPECT_EQ(root.GetChild(0), pFront);
    EXPECT_EQ(root.GetChild(1), pA);
    EXPECT_EQ(root.GetChild(2), pB);
    pA->NewChildOnEnd()->GetData().m_strId = "a1";
    pA->NewChildOnEnd()->GetData().m_strId = "a2";
    pB->NewChildOnEnd()->GetData().m_strId = "b1";

    // A null child destroys nothing and writes no journal line.
    root.DestroyChild(nullptr);
    // Destroying b unlinks it and deletes its subtree, b1 before b, leaving a as the last child.
    root.DestroyChild(pB);
    EXPECT_EQ(Journal(), (std::vector<std::string>{"~b1", "~b"}));
    EXPECT_EQ(root.GetChildCount(), 2u);
    EXPECT_EQ(root.GetLastChild(), pA);

    Journal().clear();
    // Children go from first to last, each one's children before it: f, then a1, a2, a.
    root.DestroyAllChildren();
    EXPECT_EQ(Journal(), (std::vector<std::string>{"~f", "~a1", "~a2", "~a"}));
    EXPECT_EQ(root.GetChildCount(), 0u);
    EXPECT_EQ(root.GetFirstChild(), nullptr);
    EXPECT_EQ(root.GetLastChild(), nullptr);
}

TEST_F(NodeTest, DataNodeRefusesToDestroyANodeOfAnotherTree)
{
    Base::CDataNode<int> root;
    Base::CDataNode<int> other;
    Base::CDataNode<int>* pForeign = other.NewChildOnEnd();
    pForeign->NewChildOnEnd();

    CLogCapture log;
    // The foreign node is not this tree's child, so one report is logged and nothing is deleted or
    // unlinked.
    root.DestroyChild(pForeign);
    ASSERT_EQ(log.m_Lines.size(), 1u);
    EXPECT_NE(log.m_Lines[0].find("Removing a child that does not belong to current hierarchy"), std::string::npos);
    // Still alive and linked where it was, with its own child.
    EXPECT_EQ(other.GetFirstChild(), pForeign);
    EXPECT_EQ(pForeign->GetParent(), &other);
    EXPECT_EQ(pForeign->GetChildCount(), 1u);
    // other frees its child and grandchild before both roots leave scope.
    other.DestroyAllChildren();
}
