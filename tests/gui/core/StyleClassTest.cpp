/*
 * Checks how a style class picks the state variant for a set of window-state flags, what a new
 * variant holds, and how a style keeps one class per name. The helper struct builds a class whose
 * variants are searched last-added first. The search prefers an exact mask, then a variant
 * containing every asked flag, then one sharing some flag, and otherwise returns the class itself.
 */
#include "gui/core/StyleClass.h"

#include "gui/core/Style.h"
#include "gui/core/WindowState.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    using GUI::WindowState::Checked;
    using GUI::WindowState::Down;
    using GUI::WindowState::Over;

    // A class with the variants added in file order; the last added is met
    // first.
    struct CClassWithVariants
    {
        explicit CClassWithVariants(const std::vector<std::uint32_t>& _masks) : m_Class(Base::CCRCString("Button"))
        {
            for (std::uint32_t uMask : _masks)
            {
                // The vector keeps the same pointers the class is given, so tests can compare
                // lookups against each variant.
                m_Variants.push_back(new GUI::CStyleStateClass(Base::CCRCString("Button"), uMask));
                m_Class.AddStateClass(m_Variants.back());
            }
        }
        GUI::CStyleClass m_Class;
        std::vector<GUI::CStyleStateClass*> m_Variants;
    };

    TEST(StyleClassTest, AnExactMaskWinsThenAContainingOneThenASharingOne)
    {
        CClassWithVariants button({Over, Over | Down});
        const GUI::CStyleClass* pOver = button.m_Variants[0];
        const GUI::CStyleClass* pOverDown = button.m_Variants[1];
        // Over|Down is met first and contains Over, but the exact Over variant met later wins.
        EXPECT_EQ(button.m_Class.FindStateClass(Over), pOver);
        EXPECT_EQ(button.m_Class.FindStateClass(Down), pOverDown);
        // No variant holds all three flags, so Over|Down wins because it shares some of them.
        EXPECT_EQ(button.m_Class.FindStateClass(Over | Down | Checked), pOverDown);
        EXPECT_EQ(button.m_Class.FindStateClass(0), &button.m_Class);
        // Flags 0, or flags no variant shares, fall back to the class itself.
        EXPECT_EQ(button.m_Class.FindStateClass(Checked), &button.m_Class);

        // A partial match met first gives way to a containing one met later.
        CClassWithVariants box({Over | Down | Checked, Down});
        // Down is met first and shares only part of Down|Checked; Over|Down|Checked, met later,
        // contains both flags and wins.
        EXPECT_EQ(box.m_Class.FindStateClass(Down | Checked), box.m_Variants[0]);
        EXPECT_EQ(box.m_Class.FindStateClass(0), &box.m_Class);

        GUI::CStyleClass plain(Base::CCRCString("Plain"));
        EXPECT_EQ(plain.FindStateClass(Over), &plain);
    }

    TEST(StyleClassTest, VariantsStartWithTheDefaultsAndLinkToTheirOwner)
    {
        CClassWithVariants button({Over});
        // The red fore colour is set after the variant was added, and the variant still reads
        // white.
        button.m_Class.SetForeColor(Base::CColor(1.0f, 0.0f, 0.0f, 1.0f));
        const GUI::CStyleStateClass* pVariant = button.m_Variants[0];
        EXPECT_EQ(pVariant->GetForeColor(), Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(pVariant->GetBackColor(), Base::CColor(0.0f, 0.0f, 0.0f, 1.0f));
        EXPECT_EQ(pVariant->GetFontSize(), -1.0f);
        EXPECT_EQ(pVariant->GetOrientation(), GUI::Orientation::LeftToRight);
        EXPECT_EQ(pVariant->GetTextAlign(), Engine::TextAlign::LeftAligned);
        EXPECT_EQ(pVariant->GetOwnerClass(), &button.m_Class);
        EXPECT_EQ(pVariant->GetName(), Base::CCRCString("Button"));
        EXPECT_TRUE(pVariant->IsTypeOf(GUI::CStyleClass::GetStaticType()));

        GUI::CStyleStateClass* pRemoved = button.m_Variants[0];
        // Removing unlinks the variant both ways, and the test then deletes it itself.
        button.m_Class.RemoveStateClass(pRemoved);
        EXPECT_EQ(button.m_Class.GetFirstStateClass(), nullptr);
        EXPECT_EQ(pRemoved->GetOwnerClass(), nullptr);
        delete pRemoved;
    }

    TEST(StyleClassTest, AStyleReplacesAClassOfTheSameName)
    {
        GUI::CStyle style;
        auto* pFirst = new GUI::CStyleClass(Base::CCRCString("Text"));
        auto* pSecond = new GUI::CStyleClass(Base::CCRCString("Text"));
        style.AddClass(pFirst);
        // The second class with the same name takes the first one's place, leaving one entry.
        style.AddClass(pSecond);
        EXPECT_EQ(style.FindClass(Base::CCRCString("Text")), pSecond);
        EXPECT_EQ(style.GetClasses().size(), 1u);
        EXPECT_EQ(style.FindClass(Base::CCRCString("Image")), nullptr);

        style.RemoveClass(pSecond);
        EXPECT_EQ(style.FindClass(Base::CCRCString("Text")), nullptr);
        delete pSecond;
    }
}
