#include "gui/core/Window.h"

#include "gui/core/DefaultStyleManager.h"
#include "gui/core/StyleClass.h"

#include "gui/GuiFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace
{
    // Counts its style notifications.
    class CStyledWindow : public GUI::CWindow
    {
    public:
        explicit CStyledWindow(const char* _szName) : CWindow(Base::CCRCString(_szName)) {}
        void OnStyleChanged() override { ++m_iChanges; }
        int m_iChanges = 0;
    };

    class CWindowStyleTest : public ::Test::CGuiFixture
    {
    protected:
        CWindowStyleTest()
        {
            m_hStyle = LoadStyle("Main.ahskviss", Style("Button.Image", "1 0 0 1"));
            m_hOther = LoadStyle("Other.ahskviss", Style("Label", "0 0 1 1"));
        }
        ~CWindowStyleTest() override
        {
            GUI::CDefaultStyleManager::GetDefaultStyle().Release();
            m_hStyle.Release();
            m_hOther.Release();
        }

        // One class with a fore colour and an "Over" variant.
        static std::string Style(const std::string& _strClass, const std::string& _strColor)
        {
            return "ROOT\r\n{\r\n\tCreationInstructionSet TestCCI\r\n\tClasses\r\n\t{\r\n\t\t" + _strClass +
                   "\r\n\t\t{\r\n\t\t\tForeColor " + _strColor +
                   "\r\n\t\t\tStates\r\n\t\t\t{\r\n\t\t\t\tV Over\r\n\t\t\t\t{\r\n\t\t\t\t}\r\n\t\t\t}\r\n\t\t}\r\n\t}\r\n}"
                   "\r\n";
        }

        StyleHandle m_hStyle;
        StyleHandle m_hOther;
    };

    TEST_F(CWindowStyleTest, AWindowTakesItsParentsStyleWhenItJoinsAndFollowsItsFlags)
    {
        GUI::CWindow parent(Base::CCRCString("Parent"));
        parent.SetStyle(m_hStyle);
        auto* pChild = new CStyledWindow("Child");
        // Nothing to resolve with yet: the name is stored all the same.
        pChild->SetStyleClassName("Button.Image");
        EXPECT_EQ(pChild->GetStyleClass(), nullptr);
        EXPECT_EQ(pChild->m_iChanges, 0);

        parent.AddChildOnEnd(pChild);
        const GUI::CStyleClass* pClass = m_hStyle->FindClass(Base::CCRCString("Button.Image"));
        EXPECT_EQ(pChild->GetStyle(), m_hStyle);
        EXPECT_EQ(pChild->GetStyleClass(), pClass);
        EXPECT_EQ(pChild->GetCurrentStyleClass(), pClass);
        EXPECT_EQ(pChild->m_iChanges, 1);

        pChild->AddStateFlags(GUI::WindowState::Over);
        EXPECT_EQ(pChild->GetCurrentStyleClass(), pClass->GetFirstStateClass());
        // Every flag change notifies, even to the same variant.
        pChild->AddStateFlags(GUI::WindowState::Over);
        EXPECT_EQ(pChild->m_iChanges, 3);
        pChild->RemoveStateFlags(GUI::WindowState::Over);
        EXPECT_EQ(pChild->GetCurrentStyleClass(), pClass);

        // Resolving again to the class it has, with flags 0, is no change.
        EXPECT_TRUE(pChild->ResolveStyle());
        EXPECT_EQ(pChild->m_iChanges, 4);
    }

    TEST_F(CWindowStyleTest, AnUnknownClassNameIsRefusedAndTheNameBefore)
    {
        CStyledWindow window("W");
        window.SetStyle(m_hStyle);
        window.SetStyleClassName("Button.Image");
        const GUI::CStyleClass* pClass = window.GetStyleClass();
        ASSERT_NE(pClass, nullptr);

        // With a default style the class found before stays in place.
        GUI::CDefaultStyleManager::GetDefaultStyle() = m_hOther;
        window.SetStyleClassName("Nobody");
        EXPECT_EQ(window.GetStyleClassName(), Base::CCRCString("Button.Image"));
        EXPECT_EQ(window.GetStyleClass(), pClass);
        EXPECT_EQ(window.GetCurrentStyleClass(), pClass);

        // Without one no class is left, though the name comes back.
        GUI::CDefaultStyleManager::GetDefaultStyle().Release();
        window.SetStyleClassName("Nobody");
        EXPECT_EQ(window.GetStyleClassName(), Base::CCRCString("Button.Image"));
        EXPECT_EQ(window.GetStyleClass(), nullptr);
        // Flags then select nothing, and the variant kept does not dangle.
        window.AddStateFlags(GUI::WindowState::Over);
        EXPECT_EQ(window.GetCurrentStyleClass(), pClass);
    }

    TEST_F(CWindowStyleTest, AStyleWithoutTheClassIsRefusedButStillPassedToTheChildren)
    {
        GUI::CWindow parent(Base::CCRCString("Parent"));
        parent.SetStyle(m_hStyle);
        parent.SetStyleClassName("Button.Image");
        auto* pChild = new GUI::CWindow(Base::CCRCString("Child"));
        parent.AddChildOnEnd(pChild);
        pChild->SetStyleClassName("Label");

        // As in a running GUI, where the default style is always there.
        GUI::CDefaultStyleManager::GetDefaultStyle() = m_hOther;
        parent.SetStyle(m_hOther);
        EXPECT_EQ(parent.GetStyle(), m_hStyle);
        EXPECT_EQ(pChild->GetStyle(), m_hOther);
        EXPECT_EQ(pChild->GetStyleClass(), m_hOther->FindClass(Base::CCRCString("Label")));

        // A window whose style goes away keeps the classes it found alive.
        const GUI::CStyleClass* pClass = parent.GetStyleClass();
        ASSERT_EQ(pClass, m_hStyle->FindClass(Base::CCRCString("Button.Image")));
        parent.SetStyle(StyleHandle());
        m_hStyle.Release();
        parent.AddStateFlags(GUI::WindowState::Over);
        EXPECT_EQ(parent.GetCurrentStyleClass(), pClass->GetFirstStateClass());
    }
}
