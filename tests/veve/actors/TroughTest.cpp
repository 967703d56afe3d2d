/*
 * Tests the water and food troughs: the picture for each portion, the alert when the last portion
 * goes, refilling, bounds without a patch, and how Marvin's tool or cargo decides his answer. The
 * fixture installs a noting sound player for the test's lifetime. PlaceTrough picks the actor type
 * from the template type and places the trough from the data's resource in the manager. Carrying
 * builds a Marvin holding the listed product kinds, and Answer targets a trough, interacts with it
 * and returns Marvin's state.
 */
#include "veve/actors/Trough.h"

#include "engine/sound/Sound.h"
#include "support/LogFile.h"
#include "veve/support/AnimalFixture.h"
#include "veve/support/MarvinFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    class TroughTest : public ::Test::CAnimalFixture
    {
    protected:
        TroughTest() { m_Application.SetSoundPlayer(&m_Sounds); }
        ~TroughTest() override { m_Application.SetSoundPlayer(nullptr); }

        template <class T, class TData>
        T* PlaceTrough(const TData& _data, float _fX = 0.0f, float _fY = 0.0f)
        {
            // Any T other than CWaterTrough is placed as a FoodTrough.
            const char* szType = std::is_same_v<T, Orx::CWaterTrough> ? "WaterTrough" : "FoodTrough";
            // Place takes a resource handle, so the data is looked up in the manager by its name.
            return Place<T>(szType, Manager().GetResource(_data.GetName()), _fX, _fY);
        }

        // Marvin carrying products of the kinds, in order.
        Orx::CMarvin* Carrying(const std::vector<std::string>& _kinds)
        {
            Orx::CMarvin* pMarvin = MakeMarvin(0.0f, 0.0f, 10);
            for (const std::string& strKind : _kinds)
                pMarvin->AddProduct(MakeProductOf(ProductKind(strKind)));
            return pMarvin;
        }

        static std::int32_t Answer(Orx::IInteractiveStuff& _stuff, Orx::CMarvin& _marvin)
        {
            // SetAsTarget comes before Interact, as in every answer check here.
            _stuff.SetAsTarget(_marvin);
            _stuff.Interact(_marvin);
            return StateOf(_marvin);
        }

        ::Test::CNotingSoundPlayer m_Sounds;
    };

    TEST_F(TroughTest, PortionsShowTheirPictureAndTheLastOnePlaysTheAlertOnce)
    {
        auto& data = TroughKind<Orx::CWaterTroughData>("Well.ahswatertrough");
        data.m_QuantityMaterials = {Material("q1"), Material("q2"), Material("q3"), Material("q4"), Material("q5")};
        data.m_hAlertMaterial = Material("alert");
        data.m_hAlertSound = Manager().GetOrCreateResource<Engine::CSound>("Alert.wav");
        Orx::CWaterTrough* pTrough = PlaceTrough<Orx::CWaterTrough>(data);
        ASSERT_NE(pTrough, nullptr);
        EXPECT_EQ(pTrough->GetQuantity(), 5u);
        EXPECT_TRUE(pTrough->IsFull());
        // A full trough of 5 shows the picture at index quantity - 1, which is 5 - 1 = 4, q5.
        EXPECT_EQ(Pictures(*pTrough), (std::vector<std::string>{"q5"})) << "element 4";

        for (int i = 0; i < 4; ++i)
            pTrough->Consume();
        // After four uses the quantity is 1, so q1 is shown and no sound has played yet.
        EXPECT_EQ(Pictures(*pTrough), (std::vector<std::string>{"q1"}));
        EXPECT_TRUE(m_Sounds.m_Played.empty());
        // The fifth use takes the trough from 1 to 0, plays Alert.wav once without looping, and
        // replaces the amount pictures with the alert picture.
        pTrough->Consume();
        EXPECT_TRUE(pTrough->IsEmpty());
        ASSERT_EQ(m_Sounds.m_Played.size(), 1u);
        EXPECT_EQ(m_Sounds.m_Played[0].m_strName, "Alert.wav");
        EXPECT_FALSE(m_Sounds.m_Played[0].m_bLoop);
        EXPECT_EQ(Pictures(*pTrough), (std::vector<std::string>{"alert"}));

        // An empty trough stays empty, silently.
        pTrough->Consume();
        pTrough->Consume();
        EXPECT_EQ(pTrough->GetQuantity(), 0u);
        EXPECT_EQ(m_Sounds.m_Played.size(), 1u);

        // Refill brings the quantity back to 5, and only the step from 1 to 0 plays the alert
        // again.
        pTrough->Refill();
        EXPECT_EQ(pTrough->GetQuantity(), 5u);
        for (int i = 0; i < 4; ++i)
            pTrough->Consume();
        EXPECT_EQ(m_Sounds.m_Played.size(), 1u);
        pTrough->Consume();
        EXPECT_EQ(m_Sounds.m_Played.size(), 2u) << "again only from 1 to 0";

        // More portions than pictures: no amount picture.
        data.m_uCapacity = 7;
        // With a capacity of 7 and only five pictures, the refilled trough shows no amount
        // picture.
        pTrough->Refill();
        EXPECT_EQ(Pictures(*pTrough), (std::vector<std::string>{}));
        data.m_hAlertSound.Release();
    }

    TEST_F(TroughTest, WithoutPatchATroughStandsOnItsPositionWithZeroBounds)
    {
        auto& data = TroughKind<Orx::CFoodTroughData>("Box.ahsfoodtrough");
        data.m_vGrabbingPosition = Maths::C2DVector<float>(3.0f, -4.0f);
        Orx::CFoodTrough* pTrough = PlaceTrough<Orx::CFoodTrough>(data, 20.0f, 30.0f);
        ASSERT_NE(pTrough, nullptr);
        Maths::C2DVector<float> vPoint;
        // The (99, 99) argument makes no difference: the point is the trough's position, (20, 30).
        pTrough->GetInteractionPoint(vPoint, Maths::C2DVector<float>(99.0f, 99.0f));
        EXPECT_FLOAT_EQ(vPoint.x, 20.0f);
        EXPECT_FLOAT_EQ(vPoint.y, 30.0f);
        EXPECT_EQ(pTrough->GetLocalBounds(), Maths::CRect<float>::Zero());
        // The grabbing point adds the data offset to the position: (20 + 3, 30 - 4) = (23, 26).
        EXPECT_FLOAT_EQ(pTrough->GetGrabbingPoint().x, 23.0f);
        EXPECT_FLOAT_EQ(pTrough->GetGrabbingPoint().y, 26.0f);
    }

    TEST_F(TroughTest, MarvinWatersANotFullWaterTroughWithTheExactTool)
    {
        auto& data = TroughKind<Orx::CWaterTroughData>("Well.ahswatertrough");
        Orx::CWaterTrough* pTrough = PlaceTrough<Orx::CWaterTrough>(data);
        ASSERT_NE(pTrough, nullptr);
        Orx::CMarvin* pMarvin = MakeMarvin(0.0f, 0.0f);
        pMarvin->SetTool(*MakeTool("Bucket"));
        // A full trough answers Idle even to the right tool.
        EXPECT_EQ(Answer(*pTrough, *pMarvin), Orx::MarvinState::Idle) << "full";
        pTrough->Consume();
        pTrough->Consume();
        pMarvin->SetTool(*MakeTool("bucket"));
        // Tool names are compared with case, so bucket does not match Bucket.
        EXPECT_EQ(Answer(*pTrough, *pMarvin), Orx::MarvinState::Idle) << "names differ in case";
        pMarvin->SetTool(*MakeTool("Bucket"));
        EXPECT_EQ(Answer(*pTrough, *pMarvin), Orx::MarvinState::Water);
        auto* pWater = dynamic_cast<Game::CGameActorBaseState*>(pMarvin->GetCurrentState());
        ASSERT_NE(pWater, nullptr);
        // Running the Water state's Action refills the trough.
        pWater->Action();
        EXPECT_TRUE(pTrough->IsFull()) << "Marvin's Water state refills the trough";

        // Nothing to drop or grab, and nothing said about it.
        ::Test::CLogCapture log;
        pMarvin->AddProduct(MakeProductOf(ProductKind("Hay.ahsproduct")));
        // A water trough ignores Drop and Grab and logs nothing, so Marvin keeps his Hay.
        pTrough->Drop(*pMarvin);
        pTrough->Grab(*pMarvin);
        EXPECT_EQ(pMarvin->GetProductCount(), 1u);
        EXPECT_TRUE(log.GetLines().empty());

        // An unset tool name names no tool.
        data.m_strRefillToolName.clear();
        // Once the refill tool name is cleared, a tool with an empty name still gets Idle from a
        // trough that is not full.
        pTrough->Consume();
        pMarvin->SetTool(*MakeTool(""));
        EXPECT_EQ(Answer(*pTrough, *pMarvin), Orx::MarvinState::Idle);
    }

    TEST_F(TroughTest, AFoodTroughTakesOneRefillingProductAndOnlyWhenNotFull)
    {
        auto& data = TroughKind<Orx::CFoodTroughData>("Box.ahsfoodtrough");
        Orx::CFoodTrough* pTrough = PlaceTrough<Orx::CFoodTrough>(data);
        ASSERT_NE(pTrough, nullptr);

        Orx::CMarvin* pEmpty = Carrying({});
        // A Marvin who carries nothing gets Idle.
        EXPECT_EQ(Answer(*pTrough, *pEmpty), Orx::MarvinState::Idle);
        Orx::CMarvin* pCorn = Carrying({"Corn.ahsproduct"});
        EXPECT_EQ(Answer(*pTrough, *pCorn), Orx::MarvinState::Idle) << "not the refilling kind";

        Orx::CMarvin* pMarvin = Carrying({"Corn.ahsproduct", "Hay.ahsproduct", "Hay.ahsproduct"});
        const Orx::CProduct* pThird = pMarvin->GetProduct(2);
        // Marvin carries Hay, the refilling kind, so he is sent to drop even though the trough is
        // full.
        EXPECT_EQ(Answer(*pTrough, *pMarvin), Orx::MarvinState::Drop) << "full, Marvin is sent all the same";
        pTrough->Drop(*pMarvin);
        EXPECT_EQ(pMarvin->GetProductCount(), 3u) << "a full trough takes nothing";

        pTrough->Consume();
        // After one use, Drop takes one Hay, the first one found (Marvin's second product), and
        // the trough is full again.
        pTrough->Drop(*pMarvin);
        EXPECT_TRUE(pTrough->IsFull());
        ASSERT_EQ(pMarvin->GetProductCount(), 2u);
        EXPECT_EQ(Engine::GetResourceName(pMarvin->GetProduct(0)->GetData()), "Corn.ahsproduct");
        EXPECT_EQ(pMarvin->GetProduct(1), pThird) << "the second went, the third stays";

        ::Test::CLogCapture log;
        // Grab is refused with a log line and takes nothing.
        pTrough->Grab(*pMarvin);
        EXPECT_TRUE(log.HasContaining("Marvin cannot grab from a food trough"));
        EXPECT_EQ(pMarvin->GetProductCount(), 2u);
    }
}
