/*
 * Checks what the GUI manager's built-in style manager provides once it has started: the system
 * font with its codes, size, material and texture, the materials cut out of the style texture, the
 * built-in style and its creation instruction set, and the templates the component factory can
 * build. DefaultStyleManagerTest runs on the GUI manager fixture and adds Create, which asks the
 * component factory for a window by type and name. DefaultStyleDeferredTest uses the command
 * fixture, so it can shut the GUI manager down and start it again with deferred loading on.
 */
#include "gui/GuiCommandFixture.h"
#include "gui/GuiManagerFixture.h"

#include "engine/render/Texture.h"
#include "gui/widgets/CheckBox.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Text.h"

#include <gtest/gtest.h>

#include <vector>

namespace
{
    class DefaultStyleManagerTest : public ::Test::CGuiManagerFixture
    {
    protected:
        ::Test::WindowPtr Create(const char* _szType, const char* _szName)
        {
            // The new window is wrapped in WindowPtr. A null pointer here means the factory could
            // not make that type, which is what the tests check for.
            return ::Test::WindowPtr(m_Gui.GetComponentFactory()->CreateComponent(Base::CCRCString(_szType),
                                                                               Base::CCRCString(_szName)));
        }
    };

    // Builds the character codes the system font should hold. The count is (94 − 2) + 7 + 24 + 6 +
    // 24 + 6 + 1 = 160, the figure the test checks.
    std::vector<int> SystemFontCodes()
    {
        std::vector<int> codes;
        // Both ends of the range are included, and codes 92 and 124 are skipped in any range. Only
        // the first range actually contains them.
        auto range = [&](int _iFirst, int _iLast) {
            for (int c = _iFirst; c <= _iLast; ++c)
                if (c != 92 && c != 124)
                    codes.push_back(c);
        };
        range(33, 126);
        for (int c : {161, 162, 163, 165, 167, 169, 174})
            codes.push_back(c);
        range(191, 214);
        range(216, 221);
        range(223, 246);
        range(248, 253);
        codes.push_back(255);
        return codes;
    }

    TEST_F(DefaultStyleManagerTest, TheSystemFontHasItsCodesSizeAndImage)
    {
        Engine::CTypedResourceHandle<Engine::CKVFont> hFont(Manager().GetResource("SystemFont"));
        ASSERT_TRUE(hFont.IsValidHandle());
        EXPECT_EQ(hFont, m_Gui.GetDefaultStyleManager()->GetSystemFont());
        const std::vector<int> codes = SystemFontCodes();
        ASSERT_EQ(codes.size(), 160u);
        EXPECT_EQ(hFont->GetGlyphCount(), 160u);
        // Seven codes have a single-point glyph: listed, but nothing to draw.
        std::uint32_t uDrawable = 0;
        // HasGlyph takes an 8-bit code, and every listed code is at most 255, so the cast keeps
        // each value.
        for (int iCode : codes)
            uDrawable += hFont->HasGlyph(static_cast<std::uint8_t>(iCode)) ? 1u : 0u;
        EXPECT_EQ(uDrawable, 153u);
        // '#' is code 35, which is in the list, so it is one of the seven codes with nothing to
        // draw. Backslash and bar are the two codes left out of the list.
        EXPECT_FALSE(hFont->HasGlyph('#'));
        EXPECT_TRUE(hFont->HasGlyph('A'));
        EXPECT_FALSE(hFont->HasGlyph('\\'));
        EXPECT_FALSE(hFont->HasGlyph('|'));
        EXPECT_EQ(hFont->GetSize(), 13.0f);

        // Font, material and texture are reached one after another, and each handle is checked
        // before it is dereferenced.
        const Engine::CTypedResourceHandle<Engine::CMaterial>& hMaterial = hFont->GetMaterialHandle();
        ASSERT_TRUE(hMaterial.IsValidHandle());
        EXPECT_EQ(hMaterial->GetName(), "SystemFontMaterial");
        ASSERT_TRUE(hMaterial->GetTexture().IsValidHandle());
        EXPECT_EQ(hMaterial->GetTexture()->GetName(), "SystemFontTexture");
        EXPECT_EQ(hMaterial->GetTexture()->GetSize().m_uWidth, 128u);
        EXPECT_EQ(hMaterial->GetTexture()->GetSize().m_uHeight, 128u);
    }

    TEST_F(DefaultStyleManagerTest, TheMaterialsAreCutOutOfTheStyleTexture)
    {
        Engine::CTypedResourceHandle<Engine::CMaterial> hDefault(Manager().GetResource("DefaultMaterial"));
        ASSERT_TRUE(hDefault.IsValidHandle());
        ASSERT_TRUE(hDefault->GetTexture().IsValidHandle());
        EXPECT_EQ(hDefault->GetTexture()->GetName(), "DefaultStyleTexture");
        EXPECT_EQ(hDefault->GetTexture()->GetSize().m_uWidth, 64u);
        // UVs are fractions of the 64-texel style texture: 0.125 is 8/64 and 0.140625 is 9/64. So
        // DefaultMaterial covers one texel, from (0, 8) to (1, 9).
        EXPECT_EQ(hDefault->GetUVMin(), Maths::C2DVector<float>(0.0f, 0.125f));
        EXPECT_EQ(hDefault->GetUVMax(), Maths::C2DVector<float>(0.015625f, 0.140625f));

        GUI::CDefaultStyleManager& builtIn = *m_Gui.GetDefaultStyleManager();
        EXPECT_EQ(builtIn.FindResource("DefaultMaterial"), hDefault);
        EXPECT_EQ(builtIn.GetMaterials().size(), 7u);
        // The resource manager ignores letter case; the built-in list does not.
        EXPECT_FALSE(builtIn.FindResource("defaultmaterial").IsValidHandle());
        // The font's material is a resource, but it is not one of the seven in the built-in list.
        EXPECT_FALSE(builtIn.FindResource("SystemFontMaterial").IsValidHandle());
        EXPECT_EQ(builtIn.FindResource("DefaultTexture")->GetUVMax(), Maths::C2DVector<float>(1.0f, 1.0f));
        EXPECT_EQ(builtIn.FindResource("DefaultStyleCheckedImage")->GetUVMin(),
                  Maths::C2DVector<float>(15.0f / 64.0f, 23.0f / 64.0f));
    }

    TEST_F(DefaultStyleManagerTest, TheDefaultStyleTiesTheSetAndTheFontAndHasNoClasses)
    {
        // The streamed front() is evaluated only when the expectation fails, which is when the log
        // holds at least one line.
        EXPECT_TRUE(m_Log.ReadLines().empty()) << m_Log.ReadLines().front();
        const Engine::CTypedResourceHandle<GUI::CStyle>& hStyle = m_Gui.GetDefaultStyleManager()->GetBuiltInStyle();
        ASSERT_TRUE(hStyle.IsValidHandle());
        EXPECT_TRUE(hStyle->IsReady());
        EXPECT_TRUE(hStyle->GetClasses().empty());
        EXPECT_EQ(hStyle->FindClass(Base::CCRCString("Text")), nullptr);
        ASSERT_TRUE(hStyle->GetCreationInstructionSet().IsValidHandle());
        EXPECT_EQ(hStyle->GetCreationInstructionSet()->GetName(), "DefaultCCI");
        // Nothing applied yet: new windows start without a style.
        EXPECT_FALSE(GUI::CDefaultStyleManager::GetDefaultStyle().IsValidHandle());
    }

    TEST_F(DefaultStyleManagerTest, TheDefaultCheckBoxTemplate)
    {
        ::Test::WindowPtr pBox = Create("DefaultCheckBox", "Remember");
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(pBox->GetType(), GUI::CCheckBox::GetStaticType());
        // The image child's right edge is 301 + 25 = 326 and its bottom is 8 + 25 = 33, both
        // inside the 339 by 40 box.
        EXPECT_EQ(pBox->GetSize(), Maths::C2DSize<float>(339.0f, 40.0f));
        ASSERT_EQ(pBox->GetChildCount(), 2u);
        GUI::CWindow* pImage = pBox->GetChild(0u);
        GUI::CWindow* pText = pBox->GetChild(1u);
        EXPECT_EQ(pImage->GetType(), GUI::CImage::GetStaticType());
        EXPECT_EQ(pImage->GetName(), Base::CCRCString("Image"));
        EXPECT_EQ(pImage->GetSize(), Maths::C2DSize<float>(25.0f, 25.0f));
        EXPECT_EQ(pImage->GetPosition(), Maths::C2DVector<float>(301.0f, 8.0f));
        EXPECT_EQ(pImage->GetStyleClassName(), Base::CCRCString("CheckBox.Image"));
        EXPECT_EQ(pText->GetType(), GUI::CText::GetStaticType());
        EXPECT_EQ(pText->GetName(), Base::CCRCString("Text"));
        EXPECT_EQ(pText->GetSize(), Maths::C2DSize<float>(280.0f, 37.0f));
        EXPECT_EQ(pText->GetPosition(), Maths::C2DVector<float>(2.0f, 2.0f));
    }

    TEST_F(DefaultStyleManagerTest, EveryTemplateInstantiatesWithTheCommittedData)
    {
        // The data is switched before any template is built, so the empty-log check at the end
        // covers every template made from it.
        UseSourceData();
        for (const char* szType :
             {"DefaultCheckBox", "DefaultButton", "ScrollUpButton", "ScrollDownButton", "VScrollArea",
              "DefaultVScrollBar", "DefaultScrollableFrame", "DefaultTextBox", "DefaultText", "DefaultForm",
              "DefaultInputBox", "DefaultMessagebox", "DefaultGauge"})
        {
            ::Test::WindowPtr pWindow = Create(szType, "Instance");
            // EXPECT lets every type be tried in turn, and the streamed type name shows which one
            // failed.
            EXPECT_NE(pWindow, nullptr) << szType;
        }
        // This shared material is loaded too, so its load also falls under the empty-log check
        // below.
        Engine::CTypedResourceHandle<Engine::CMaterial> hBox(
            Manager().GetResource("Data/Materials/GUI/Shared/BoxInfo.ahsmaterial"));
        EXPECT_TRUE(m_Log.ReadLines().empty()) << m_Log.ReadLines().front();
    }

    class DefaultStyleDeferredTest : public ::Test::CGuiCommandFixture
    {
    };

    TEST_F(DefaultStyleDeferredTest, LoadsAtOnceAndRestoresDeferredLoading)
    {
        // Init runs again with deferred loading on. The style and the font must still be ready
        // straight away, with an empty queue, and the deferred flag must still be set afterwards.
        m_GuiManager.Shutdown();
        Manager().SetDeferredLoading(true);
        ASSERT_TRUE(m_GuiManager.Init());
        EXPECT_TRUE(Manager().IsDeferredLoading());
        EXPECT_EQ(Manager().GetQueueSize(), 0u);
        EXPECT_TRUE(m_GuiManager.GetDefaultStyleManager()->GetBuiltInStyle()->IsReady());
        EXPECT_TRUE(m_GuiManager.GetDefaultStyleManager()->GetSystemFont()->IsReady());
        // Turns the flag back off so later tests load resources at once.
        Manager().SetDeferredLoading(false);
    }
}
