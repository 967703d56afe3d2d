/*
 * Tests loading and saving Marvin data (.ahsmarvin) and Marvin tool data (.ahsmarvintool) as text,
 * through the fixture's LoadText and SaveText. Loading accepts keys in any order and turns '/' in
 * file names into '\'; missing keys keep their defaults. Saving writes a fixed key order in which
 * some empty keys still appear. A key that names a file of the wrong class, an invalid name or an
 * unknown type is reported in the log and left empty while the resource still loads. Long names in
 * these reports are cut to their first 200 characters.
 */
#include "veve/actors/MarvinData.h"
#include "veve/actors/MarvinToolData.h"

#include "support/LogFile.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using MarvinHandle = Engine::CTypedResourceHandle<Orx::CMarvinData>;
    using ToolHandle = Engine::CTypedResourceHandle<Orx::CMarvinToolData>;

    // No members of its own: the resource manager, loading and saving come from CVeveDataFixture.
    class MarvinDataTest : public ::Test::CVeveDataFixture
    {
    };

    TEST_F(MarvinDataTest, MarvinKeysLoadAndSaveAfterTheActorKeys)
    {
        // The file names here use '/'; they are read back below with '\'.
        MarvinHandle hMarvin = LoadText("ahsmarvin", "Marvin.ahsmarvin",
                                        "ROOT \n{\n\tSkin Data/Marvin.ahsskin\n\tSpeed 62.5\n\tCargoSize 6\n"
                                        "\tTickMaterial Data/Tick.ahsmaterial\n"
                                        "\tInactiveTickMaterial Data/Walk.ahsmaterial\n}\n");
        ASSERT_NE(hMarvin.Get(), nullptr);
        EXPECT_FLOAT_EQ(hMarvin->m_fSpeed, 62.5f);
        EXPECT_EQ(hMarvin->m_uCargoSize, 6u);
        EXPECT_EQ(Engine::GetResourceName(hMarvin->m_hTickMaterial), "Data\\Tick.ahsmaterial");
        EXPECT_EQ(Engine::GetResourceName(hMarvin->m_hInactiveTickMaterial), "Data\\Walk.ahsmaterial");
        EXPECT_TRUE(hMarvin->m_hSkin.IsValidHandle());
        // Actor keys come first (Skin, then AdditionnalTexts, written empty although absent from
        // the input), followed by Speed, CargoSize and the two materials. 62.5 is written back as
        // given.
        EXPECT_EQ(SaveText("ahsmarvin", hMarvin),
                  "ROOT \n{\n\tSkin Data\\Marvin.ahsskin\n\tAdditionnalTexts \n\tSpeed 62.5\n\tCargoSize 6\n"
                  "\tTickMaterial Data\\Tick.ahsmaterial\n\tInactiveTickMaterial Data\\Walk.ahsmaterial\n}\n");
    }

    TEST_F(MarvinDataTest, MissingMarvinKeysKeepTheirDefaultsAndBothMaterialsAreAlwaysWritten)
    {
        MarvinHandle hMarvin = LoadText("ahsmarvin", "Plain.ahsmarvin", "ROOT \n{\n}\n");
        ASSERT_NE(hMarvin.Get(), nullptr);
        EXPECT_FLOAT_EQ(hMarvin->m_fSpeed, 50.0f);
        EXPECT_EQ(hMarvin->m_uCargoSize, 4u);
        EXPECT_FALSE(hMarvin->m_hTickMaterial.IsValidHandle());
        // Skin is left out when not set, but AdditionnalTexts and both materials are written
        // empty, and the default speed saves as 50 with no decimals.
        EXPECT_EQ(SaveText("ahsmarvin", hMarvin),
                  "ROOT \n{\n\tAdditionnalTexts \n\tSpeed 50\n\tCargoSize 4\n\tTickMaterial \n\tInactiveTickMaterial \n}\n");
    }

    TEST_F(MarvinDataTest, AKeyNamingAnotherResourceTypeIsReportedAndLeftEmpty)
    {
        // Each case holds the file extension, the single key line, and the report expected in the
        // log.
        struct
        {
            const char* m_szExtension;
            const char* m_szText;
            const char* m_szReport;
        } const cases[] = {
            {"ahsmarvin", "TickMaterial Data/Tick.ahspatch", "Bad.ahsmarvin: 'TickMaterial' names a file of another class"},
            {"ahsmarvin", "InactiveTickMaterial Data/Walk.ahspatch",
             "Bad.ahsmarvin: 'InactiveTickMaterial' names a file of another class"},
            {"ahsmarvin", "TickMaterial Data/T?ck.ahsmaterial",
             "Bad.ahsmarvin: value of 'TickMaterial' is not a valid file name"},
            {"ahsmarvintool", "Patch Data/Hoe.ahsmaterial", "Bad.ahsmarvintool: 'Patch' names a file of another class"},
            {"ahsmarvintool", "Resource Data/S?ed.ahsproduct",
             "Bad.ahsmarvintool: value of 'Resource' is not a valid file name"},
        };
        // Loading never fails on these keys: the handle stays valid and only the bad key is
        // cleared.
        for (const auto& testCase : cases)
        {
            ::Test::CLogCapture log;
            Engine::CResourceHandle hData = LoadText(testCase.m_szExtension, std::string("Bad.") + testCase.m_szExtension,
                                                     std::string("ROOT \n{\n\t") + testCase.m_szText + "\n}\n");
            ASSERT_TRUE(hData.IsValidHandle()) << testCase.m_szText;
            EXPECT_TRUE(log.HasContaining(testCase.m_szReport)) << testCase.m_szText;
            // Only the cast that matches the resource's class succeeds, so each case checks the
            // handles of its own class. Both must be empty: the bad one and the one never given.
            if (const auto* pMarvin = dynamic_cast<const Orx::CMarvinData*>(hData.GetResource()))
            {
                EXPECT_FALSE(pMarvin->m_hTickMaterial.IsValidHandle()) << testCase.m_szText;
                EXPECT_FALSE(pMarvin->m_hInactiveTickMaterial.IsValidHandle()) << testCase.m_szText;
            }
            if (const auto* pTool = dynamic_cast<const Orx::CMarvinToolData*>(hData.GetResource()))
            {
                EXPECT_FALSE(pTool->m_hPatch.IsValidHandle()) << testCase.m_szText;
                EXPECT_FALSE(pTool->m_hResource.IsValidHandle()) << testCase.m_szText;
            }
            // Released on each pass; the first three cases load the same name, Bad.ahsmarvin.
            hData.Release();
        }
    }

    // A long file name is given by its start and its length.
    TEST_F(MarvinDataTest, AKeysLongFileNameIsGivenByItsStart)
    {
        // Case one is '|' plus 4999 'L' (5000 characters, invalid from its first); its report
        // quotes '|' and 199 'L'. Case two is "Data/", 4993 'L' and ".x" (5000 characters) with an
        // unknown extension; its report quotes "Data\" and 195 'L'. Both quotes are 200 characters
        // of the value as converted, followed by the full length.
        const std::string strLong(5000, 'L');
        const struct
        {
            std::string m_strValue;
            std::string m_strReport;
        } cases[] = {
            {"|" + strLong.substr(1), "Bad.ahsmarvin: value of 'TickMaterial' is not a valid file name: \"|" +
                                          strLong.substr(0, 199) + "\" (5000 characters)"},
            {"Data/" + strLong.substr(7) + ".x", "Bad.ahsmarvin: value of 'TickMaterial' names a file of no known type: "
                                                 "\"Data\\" + strLong.substr(0, 195) + "\" (5000 characters)"},
        };
        for (const auto& testCase : cases)
        {
            // Labels failures with the value's first eight characters instead of all 5000.
            SCOPED_TRACE(testCase.m_strValue.substr(0, 8));
            ::Test::CLogCapture log;
            Engine::CResourceHandle hData =
                LoadText("ahsmarvin", "Bad.ahsmarvin", "ROOT \n{\n\tTickMaterial " + testCase.m_strValue + "\n}\n");
            EXPECT_TRUE(log.HasContaining(testCase.m_strReport));
            // The full name never reaches the log: each captured line stays under 1000 characters.
            for (const std::string& strLine : log.GetLines())
                EXPECT_LT(strLine.size(), 1000u);
            hData.Release();
        }
    }

    TEST_F(MarvinDataTest, ToolKeysLoadAndSaveInTheirOrder)
    {
        // Keys are given out of order, and MarvinMoveAnim is missing, so it reads as empty.
        ToolHandle hTool = LoadText("ahsmarvintool", "Seeder.ahsmarvintool",
                                    "ROOT \n{\n\tResource Data/Carrot.ahsproduct\n\tMarvinIdleAnim IdleSeeder\n"
                                    "\tName Seeder\n\tUsesCount 3\n\tPatch Data/Seeder.ahspatch\n"
                                    "\tMarvinPickUpAnim TakeSeeder\n}\n");
        ASSERT_NE(hTool.Get(), nullptr);
        EXPECT_EQ(hTool->m_strName, "Seeder");
        EXPECT_EQ(hTool->m_uUsesCount, 3u);
        EXPECT_EQ(Engine::GetResourceName(hTool->m_hPatch), "Data\\Seeder.ahspatch");
        EXPECT_EQ(Engine::GetResourceName(hTool->m_hResource), "Data\\Carrot.ahsproduct");
        EXPECT_EQ(hTool->m_strMarvinIdleAnim, "IdleSeeder");
        EXPECT_EQ(hTool->m_strMarvinMoveAnim, "");
        EXPECT_EQ(hTool->m_strMarvinPickUpAnim, "TakeSeeder");
        // The save order is Name, UsesCount, Patch, MarvinPickUpAnim, MarvinMoveAnim,
        // MarvinIdleAnim, Resource, whatever the input order was.
        EXPECT_EQ(SaveText("ahsmarvintool", hTool),
                  "ROOT \n{\n\tName Seeder\n\tUsesCount 3\n\tPatch Data\\Seeder.ahspatch\n"
                  "\tMarvinPickUpAnim TakeSeeder\n\tMarvinMoveAnim \n\tMarvinIdleAnim IdleSeeder\n"
                  "\tResource Data\\Carrot.ahsproduct\n}\n");
    }

    TEST_F(MarvinDataTest, AToolWithoutPatchAndResourceSavesNeitherButTheThreeAnimationKeys)
    {
        ToolHandle hTool = LoadText("ahsmarvintool", "Bare.ahsmarvintool", "ROOT \n{\n\tName Bare\n}\n");
        ASSERT_NE(hTool.Get(), nullptr);
        // UsesCount defaults to 1.
        EXPECT_EQ(hTool->m_uUsesCount, 1u);
        const std::string strText = SaveText("ahsmarvintool", hTool);
        // Patch and Resource are left out when empty, unlike the three animation keys, which are
        // written empty.
        EXPECT_EQ(strText, "ROOT \n{\n\tName Bare\n\tUsesCount 1\n\tMarvinPickUpAnim \n\tMarvinMoveAnim \n"
                           "\tMarvinIdleAnim \n}\n");
        hTool.Release();

        // The saved text loads back with both handles still empty and the name kept.
        ToolHandle hLoaded = LoadText("ahsmarvintool", "Again.ahsmarvintool", strText);
        ASSERT_NE(hLoaded.Get(), nullptr);
        EXPECT_FALSE(hLoaded->m_hPatch.IsValidHandle());
        EXPECT_FALSE(hLoaded->m_hResource.IsValidHandle());
        EXPECT_EQ(hLoaded->m_strName, "Bare");

        // A value that is not a number loads as 0.
        ToolHandle hWordy = LoadText("ahsmarvintool", "Wordy.ahsmarvintool", "ROOT \n{\n\tUsesCount many\n}\n");
        EXPECT_EQ(hWordy->m_uUsesCount, 0u) << "not a number";
    }
}
