/*
 * Checks a sub-menu that stacks items of a chosen window type inside its MenuFrame child, grows to
 * fit them, and stays on screen when shown at a point. It also raises an item-clicked event and
 * hides on a click or on a press outside it. The fixture loads a style with two font classes and
 * makes it the default, so items measure their captions as they are added. It then loads menu and
 * item types, creates a menu and adds it as a top-level form. The destructor clears the modules
 * and restores the previous default style.
 */
#include "gui/ControlFixture.h"

#include "gui/widgets/Frame.h"
#include "gui/widgets/SubMenu.h"
#include "gui/widgets/SubMenuItem.h"
#include "gui/widgets/Text.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    // A menu of 100 x 50 around an empty menu frame, items whose captions
    // are 20 high; the menu is a top-level form of the controls' module.
    class SubMenuTest : public ::Test::CControlFixture
    {
    protected:
        SubMenuTest()
        {
            m_hStyle = LoadStyle("Menus.ahskviss",
                                 "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n\tFonts\r\n\t{\r\n"
                                 "\t\tLoadFont SystemFont SystemFont\r\n\t}\r\n\tClasses\r\n\t{\r\n"
                                 "\t\tEntry\r\n\t\t{\r\n\t\t\tFont SystemFont\r\n\t\t\tFontSize 20\r\n\t\t}\r\n"
                                 "\t\tPlain\r\n\t\t{\r\n\t\t\tFont SystemFont\r\n\t\t}\r\n\t}\r\n}\r\n");
            // New windows take the style at once, as the game's windows take
            // its default style: items have their text's size when added.
            m_hPreviousDefault = GUI::CDefaultStyleManager::GetDefaultStyle();
            // GetDefaultStyle is assigned through, so the default style outlives this fixture. The
            // destructor puts the earlier value back so later tests are not affected.
            GUI::CDefaultStyleManager::GetDefaultStyle() = m_hStyle;
            // MenuFrame sits 10 in from the menu's corner, starts at size 0 and is anchored on all
            // sides. TestItem's text uses the 20-high Entry class, and PlainItem's text keeps the
            // font's own size. Bare has no MenuFrame and is used only by the fault test.
            LoadTypes("\tType TestMenu SubMenu\r\n\t{\r\n\t\tWindowSize 100 50\r\n"
                      "\t\tChild Frame MenuFrame\r\n\t\t{\r\n\t\t\tWindowPosition 10 10\r\n\t\t\tWindowSize 0 0\r\n"
                      "\t\t\tWindowAnchors Left|Top|Right|Bottom\r\n\t\t}\r\n\t}\r\n"
                      "\tType TestItem SubMenuItem\r\n\t{\r\n\t\tWindowSize 80 10\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t\tWindowStyleClassName Entry\r\n\t\t}\r\n\t}\r\n"
                      "\tType PlainItem SubMenuItem\r\n\t{\r\n"
                      "\t\tChild Text Text\r\n\t\t{\r\n\t\t\tWindowStyleClassName Plain\r\n\t\t}\r\n\t}\r\n"
                      "\tType Bare SubMenu\r\n\t{\r\n\t}\r\n");
            // EXPECT is used here instead of ASSERT, so a failed creation leaves m_pMenu null and
            // each test's first assertion stops it.
            m_pMenu = Base::DynamicCast<GUI::CSubMenu>(Create("TestMenu", "Menu"));
            EXPECT_NE(m_pMenu, nullptr);
            m_pMenu->SetStyle(m_hStyle);
            m_pMenu->SetItemType(Base::CCRCString("TestItem"));
            m_pModule->AddForm(m_pMenu);
        }
        ~SubMenuTest() override
        {
            for (GUI::CGuiModule* pModule : m_Gui.GetModules())
                pModule->Clear(true);
            GUI::CDefaultStyleManager::GetDefaultStyle() = m_hPreviousDefault;
            m_hPreviousDefault.Release();
            m_hStyle.Release();
        }

        StyleHandle m_hStyle;
        StyleHandle m_hPreviousDefault;
        GUI::CSubMenu* m_pMenu = nullptr;
        std::vector<std::string> m_Events;
    };

    TEST_F(SubMenuTest, ShowAtKeepsATopLevelMenuOnTheScreen)
    {
        ASSERT_NE(m_pMenu, nullptr);
        // On the 1024 x 768 screen, 1000 + 100 passes the right edge, so x becomes 1024 - 100 =
        // 924. y stays at 700 because 700 + 50 = 750 still fits.
        m_pMenu->ShowAt(FVector(1000.0f, 700.0f));
        EXPECT_TRUE(m_pMenu->IsVisible());
        EXPECT_EQ(m_pMenu->GetSize(), FSize(100.0f, 50.0f));
        EXPECT_EQ(m_pMenu->GetPosition(), FVector(924.0f, 700.0f));
        // 760 + 50 = 810 passes the bottom edge, so y becomes 768 - 50 = 718.
        m_pMenu->ShowAt(FVector(900.0f, 760.0f));
        EXPECT_EQ(m_pMenu->GetPosition(), FVector(900.0f, 718.0f));
        m_pMenu->ShowAt(FVector(10.0f, 20.0f));
        EXPECT_EQ(m_pMenu->GetPosition(), FVector(10.0f, 20.0f));

        // The screen is the module's design space, not the target's pixels:
        // an 800x600 window shows the same 1024x768.
        m_pTarget->SetSizeMode(1);
        // With the target resized to 800 x 600 pixels, the same 924 results, because placement
        // uses the module's design space.
        m_pTarget->OnWindowResized(Maths::C2DSize<std::uint32_t>(800, 600));
        m_pMenu->ShowAt(FVector(1000.0f, 700.0f));
        EXPECT_EQ(m_pMenu->GetPosition(), FVector(924.0f, 700.0f));
    }

    TEST_F(SubMenuTest, ItemsStackAndTheMenuFitsThem)
    {
        ASSERT_NE(m_pMenu, nullptr);
        GUI::CSubMenuItem* pFirst = m_pMenu->AddItem("Sow");
        ASSERT_NE(pFirst, nullptr);
        EXPECT_EQ(std::string(pFirst->GetText()), "Sow");
        // Items are 20 high from the Entry font size, not the type's 10, and they stack at 0, 20
        // and 40.
        EXPECT_EQ(pFirst->GetPosY(), 0.0f);
        EXPECT_EQ(pFirst->GetHeight(), 20.0f);
        EXPECT_EQ(pFirst->GetAnchors(), 14u);
        GUI::CSubMenuItem* pSecond = m_pMenu->AddItem("Harvest");
        GUI::CSubMenuItem* pThird = m_pMenu->AddItem("Sell");
        EXPECT_EQ(pSecond->GetPosY(), 20.0f);
        EXPECT_EQ(pThird->GetPosY(), 40.0f);
        EXPECT_EQ(m_pMenu->GetItemCount(), 3u);

        m_pMenu->ShowAt(FVector(0.0f, 0.0f));
        // The menu's own 100 x 50 grows by the items: 50 + 3 x 20 in height, and 100 plus the
        // widest caption in width.
        EXPECT_EQ(m_pMenu->GetHeight(), 50.0f + 60.0f);
        const float fWidest = pSecond->GetTextComponent()->GetFont()->GetTextWidth("Harvest", 20.0f);
        EXPECT_EQ(m_pMenu->GetWidth(), 100.0f + fWidest);

        // A text part of the font's own size counts as that size.
        m_pMenu->SetItemType(Base::CCRCString("PlainItem"));
        GUI::CSubMenuItem* pPlain = m_pMenu->AddItem("Rest");
        ASSERT_NE(pPlain, nullptr);
        EXPECT_EQ(pPlain->GetHeight(), pPlain->GetTextComponent()->GetFont()->GetSize());
        EXPECT_GT(pPlain->GetHeight(), 0.0f);
    }

    TEST_F(SubMenuTest, ClearingKeepsCountingAndFalseLeavesTheItemsAliveAndDeaf)
    {
        ASSERT_NE(m_pMenu, nullptr);
        for (const char* szText : {"A", "B", "C"})
            m_pMenu->AddItem(szText);
        // Clearing with true empties the list and shrinks the menu back to 100 x 50.
        m_pMenu->Clear(true);
        EXPECT_EQ(m_pMenu->GetItemCount(), 0u);
        EXPECT_EQ(m_pMenu->GetSize(), FSize(100.0f, 50.0f));
        GUI::CSubMenuItem* pItem = m_pMenu->AddItem("D");
        ASSERT_NE(pItem, nullptr);
        // A, B and C took Item0 to Item2, and the count is not reset by clearing, so the next item
        // is Item3.
        EXPECT_EQ(pItem->GetName(), Base::CCRCString("Item3"));

        ::Test::CRecorder<GUI::CSubMenuItem> clicked(m_Events, "item");
        m_pMenu->RegisterToEventItemClicked(&clicked);
        // Clearing with false detaches the items without destroying them. The test must then
        // delete the item itself.
        m_pMenu->Clear(false);
        EXPECT_EQ(m_pMenu->GetItemCount(), 0u);
        EXPECT_EQ(pItem->GetParent(), nullptr);
        m_pMenu->ShowAt(FVector(0.0f, 0.0f));
        // A detached item's click neither reaches the recorder nor hides the menu.
        pItem->OnClick();
        EXPECT_TRUE(m_Events.empty());
        EXPECT_TRUE(m_pMenu->IsVisible());
        delete pItem;
    }

    TEST_F(SubMenuTest, AnItemClickIsRaisedAndHidesTheMenuWhileAPressInsideKeepsItOpen)
    {
        ASSERT_NE(m_pMenu, nullptr);
        m_pMenu->AddItem("Sow");
        GUI::CSubMenuItem* pHarvest = m_pMenu->AddItem("Harvest");
        ::Test::CRecorder<GUI::CSubMenuItem> clicked(m_Events, "item");
        m_pMenu->RegisterToEventItemClicked(&clicked);
        // With the frame at offset 10, the two items span y 110..130 and 130..150, and the menu is
        // 50 + 40 = 90 high.
        m_pMenu->ShowAt(FVector(200.0f, 100.0f));
        // The margin below the items.
        Press(205.0f, 100.0f + m_pMenu->GetHeight() - 5.0f);
        EXPECT_TRUE(m_pMenu->IsVisible());
        EXPECT_TRUE(m_Events.empty());

        // The point (215, 135) falls in the second item's band of y 130..150, so Harvest is
        // reported and the menu hides.
        Click(215.0f, 135.0f);
        EXPECT_EQ(m_Events, (std::vector<std::string>{"item"}));
        EXPECT_EQ(clicked.m_pLast, pHarvest);
        EXPECT_FALSE(m_pMenu->IsVisible());

        // A press outside closes it.
        m_pMenu->ShowAt(FVector(200.0f, 100.0f));
        Press(700.0f, 600.0f);
        EXPECT_FALSE(m_pMenu->IsVisible());
        m_pMenu->UnregisterFromEventItemClicked(&clicked);
    }

    TEST_F(SubMenuTest, FaultsAreReported)
    {
        ASSERT_NE(m_pMenu, nullptr);
        m_pMenu->SetItemType(Base::CCRCString::Null());
        // Both a null item type and an unknown one make AddItem return null without adding
        // anything.
        EXPECT_EQ(m_pMenu->AddItem("Sow"), nullptr);
        m_pMenu->SetItemType(Base::CCRCString("NoSuchType"));
        EXPECT_EQ(m_pMenu->AddItem("Sow"), nullptr);
        EXPECT_EQ(m_pMenu->GetItemCount(), 0u);

        GUI::CSubMenu* pBare = Base::DynamicCast<GUI::CSubMenu>(Create("Bare", "Bare"));
        ASSERT_NE(pBare, nullptr);
        EXPECT_EQ(pBare->GetItemCount(), 0u);
        // A menu without a MenuFrame child still reports a count of 0. Clearing, showing or adding
        // an item stops the process with this message.
        EXPECT_DEATH(pBare->Clear(true), "has no \"MenuFrame\" child");
        EXPECT_DEATH(pBare->ShowAt(FVector(0.0f, 0.0f)), "has no \"MenuFrame\" child");
        EXPECT_DEATH(pBare->AddItem("Sow"), "has no \"MenuFrame\" child");
        delete pBare;
    }
}
