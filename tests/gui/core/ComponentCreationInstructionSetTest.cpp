/*
 * Tests that a component creation instruction set records its types with the GUI's component
 * factory only while a GUI manager exists. Without one, AddType records nothing. With the command
 * fixture, AddType registers each name once, RemoveType withdraws one name, and destroying the set
 * withdraws the rest.
 */
#include "gui/core/ComponentCreationInstructionSet.h"

#include "gui/core/PropertyCommands.h"

#include "gui/GuiCommandFixture.h"

#include <gtest/gtest.h>

namespace
{
    // Builds a root holding a WindowPosX command with one child holding a WindowPosY command; each
    // caller frees the nodes itself once AddType returns.
    GUI::CCommandNode* MakeTree()
    {
        auto* pRoot = new GUI::CCommandNode();
        pRoot->GetData() = new GUI::CWindowPosXPropertyCommand(Base::CCRCString("WindowPosX"));
        pRoot->NewChildOnEnd()->GetData() = new GUI::CWindowPosYPropertyCommand(Base::CCRCString("WindowPosY"));
        return pRoot;
    }

    // Without a GUI the set owns nothing: the commands it was given are
    // deleted (the leak checker watches), and nothing is recorded.
    TEST(ComponentCreationInstructionSetTest, WithoutGuiTheCommandsAreDeleted)
    {
        // Precondition: no GUI manager exists, so AddType takes its no-GUI path.
        ASSERT_EQ(GUI::GetGuiManager(), nullptr);
        GUI::CComponentCreationInstructionSet set;
        GUI::CCommandNode* pRoot = MakeTree();
        set.AddType(Base::CCRCString("Lost"), *pRoot);
        EXPECT_TRUE(set.GetTypes().empty());
        pRoot->DestroyAllChildren();
        delete pRoot;
    }

    class ComponentCreationInstructionSetFixture : public Test::CGuiCommandFixture
    {
    };

    TEST_F(ComponentCreationInstructionSetFixture, NamesAreRecordedOnceAndWithdrawn)
    {
        {
            GUI::CComponentCreationInstructionSet set;
            // The same name added twice gives one entry, and its factory type still has the tree's
            // single child.
            for (int i = 0; i < 2; ++i)
            {
                GUI::CCommandNode* pRoot = MakeTree();
                set.AddType(Base::CCRCString("Twice"), *pRoot);
                pRoot->DestroyAllChildren();
                delete pRoot;
            }
            GUI::CCommandNode* pRoot = MakeTree();
            set.AddType(Base::CCRCString("Other"), *pRoot);
            pRoot->DestroyAllChildren();
            delete pRoot;
            EXPECT_EQ(set.GetTypes().size(), 2u);
            ASSERT_NE(Factory().FindType(Base::CCRCString("Twice")), nullptr);
            EXPECT_EQ(Factory().FindType(Base::CCRCString("Twice"))->GetChildCount(), 1u);

            set.RemoveType(Base::CCRCString("Other"));
            EXPECT_EQ(Factory().FindType(Base::CCRCString("Other")), nullptr);
            EXPECT_EQ(set.GetTypes().size(), 1u);
        }
        // Leaving the scope destroyed the set, which withdrew "Twice"; the built-in Image type
        // stays registered.
        EXPECT_EQ(Factory().FindType(Base::CCRCString("Twice")), nullptr);
        EXPECT_NE(Factory().FindType(Base::CCRCString("Image")), nullptr);
    }
}
