/*
 * Checks how level text is read into CLevelData and how CLevelData is written back as text. Each
 * test either passes a body to the fixture's Load, which wraps it in a ROOT block and parses it
 * through LoadText, or fills data in memory and turns it into text with SaveText. The cases cover
 * the defaults, where each key is looked up, file references and objective lists, reported and
 * fatal errors, save order and round trips, and the refusal of data version one.
 */
#include "veve/levels/LevelData.h"

#include "support/LogFile.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using LevelHandle = Engine::CTypedResourceHandle<Orx::CLevelData>;

    // Reads resource text through the data fixture. Every level here is parsed under the name
    // Level.ahslevel, which is why the expected reports below begin with that name.
    class LevelDataTest : public ::Test::CVeveDataFixture
    {
    protected:
        LevelHandle Load(const std::string& _strBody)
        {
            // The body is pasted between "ROOT \n{\n" and "}\n", so each case below ends its last
            // line with a newline before the closing brace.
            return LoadText("ahslevel", "Level.ahslevel", "ROOT \n{\n" + _strBody + "}\n");
        }
    };

    TEST_F(LevelDataTest, AnEmptyBodyKeepsEveryDefault)
    {
        // With no keys at all, every field keeps its constructor value: no lives (-1), a first
        // lose time equal to the lose time, and no world, tutorials, music or objectives.
        LevelHandle hLevel = Load("");
        ASSERT_NE(hLevel.Get(), nullptr);
        const Orx::CLevelData& level = *hLevel;
        EXPECT_EQ(level.m_fLoseTime, 1000.0f);
        EXPECT_EQ(level.m_fFirstLoseTime, 1000.0f);
        EXPECT_EQ(level.m_fMaxGoldTime, 500.0f);
        EXPECT_EQ(level.m_uGoldCogsCount, 10u);
        EXPECT_EQ(level.m_uSilverCogsCount, 5u);
        EXPECT_EQ(level.m_iLifeCount, -1);
        EXPECT_EQ(level.m_fEntropyRate, 0.0f);
        EXPECT_EQ(level.m_EntropyColor, Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        EXPECT_FALSE(level.m_bEndless);
        EXPECT_EQ(level.m_uFirstScoreGoal, 0u);
        EXPECT_EQ(level.m_fScoreRatio, 1.0f);
        EXPECT_FALSE(level.m_hWorld.IsValidHandle());
        EXPECT_FALSE(level.m_hIntro.IsValidHandle());
        EXPECT_FALSE(level.m_hInGameTutorial.IsValidHandle());
        EXPECT_FALSE(level.m_Music.IsValid());
        EXPECT_TRUE(level.m_Products.empty());
        EXPECT_TRUE(level.m_Quantities.empty());
        EXPECT_TRUE(level.m_Scores.empty());
    }

    TEST_F(LevelDataTest, KeysAreFoundWhereTheirLookupSearches)
    {
        // Each row is a body and the values expected after loading it. The rows show that
        // FirstLoseTime takes LoseTime when it is absent and that key order does not matter.
        // LoseTime is found even inside a nested block. Endless is read only at the top level, and
        // only the word true in any letter case sets it, so 1 stays false.
        struct
        {
            const char* m_szBody;
            float m_fLoseTime;
            float m_fFirstLoseTime;
            bool m_bEndless;
        } const cases[] = {
            {"\tLoseTime 120\n", 120.0f, 120.0f, false},
            {"\tLoseTime 120\n\tFirstLoseTime 60\n", 120.0f, 60.0f, false},
            {"\tFirstLoseTime 60\n\tLoseTime 120\n", 120.0f, 60.0f, false},
            {"\tDeep\n\t{\n\t\tLoseTime 7\n\t}\n", 7.0f, 7.0f, false},
            {"\tEndless tRuE\n", 1000.0f, 1000.0f, true},
            {"\tEndless 1\n", 1000.0f, 1000.0f, false},
            {"\tOther\n\t{\n\t\tEndless true\n\t}\n", 1000.0f, 1000.0f, false},
        };
        // Each row loads its own level, and the body is streamed into every failure message to
        // name the row.
        for (const auto& testCase : cases)
        {
            LevelHandle hLevel = Load(testCase.m_szBody);
            ASSERT_NE(hLevel.Get(), nullptr);
            EXPECT_EQ(hLevel->m_fLoseTime, testCase.m_fLoseTime) << testCase.m_szBody;
            EXPECT_EQ(hLevel->m_fFirstLoseTime, testCase.m_fFirstLoseTime) << testCase.m_szBody;
            EXPECT_EQ(hLevel->m_bEndless, testCase.m_bEndless) << testCase.m_szBody;
            hLevel.Release();
        }
    }

    TEST_F(LevelDataTest, FilesAreRequestedFromAnywhereAndObjectivesKeepTheirLists)
    {
        // Intro sits inside the Entropy block yet is still found, because file keys are searched
        // anywhere. Objective B has no Product and is dropped together with its Quantity. A keeps
        // its Score and C its Quantity, so the kept lists are not aligned by objective: products
        // [Egg, Milk], quantities [3], scores [4].
        LevelHandle hLevel = Load("\tEntropy \n\t{\n\t\tIntro Data/Intro.ahstutorial\n"
                                  "\t\tColor 0.5 0.25 1 0\n\t\tRate 2.5\n\t\tDefeat TRUE\n\t}\n"
                                  "\tWorld Data/Farm.ahsworld\n"
                                  "\tMusic Data/Music/Song.ogg\n"
                                  "\tObjectives\n\t{\n"
                                  "\t\tA\n\t\t{\n\t\t\tProduct Data/Egg.ahsproduct\n\t\t\tScore 4\n\t\t}\n"
                                  "\t\tB\n\t\t{\n\t\t\tQuantity 9\n\t\t}\n"
                                  "\t\tC\n\t\t{\n\t\t\tProduct Data/Milk.ahsproduct\n\t\t\tQuantity 3\n\t\t}\n"
                                  "\t}\n");
        ASSERT_NE(hLevel.Get(), nullptr);
        // Forward slashes in the text come back as backslashes in resource and file names.
        EXPECT_EQ(Engine::GetResourceName(hLevel->m_hIntro), "Data\\Intro.ahstutorial");
        EXPECT_EQ(Engine::GetResourceName(hLevel->m_hWorld), "Data\\Farm.ahsworld");
        EXPECT_EQ(hLevel->m_EntropyColor, Base::CColor(0.5f, 0.25f, 1.0f, 0.0f));
        EXPECT_EQ(hLevel->m_fEntropyRate, 2.5f);
        EXPECT_TRUE(hLevel->m_bEntropyDefeat);
        EXPECT_EQ(hLevel->m_Music.GetFullFileName(), "Data\\Music\\Song.ogg");
        ASSERT_EQ(hLevel->m_Products.size(), 2u);
        EXPECT_EQ(Engine::GetResourceName(hLevel->m_Products[1]), "Data\\Milk.ahsproduct");
        EXPECT_EQ(hLevel->m_Quantities, (std::vector<std::int32_t>{3}));
        EXPECT_EQ(hLevel->m_Scores, (std::vector<std::int32_t>{4}));
    }

    TEST_F(LevelDataTest, BadReferencesAreReportedAndLeftOut)
    {
        ::Test::CLogCapture log;
        // Three malformed references and one objective without a Product. Each is reported with
        // the file name and left at its default. The only objective is reported as objective 1, so
        // reports number objectives from one, and its Quantity 9 is left out with it.
        LevelHandle hLevel = Load("\tWorld Data/Bad|Name.ahsworld\n\tMusic a:b?.ogg\n"
                                  "\tIntro Data/Intro.unknown\n"
                                  "\tObjectives\n\t{\n\t\tA\n\t\t{\n\t\t\tQuantity 9\n\t\t}\n\t}\n");
        ASSERT_NE(hLevel.Get(), nullptr);
        EXPECT_FALSE(hLevel->m_hWorld.IsValidHandle());
        EXPECT_FALSE(hLevel->m_hIntro.IsValidHandle());
        EXPECT_FALSE(hLevel->m_Music.IsValid());
        EXPECT_TRUE(hLevel->m_Products.empty());
        EXPECT_TRUE(hLevel->m_Quantities.empty());
        EXPECT_TRUE(log.HasContaining("Level.ahslevel: value of 'World' is not a valid file name"));
        EXPECT_TRUE(log.HasContaining("Level.ahslevel: value of 'Music' is not a valid file name"));
        EXPECT_TRUE(log.HasContaining("Level.ahslevel: value of 'Intro' names a file of no known type"));
        EXPECT_TRUE(log.HasContaining("Level.ahslevel: objective 1 has no 'Product' and is left out"));
    }

    TEST_F(LevelDataTest, FatalReportsOfTheFile)
    {
        // A Color with three numbers ends the program instead of being reported. A World key
        // naming a file of another resource type dies in the handle cast.
        EXPECT_DEATH(Load("\tEntropy \n\t{\n\t\tColor 1 1 1\n\t}\n"), "'Color' needs four numbers");
        EXPECT_DEATH(Load("\tWorld Data/Skin.ahsmaterial\n"), "Invalid handle implicit cast");
    }

    TEST_F(LevelDataTest, DefaultDataSavesEveryKeyInOrder)
    {
        // Data created in memory rather than loaded; its saved text fixes the key order. Keys the
        // expected text lacks, such as Music, LifeCount, FirstScoreGoal and ScoreRatio, are not
        // written for this data, while Entropy is written as a block holding its four keys.
        LevelHandle hLevel = Manager().GetOrCreateResource<Orx::CLevelData>("Default.ahslevel");
        EXPECT_EQ(SaveText("ahslevel", hLevel),
                  "ROOT \n{\n\tIntro \n\tInGameTutorial \n\tWorld \n\tLoseTime 1000\n\tFirstLoseTime 1000\n"
                  "\tEndless false\n\tMaxGoldTime 500\n\tGoldCogsCount 10\n\tSilverCogsCount 5\n"
                  "\tEntropy \n\t{\n\t\tColor 1 1 1 1\n\t\tRate 0\n\t\tDefeat false\n\t\tLoseIfEmpty false\n\t}\n"
                  "\tObjectives \n}\n");
    }

    TEST_F(LevelDataTest, SavedLevelsReloadAsTheyWere)
    {
        // Two rows: a normal level and an endless one. Both get the same fields, but only the
        // endless row expects the first score goal of 100, the ratio 1.5 and the 3 lives back. The
        // normal row expects 0, 1.0 and -1, the defaults.
        struct
        {
            bool m_bEndless;
            std::uint32_t m_uGoal;
            std::int32_t m_iLives;
        } const cases[] = {{false, 0, -1}, {true, 100, 3}};
        for (const auto& testCase : cases)
        {
            LevelHandle hLevel = Manager().GetOrCreateResource<Orx::CLevelData>("Saved.ahslevel");
            // The handle gives only const access, so the test casts it away to fill the data
            // before saving.
            Orx::CLevelData& level = const_cast<Orx::CLevelData&>(*hLevel);
            level.m_bEndless = testCase.m_bEndless;
            level.m_uFirstScoreGoal = 100;
            level.m_fScoreRatio = 1.5f;
            level.m_iLifeCount = 3;
            level.m_fLoseTime = 90.0f;
            level.m_fFirstLoseTime = 45.0f;
            level.m_Music = Base::CFileName("Data/Music/Song.ogg");
            for (const char* szProduct : {"Data\\Egg.ahsproduct", "Data\\Milk.ahsproduct"})
                level.m_Products.push_back(Manager().GetOrCreateResource<Orx::CProductData>(szProduct));
            const std::string strText = SaveText("ahslevel", hLevel);
            // Quantities stay empty, so each objective is saved as an Objective block holding only
            // its Product.
            EXPECT_NE(strText.find("\t\tObjective \n\t\t{\n\t\t\tProduct Data\\Egg.ahsproduct\n\t\t}\n"),
                      std::string::npos)
                << strText;
            hLevel.Release();

            LevelHandle hLoaded = LoadText("ahslevel", "Reloaded.ahslevel", strText);
            ASSERT_NE(hLoaded.Get(), nullptr);
            EXPECT_EQ(hLoaded->m_bEndless, testCase.m_bEndless);
            EXPECT_EQ(hLoaded->m_uFirstScoreGoal, testCase.m_uGoal);
            // Picks 1.5 for the endless row and 1.0 for the other, since a bool multiplies as 1 or
            // 0.
            EXPECT_EQ(hLoaded->m_fScoreRatio, 1.5f * testCase.m_bEndless + 1.0f * !testCase.m_bEndless);
            EXPECT_EQ(hLoaded->m_iLifeCount, testCase.m_iLives);
            EXPECT_EQ(hLoaded->m_fLoseTime, 90.0f);
            EXPECT_EQ(hLoaded->m_fFirstLoseTime, 45.0f);
            EXPECT_EQ(hLoaded->m_Music.GetFullFileName(), "Data\\Music\\Song.ogg");
            ASSERT_EQ(hLoaded->m_Products.size(), 2u);
            EXPECT_EQ(Engine::GetResourceName(hLoaded->m_Products[0]), "Data\\Egg.ahsproduct");
            EXPECT_TRUE(hLoaded->m_Quantities.empty());
            hLoaded.Release();
        }
    }

    // A quantity list shorter than the objectives saves what it has.
    TEST_F(LevelDataTest, AShortQuantityListSavesOnlyItsEntries)
    {
        // Two products but one quantity. Quantity 7 lands in the Egg block, and the Milk objective
        // is saved with no Quantity key.
        LevelHandle hLevel = Manager().GetOrCreateResource<Orx::CLevelData>("Short.ahslevel");
        Orx::CLevelData& level = const_cast<Orx::CLevelData&>(*hLevel);
        for (const char* szProduct : {"Data\\Egg.ahsproduct", "Data\\Milk.ahsproduct"})
            level.m_Products.push_back(Manager().GetOrCreateResource<Orx::CProductData>(szProduct));
        level.m_Quantities = {7};
        const std::string strText = SaveText("ahslevel", hLevel);
        EXPECT_NE(strText.find("\t\t\tProduct Data\\Egg.ahsproduct\n\t\t\tQuantity 7\n\t\t}\n"
                               "\t\tObjective \n\t\t{\n\t\t\tProduct Data\\Milk.ahsproduct\n\t\t}\n"),
                  std::string::npos)
            << strText;
    }

    TEST_F(LevelDataTest, AFileOfDataVersionOneIsRefused)
    {
        // A header of data version 1 around an otherwise valid body. TryLoadResource returns an
        // invalid handle and fills the error text with the full file name.
        const Base::CFileName file = Write("Old.ahslevel", ::Test::MakeHeaderFile('A', "ahs", "level", 1, "ROOT \n{\n}\n"));
        Base::CString strError;
        const Engine::CResourceHandle handle = Manager().TryLoadResource(file, &strError);
        EXPECT_FALSE(handle.IsValidHandle());
        EXPECT_EQ(strError, file.GetFullFileName() + " is an incompatible version");
    }
}
