/*
 * Checks how factory and multibot data read and write their text files: defaults when keys are
 * missing, how booleans, numbers and texts are parsed, the Sign and OutputProduct blocks, and
 * InputProducts, whose entries fill three lists side by side (products, quantities, material
 * lists). Load wraps a body in a ROOT block and loads it under a factory file name, and Names
 * turns a handle list into resource names so lists compare as strings. Several cases save, reload
 * and save again, expecting the same handles and identical text. Errors are read from a captured
 * log, which prefixes each report with the file name and caps repeats at ten.
 */
#include "veve/actors/FactoryData.h"

#include "support/LogFile.h"
#include "veve/actors/MultibotData.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>


#include <string>
#include <vector>

namespace
{
    using FactoryHandle = Engine::CTypedResourceHandle<Orx::CFactoryData>;
    using MultibotHandle = Engine::CTypedResourceHandle<Orx::CMultibotData>;

    class FactoryDataTest : public ::Test::CVeveDataFixture
    {
    protected:
        // Body lines must carry their own tabs and newlines; callers pass another name when a
        // second file is loaded in the same test.
        FactoryHandle Load(const std::string& _strBody, const std::string& _strName = "Mill.ahsfactory")
        {
            return LoadText("ahsfactory", _strName, "ROOT \n{\n" + _strBody + "}\n");
        }

        // An invalid handle gives an empty string, so a rejected entry still keeps its place in
        // the result.
        static std::vector<std::string> Names(const Orx::MaterialList& _materials)
        {
            std::vector<std::string> names;
            for (const auto& hMaterial : _materials)
                names.push_back(Engine::GetResourceName(hMaterial));
            return names;
        }
    };

    TEST_F(FactoryDataTest, AnEmptyFileKeepsTheDefaults)
    {
        // An empty body gives a root with no children, so each field checked holds its default:
        // cycle length 6, two minimum and two bonus cycles, output size 4, all three flags true.
        FactoryHandle hData = Load("");
        ASSERT_NE(hData.Get(), nullptr);
        const Orx::CFactoryData& data = *hData;
        EXPECT_FLOAT_EQ(data.m_fCycleLength, 6.0f);
        EXPECT_EQ(data.m_uMinCycleCount, 2u);
        EXPECT_EQ(data.m_uMaxBonusCycleCount, 2u);
        EXPECT_EQ(data.m_uOutputSize, 4u);
        EXPECT_FLOAT_EQ(data.m_fEntropyProduced, 0.0f);
        EXPECT_TRUE(data.m_bNeedsMarvin);
        EXPECT_TRUE(data.m_bCanBeUpgraded);
        EXPECT_TRUE(data.m_bBreakable);
        EXPECT_TRUE(data.m_strRepairToolName.IsEmpty());
        EXPECT_TRUE(data.m_InputProducts.empty());
        EXPECT_FALSE(data.m_hOutputProduct.IsValidHandle());
        EXPECT_FALSE(data.m_hMaterialOK.IsValidHandle());
    }

    TEST_F(FactoryDataTest, BooleansAreTrueOnlyForTrueInAnyCase)
    {
        // Each text is put on all three boolean keys at once; only the word true, in any letter
        // case, yields true, and 1, yes, an empty value and longer words all give false.
        const struct
        {
            const char* m_szText;
            bool m_bExpected;
        } cases[] = {{"true", true}, {"tRuE", true}, {"TRUE", true}, {"false", false},
                     {"1", false},   {"yes", false}, {"", false},    {"truee", false}};
        for (const auto& testCase : cases)
        {
            FactoryHandle hData = Load(std::string("\tBreakable ") + testCase.m_szText +
                                       "\n\tNeedsMarvin " + testCase.m_szText + "\n\tCanBeUpgraded " +
                                       testCase.m_szText + "\n");
            ASSERT_NE(hData.Get(), nullptr);
            EXPECT_EQ(hData->m_bBreakable, testCase.m_bExpected) << testCase.m_szText;
            EXPECT_EQ(hData->m_bNeedsMarvin, testCase.m_bExpected) << testCase.m_szText;
            EXPECT_EQ(hData->m_bCanBeUpgraded, testCase.m_bExpected) << testCase.m_szText;
            // Releases the handle before the next case loads the same file name with other text
            // and expects its own values.
            hData.Release();
        }
    }

    TEST_F(FactoryDataTest, NumbersAndTextsAreReadAsTheirKeysSay)
    {
        // CycleLength inside Deep must be ignored because only direct children are keys; -1 for an
        // unsigned count wraps to 4294967295, a non-number gives 0, and a text keeps the space
        // between its words.
        FactoryHandle hData = Load("\tCycleLength 2.5\n\tEntropyProduced -0.25\n\tMinCycleCount 7\n"
                                   "\tMaxBonusCycleCount -1\n\tOutputSize many\n\tRepairToolName Wrench Big\n"
                                   "\tDeep\n\t{\n\t\tCycleLength 9\n\t}\n");
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_FLOAT_EQ(hData->m_fCycleLength, 2.5f) << "keys are direct children";
        EXPECT_FLOAT_EQ(hData->m_fEntropyProduced, -0.25f);
        EXPECT_EQ(hData->m_uMinCycleCount, 7u);
        EXPECT_EQ(hData->m_uMaxBonusCycleCount, 4294967295u);
        EXPECT_EQ(hData->m_uOutputSize, 0u) << "not a number";
        EXPECT_EQ(hData->m_strRepairToolName, "Wrench Big");
    }

    TEST_F(FactoryDataTest, ASignWithOnlyMaterialOKHasNoPictureForMissingProducts)
    {
        // Sign with only MaterialOK fills that handle and leaves the picture list empty.
        FactoryHandle hData = Load("\tSign\n\t{\n\t\tMaterialOK Data/Ok.ahsmaterial\n\t}\n");
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_EQ(Engine::GetResourceName(hData->m_hMaterialOK), "Data\\Ok.ahsmaterial");
        EXPECT_TRUE(hData->m_SignMaterials.empty());
        hData.Release();

        // MaterialOK between two Material lines does not enter the list, which keeps the Material
        // entries in file order.
        hData = Load("\tSign\n\t{\n\t\tMaterial Data/One.ahsmaterial\n\t\tMaterialOK Data/Ok.ahsmaterial\n"
                     "\t\tMaterial Data/Two.ahsmaterial\n\t}\n",
                     "Signs.ahsfactory");
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_EQ(Engine::GetResourceName(hData->m_hMaterialOK), "Data\\Ok.ahsmaterial");
        EXPECT_EQ(Names(hData->m_SignMaterials),
                  (std::vector<std::string>{"Data\\One.ahsmaterial", "Data\\Two.ahsmaterial"}));
    }

    TEST_F(FactoryDataTest, AnInvalidOutputProductIsWrittenAsAnEmptyNodeAndReadsBackInvalid)
    {
        // Created through the manager with no text, so each field holds its default and
        // OutputProduct is invalid.
        FactoryHandle hData = Manager().GetOrCreateResource<Orx::CFactoryData>("Empty.ahsfactory");
        const std::string strText = SaveText("ahsfactory", hData);
        // Each empty block, and the invalid output product, is written as a key with an empty
        // value rather than left out.
        EXPECT_EQ(strText, "ROOT \n{\n\tAdditionnalTexts \n\tCycleLength 6\n\tEntropyProduced 0\n\tInputProducts \n"
                           "\tOutputProduct \n\tSign \n\tMinCycleCount 2\n\tMaxBonusCycleCount 2\n\tOutputSize 4\n"
                           "\tNeedsMarvin true\n\tCanBeUpgraded true\n\tBreakable true\n\tRepairToolName \n}\n");
        hData.Release();

        ::Test::CLogCapture log;
        // Reading that text back must give an invalid product and sound and no materials, and log
        // nothing under the new name, since empty values are not errors.
        FactoryHandle hLoaded = LoadText("ahsfactory", "Reloaded.ahsfactory", strText);
        ASSERT_NE(hLoaded.Get(), nullptr);
        EXPECT_FALSE(hLoaded->m_hOutputProduct.IsValidHandle());
        EXPECT_FALSE(hLoaded->m_hSound.IsValidHandle());
        EXPECT_TRUE(hLoaded->m_OutputMaterials.empty());
        EXPECT_FALSE(log.HasContaining("Reloaded.ahsfactory")) << "an empty value is no error";
    }

    TEST_F(FactoryDataTest, TwoInputEntriesAndTheOutputAreSavedAndReadBackEqual)
    {
        // Wheat lists Resource first and Water lists Quantity first, so key order inside an entry
        // does not matter; Water's empty Materials gives an empty list, and the output product
        // carries its sound and pictures as children.
        const std::string strBody = "\tInputProducts\n\t{\n"
                                    "\t\tWheat\n\t\t{\n\t\t\tResource Data/Wheat.ahsproduct\n\t\t\tQuantity 2\n"
                                    "\t\t\tMaterials\n\t\t\t{\n\t\t\t\tA Data/W1.ahsmaterial\n"
                                    "\t\t\t\tB Data/W2.ahsmaterial\n\t\t\t}\n\t\t}\n"
                                    "\t\tWater\n\t\t{\n\t\t\tQuantity 1\n\t\t\tResource Data/Water.ahsproduct\n"
                                    "\t\t\tMaterials\n\t\t}\n\t}\n"
                                    "\tOutputProduct Data/Bread.ahsproduct\n\t{\n\t\tSound Data/Ding.wav\n"
                                    "\t\tMaterials\n\t\t{\n\t\t\tMaterial Data/O1.ahsmaterial\n\t\t}\n\t}\n"
                                    "\tSign\n\t{\n\t\tMaterial Data/S1.ahsmaterial\n\t\tMaterialOK Data/Ok.ahsmaterial\n\t}\n"
                                    "\tRepairToolName Wrench\n";
        FactoryHandle hData = Load(strBody);
        ASSERT_NE(hData.Get(), nullptr);
        ASSERT_EQ(hData->m_InputProducts.size(), 2u);
        EXPECT_EQ(Engine::GetResourceName(hData->m_InputProducts[0]), "Data\\Wheat.ahsproduct");
        EXPECT_EQ(Engine::GetResourceName(hData->m_InputProducts[1]), "Data\\Water.ahsproduct");
        // Quantities line up with InputProducts by index: Wheat needs 2 and Water 1.
        EXPECT_EQ(hData->m_Quantities, (std::vector<std::uint32_t>{2, 1}));
        ASSERT_EQ(hData->m_InputMaterials.size(), 2u);
        EXPECT_EQ(Names(hData->m_InputMaterials[0]),
                  (std::vector<std::string>{"Data\\W1.ahsmaterial", "Data\\W2.ahsmaterial"}));
        EXPECT_TRUE(hData->m_InputMaterials[1].empty());
        EXPECT_EQ(Engine::GetResourceName(hData->m_hOutputProduct), "Data\\Bread.ahsproduct");
        EXPECT_EQ(Engine::GetResourceName(hData->m_hSound), "Data\\Ding.wav");
        EXPECT_EQ(Names(hData->m_OutputMaterials), (std::vector<std::string>{"Data\\O1.ahsmaterial"}));

        const std::string strText = SaveText("ahsfactory", hData);
        // The copy loads under another name, but its handles compare equal to the first load's, so
        // both point to the same resources.
        FactoryHandle hLoaded = LoadText("ahsfactory", "Copy.ahsfactory", strText);
        ASSERT_NE(hLoaded.Get(), nullptr);
        EXPECT_EQ(hLoaded->m_InputProducts, hData->m_InputProducts) << "the same resources";
        EXPECT_EQ(hLoaded->m_Quantities, hData->m_Quantities);
        ASSERT_EQ(hLoaded->m_InputMaterials.size(), 2u);
        EXPECT_EQ(Names(hLoaded->m_InputMaterials[0]), Names(hData->m_InputMaterials[0]));
        EXPECT_TRUE(hLoaded->m_InputMaterials[1].empty());
        EXPECT_EQ(hLoaded->m_hOutputProduct, hData->m_hOutputProduct);
        EXPECT_EQ(hLoaded->m_hSound, hData->m_hSound);
        EXPECT_EQ(Names(hLoaded->m_OutputMaterials), Names(hData->m_OutputMaterials));
        EXPECT_EQ(hLoaded->m_hMaterialOK, hData->m_hMaterialOK);
        EXPECT_EQ(Names(hLoaded->m_SignMaterials), Names(hData->m_SignMaterials));
        EXPECT_EQ(hLoaded->m_strRepairToolName, "Wrench");
        // Saving the copy must give the same text, so save, load and save again is stable.
        EXPECT_EQ(SaveText("ahsfactory", hLoaded), strText);
    }

    TEST_F(FactoryDataTest, IncompleteInputEntriesAreReportedAndLeftOutSoTheListsStayParallel)
    {
        ::Test::CLogCapture log;
        // Entry A lacks Resource and B lacks Quantity, so both are dropped along with their
        // materials, and only C fills the three lists.
        FactoryHandle hData =
            Load("\tInputProducts\n\t{\n"
                 "\t\tA\n\t\t{\n\t\t\tQuantity 2\n\t\t\tMaterials\n\t\t\t{\n\t\t\t\tM Data/A.ahsmaterial\n\t\t\t}\n\t\t}\n"
                 "\t\tB\n\t\t{\n\t\t\tResource Data/B.ahsproduct\n\t\t}\n"
                 "\t\tC\n\t\t{\n\t\t\tResource Data/C.ahsproduct\n\t\t\tQuantity 3\n\t\t}\n\t}\n",
                 "Gaps.ahsfactory");
        ASSERT_NE(hData.Get(), nullptr);
        ASSERT_EQ(hData->m_InputProducts.size(), 1u);
        EXPECT_EQ(Engine::GetResourceName(hData->m_InputProducts[0]), "Data\\C.ahsproduct");
        EXPECT_EQ(hData->m_Quantities, (std::vector<std::uint32_t>{3}));
        ASSERT_EQ(hData->m_InputMaterials.size(), 1u);
        EXPECT_TRUE(hData->m_InputMaterials[0].empty()) << "entry A's pictures went with it";
        // Reports count entries from 1, so A is entry 1 and B is entry 2.
        EXPECT_TRUE(log.HasContaining("Gaps.ahsfactory: input entry 1 has no 'Resource' and is left out"));
        EXPECT_TRUE(log.HasContaining("Gaps.ahsfactory: input entry 2 has no 'Quantity' and is left out"));
    }

    TEST_F(FactoryDataTest, AFileOfAnotherClassIsReportedAndLeftEmptyInItsPlace)
    {
        ::Test::CLogCapture log;
        // Each handle key here names a file with an extension of another class: Resource, one of
        // the two materials, OutputProduct, its Sound and MaterialOK.
        FactoryHandle hData = Load("\tInputProducts\n\t{\n\t\tP\n\t\t{\n\t\t\tResource Data/Not.ahsmaterial\n"
                                   "\t\t\tQuantity 1\n\t\t\tMaterials\n\t\t\t{\n\t\t\t\tM Data/Egg.ahsproduct\n"
                                   "\t\t\t\tM Data/Ok.ahsmaterial\n\t\t\t}\n\t\t}\n\t}\n"
                                   "\tOutputProduct Data/Out.ahsmaterial\n\t{\n\t\tSound Data/Out.ahsproduct\n\t}\n"
                                   "\tSign\n\t{\n\t\tMaterialOK Data/Egg.ahsproduct\n\t}\n",
                                   "Wrong.ahsfactory");
        ASSERT_NE(hData.Get(), nullptr);
        ASSERT_EQ(hData->m_InputProducts.size(), 1u);
        // A wrong-class Resource keeps its entry as an invalid handle, because Quantity is
        // present; only a missing key removes an entry.
        EXPECT_FALSE(hData->m_InputProducts[0].IsValidHandle());
        // The rejected material keeps its slot as an invalid handle, shown as an empty name, so
        // the valid material stays at index 1.
        EXPECT_EQ(Names(hData->m_InputMaterials[0]), (std::vector<std::string>{"", "Data\\Ok.ahsmaterial"}));
        EXPECT_FALSE(hData->m_hOutputProduct.IsValidHandle());
        EXPECT_FALSE(hData->m_hSound.IsValidHandle());
        EXPECT_FALSE(hData->m_hMaterialOK.IsValidHandle());
        // Each bad key gets its own report line naming the key in quotes.
        for (const char* szEntry : {"'Resource'", "'M'", "'OutputProduct'", "'Sound'", "'MaterialOK'"})
            EXPECT_TRUE(log.HasContaining(std::string("Wrong.ahsfactory: ") + szEntry +
                                          " names a file of another class"))
                << szEntry;
    }

    // Every input entry naming a file of another class: the cast's report and
    // the file's are each told ten times, then once how many more.
    TEST_F(FactoryDataTest, AFileOfAnotherClassInEveryEntryIsToldTenTimesThenHowManyMore)
    {
        // 25 entries each name a material file as their Resource.
        std::string strInputs = "\tInputProducts\n\t{\n";
        for (int i = 0; i < 25; ++i)
            strInputs += "\t\tP\n\t\t{\n\t\t\tResource Data/Not.ahsmaterial\n\t\t\tQuantity 1\n\t\t}\n";
        ::Test::CLogCapture log;
        FactoryHandle hData = Load(strInputs + "\t}\n", "Many.ahsfactory");
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_EQ(hData->m_InputProducts.size(), 25u);
        // The space and newline after cast match only the single reports, not the summary, so this
        // counts just the ten told one by one; the other 15 of the 25 are folded into one summary
        // line.
        EXPECT_EQ(log.CountContaining("Invalid handle implicit cast \n"), 10);
        EXPECT_EQ(log.CountContaining("Invalid handle implicit cast in 15 more places"), 1);
        EXPECT_EQ(log.CountContaining("'Resource' names a file of another class"), 10);
        // The file's own reports follow the same cap: ten lines, then one summary for the
        // remaining 15.
        EXPECT_EQ(log.CountContaining("Many.ahsfactory: errors in 15 more places"), 1);
    }

    TEST_F(FactoryDataTest, MultibotDefaultsKeysAndRoundTrip)
    {
        // An empty multibot file keeps its defaults: minimum production 5, bonus 1, interaction
        // limit -1, entropy -2 and output size 5.
        MultibotHandle hDefaults = LoadText("ahsmultibot", "Plain.ahsmultibot", "ROOT \n{\n}\n");
        ASSERT_NE(hDefaults.Get(), nullptr);
        EXPECT_FLOAT_EQ(hDefaults->m_fMinProductionTime, 5.0f);
        EXPECT_FLOAT_EQ(hDefaults->m_fMaxBonusProductionTime, 1.0f);
        EXPECT_FLOAT_EQ(hDefaults->m_fInteractionTimeLimit, -1.0f);
        EXPECT_FLOAT_EQ(hDefaults->m_fEntropyProduced, -2.0f);
        EXPECT_EQ(hDefaults->m_uOutputSize, 5u);
        EXPECT_FALSE(hDefaults->m_hOutputProduct.IsValidHandle());
        // Keys are saved in a fixed order after AdditionnalTexts, and OutputProduct appears with
        // an empty value since its handle is invalid.
        EXPECT_EQ(SaveText("ahsmultibot", hDefaults),
                  "ROOT \n{\n\tAdditionnalTexts \n\tMinProductionTime 5\n\tMaxBonusProductionTime 1\n\tOutputProduct \n"
                  "\tOutputSize 5\n"
                  "\tEntropyProduced -2\n\tInteractionTimeLimit -1\n}\n");

        // OutputProduct carries Sound and Materials as child keys, the same layout as in factory
        // files.
        MultibotHandle hData = LoadText("ahsmultibot", "Bot.ahsmultibot",
                                        "ROOT \n{\n\tMinProductionTime 2\n\tMaxBonusProductionTime 0.5\n"
                                        "\tInteractionTimeLimit 3\n\tEntropyProduced 0.25\n\tOutputSize 7\n"
                                        "\tOutputProduct Data/Honey.ahsproduct\n\t{\n\t\tSound Data/Buzz.wav\n"
                                        "\t\tMaterials\n\t\t{\n\t\t\tMaterial Data/H1.ahsmaterial\n"
                                        "\t\t\tMaterial Data/H2.ahsmaterial\n\t\t}\n\t}\n}\n");
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_FLOAT_EQ(hData->m_fMinProductionTime, 2.0f);
        EXPECT_FLOAT_EQ(hData->m_fMaxBonusProductionTime, 0.5f);
        EXPECT_FLOAT_EQ(hData->m_fInteractionTimeLimit, 3.0f);
        EXPECT_FLOAT_EQ(hData->m_fEntropyProduced, 0.25f);
        EXPECT_EQ(hData->m_uOutputSize, 7u);
        EXPECT_EQ(Engine::GetResourceName(hData->m_hOutputProduct), "Data\\Honey.ahsproduct");
        EXPECT_EQ(Engine::GetResourceName(hData->m_hSound), "Data\\Buzz.wav");
        EXPECT_EQ(Names(hData->m_OutputMaterials),
                  (std::vector<std::string>{"Data\\H1.ahsmaterial", "Data\\H2.ahsmaterial"}));

        // Reloading the saved text under another name must give the same handles, and saving that
        // copy must give identical text.
        const std::string strText = SaveText("ahsmultibot", hData);
        MultibotHandle hLoaded = LoadText("ahsmultibot", "BotCopy.ahsmultibot", strText);
        ASSERT_NE(hLoaded.Get(), nullptr);
        EXPECT_EQ(hLoaded->m_hOutputProduct, hData->m_hOutputProduct);
        EXPECT_EQ(hLoaded->m_hSound, hData->m_hSound);
        EXPECT_EQ(Names(hLoaded->m_OutputMaterials), Names(hData->m_OutputMaterials));
        EXPECT_EQ(SaveText("ahsmultibot", hLoaded), strText);
    }
}
