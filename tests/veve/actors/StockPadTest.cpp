/*
 * Tests the stock pad actor, which stores the products Marvin drops and hands them back when he
 * grabs. The fixture builds a 20 x 10 pad patch, an 8 x 8 egg patch and an egg product that uses
 * it. PlacePad makes a new numbered pad data resource on each call and places a pad at (300, 300).
 * The tests cover how the pad's ways, size and stock and Marvin's cargo choose his state on
 * interaction, the oldest-first order of the store and the front product it shows, and whole
 * visits driven by clicks and frames.
 */
#include "veve/actors/StockPad.h"

#include "support/LogFile.h"
#include "veve/actors/Product.h"
#include "veve/support/CropFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using Vector = Maths::C2DVector<float>;
    namespace State = Orx::MarvinState;

    // Pads of a 20 x 10 patch; "Egg" products have a picture, "Corn" ones
    // do not.
    class StockPadTest : public ::Test::CCropFixture
    {
    protected:
        // Each patch gets a size and a material; the draw check in the second test finds these
        // materials by their names Tick and InactiveTick.
        StockPadTest()
        {
            m_hPadPatch = Ready(Manager().GetOrCreateResource<Engine::CPatchData>("Pad.ahspatch"));
            const_cast<Engine::CPatchData&>(*m_hPadPatch).SetSize(Maths::C2DSize<float>(20.0f, 10.0f));
            const_cast<Engine::CPatchData&>(*m_hPadPatch).SetMaterial(m_hTickMaterial);
            m_hEggPatch = Ready(Manager().GetOrCreateResource<Engine::CPatchData>("Egg.ahspatch"));
            const_cast<Engine::CPatchData&>(*m_hEggPatch).SetSize(Maths::C2DSize<float>(8.0f, 8.0f));
            const_cast<Engine::CPatchData&>(*m_hEggPatch).SetMaterial(m_hInactiveMaterial);
            m_hEgg = Ready(Manager().GetOrCreateResource<Orx::CProductData>("Egg.ahsproduct"));
            const_cast<Orx::CProductData&>(*m_hEgg).m_hPatch = m_hEggPatch;
        }
        // The world, with the pads and products built from these resources, is deleted first, and
        // only then are the handles released.
        ~StockPadTest() override
        {
            delete m_pWorld;
            m_pWorld = nullptr;
            m_hEgg.Release();
            m_hEggPatch.Release();
            m_hPadPatch.Release();
        }

        // The pre-increment of m_iPad gives each pad its own data resource (Pad1, Pad2, ...), so
        // changing one pad's ways or size leaves the others alone. Without a patch the pad has
        // zero bounds and its own position as interaction point.
        Orx::CStockPad* PlacePad(Orx::StockPadWays::Type _eWays, std::uint32_t _uSize, bool _bPatch = true)
        {
            Engine::CTypedResourceHandle<Orx::CStockPadData> hData = Ready(
                Manager().GetOrCreateResource<Orx::CStockPadData>("Pad" + std::to_string(++m_iPad) + ".ahsstockpad"));
            auto& data = const_cast<Orx::CStockPadData&>(*hData);
            data.m_eWays = _eWays;
            data.m_uSize = _uSize;
            if (_bPatch)
                data.m_hPatch = m_hPadPatch;
            return Place<Orx::CStockPad>("StockPad", hData, 300.0f, 300.0f);
        }

        Engine::CTypedResourceHandle<Engine::CPatchData> m_hPadPatch;
        Engine::CTypedResourceHandle<Engine::CPatchData> m_hEggPatch;
        Engine::CTypedResourceHandle<Orx::CProductData> m_hEgg;
        int m_iPad = 0;
    };

    TEST_F(StockPadTest, ThePadsWaysStockAndRoomAndMarvinsCargoChooseHisState)
    {
        namespace Ways = Orx::StockPadWays;
        const struct
        {
            const char* m_szCase;
            Ways::Type m_eWays;
            std::uint32_t m_uSize;
            std::uint32_t m_uStock;
            std::uint32_t m_uCarried;
            State::Type m_eState;
        } cases[] = {
            {"in-out, stock and room, carrying", Ways::InOut, 3, 1, 1, State::Grab},
            {"in-out, empty, carrying", Ways::InOut, 3, 0, 1, State::Drop},
            {"in-out, full, cargo full", Ways::InOut, 1, 1, 4, State::Idle},
            {"in-only, stock and room, carrying nothing", Ways::InOnly, 3, 1, 0, State::Idle},
            {"in-only, stock and room, carrying", Ways::InOnly, 3, 1, 1, State::Drop},
            {"out-only, empty, carrying", Ways::OutOnly, 3, 0, 1, State::Idle},
            {"out-only, stock, carrying", Ways::OutOnly, 3, 1, 1, State::Grab},
            {"size 0, carrying", Ways::InOut, 0, 0, 1, State::Idle},
            {"in-out, empty, carrying nothing", Ways::InOut, 3, 0, 0, State::Idle},
        };
        // Each case first stocks an in-out pad with room for 10 through Drop, and only then sets
        // the tested ways and size, so stock can sit even on pads whose tested ways would refuse
        // it.
        for (const auto& testCase : cases)
        {
            SCOPED_TRACE(testCase.m_szCase);
            Orx::CStockPad* pPad = PlacePad(Ways::InOut, 10);
            Orx::CMarvin* pMarvin = MakeMarvin();
            for (std::uint32_t i = 0; i < testCase.m_uStock; ++i)
            {
                pMarvin->AddProduct(MakeProduct(m_hEgg));
                pPad->Drop(*pMarvin);
            }
            ASSERT_EQ(pPad->GetProductCount(), testCase.m_uStock);
            const_cast<Orx::CStockPadData&>(*pPad->GetPadData()).m_eWays = testCase.m_eWays;
            const_cast<Orx::CStockPadData&>(*pPad->GetPadData()).m_uSize = testCase.m_uSize;
            for (std::uint32_t i = 0; i < testCase.m_uCarried; ++i)
                pMarvin->AddProduct(MakeProduct(m_hProduct));
            pMarvin->CountUsefulDelivery();

            pPad->SetAsTarget(*pMarvin);
            pPad->Interact(*pMarvin);
            EXPECT_EQ(StateOf(*pMarvin), testCase.m_eState);
            // One useful delivery is counted before the interaction; a Grab or Drop answer brings
            // the count to 2, while an Idle answer brings it to 0.
            EXPECT_EQ(pMarvin->GetUsefulDeliveries(), testCase.m_eState == State::Idle ? 0 : 2);
        }
    }

    TEST_F(StockPadTest, DropStoresMarvinsFirstProductGrabGivesTheOldestAndTheFrontIsShown)
    {
        Orx::CStockPad* pPad = PlacePad(Orx::StockPadWays::InOut, 2);
        Vector vPoint;
        // With the 20 x 10 patch the point is the patch centre: (300 + 20 / 2, 300 + 10 / 2) =
        // (310, 305).
        EXPECT_EQ(pPad->GetInteractionPoint(vPoint, Vector(0.0f, 0.0f)), Vector(310.0f, 305.0f));
        Orx::CMarvin* pMarvin = MakeMarvin();
        Orx::CProduct* pCorn = MakeProduct(m_hProduct);
        Orx::CProduct* pEgg = MakeProduct(m_hEgg);
        Orx::CProduct* pLast = MakeProduct(m_hEgg);
        pMarvin->AddProduct(pCorn);
        pMarvin->AddProduct(pEgg);
        pMarvin->AddProduct(pLast);

        // Drop takes Marvin's first product, the corn, so the egg moves to his front.
        pPad->Drop(*pMarvin);
        EXPECT_EQ(pPad->GetProduct(0), pCorn);
        EXPECT_EQ(pPad->GetDisplay(), nullptr) << "the corn has no picture";
        EXPECT_EQ(pMarvin->GetProduct(0), pEgg);
        pPad->Drop(*pMarvin);
        // The second drop stores the egg and fills the size-2 pad; the third is refused, so Marvin
        // keeps only pLast.
        pPad->Drop(*pMarvin);
        EXPECT_EQ(pPad->GetProductCount(), 2u) << "full";
        EXPECT_EQ(pMarvin->GetProductCount(), 1u);

        // Grab hands out the oldest stored product, the corn, and puts it behind Marvin's
        // remaining egg; the egg left on the pad now shows its patch.
        pPad->Grab(*pMarvin);
        EXPECT_EQ(pMarvin->GetProduct(1), pCorn) << "the oldest first";
        ASSERT_EQ(pPad->GetProductCount(), 1u);
        EXPECT_EQ(pPad->GetDisplay(), pEgg->GetPatch());
        std::vector<std::string> materials; // Marvin's skin has no material
        for (const ::Test::CRecordedDraw& draw : DrawWorld())
            if (draw.m_strMaterial != "null")
                materials.push_back(draw.m_strMaterial);
        EXPECT_EQ(materials, (std::vector<std::string>{"Tick", "InactiveTick"})) << "the pad, then the egg on it";

        // With his cargo full, nothing is given; from an empty store neither.
        pMarvin->AddProduct(MakeProduct(m_hProduct));
        // Marvin now holds pLast, the corn and two more products: four, with no room left.
        pMarvin->AddProduct(MakeProduct(m_hProduct));
        ASSERT_FALSE(pMarvin->HasCargoRoom());
        pPad->Grab(*pMarvin);
        EXPECT_EQ(pPad->GetProductCount(), 1u);
        // This pad has no patch, so it also shows the zero bounds and the position used as
        // interaction point.
        Orx::CStockPad* pEmpty = PlacePad(Orx::StockPadWays::InOut, 2, false);
        Orx::CMarvin* pIdle = MakeMarvin();
        pEmpty->Grab(*pIdle);
        pEmpty->Drop(*pIdle);
        EXPECT_EQ(pIdle->GetProductCount(), 0u);
        EXPECT_EQ(pEmpty->GetProductCount(), 0u);
        EXPECT_EQ(pEmpty->GetLocalBounds(), Maths::CRect<float>::Zero());
        EXPECT_EQ(pEmpty->GetInteractionPoint(vPoint, Vector(0.0f, 0.0f)), Vector(300.0f, 300.0f));
        // The pad deletes the egg it still holds with the world.
    }

    TEST_F(StockPadTest, MarvinTakesAndLeavesProductsThroughHisActions)
    {
        Orx::CStockPad* pPad = PlacePad(Orx::StockPadWays::InOut, 2);
        Orx::CMarvin* pMarvin = MakeMarvin(100.0f, 100.0f);
        pMarvin->AddProduct(MakeProduct(m_hEgg));
        // Clicking at (305, 305), inside the pad, sends Marvin there. Frames run while he is in
        // Move, at most 400 of them, and then six more run before the counts are checked.
        const auto visit = [&](State::Type _eState) {
            Click(305, 305);
            Frame();
            for (int i = 0; i < 400 && StateOf(*pMarvin) == State::Move; ++i)
                Frame();
            EXPECT_EQ(StateOf(*pMarvin), _eState);
            Frames(6);
        };
        visit(State::Drop);
        EXPECT_EQ(pPad->GetProductCount(), 1u);
        EXPECT_EQ(pMarvin->GetProductCount(), 0u);
        // The same click now gets Grab, since Marvin carries nothing and the pad holds the egg.
        visit(State::Grab);
        EXPECT_EQ(pPad->GetProductCount(), 0u);
        EXPECT_EQ(pMarvin->GetProductCount(), 1u);
    }
}
