/*
 * Tests reading and writing fonts in the .ahsfont text. Material names a material, Bold, Italic
 * and Size set the style, and each "Char <code>" under Chars gives a glyph's RectMin and RectMax
 * corners. The loaded CKVFont holds its glyphs in character order, one per character. Saving
 * writes every key with the glyphs in that order, and saving a reload gives the same text again.
 * The fixture writes a texture and a material for the Material key to name, and a last test checks
 * CKVFont's size rule on its own.
 */
#include "engine/render/KVFont.h"

#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/support/EngineDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using namespace Engine;
    using FontHandle = CTypedResourceHandle<CKVFont>;

    class AhsFont : public ::Test::CEngineDataFixture
    {
    protected:
        AhsFont()
        {
            // Any bytes serve for the texture that the material below names.
            WriteRaw("t.bmp", "pixels");
            WriteData("m.ahsmaterial", "material",
                      "ROOT\r\n{\r\n\tDiffuse " + NameOf("t.bmp") + "\r\n\tUV 0 0 1 1\r\n}\r\n");
        }

        FontHandle Load(const std::string& _strText, const std::string& _strFile = "f.ahsfont")
        {
            return FontHandle(LoadData(_strFile, "font", _strText));
        }
    };

    // The code is streamed as an int so a failure shows a number rather than a character.
    void ExpectGlyph(const CGlyph& _glyph, std::uint8_t _uChar, std::uint32_t _uMinX, std::uint32_t _uMinY,
                     std::uint32_t _uMaxX, std::uint32_t _uMaxY)
    {
        EXPECT_EQ(_glyph.m_uChar, _uChar);
        EXPECT_EQ(_glyph.m_uMinX, _uMinX) << int(_uChar);
        EXPECT_EQ(_glyph.m_uMinY, _uMinY) << int(_uChar);
        EXPECT_EQ(_glyph.m_uMaxX, _uMaxX) << int(_uChar);
        EXPECT_EQ(_glyph.m_uMaxY, _uMaxY) << int(_uChar);
    }

    TEST_F(AhsFont, AFileWithOnlyCharsKeepsTheStyleDefaults)
    {
        // Only a glyph is given, so the other keys show the defaults: not bold or italic, declared
        // size 10 and no material.
        const FontHandle hFont = Load("ROOT\r\n{\r\n\tChars\r\n\t{\r\n\t\tChar 65\r\n\t\t{\r\n\t\t\tRectMin 0 0\r\n"
                                      "\t\t\tRectMax 8 12\r\n\t\t}\r\n\t}\r\n}\r\n");
        ASSERT_TRUE(hFont.IsValidHandle());
        EXPECT_FALSE(hFont->IsBold());
        EXPECT_FALSE(hFont->IsItalic());
        EXPECT_EQ(hFont->GetDeclaredSize(), 10);
        EXPECT_FALSE(hFont->GetMaterialHandle().IsValidHandle());
        ASSERT_EQ(hFont->GetGlyphCount(), 1u);
        ExpectGlyph(hFont->GetGlyph(0), 65, 0, 0, 8, 12);
        // GetSize is MaxY minus MinY of the tallest glyph: 12 - 0 = 12.
        EXPECT_EQ(hFont->GetSize(), 12.0f);
    }

    TEST_F(AhsFont, GlyphsSizesAndTheMaterialAreRead)
    {
        // "TRUE" and "true" are both read as true; Size 300 and Char 323 are above 255.
        const FontHandle hFont =
            Load("ROOT\r\n{\r\n\tMaterial " + NameOf("m.ahsmaterial") +
                 "\r\n\tBold TRUE\r\n\tItalic true\r\n\tSize 300\r\n\tChars\r\n\t{\r\n"
                 "\t\tChar 66\r\n\t\t{\r\n\t\t\tRectMin 10 0\r\n\t\t\tRectMax 20 30\r\n\t\t}\r\n"
                 "\t\tG 65\r\n\t\t{\r\n\t\t\tRectMin 1 2\r\n\t\t\tRectMax 3 4\r\n\t\t}\r\n"
                 "\t\tChar 323\r\n\t\t{\r\n\t\t\tRectMin 5\r\n\t\t}\r\n"
                 "\t\tChar 65\r\n\t\t{\r\n\t\t\tRectMin 0 0\r\n\t\t\tRectMax 8 12\r\n\t\t}\r\n\t}\r\n}\r\n");
        EXPECT_TRUE(hFont->IsBold());
        EXPECT_TRUE(hFont->IsItalic());
        // Sizes and codes keep their low 8 bits.
        EXPECT_EQ(hFont->GetDeclaredSize(), 44);
        // Three glyphs, for 65, 66 and 67, are held in character order even though 66 comes first
        // in the file; the "G 65" entry leaves no glyph of its own.
        ASSERT_EQ(hFont->GetGlyphCount(), 3u);
        // A later glyph of a character replaces the earlier one; a corner of
        // one number reads its y as 0.
        ExpectGlyph(hFont->GetGlyph(0), 65, 0, 0, 8, 12);
        ExpectGlyph(hFont->GetGlyph(1), 65 + 1, 10, 0, 20, 30);
        // 323 - 256 = 67 is the code kept; "RectMin 5" gives x 5, and the max corner stays 0 0.
        ExpectGlyph(hFont->GetGlyph(2), 323 - 256, 5, 0, 0, 0);
        ASSERT_TRUE(hFont->GetMaterialHandle().IsValidHandle());
        EXPECT_EQ(hFont->GetMaterialHandle()->GetName(), NameOf("m.ahsmaterial"));
    }

    // A material that the manager already holds is taken by its name, even
    // one that no file gives.
    TEST_F(AhsFont, AMaterialIsFirstLookedUpByName)
    {
        // Made in code, with no file behind the name.
        const CTypedResourceHandle<CMaterial> hMaterial = Manager().GetOrCreateResource<CMaterial>("Built/In.material");
        const FontHandle hFont = Load("ROOT\r\n{\r\n\tMaterial Built/In.material\r\n}\r\n");
        // Same handle, so the font took the existing material rather than loading one.
        EXPECT_EQ(hFont->GetMaterialHandle(), hMaterial);
    }

    TEST_F(AhsFont, AFontIsSavedInCharacterOrderAndLoadsBack)
    {
        // Char 65 gives only RectMax, so its RectMin is the default 0 0, which the save writes
        // out.
        const FontHandle hFont = Load("ROOT\r\n{\r\n\tMaterial " + NameOf("m.ahsmaterial") +
                                      "\r\n\tItalic true\r\n\tSize 12\r\n\tChars\r\n\t{\r\n"
                                      "\t\tChar 66\r\n\t\t{\r\n\t\t\tRectMin 10 0\r\n\t\t\tRectMax 20 30\r\n\t\t}\r\n"
                                      "\t\tChar 65\r\n\t\t{\r\n\t\t\tRectMax 8 12\r\n\t\t}\r\n\t}\r\n}\r\n");
        const std::string strSaved = SavedText(hFont, "ahsfont");
        // Every key is written even when the file left it out, Bold as "false", and "ROOT " and
        // "Chars " carry a blank after the name.
        EXPECT_EQ(strSaved,
                  "ROOT \r\n{\r\n\tMaterial " + NameOf("m.ahsmaterial") +
                      "\r\n\tBold false\r\n\tItalic true\r\n\tSize 12\r\n\tChars \r\n\t{\r\n"
                      "\t\tChar 65\r\n\t\t{\r\n\t\t\tRectMin 0 0\r\n\t\t\tRectMax 8 12\r\n\t\t}\r\n"
                      "\t\tChar 66\r\n\t\t{\r\n\t\t\tRectMin 10 0\r\n\t\t\tRectMax 20 30\r\n\t\t}\r\n\t}\r\n}\r\n");

        const FontHandle hCopy = FontHandle(SaveAndReload(hFont, "copy.ahsfont"));
        EXPECT_FALSE(hCopy->IsBold());
        EXPECT_TRUE(hCopy->IsItalic());
        EXPECT_EQ(hCopy->GetDeclaredSize(), 12);
        EXPECT_EQ(hCopy->GetMaterialHandle(), hFont->GetMaterialHandle());
        ASSERT_EQ(hCopy->GetGlyphCount(), 2u);
        ExpectGlyph(hCopy->GetGlyph(0), 65, 0, 0, 8, 12);
        ExpectGlyph(hCopy->GetGlyph(1), 66, 10, 0, 20, 30);
        // Saving the reloaded font gives the same text, so loading and saving agree.
        EXPECT_EQ(SavedText(hCopy, "ahsfont"), strSaved);
    }

    TEST_F(AhsFont, AFontWithoutMaterialIsSavedWithAnEmptyMaterial)
    {
        const FontHandle hFont = Manager().GetOrCreateResource<CKVFont>("made");
        // Going by the expected text, these arguments give Bold true, Italic false and size 7.
        hFont->Init(false, true, 7);
        EXPECT_EQ(SavedText(hFont, "ahsfont"),
                  "ROOT \r\n{\r\n\tMaterial \r\n\tBold true\r\n\tItalic false\r\n\tSize 7\r\n\tChars \r\n}\r\n");
        const FontHandle hCopy = FontHandle(SaveAndReload(hFont, "copy.ahsfont"));
        EXPECT_FALSE(hCopy->GetMaterialHandle().IsValidHandle());
        EXPECT_TRUE(hCopy->IsBold());
        EXPECT_EQ(hCopy->GetGlyphCount(), 0u);
    }

    TEST(KVFont, TheTallestGlyphGivesTheSizeAndAnIndexPastTheLastIsRefused)
    {
        CKVFont font;
        // A font without glyphs has size -1.
        EXPECT_EQ(font.GetSize(), -1.0f);
        CGlyph glyph;
        glyph.m_uChar = 'a';
        glyph.m_uMaxY = 20;
        font.AddGlyph(glyph);
        glyph.m_uChar = 'b';
        // The same glyph object is reused, so c keeps b's MinY of 4. The heights are 20, 24 and 6,
        // and the tallest, 24, is the size.
        glyph.m_uMinY = 4;
        glyph.m_uMaxY = 28;
        font.AddGlyph(glyph);
        glyph.m_uChar = 'c';
        glyph.m_uMaxY = 10;
        font.AddGlyph(glyph);
        EXPECT_EQ(font.GetSize(), 24.0f);
        // Index 3 is past the three glyphs, so GetGlyph gives a glyph with code 0 and MaxY 0
        // instead of one of them.
        EXPECT_EQ(font.GetGlyph(3).m_uChar, 0);
        EXPECT_EQ(font.GetGlyph(3).m_uMaxY, 0u);
    }
}
