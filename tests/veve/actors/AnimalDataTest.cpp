/*
 * Tests loading and saving the text data files of animals, troughs, incubators and animal
 * complexes, plus the per-instance StartAsGrownUp flag. Each test loads a body wrapped by Root
 * through the fixture's LoadText and checks the typed fields. It then writes the data back with
 * SaveText and compares the result with a fixed text or with a second load of that text. Together
 * the tests pin down the defaults, which keys are read only as direct children, the order keys are
 * saved in, paths kept with backslashes, and the log line and empty handle left by a reference to
 * a file of another class.
 */
#include "veve/actors/AnimalData.h"

#include "engine/resources/AhsNode.h"
#include "support/LogFile.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/IncubatorData.h"
#include "veve/actors/TroughData.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace
{
    using AnimalHandle = Engine::CTypedResourceHandle<Orx::CAnimalData>;
    using WaterHandle = Engine::CTypedResourceHandle<Orx::CWaterTroughData>;
    using FoodHandle = Engine::CTypedResourceHandle<Orx::CFoodTroughData>;
    using IncubatorHandle = Engine::CTypedResourceHandle<Orx::CIncubatorData>;

    class AnimalDataTest : public ::Test::CVeveDataFixture
    {
    protected:
        // Wraps a body the way saved files look: Root("\tX 1\n") gives "ROOT \n{\n\tX 1\n}\n", and
        // Root("") is a root with no children.
        static std::string Root(const std::string& _strBody) { return "ROOT \n{\n" + _strBody + "}\n"; }

        // Maps each handle to its resource name, keeping list order. An invalid handle becomes an
        // empty string, which the wrong-class test relies on to see a rejected slot.
        static std::vector<std::string> Names(const Orx::MaterialList& _materials)
        {
            std::vector<std::string> names;
            for (const auto& hMaterial : _materials)
                names.push_back(Engine::GetResourceName(hMaterial));
            return names;
        }
    };

    // An empty file keeps every default. Save still writes every key, even the empty
    // CurringToolName and SickMaterial, in one fixed order led by AdditionnalTexts.
    TEST_F(AnimalDataTest, AnEmptyAnimalFileKeepsTheDefaultsAndEveryKeyIsSaved)
    {
        AnimalHandle hData = LoadText("ahsanimal", "Cow.ahsanimal", Root(""));
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_FLOAT_EQ(hData->m_fProductionTime, 5.0f);
        EXPECT_FLOAT_EQ(hData->m_fHungerRate, 0.1f);
        EXPECT_FLOAT_EQ(hData->m_fThirstRate, 0.15f);
        EXPECT_FLOAT_EQ(hData->m_fWalkSpeed, 30.0f);
        EXPECT_FLOAT_EQ(hData->m_fYoungHungerRate, 0.1f);
        EXPECT_FLOAT_EQ(hData->m_fYoungThirstRate, 0.15f);
        EXPECT_FLOAT_EQ(hData->m_fYoungWalkSpeed, 20.0f);
        EXPECT_FLOAT_EQ(hData->m_fGrowthTime, 30.0f);
        EXPECT_TRUE(hData->m_strCurringToolName.IsEmpty());
        EXPECT_FALSE(hData->m_hSickMaterial.IsValidHandle());
        // Floats are written in short form: 5.0 as "5" and 0.15 as "0.15".
        EXPECT_EQ(SaveText("ahsanimal", hData),
                  "ROOT \n{\n\tAdditionnalTexts \n\tProductionTime 5\n\tHungerRate 0.1\n\tThirstRate 0.15\n"
                  "\tWalkSpeed 30\n\tYoungHungerRate 0.1\n\tYoungThirstRate 0.15\n\tYoungWalkSpeed 20\n"
                  "\tGrowthTime 30\n\tCurringToolName \n\tSickMaterial \n}\n");
    }

    TEST_F(AnimalDataTest, AnimalKeysAreDirectChildrenAndRoundTrip)
    {
        // Deep/WalkSpeed 99 sits one level below the root and must not overwrite the top-level
        // WalkSpeed 12.
        AnimalHandle hData = LoadText("ahsanimal", "Goat.ahsanimal",
                                      Root("\tProductionTime 2.5\n\tHungerRate 0.2\n\tThirstRate 0.3\n"
                                           "\tWalkSpeed 12\n\tYoungHungerRate 0.4\n\tYoungThirstRate 0.5\n"
                                           "\tYoungWalkSpeed 6\n\tGrowthTime 9\n\tCurringToolName Syringe\n"
                                           "\tSickMaterial Data/Sick.ahsmaterial\n"
                                           "\tDeep\n\t{\n\t\tWalkSpeed 99\n\t}\n"));
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_FLOAT_EQ(hData->m_fProductionTime, 2.5f);
        EXPECT_FLOAT_EQ(hData->m_fWalkSpeed, 12.0f) << "keys are direct children";
        EXPECT_FLOAT_EQ(hData->m_fYoungThirstRate, 0.5f);
        EXPECT_FLOAT_EQ(hData->m_fGrowthTime, 9.0f);
        EXPECT_EQ(hData->m_strCurringToolName, "Syringe");
        // The forward slash in the file path comes back as a backslash in the resource name.
        EXPECT_EQ(Engine::GetResourceName(hData->m_hSickMaterial), "Data\\Sick.ahsmaterial");

        // Round trip: a second load of the saved text must resolve to the same sick material
        // handle and save exactly the same text again.
        const std::string strText = SaveText("ahsanimal", hData);
        AnimalHandle hLoaded = LoadText("ahsanimal", "GoatCopy.ahsanimal", strText);
        ASSERT_NE(hLoaded.Get(), nullptr);
        EXPECT_EQ(hLoaded->m_hSickMaterial, hData->m_hSickMaterial);
        EXPECT_EQ(SaveText("ahsanimal", hLoaded), strText);
    }

    TEST_F(AnimalDataTest, StartAsGrownUpIsFoundAnywhereUnderTheInstanceAndSavedFirst)
    {
        // The key's value (none: no key) and whether it sits two levels down.
        const struct
        {
            const char* m_szValue;
            bool m_bNested;
            bool m_bYoung;
        } cases[] = {
            {nullptr, false, false}, {"true", false, true},  {"TRUE", false, true},
            {"false", false, false}, {"1", false, false},    {"tRue", true, true},
        };
        // Each case builds a fresh node named Animal1 with a Name child, and places the flag
        // either directly or under Extra/More. Only the text true in any letter case sets the
        // flag: "1" and "false" leave it false, and no key keeps the default false.
        for (const auto& testCase : cases)
        {
            std::unique_ptr<Engine::CAhsNode> pNode(new Engine::CAhsNode());
            pNode->SetName("Animal1");
            if (testCase.m_szValue)
            {
                // AddChild returns the new child, so two chained calls put the key two levels
                // below the node.
                Engine::CAhsNode* pParent = testCase.m_bNested ? pNode->AddChild("Extra")->AddChild("More") : pNode.get();
                pParent->AddChild("StartAsGrownUp")->SetValue(testCase.m_szValue);
            }
            // The Name child is added after the flag so the name is read no matter where the flag
            // sits.
            pNode->AddChild("Name")->SetValue("Animal1");
            Orx::CAnimalInstanceInfo info;
            info.Load(pNode.get());
            const std::string strCase = testCase.m_szValue ? testCase.m_szValue : "(none)";
            EXPECT_EQ(info.m_bStartAsGrownUp, testCase.m_bYoung) << strCase;
            EXPECT_EQ(info.m_strName, "Animal1") << strCase;
        }

        // On save, StartAsGrownUp must be the node's first child with the text "true". Reloading
        // that node gives back both the flag and the name.
        Orx::CAnimalInstanceInfo young;
        young.m_bStartAsGrownUp = true;
        young.m_strName = "Lamb";
        std::unique_ptr<Engine::CAhsNode> pSaved(new Engine::CAhsNode());
        young.Save(pSaved.get());
        ASSERT_NE(pSaved->GetFirstChild(), nullptr);
        EXPECT_EQ(pSaved->GetFirstChild()->GetName(), "StartAsGrownUp");
        EXPECT_EQ(pSaved->GetFirstChild()->GetValue(), "true");
        Orx::CAnimalInstanceInfo reloaded;
        reloaded.Load(pSaved.get());
        EXPECT_TRUE(reloaded.m_bStartAsGrownUp);
        EXPECT_EQ(reloaded.m_strName, "Lamb");
    }

    TEST_F(AnimalDataTest, TroughsKeepTheirDefaultsAndWriteOnlyWhatTheyHave)
    {
        WaterHandle hWater = LoadText("ahswatertrough", "Water.ahswatertrough", Root(""));
        ASSERT_NE(hWater.Get(), nullptr);
        // The defaults are capacity 5 and zero areas. Save writes each area as a Min/Max block and
        // GrabbingPosition as "0 0", but leaves out AlertMaterial, AlertSound and
        // QuantityMaterials while they are unset.
        EXPECT_EQ(hWater->m_uCapacity, 5u);
        EXPECT_EQ(hWater->m_ContentArea, Maths::CRect<float>::Zero());
        EXPECT_EQ(hWater->m_AlertArea, Maths::CRect<float>::Zero());
        EXPECT_TRUE(hWater->m_QuantityMaterials.empty());
        EXPECT_TRUE(hWater->m_strRefillToolName.IsEmpty());
        EXPECT_EQ(SaveText("ahswatertrough", hWater),
                  "ROOT \n{\n\tCapacity 5\n\tContentArea \n\t{\n\t\tMin 0 0\n\t\tMax 0 0\n\t}\n"
                  "\tAlertArea \n\t{\n\t\tMin 0 0\n\t\tMax 0 0\n\t}\n\tGrabbingPosition 0 0\n"
                  "\tRefillToolName \n}\n");

        FoodHandle hFood = LoadText("ahsfoodtrough", "Food.ahsfoodtrough", Root(""));
        ASSERT_NE(hFood.Get(), nullptr);
        EXPECT_FALSE(hFood->m_hRefillingProduct.IsValidHandle());
        // The food trough still writes RefillingProduct when it is empty, and as its last key.
        const std::string strFood = SaveText("ahsfoodtrough", hFood);
        EXPECT_NE(strFood.find("\tRefillingProduct \n}"), std::string::npos) << strFood;
    }

    TEST_F(AnimalDataTest, TroughKeysAreReadAndRoundTrip)
    {
        // These keys are shared by both trough kinds. AlertArea gives only Max. The
        // QuantityMaterials children are named One and Two, but only their values are kept, in
        // order.
        const std::string strShared = "\tCapacity 3\n\tContentArea\n\t{\n\t\tMin 1 2\n\t\tMax 11 7\n\t}\n"
                                      "\tAlertArea\n\t{\n\t\tMax 4 5\n\t}\n"
                                      "\tAlertMaterial Data/Alert.ahsmaterial\n\tAlertSound Data/Alert.wav\n"
                                      "\tGrabbingPosition 3 -4\n"
                                      "\tQuantityMaterials\n\t{\n\t\tOne Data/Q1.ahsmaterial\n"
                                      "\t\tTwo Data/Q2.ahsmaterial\n\t}\n";
        FoodHandle hFood = LoadText("ahsfoodtrough", "Hay.ahsfoodtrough",
                                    Root(strShared + "\tRefillingProduct Data/Hay.ahsproduct\n"));
        ASSERT_NE(hFood.Get(), nullptr);
        EXPECT_EQ(hFood->m_uCapacity, 3u);
        // CRect is built here as min x, min y, max x, max y: Min 1 2 and Max 11 7 give (1, 2, 11,
        // 7). For AlertArea only Max is read, giving (0, 0, 4, 5).
        EXPECT_EQ(hFood->m_ContentArea, Maths::CRect<float>(1.0f, 2.0f, 11.0f, 7.0f));
        EXPECT_EQ(hFood->m_AlertArea, Maths::CRect<float>(0.0f, 0.0f, 4.0f, 5.0f)) << "a missing corner stays 0";
        EXPECT_EQ(Engine::GetResourceName(hFood->m_hAlertMaterial), "Data\\Alert.ahsmaterial");
        EXPECT_EQ(Engine::GetResourceName(hFood->m_hAlertSound), "Data\\Alert.wav");
        // GrabbingPosition "3 -4" is read as two signed floats.
        EXPECT_FLOAT_EQ(hFood->m_vGrabbingPosition.x, 3.0f);
        EXPECT_FLOAT_EQ(hFood->m_vGrabbingPosition.y, -4.0f);
        EXPECT_EQ(Names(hFood->m_QuantityMaterials),
                  (std::vector<std::string>{"Data\\Q1.ahsmaterial", "Data\\Q2.ahsmaterial"}));
        EXPECT_EQ(Engine::GetResourceName(hFood->m_hRefillingProduct), "Data\\Hay.ahsproduct");

        // The saved food text must reload to the same refilling product and the same list of
        // material names, and save identically.
        const std::string strText = SaveText("ahsfoodtrough", hFood);
        FoodHandle hLoaded = LoadText("ahsfoodtrough", "HayCopy.ahsfoodtrough", strText);
        ASSERT_NE(hLoaded.Get(), nullptr);
        EXPECT_EQ(hLoaded->m_hRefillingProduct, hFood->m_hRefillingProduct);
        EXPECT_EQ(Names(hLoaded->m_QuantityMaterials), Names(hFood->m_QuantityMaterials));
        EXPECT_EQ(SaveText("ahsfoodtrough", hLoaded), strText);

        // The water trough reads the same shared keys plus RefillToolName, and its text must also
        // survive a save and reload unchanged.
        WaterHandle hWater = LoadText("ahswatertrough", "Well.ahswatertrough",
                                      Root(strShared + "\tRefillToolName Bucket\n"));
        ASSERT_NE(hWater.Get(), nullptr);
        EXPECT_EQ(hWater->m_strRefillToolName, "Bucket");
        EXPECT_EQ(hWater->m_uCapacity, 3u);
        const std::string strWater = SaveText("ahswatertrough", hWater);
        WaterHandle hWaterCopy = LoadText("ahswatertrough", "WellCopy.ahswatertrough", strWater);
        EXPECT_EQ(SaveText("ahswatertrough", hWaterCopy), strWater);
    }

    TEST_F(AnimalDataTest, FilesOfAnotherClassAreReportedAndLeftEmpty)
    {
        ::Test::CLogCapture log;
        // Each reference here points at a file of a different kind than its key takes, except
        // Data/Ok.ahsmaterial inside the list.
        FoodHandle hFood = LoadText("ahsfoodtrough", "Wrong.ahsfoodtrough",
                                    Root("\tAlertMaterial Data/Hay.ahsproduct\n\tAlertSound Data/A.ahsmaterial\n"
                                         "\tQuantityMaterials\n\t{\n\t\tM Data/Hay.ahsproduct\n"
                                         "\t\tM Data/Ok.ahsmaterial\n\t}\n"
                                         "\tRefillingProduct Data/Hay.ahsmaterial\n"));
        ASSERT_NE(hFood.Get(), nullptr);
        EXPECT_FALSE(hFood->m_hAlertMaterial.IsValidHandle());
        EXPECT_FALSE(hFood->m_hAlertSound.IsValidHandle());
        // The rejected list entry keeps its slot as an invalid handle, so the valid material stays
        // second instead of moving up.
        EXPECT_EQ(Names(hFood->m_QuantityMaterials), (std::vector<std::string>{"", "Data\\Ok.ahsmaterial"}));
        EXPECT_FALSE(hFood->m_hRefillingProduct.IsValidHandle());
        // Each rejected key logs one line, prefixed by the file name and quoting the key. For a
        // list entry the quoted key is the child's name, M.
        for (const char* szEntry : {"'AlertMaterial'", "'AlertSound'", "'M'", "'RefillingProduct'"})
            EXPECT_TRUE(log.HasContaining(std::string("Wrong.ahsfoodtrough: ") + szEntry +
                                          " names a file of another class"))
                << szEntry;

        AnimalHandle hAnimal =
            LoadText("ahsanimal", "Wrong.ahsanimal", Root("\tSickMaterial Data/Hay.ahsproduct\n"));
        ASSERT_NE(hAnimal.Get(), nullptr);
        EXPECT_FALSE(hAnimal->m_hSickMaterial.IsValidHandle());
        EXPECT_TRUE(log.HasContaining("Wrong.ahsanimal: 'SickMaterial' names a file of another class"));

        // The incubator's two references are swapped: a product file where the animal output goes,
        // and an animal file where the product input goes.
        IncubatorHandle hIncubator =
            LoadText("ahsincubator", "Wrong.ahsincubator",
                     Root("\tAnimalOutput Data/Egg.ahsproduct\n\tProductInput Data/Cow.ahsanimal\n"));
        ASSERT_NE(hIncubator.Get(), nullptr);
        EXPECT_FALSE(hIncubator->m_hAnimalOutput.IsValidHandle());
        EXPECT_FALSE(hIncubator->m_hProductInput.IsValidHandle());
        EXPECT_TRUE(log.HasContaining("Wrong.ahsincubator: 'AnimalOutput' names a file of another class"));
        EXPECT_TRUE(log.HasContaining("Wrong.ahsincubator: 'ProductInput' names a file of another class"));
    }

    TEST_F(AnimalDataTest, IncubatorDefaultsKeysAndRoundTrip)
    {
        IncubatorHandle hDefaults = LoadText("ahsincubator", "Plain.ahsincubator", Root(""));
        ASSERT_NE(hDefaults.Get(), nullptr);
        EXPECT_FLOAT_EQ(hDefaults->m_fProductionTime, 5.0f);
        EXPECT_EQ(hDefaults->m_uCycleCount, 6u);
        EXPECT_FALSE(hDefaults->m_hAnimalOutput.IsValidHandle());
        EXPECT_FALSE(hDefaults->m_hProductInput.IsValidHandle());
        // With neither reference set, save leaves out ProductInput and AnimalOutput, unlike the
        // animal file, which writes an empty SickMaterial.
        EXPECT_EQ(SaveText("ahsincubator", hDefaults),
                  "ROOT \n{\n\tAdditionnalTexts \n\tProductionTime 5\n\tCycleCount 6\n}\n");

        IncubatorHandle hData =
            LoadText("ahsincubator", "Nest.ahsincubator",
                     Root("\tProductionTime 2\n\tProductInput Data/Egg.ahsproduct\n"
                          "\tAnimalOutput Data/Chick.ahsanimal\n\tCycleCount -1\n"));
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_FLOAT_EQ(hData->m_fProductionTime, 2.0f);
        // -1 read into an unsigned 32-bit count wraps to 4294967295, and that number is what gets
        // saved.
        EXPECT_EQ(hData->m_uCycleCount, 4294967295u);
        EXPECT_EQ(Engine::GetResourceName(hData->m_hProductInput), "Data\\Egg.ahsproduct");
        EXPECT_EQ(Engine::GetResourceName(hData->m_hAnimalOutput), "Data\\Chick.ahsanimal");
        const std::string strText = SaveText("ahsincubator", hData);
        // Keys are saved in the order ProductionTime, ProductInput, CycleCount, AnimalOutput, not
        // in the order they were read.
        EXPECT_EQ(strText, "ROOT \n{\n\tAdditionnalTexts \n\tProductionTime 2\n\tProductInput Data\\Egg.ahsproduct\n"
                           "\tCycleCount 4294967295\n\tAnimalOutput Data\\Chick.ahsanimal\n}\n");
        IncubatorHandle hLoaded = LoadText("ahsincubator", "NestCopy.ahsincubator", strText);
        ASSERT_NE(hLoaded.Get(), nullptr);
        // The reloaded handles must equal the first load's, so the backslash paths written by save
        // resolve to the same resources.
        EXPECT_EQ(hLoaded->m_hProductInput, hData->m_hProductInput);
        EXPECT_EQ(hLoaded->m_hAnimalOutput, hData->m_hAnimalOutput);
    }

    TEST_F(AnimalDataTest, AComplexFileHoldsOnlyItsWorld)
    {
        // World is the only key: the complex file is read and saved with just that reference,
        // stored with a backslash.
        Engine::CTypedResourceHandle<Orx::CAnimalComplexData> hData =
            LoadText("ahsanimalcomplex", "Pen.ahsanimalcomplex", Root("\tWorld Data/Pen.ahsworld\n"));
        ASSERT_NE(hData.Get(), nullptr);
        EXPECT_EQ(Engine::GetResourceName(hData->m_hWorld), "Data\\Pen.ahsworld");
        EXPECT_EQ(SaveText("ahsanimalcomplex", hData), "ROOT \n{\n\tWorld Data\\Pen.ahsworld\n}\n");
    }
}
