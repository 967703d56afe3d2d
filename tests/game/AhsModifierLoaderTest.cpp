/*
 * Tests the text loaders for modifiers, game parameters and game resource paths, together with the
 * modifier saver. Each loader reads a ROOT block of named entries. The fixture registers the three
 * loaders, LoadText turns given text into a resource, and SaveWith writes a resource back to text.
 * Defaults, key lookup, boolean parsing, entry order, round trips and whole-file refusal are each
 * checked.
 */
#include "game/AhsModifierLoader.h"

#include "base/Exception.h"
#include "game/GameDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using ModifierHandle = Engine::CTypedResourceHandle<Game::CModifierData>;

    class AhsModifierLoaderTest : public ::Test::CGameDataFixture
    {
    protected:
        AhsModifierLoaderTest()
        {
            Add("modifier", new Game::CAhsModifierLoader());
            Add("gameparams", new Game::CAhsGameParamsLoader());
            Add("gameresourcepaths", new Game::CAhsGameResourcePathsLoader());
        }
    };

    TEST_F(AhsModifierLoaderTest, AnEmptyModifierKeepsItsDefaults)
    {
        // With no keys every field keeps its default. A duration of -1 and OnBaseStat true are the
        // defaults that are not zero or false.
        const ModifierHandle hModifier(LoadText("ahsmodifier", "Empty.ahsmodifier", "ROOT\n{\n}\n"));
        ASSERT_TRUE(hModifier.IsValidHandle());
        EXPECT_EQ(hModifier->m_strType, "");
        EXPECT_EQ(hModifier->m_uSubtype, 0u);
        EXPECT_EQ(hModifier->m_fDuration, -1.0f);
        EXPECT_EQ(hModifier->m_fAmount, 0.0f);
        EXPECT_FALSE(hModifier->m_bPermanent);
        EXPECT_FALSE(hModifier->m_bBenefic);
        EXPECT_FALSE(hModifier->m_bAbsolute);
        EXPECT_TRUE(hModifier->m_bOnBaseStat);
    }

    TEST_F(AhsModifierLoaderTest, KeysAreFoundAnywhereAndOnlyTrueInAnyCaseIsTrue)
    {
        const struct
        {
            const char* m_szValue;
            bool m_bPermanent;
        } cases[] = {{"tRUe", true}, {"TRUE", true}, {"1", false}, {"yes", false}, {"", false}, {"truE1", false}};
        int i = 0;
        for (const auto& testCase : cases)
        {
            // Each case loads under its own file name.
            const std::string strName = "Case" + std::to_string(i++) + ".ahsmodifier";
            // Permanent and Subtype sit two blocks below ROOT while the other keys are direct
            // children, so the loader has to search the whole tree.
            const ModifierHandle hModifier(LoadText(
                "ahsmodifier", strName,
                std::string("ROOT\n{\n\tOuter\n\t{\n\t\tInner\n\t\t{\n\t\t\tPermanent ") + testCase.m_szValue +
                    "\n\t\t\tSubtype 7\n\t\t}\n\t}\n\tOnBaseStat false\n\tType Speed\n\tModifier 1.5\n"
                    "\tDuration 4\n}\n"));
            EXPECT_EQ(hModifier->m_bPermanent, testCase.m_bPermanent) << "'" << testCase.m_szValue << "'";
            EXPECT_EQ(hModifier->m_uSubtype, 7u) << "nested keys are found";
            EXPECT_FALSE(hModifier->m_bOnBaseStat);
            EXPECT_EQ(hModifier->m_strType, "Speed");
            EXPECT_EQ(hModifier->m_fAmount, 1.5f);
            EXPECT_EQ(hModifier->m_fDuration, 4.0f);
        }
    }

    TEST_F(AhsModifierLoaderTest, ASavedModifierWritesEveryKeyAndLoadsBackEqual)
    {
        const ModifierHandle hModifier(Manager().GetOrCreateResource<Game::CModifierData>("Source.ahsmodifier"));
        hModifier->m_strType = "Strength";
        // This value is past the range of a signed 32-bit int, so the round trip checks that
        // Subtype is written and read unsigned.
        hModifier->m_uSubtype = 4000000000u;
        hModifier->m_fDuration = 2.25f;
        hModifier->m_fAmount = -0.5f;
        hModifier->m_bPermanent = true;
        hModifier->m_bBenefic = true;
        hModifier->m_bAbsolute = false;
        hModifier->m_bOnBaseStat = false;

        Game::CAhsModifierSaver saver;
        const std::string strText = SaveWith(saver, hModifier);
        for (const char* szLine : {"Duration 2.25", "Modifier -0.5", "Permanent true", "Benefic true",
                                   "Absolute false", "OnBaseStat false", "Type Strength", "Subtype 4000000000"})
            EXPECT_NE(strText.find(szLine), std::string::npos) << szLine << " in\n" << strText;
        EXPECT_LT(strText.find("Duration"), strText.find("Subtype")) << "in the saver's order";

        const ModifierHandle hBack(LoadText("ahsmodifier", "Back.ahsmodifier", strText));
        EXPECT_EQ(hBack->m_strType, hModifier->m_strType);
        EXPECT_EQ(hBack->m_uSubtype, hModifier->m_uSubtype);
        EXPECT_EQ(hBack->m_fDuration, hModifier->m_fDuration);
        EXPECT_EQ(hBack->m_fAmount, hModifier->m_fAmount);
        EXPECT_EQ(hBack->m_bPermanent, hModifier->m_bPermanent);
        EXPECT_EQ(hBack->m_bBenefic, hModifier->m_bBenefic);
        EXPECT_EQ(hBack->m_bAbsolute, hModifier->m_bAbsolute);
        EXPECT_EQ(hBack->m_bOnBaseStat, hModifier->m_bOnBaseStat);

        // Data of another class is reported and gives an empty tree.
        ::Test::CLogFile log;
        // A game parameters resource given to the modifier saver fails the typed cast: the cast is
        // logged and no Duration is written.
        const Engine::CResourceHandle hOther(Manager().GetOrCreateResource<Game::CGameParamsData>("Other"));
        EXPECT_EQ(SaveWith(saver, hOther).find("Duration"), std::string::npos);
        EXPECT_TRUE(log.Contains("Invalid handle explicit cast"));
    }

    TEST_F(AhsModifierLoaderTest, ParametersKeepFileOrderAndRepeatedNames)
    {
        const Engine::CTypedResourceHandle<Game::CGameParamsData> hParams(LoadText(
            "ahsgameparams", "Game.ahsgameparams",
            "ROOT\n{\n\tSpeed 2.5\n\tSpeed 3\n\tLives many\n\tGroup\n\t{\n\t\tHidden 9\n\t}\n}\n"));
        // Only direct children are counted. The two Speed entries stay separate, and Group counts
        // while Hidden, inside it, does not.
        ASSERT_EQ(hParams->GetParamCount(), 4u);
        EXPECT_EQ(hParams->GetParamName(0), "Speed");
        EXPECT_EQ(hParams->GetParamValue(0), 2.5f);
        EXPECT_EQ(hParams->GetParamValue(1), 3.0f);
        EXPECT_EQ(hParams->GetParamName(2), "Lives");
        EXPECT_EQ(hParams->GetParamValue(2), 0.0f) << "text that is no number";
        EXPECT_EQ(hParams->GetParamName(3), "Group") << "only direct children, nothing below them";
    }

    TEST_F(AhsModifierLoaderTest, ResourcePathsAreFileNamesAndABadOneRefusesTheWholeFile)
    {
        const Engine::CTypedResourceHandle<Game::CGameResourcePathsData> hPaths(LoadText(
            "ahsgameresourcepaths", "Paths.ahsgameresourcepaths",
            "ROOT\n{\n\tLogo Data/Images/Logo.png\n\tNone\n\tLogo Data/Other.png\n}\n"));
        // "None" has no value but still counts as an entry, and the repeated "Logo" name gives a
        // second entry.
        ASSERT_EQ(hPaths->GetPathCount(), 3u);
        // Forward slashes in the text become backslashes in the full file name.
        EXPECT_EQ(hPaths->GetPath(0).GetFullFileName(), "Data\\Images\\Logo.png");
        EXPECT_FALSE(hPaths->GetPath(1).IsValid()) << "an empty value is the empty file name";
        EXPECT_EQ(hPaths->GetPathName(2), "Logo");

        ::Test::CLogFile log;
        try
        {
            // The "?" makes "Bad" an invalid file name. The exception names both the file and the
            // entry key.
            LoadText("ahsgameresourcepaths", "Paths.ahsgameresourcepaths",
                     "ROOT\n{\n\tGood Data/Good.png\n\tBad Data/B?d.png\n}\n");
            ADD_FAILURE() << "the load goes on";
        }
        catch (const Base::CException& exception)
        {
            EXPECT_NE(exception.GetMessage().find("Paths.ahsgameresourcepaths"), std::string::npos);
            EXPECT_NE(exception.GetMessage().find("'Bad'"), std::string::npos);
        }
        // The handle from the first load still reports the three paths that load produced.
        EXPECT_EQ(hPaths->GetPathCount(), 3u) << "nothing of the refused file is added";
    }
}
