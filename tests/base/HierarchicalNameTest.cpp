/*
 * Pins down CHierarchicalName: slash-separated names in which backslashes given at construction
 * become slashes. The tests cover indexed and split access to components, joining at either end,
 * byte-wise comparison and a validity check on raw text. Append and Prepend keep their argument's
 * text as is, while the Path forms normalise the whole resulting name. A last test stores names in
 * a CDataNode tree and finds a child by its final component.
 */
#include "base/HierarchicalName.h"

#include "base/DataNode.h"

#include <gtest/gtest.h>

#include <list>

TEST(HierarchicalNameTest, BackslashesBecomeSlashesAndComponentsSplit)
{
    // Construction turns every backslash into a slash before the name is split on slashes.
    const Base::CHierarchicalName name(Base::CString("root\\arm\\hand"));
    EXPECT_EQ(name.GetString(), "root/arm/hand");
    EXPECT_EQ(name.GetComponentCount(), 3u);
    EXPECT_EQ(name.GetComponent(0), "root");
    EXPECT_EQ(name.GetComponent(1), "arm");
    EXPECT_EQ(name.GetComponent(2), "hand");
    // Indices past the last component give an empty string, not an error.
    EXPECT_EQ(name.GetComponent(3), "");
    EXPECT_EQ(name.GetComponent(100), "");

    std::list<Base::CString> components{"kept"};
    // Split appends after what the list already holds, leaving "kept" at the front; a null list is
    // accepted on the next line.
    name.Split(&components);
    EXPECT_EQ(components, (std::list<Base::CString>{"kept", "root", "arm", "hand"}));
    name.Split(nullptr);

    const Base::CHierarchicalName empty;
    EXPECT_EQ(empty.GetComponentCount(), 0u);
    EXPECT_EQ(empty.GetComponent(0), "");
    std::list<Base::CString> none;
    empty.Split(&none);
    EXPECT_TRUE(none.empty());
    EXPECT_EQ(Base::CHierarchicalName(Base::CString("a")).GetComponentCount(), 1u);
    EXPECT_EQ(Base::CHierarchicalName(Base::CString("a")).GetComponent(0), "a");
}

TEST(HierarchicalNameTest, JoiningOnSlash)
{
    Base::CHierarchicalName name;
    // Joining onto an empty name adds no leading slash.
    name.Append("x");
    EXPECT_EQ(name.GetString(), "x");
    name = Base::CHierarchicalName(Base::CString("a"));
    name.Append("x");
    EXPECT_EQ(name.GetString(), "a/x");

    // Append keeps backslashes; the path forms replace every one of the name.
    name.Append("b\\c");
    EXPECT_EQ(name.GetString(), "a/x/b\\c");
    // AppendPath converts the backslash left by the earlier Append as well, giving six components
    // a, x, b, c, d, e.
    name.AppendPath("d\\e");
    EXPECT_EQ(name.GetString(), "a/x/b/c/d/e");
    EXPECT_EQ(name.GetComponentCount(), 6u);

    Base::CHierarchicalName child(Base::CString("a/b"));
    child.Prepend("root");
    EXPECT_EQ(child.GetString(), "root/a/b");
    Base::CHierarchicalName lone;
    lone.Prepend("root");
    EXPECT_EQ(lone.GetString(), "root");

    Base::CHierarchicalName mixed;
    mixed.Append("hand\\finger");
    mixed.Prepend("body\\arm");
    EXPECT_EQ(mixed.GetString(), "body\\arm/hand\\finger");
    // PrependPath normalises the backslashes left by both earlier calls too.
    mixed.PrependPath("root");
    EXPECT_EQ(mixed.GetString(), "root/body/arm/hand/finger");
}

TEST(HierarchicalNameTest, ComparisonIsExactByteOrder)
{
    const Base::CHierarchicalName a(Base::CString("root/Arm"));
    const Base::CHierarchicalName b(Base::CString("root/arm"));
    EXPECT_TRUE(a != b);
    EXPECT_FALSE(a == b);
    // 'A' is 0x41 and 'a' is 0x61, so "root/Arm" sorts first; case is not folded.
    EXPECT_TRUE(a < b);
    EXPECT_FALSE(b < a);
    // The backslashed form equals the slashed one because construction normalises it.
    EXPECT_TRUE(b == Base::CHierarchicalName(Base::CString("root\\arm")));
    const Base::CHierarchicalName copy(a);
    EXPECT_TRUE(copy == a);
}

TEST(HierarchicalNameTest, Validity)
{
    struct SCase
    {
        const char* m_szText;
        bool m_bValid;
    };
    // Empty text, a leading or trailing separator and two equal separators in a row are all
    // rejected; the mixed pair in "a/\\b" is expected to pass.
    const SCase cases[] = {
        {"a", true},        {"a/b", true},     {"a\\b", true},  {"x", true},
        {"", false},        {"/a", false},     {"\\a", false},  {"a/", false},
        {"a\\", false},     {"a//b", false},   {"a\\\\b", false}, {"\\", false},
        {"/", false},       {"a/\\b", true},
    };
    for (const SCase& test : cases)
        EXPECT_EQ(Base::CHierarchicalName::IsValid(test.m_szText), test.m_bValid) << '"' << test.m_szText << '"';
}

// Name trees are looked up by the last component of each node's name.
TEST(HierarchicalNameTest, TreeLookupByLastComponent)
{
    Base::CDataNode<Base::CHierarchicalName> root;
    root.GetData() = Base::CHierarchicalName(Base::CString("root"));
    for (const char* szName : {"root\\leg", "root\\arm"})
        root.NewChildOnEnd()->GetData() = Base::CHierarchicalName(Base::CString(szName));

    const Base::CDataNode<Base::CHierarchicalName>* pFound = nullptr;
    for (auto* pChild = root.GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
    {
        const Base::CHierarchicalName& name = pChild->GetData();
        // The last component's index is count - 1, here 2 - 1 = 1 for "root/arm".
        if (name.GetComponent(name.GetComponentCount() - 1) == "arm")
            pFound = pChild;
    }
    ASSERT_NE(pFound, nullptr);
    EXPECT_EQ(pFound->GetData().GetString(), "root/arm");
    EXPECT_EQ(pFound->GetData().GetComponent(1), "arm");
    // Tears down the children made by NewChildOnEnd before root leaves scope.
    root.DestroyAllChildren();
}
