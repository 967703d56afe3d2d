/*
 * Tests loading and saving of product resources through the data fixture's text format. LoadText
 * parses a ROOT block into a CProductData and SaveText writes one back, so each test checks the
 * name, the patch handle and the text that round-trips. Patch values of the wrong kind or with a
 * bad file name are checked through the log lines they produce.
 */
#include "veve/actors/ProductData.h"

#include "support/LogFile.h"
#include "veve/support/VeveDataFixture.h"

#include <gtest/gtest.h>

#include <string>

namespace
{
    using ProductHandle = Engine::CTypedResourceHandle<Orx::CProductData>;

    class ProductDataTest : public ::Test::CVeveDataFixture
    {
    };

    TEST_F(ProductDataTest, NameAndPatchAreDirectChildren)
    {
        // The Deep block holds its own Name, yet the name read is Egg and the saved text has no
        // Deep, so only direct children of ROOT are read and written.
        ProductHandle hProduct = LoadText("ahsproduct", "Egg.ahsproduct",
                                          "ROOT \n{\n\tName Egg\n\tPatch Data/Egg.ahspatch\n"
                                          "\tDeep\n\t{\n\t\tName Other\n\t}\n}\n");
        ASSERT_NE(hProduct.Get(), nullptr);
        EXPECT_EQ(hProduct->m_strName, "Egg");
        // The patch is given with a forward slash, but both its resource name and the saved text
        // use a backslash.
        EXPECT_EQ(Engine::GetResourceName(hProduct->m_hPatch), "Data\\Egg.ahspatch");
        EXPECT_EQ(SaveText("ahsproduct", hProduct), "ROOT \n{\n\tName Egg\n\tPatch Data\\Egg.ahspatch\n}\n");
    }

    TEST_F(ProductDataTest, WithoutPatchOnlyTheNameIsSavedAndReloadsWithoutPatch)
    {
        ProductHandle hProduct = Manager().GetOrCreateResource<Orx::CProductData>("Plain.ahsproduct");
        // The handle only gives const access, so the name is set through const_cast, as the other
        // fixtures here also do.
        const_cast<Orx::CProductData&>(*hProduct).m_strName = "Plain";
        const std::string strText = SaveText("ahsproduct", hProduct);
        EXPECT_EQ(strText, "ROOT \n{\n\tName Plain\n}\n");
        hProduct.Release();

        // The saved text is loaded under another file name, so the check covers only what the text
        // itself carries.
        ProductHandle hLoaded = LoadText("ahsproduct", "Reloaded.ahsproduct", strText);
        ASSERT_NE(hLoaded.Get(), nullptr);
        EXPECT_EQ(hLoaded->m_strName, "Plain");
        EXPECT_FALSE(hLoaded->m_hPatch.IsValidHandle());
    }

    TEST_F(ProductDataTest, APatchOfAnotherKindOrNameIsReportedAndLeftInvalid)
    {
        struct
        {
            const char* m_szPatch;
            const char* m_szReport;
        } const cases[] = {
            {"Data/Egg.ahsmaterial", "Bad.ahsproduct: 'Patch' names a file of another class"},
            {"Data/E?gg.ahspatch", "Bad.ahsproduct: value of 'Patch' is not a valid file name"},
        };
        // Each case gets a fresh log capture and loads under the same file name, and its handle is
        // released before the next case.
        for (const auto& testCase : cases)
        {
            ::Test::CLogCapture log;
            ProductHandle hProduct =
                LoadText("ahsproduct", "Bad.ahsproduct", std::string("ROOT \n{\n\tPatch ") + testCase.m_szPatch + "\n}\n");
            ASSERT_NE(hProduct.Get(), nullptr);
            EXPECT_FALSE(hProduct->m_hPatch.IsValidHandle()) << testCase.m_szPatch;
            EXPECT_TRUE(log.HasContaining(testCase.m_szReport)) << testCase.m_szPatch;
            hProduct.Release();
        }
    }
}
