/*
 * Tests loading and saving of game text data resources. The fixture registers the game text and
 * game object loaders, Load parses a string as an .ahsgametext file, and SaveWith writes a
 * resource through the text saver held by the fixture. One test checks each key and the default it
 * takes when it is missing or unreadable. One saves hand-filled data for every alignment and loads
 * it back. One checks how a font of another class, an invalid font file name and data of another
 * class are logged or refused.
 */
#include "game/GameTextData.h"

#include "base/Exception.h"
#include "game/GameDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using TextDataHandle = Engine::CTypedResourceHandle<Game::CGameTextData>;

    class GameTextDataTest : public ::Test::CGameDataFixture
    {
    protected:
        GameTextDataTest()
        {
            Add("gametext", new Game::CAhsGameTextLoader());
            // The object loader lets the bad-font test resolve a .ahsgameobject path to a resource
            // that exists but is not a font.
            Add("gameobject", new Game::CAhsGameObjectLoader());
        }

        // Loads without a name all use Label.ahsgametext. In BadFontsAreReported this means the
        // refused second load targets the same resource as the first, so that test can check the
        // first load's values were left untouched.
        TextDataHandle Load(const std::string& _strText, const std::string& _strName = "Label.ahsgametext")
        {
            return TextDataHandle(LoadText("ahsgametext", _strName, _strText));
        }

        Game::CAhsGameTextSaver m_Saver;
    };

    TEST_F(GameTextDataTest, KeysAndTheirDefaults)
    {
        // "Whatever" is no alignment name, so the alignment stays LeftAligned. With no Font, Size
        // or Color key, the data has no font, size 10 and opaque white.
        const TextDataHandle hDefaults = Load("ROOT\n{\n\tAlign Whatever\n}\n", "Defaults.ahsgametext");
        EXPECT_FALSE(hDefaults->m_hFont.IsValidHandle());
        EXPECT_EQ(hDefaults->m_fSize, 10.0f);
        EXPECT_EQ(hDefaults->m_Color, Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_EQ(hDefaults->m_eAlign, Engine::TextAlign::LeftAligned);

        const TextDataHandle hData = Load("ROOT\n{\n\tFont Data/Fonts/Big.ahsfont\n\tSize 24.5\n"
                                          "\tColor 0.5 0.25 1 0.75\n\tAlign Justified\n}\n");
        ASSERT_TRUE(hData->m_hFont.IsValidHandle());
        // The path is written with forward slashes, but the font's name comes back with
        // backslashes.
        EXPECT_EQ(hData->m_hFont->GetName(), "Data\\Fonts\\Big.ahsfont");
        EXPECT_EQ(hData->m_fSize, 24.5f);
        EXPECT_EQ(hData->m_Color, Base::CColor(0.5f, 0.25f, 1.0f, 0.75f));
        EXPECT_EQ(hData->m_eAlign, Engine::TextAlign::Justified);
    }

    TEST_F(GameTextDataTest, SavedDataLoadsBackAndWritesTheAlignmentsName)
    {
        // Each alignment is paired with the line the saver must write for it, so the enum is
        // checked to be saved by name and not as a number.
        const struct
        {
            Engine::TextAlign::Type m_eAlign;
            const char* m_szLine;
        } cases[] = {{Engine::TextAlign::LeftAligned, "Align LeftAligned"},
                     {Engine::TextAlign::RightAligned, "Align RightAligned"},
                     {Engine::TextAlign::Centered, "Align Centered"},
                     {Engine::TextAlign::Justified, "Align Justified"}};
        // A loaded font gives the hand-filled data a valid font handle to save and compare after
        // the round trip.
        const TextDataHandle hFonted = Load("ROOT\n{\n\tFont Data/Fonts/Big.ahsfont\n}\n", "Fonted.ahsgametext");
        for (const auto& testCase : cases)
        {
            const TextDataHandle hData(Manager().GetOrCreateResource<Game::CGameTextData>("Saved"));
            hData->m_hFont = hFonted->m_hFont;
            hData->m_fSize = 12.5f;
            hData->m_Color = Base::CColor(0.0f, 0.5f, 1.0f, 0.25f);
            hData->m_eAlign = testCase.m_eAlign;
            const std::string strSaved = SaveWith(m_Saver, hData);
            EXPECT_NE(strSaved.find(testCase.m_szLine), std::string::npos) << strSaved;
            const TextDataHandle hBack = Load(strSaved, "Back.ahsgametext");
            EXPECT_EQ(hBack->m_hFont, hData->m_hFont);
            EXPECT_EQ(hBack->m_fSize, 12.5f);
            EXPECT_EQ(hBack->m_Color, hData->m_Color);
            EXPECT_EQ(hBack->m_eAlign, testCase.m_eAlign);
        }
        // A fresh resource has no font. The saver still writes a Font key, and reading that key
        // back gives no font rather than failing.
        const TextDataHandle hNoFont(Manager().GetOrCreateResource<Game::CGameTextData>("NoFont"));
        const std::string strSaved = SaveWith(m_Saver, hNoFont);
        EXPECT_NE(strSaved.find("Font"), std::string::npos) << "written empty";
        EXPECT_FALSE(Load(strSaved, "NoFontBack.ahsgametext")->m_hFont.IsValidHandle());
    }

    TEST_F(GameTextDataTest, BadFontsAreReported)
    {
        ::Test::CLogFile log;
        // The path loads as game object data, so the cast to a font handle fails and is logged.
        // The font stays invalid while Size is still read.
        const TextDataHandle hData = Load("ROOT\n{\n\tFont Data/Rock.ahsgameobject\n\tSize 3\n}\n");
        EXPECT_FALSE(hData->m_hFont.IsValidHandle()) << "a font file of another class";
        EXPECT_TRUE(log.Contains("Invalid handle implicit cast"));
        // Size 7 comes before the bad Font name, yet the first load's size stays 3, so a file
        // refused with an exception leaves the existing data unchanged.
        EXPECT_THROW(Load("ROOT\n{\n\tSize 7\n\tFont Data/B?g.ahsfont\n}\n"), Base::CException);
        EXPECT_EQ(hData->m_fSize, 3.0f) << "the refused file changed nothing";
        EXPECT_TRUE(log.Contains("Label.ahsgametext: value of 'Font' is not a valid file name"));

        // Saving data of another class makes the saver's cast fail and log, and none of the text
        // keys are written.
        const Engine::CResourceHandle hOther(Manager().GetOrCreateResource<Game::CGameObjectData>("Other"));
        EXPECT_EQ(SaveWith(m_Saver, hOther).find("Size"), std::string::npos);
        EXPECT_TRUE(log.Contains("Invalid handle explicit cast"));
    }
}
