/*
 * Tests CAhsNode, the named tree node that the .ahs loaders read and the savers write. A node
 * keeps its name together with the name's CRC and holds its value as text, with setters and
 * getters for numbers, vectors, colours and file names. Children are linked under one parent in
 * document order. FindChild looks at direct children only, FindDescendant searches the subtree
 * below a node depth first, both by exact name, and deleting a node takes its whole subtree.
 * Deleting a node of another parent, or null, is logged and changes nothing. The last test builds
 * a chain too deep for one stack frame per level, so lookups and destruction must follow the
 * links. Describe prints a tree so layouts compare as one string.
 */
#include "engine/resources/AhsNode.h"

#include "base/Color.h"
#include "base/FileName.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace
{
    // "name=value" for each node below _node in document order, with
    // braces around each node's children: "A=1{C=x}B=".
    std::string Describe(const Engine::CAhsNode& _node)
    {
        std::string strText;
        for (const Engine::CAhsNode* pChild = _node.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            // The recursion takes one frame per level, so Describe is only for the small trees
            // here.
            strText += pChild->GetName() + "=" + pChild->GetValue();
            if (pChild->GetFirstChild())
                strText += "{" + Describe(*pChild) + "}";
            // Siblings are separated by commas, so the example in the comment above prints as
            // "A=1{C=x},B=".
            if (pChild->GetNextSibling())
                strText += ",";
        }
        return strText;
    }
}

TEST(AhsNodeTest, NameAndItsCRCAreAlwaysSetTogether)
{
    const Engine::CAhsNode empty;
    EXPECT_EQ(empty.GetName(), "");
    EXPECT_EQ(empty.GetNameCRC().GetValue(), 0u);
    EXPECT_EQ(empty.GetValue(), "");

    Engine::CAhsNode node("Diffuse", "1 0 0 1");
    // The constructor sets the CRC from the name, equal to CCRCString of it.
    EXPECT_EQ(node.GetName(), "Diffuse");
    EXPECT_EQ(node.GetValue(), "1 0 0 1");
    EXPECT_TRUE(node.GetNameCRC() == Base::CCRCString("Diffuse"));

    // Renaming changes the CRC along with the name and leaves the value alone.
    node.SetName("ROOT");
    EXPECT_EQ(node.GetName(), "ROOT");
    EXPECT_EQ(node.GetNameCRC().GetValue(), 0x206114EFu);
    EXPECT_EQ(node.GetValue(), "1 0 0 1");

    // AddChild gives the new child its CRC too.
    EXPECT_TRUE(node.AddChild("UV")->GetNameCRC() == Base::CCRCString("UV"));
}

TEST(AhsNodeTest, TypeIdentityAcceptsTheNodeAndItsDeclaredBases)
{
    Engine::CAhsNode node;
    // IsTypeOf holds for the node's own type and its bases CNode<CAhsNode> and IUncopyable, but
    // not for another CNode instantiation.
    EXPECT_TRUE(node.GetType() == Base::CTypeInfo<Engine::CAhsNode>::GetID());
    EXPECT_TRUE(node.IsTypeOf(Base::CTypeInfo<Engine::CAhsNode>::GetID()));
    EXPECT_TRUE(node.IsTypeOf(Base::CTypeInfo<Base::CNode<Engine::CAhsNode>>::GetID()));
    EXPECT_TRUE(node.IsTypeOf(Base::CTypeInfo<Base::IUncopyable>::GetID()));
    EXPECT_FALSE(node.IsTypeOf(Base::CTypeInfo<Base::CNode<int>>::GetID()));
}

TEST(AhsNodeTest, ValueSettersWriteTheTextFormsLoadersRead)
{
    struct CCase
    {
        const char* m_szLabel;
        std::function<void(Engine::CAhsNode&)> m_set;
        const char* m_szExpected;
    };
    // Floats print in shortest form and switch to an exponent when small, bools are lower case,
    // pairs and colours are numbers separated by blanks, and file names are written with
    // backslashes.
    const CCase cases[] = {
        {"text", [](Engine::CAhsNode& _node) { _node.SetValue(Base::CString("a b")); }, "a b"},
        {"literal", [](Engine::CAhsNode& _node) { _node.SetValue("literal text"); }, "literal text"},
        {"float", [](Engine::CAhsNode& _node) { _node.SetValue(0.5f); }, "0.5"},
        {"small float", [](Engine::CAhsNode& _node) { _node.SetValue(0.00001f); }, "1e-05"},
        {"unsigned", [](Engine::CAhsNode& _node) { _node.SetValue(std::uint32_t(4294967295u)); }, "4294967295"},
        {"signed", [](Engine::CAhsNode& _node) { _node.SetValue(std::int32_t(-7)); }, "-7"},
        {"true", [](Engine::CAhsNode& _node) { _node.SetValue(true); }, "true"},
        {"false", [](Engine::CAhsNode& _node) { _node.SetValue(false); }, "false"},
        {"vector", [](Engine::CAhsNode& _node) { _node.SetValue(Maths::C2DVector<float>(0.5f, 100.0f)); }, "0.5 100"},
        {"size", [](Engine::CAhsNode& _node) { _node.SetValue(Maths::C2DSize<float>(64.0f, -2.25f)); }, "64 -2.25"},
        {"colour", [](Engine::CAhsNode& _node) { _node.SetValue(Base::CColor(1.0f, 0.5f, 0.0f, 1.0f)); }, "1 0.5 0 1"},
        {"file name",
         [](Engine::CAhsNode& _node) { _node.SetValue(Base::CFileName("Data/Textures/Grass.png")); },
         "Data\\Textures\\Grass.png"},
    };
    for (const CCase& testCase : cases)
    {
        // Each case starts from the value "old", so a match shows the setter replaced it and kept
        // the name.
        Engine::CAhsNode node("Key", "old");
        testCase.m_set(node);
        EXPECT_EQ(node.GetValue(), testCase.m_szExpected) << testCase.m_szLabel;
        EXPECT_EQ(node.GetName(), "Key") << testCase.m_szLabel;
    }
}

TEST(AhsNodeTest, ValueGettersReadPairsAndFileNames)
{
    Engine::CAhsNode node("Key", "0.5 100");
    // The one text "0.5 100" reads both as a vector and as a size.
    EXPECT_EQ(node.GetValueAsVector().x, 0.5f);
    EXPECT_EQ(node.GetValueAsVector().y, 100.0f);
    EXPECT_EQ(node.GetValueAsSize().width, 0.5f);
    EXPECT_EQ(node.GetValueAsSize().height, 100.0f);

    node.SetValue(Maths::C2DVector<float>(-3.75f, 1e6f));
    EXPECT_EQ(node.GetValueAsVector().x, -3.75f);
    EXPECT_EQ(node.GetValueAsVector().y, 1e6f);

    // A missing piece reads as 0.
    node.SetValue("7");
    EXPECT_EQ(node.GetValueAsVector().x, 7.0f);
    EXPECT_EQ(node.GetValueAsVector().y, 0.0f);

    // Slashes are read back as backslashes, and writing the file name again keeps them.
    node.SetValue("Data/Materials/Fence.ahsmaterial");
    EXPECT_EQ(node.GetValueAsFileName().GetFullFileName(), "Data\\Materials\\Fence.ahsmaterial");
    node.SetValue(node.GetValueAsFileName());
    EXPECT_EQ(node.GetValue(), "Data\\Materials\\Fence.ahsmaterial");
}

TEST(AhsNodeTest, InvalidFileNameValueEndsTheProgram)
{
    ::Test::CLogFile logFile;
    // The '?' makes the value an invalid file name, so the getter ends the process. EXPECT_DEATH
    // runs it in a child process, and the empty pattern accepts any output.
    Engine::CAhsNode node("Texture", "Data\\bad?name.png");
    EXPECT_DEATH(node.GetValueAsFileName(), "");
}

TEST(AhsNodeTest, ChildrenAreAddedAtEitherEnd)
{
    Engine::CAhsNode root("ROOT", "");
    Engine::CAhsNode* pB = root.AddChild("B");
    root.AddChild("C");
    // AddChildFront puts A before B, which was first until now.
    Engine::CAhsNode* pA = root.AddChildFront("A");
    EXPECT_EQ(Describe(root), "A=,B=,C=");
    EXPECT_EQ(root.GetChildCount(), 3u);
    EXPECT_EQ(pA->GetParent(), &root);
    EXPECT_EQ(pA->GetNextSibling(), pB);
    // A child added by name alone has an empty value.
    EXPECT_EQ(pB->GetValue(), "");
}

class AhsNodeLookupTest : public ::testing::Test
{
protected:
    // ROOT
    //   A=a1 { X=x1 { K=deep } }
    //   K=first-level
    //   A=a2 { K=second }
    //   uv=lower
    void SetUp() override
    {
        Engine::CAhsNode* pA1 = m_root.AddChild("A");
        pA1->SetValue("a1");
        Engine::CAhsNode* pX = pA1->AddChild("X");
        pX->SetValue("x1");
        pX->AddChild("K")->SetValue("deep");
        m_root.AddChild("K")->SetValue("first-level");
        Engine::CAhsNode* pA2 = m_root.AddChild("A");
        pA2->SetValue("a2");
        pA2->AddChild("K")->SetValue("second");
        m_root.AddChild("uv")->SetValue("lower");
    }

    // Gives "<null>" for a missing node, so a failed expectation shows the miss as text.
    static std::string ValueOf(const Engine::CAhsNode* _pNode) { return _pNode ? _pNode->GetValue() : "<null>"; }

    Engine::CAhsNode m_root{"ROOT", ""};
};

TEST_F(AhsNodeLookupTest, FindChildTakesTheFirstDirectChild)
{
    // The first A and the direct K are found, not the later A or the deeper K.
    EXPECT_EQ(ValueOf(m_root.FindChild(Base::CCRCString("A"))), "a1");
    EXPECT_EQ(ValueOf(m_root.FindChild(Base::CCRCString("K"))), "first-level");
    // Grandchildren are not direct children.
    EXPECT_EQ(ValueOf(m_root.FindChild(Base::CCRCString("X"))), "<null>");
    // A plain string finds the same node as a CCRCString of it.
    EXPECT_EQ(ValueOf(m_root.FindChild("uv")), "lower");
}

TEST_F(AhsNodeLookupTest, FindDescendantSearchesDepthFirstInDocumentOrder)
{
    // K below the first A comes before the direct child K.
    EXPECT_EQ(ValueOf(m_root.FindDescendant(Base::CCRCString("K"))), "deep");
    EXPECT_EQ(ValueOf(m_root.FindDescendant(Base::CString("X"))), "x1");
    // The first A in document order is a1, found before a2.
    EXPECT_EQ(ValueOf(m_root.FindDescendant("A")), "a1");
    EXPECT_EQ(ValueOf(m_root.FindDescendant("Missing")), "<null>");

    // The search starts below the node and leaves its subtree.
    const Engine::CAhsNode* pA2 = m_root.FindChild("A")->GetNextSibling()->GetNextSibling();
    ASSERT_EQ(ValueOf(pA2), "a2");
    EXPECT_EQ(ValueOf(pA2->FindDescendant("K")), "second");
    // a2's search stays within a2's subtree: it meets neither a1, nor a2 itself, nor the uv beside
    // it.
    EXPECT_EQ(ValueOf(pA2->FindDescendant("A")), "<null>");
    EXPECT_EQ(ValueOf(pA2->FindDescendant("uv")), "<null>");
    const Engine::CAhsNode* pX = m_root.FindDescendant("X");
    // The search starts below X, so X does not find itself.
    EXPECT_EQ(ValueOf(pX->FindDescendant("X")), "<null>");
}

TEST_F(AhsNodeLookupTest, NamesMatchByTheirExactBytes)
{
    // Case and a trailing blank both matter, so none of these match "uv" or "K".
    EXPECT_EQ(m_root.FindChild("UV"), nullptr);
    EXPECT_EQ(m_root.FindDescendant("UV"), nullptr);
    EXPECT_EQ(m_root.FindDescendant("k"), nullptr);
    EXPECT_EQ(m_root.FindDescendant("uv "), nullptr);
}

TEST_F(AhsNodeLookupTest, DeleteChildRemovesTheWholeSubtree)
{
    Engine::CAhsNode* pA1 = m_root.FindChild("A");
    // Removing a1 takes X and the deep K with it, so the first K left is the direct child.
    m_root.DeleteChild(pA1);
    EXPECT_EQ(Describe(m_root), "K=first-level,A=a2{K=second},uv=lower");
    EXPECT_EQ(ValueOf(m_root.FindDescendant("K")), "first-level");

    // DeleteChildren empties the root, and later searches find nothing.
    m_root.DeleteChildren();
    EXPECT_EQ(m_root.GetChildCount(), 0u);
    EXPECT_EQ(m_root.GetFirstChild(), nullptr);
    EXPECT_EQ(m_root.FindDescendant("K"), nullptr);
}

TEST_F(AhsNodeLookupTest, DeletingANodeOfAnotherParentIsReportedAndChangesNothing)
{
    ::Test::CLogFile logFile;
    Engine::CAhsNode* pX = m_root.FindDescendant("X");
    // X is a grandchild, so this call is logged and the tree kept; the null call below is logged
    // the same way.
    m_root.DeleteChild(pX);
    m_root.DeleteChild(nullptr);
    EXPECT_EQ(Describe(m_root), "A=a1{X=x1{K=deep}},K=first-level,A=a2{K=second},uv=lower");
    EXPECT_TRUE(logFile.Contains("Removing a child that does not belong to current hierarchy"));
    EXPECT_TRUE(logFile.Contains("Can't remove NULL child"));
}

// Lookups and destruction walk the links: a very deep tree must not use one
// stack frame per level.
TEST(AhsNodeTest, VeryDeepTreeIsSearchedAndDestroyedWithoutRecursion)
{
    // 200000 levels of "Level", with "Bottom" beneath them and "Sibling" beside the first Level.
    constexpr int depth = 200000;
    auto pRoot = std::make_unique<Engine::CAhsNode>("ROOT", "");
    Engine::CAhsNode* pNode = pRoot.get();
    for (int i = 0; i < depth; ++i)
        pNode = pNode->AddChild("Level");
    pNode->AddChild("Bottom")->SetValue("found");
    pRoot->AddChild("Sibling");

    ASSERT_NE(pRoot->FindDescendant("Bottom"), nullptr);
    EXPECT_EQ(pRoot->FindDescendant("Bottom")->GetValue(), "found");
    // Finding Sibling means the search climbs back out of the whole chain.
    EXPECT_NE(pRoot->FindDescendant("Sibling"), nullptr);
    // A missing name walks every node before giving null.
    EXPECT_EQ(pRoot->FindDescendant("Nowhere"), nullptr);
    // The whole chain is destroyed here, inside the test.
    pRoot.reset();
}
