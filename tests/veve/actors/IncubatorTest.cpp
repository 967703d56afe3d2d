/*
 * Exercises the incubator of an animal pen. Eggs that Marvin carries go in through the
 * SetAsTarget, Interact and Drop calls, and frames then carry the incubator from Idle through
 * Produce and back to Idle, adding one young animal to the pen. After the data's cycle count of
 * hatchings, the incubator moves to Break and then stays Broken. The fixture builds each pen from
 * a quiet animal kind and an incubator kind that outputs that animal. The tests check the state
 * name converters, where the hatched animal is placed, and the cases where eggs must be refused.
 */
#include "veve/actors/Incubator.h"

#include "game/WorldNode.h"
#include "support/LogFile.h"
#include "veve/support/AnimalFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using State = Orx::IncubatorState::Type;

    // Kinds, pens, Marvins, products and frame stepping are inherited from CAnimalFixture. The
    // helpers here only chain them into the incubator's handshake.
    class IncubatorTest : public ::Test::CAnimalFixture
    {
    protected:
        // A pen of one quiet animal (no needs, no production) with an
        // incubator of the kind; the first animal stands on layer Front,
        // depth 7.
        Orx::CAnimalComplex* PenWith(Orx::CIncubatorData*& _pData)
        {
            Orx::CAnimalData& animal = QuietKind("Hen.ahsanimal", 1e6f);
            _pData = &IncubatorKind("Nest.ahsincubator", animal);
            // Places a pen with one animal and this incubator. It can come back null, which each
            // test asserts before using it.
            Orx::CAnimalComplex* pComplex = PlacePen(animal, 1, _pData);
            if (pComplex && pComplex->GetAnimal(0))
            {
                // Layer and depth are set on the original animal so the test can check that the
                // hatched one copies them (Front, 7) rather than taking defaults.
                Game::CGameObjectInstanceInfo* pInfo = pComplex->GetAnimal(0)->GetInstanceInfo();
                pInfo->m_DisplayLayer = Game::DisplayLayer::Front;
                pInfo->m_Depth = 7;
            }
            return pComplex;
        }

        Orx::CMarvin* WithEggs(std::uint32_t _uCount)
        {
            // The eggs go straight into Marvin's cargo, and the tests read their count back
            // through GetProductCount.
            Orx::CMarvin* pMarvin = MakeMarvin(0.0f, 0.0f, 10);
            for (std::uint32_t i = 0; i < _uCount; ++i)
                pMarvin->AddProduct(MakeProductOf(ProductKind("Egg.ahsproduct")));
            return pMarvin;
        }

        // Makes the same two calls Marvin makes on reaching an object, in the same order: target
        // first, then interact. The result is the Marvin state the incubator chose; Drop means it
        // takes an egg.
        static std::int32_t Answer(Orx::CIncubator& _incubator, Orx::CMarvin& _marvin)
        {
            _incubator.SetAsTarget(_marvin);
            _incubator.Interact(_marvin);
            return StateOf(_marvin);
        }

        // Marvin drops one egg, then the frames run until the incubator is
        // idle or broken again; false when it never was.
        bool FeedOneEgg(Orx::CIncubator& _incubator, Orx::CMarvin& _marvin)
        {
            // Any other answer (busy, broken, not an egg, nothing to hatch) means no egg was
            // accepted.
            if (Answer(_incubator, _marvin) != Orx::MarvinState::Drop)
                return false;
            _incubator.Drop(_marvin);
            // The frame after the drop moves the egg into Produce. Without it, the condition below
            // would already hold at the first check, and the wait would end before any hatching.
            Frame(0.1f);
            // Waits at most 100 frames of 0.1 s, that is 10 s, which is twice the default
            // production time of 5 s.
            return FramesUntil([&] { return StateOf(_incubator) != State::Produce; }, 100, 0.1f);
        }
    };

    // Ids 0 to 3 and their names must map both ways in enum order. The death tests run the
    // aborting calls in a child process and match the printed message.
    TEST(IncubatorStateNames, ConvertersNameTheStatesAndEndTheProgramOnAnythingElse)
    {
        const char* const names[] = {"Idle", "Produce", "Break", "Broken"};
        for (std::int32_t i = 0; i < 4; ++i)
        {
            EXPECT_EQ(Orx::ConvertToString(static_cast<State>(i)), names[i]);
            EXPECT_EQ(Orx::ConvertToIncubatorState(names[i]), i);
        }
        // 4 is one past Broken, the last state.
        EXPECT_DEATH(Orx::ConvertToString(static_cast<State>(4)), "Cannot convert IncubatorState to string");
        EXPECT_DEATH(Orx::ConvertToIncubatorState("x"), "Cannot convert string 'x' to Incubator State");
    }

    TEST_F(IncubatorTest, WithTheDefaultsSixEggsHatchSixYoungAnimalsThenItBreaksForGood)
    {
        Orx::CIncubatorData* pData = nullptr;
        Orx::CAnimalComplex* pComplex = PenWith(pData);
        ASSERT_NE(pComplex, nullptr);
        Orx::CIncubator* pIncubator = pComplex->GetIncubator();
        ASSERT_NE(pIncubator, nullptr);
        EXPECT_EQ(pIncubator->GetComplex(), pComplex);
        EXPECT_EQ(StateOf(*pIncubator), State::Idle);
        // Eight eggs for six hatchings, so two are left after the incubator breaks.
        Orx::CMarvin* pMarvin = WithEggs(8);

        // The first egg: Produce at the next update, the animal 5 s later.
        ASSERT_EQ(Answer(*pIncubator, *pMarvin), Orx::MarvinState::Drop);
        pIncubator->Drop(*pMarvin);
        EXPECT_EQ(pMarvin->GetProductCount(), 7u);
        Frame(0.1f);
        ASSERT_EQ(StateOf(*pIncubator), State::Produce);
        // Production starts at the frame above, so 49 more frames count 4.9 s, just short. Two
        // more frames pass 5 s and hatch.
        Frames(49, 0.1f);
        EXPECT_EQ(pComplex->GetAnimalCount(), 1u);
        Frames(2, 0.1f);
        ASSERT_EQ(pComplex->GetAnimalCount(), 2u);
        EXPECT_EQ(StateOf(*pIncubator), State::Idle);

        // The hatched animal is appended after the original, at index 1.
        const Orx::CAnimal* pHatched = pComplex->GetAnimal(1);
        EXPECT_TRUE(pHatched->IsYoung());
        EXPECT_EQ(pHatched->GetComplex(), pComplex);
        EXPECT_EQ(pHatched->GetAnimalData(), pData->m_hAnimalOutput);
        // Same parent node: the young animal joins the world beside the incubator, at its
        // position.
        EXPECT_EQ(pHatched->Game::CGameObject::GetNode()->GetParentNode(), pIncubator->Game::CGameObject::GetNode()->GetParentNode());
        EXPECT_FLOAT_EQ(pHatched->GetPosition().x, pIncubator->GetPosition().x) << "on the incubator";
        EXPECT_FLOAT_EQ(pHatched->GetPosition().y, pIncubator->GetPosition().y);
        EXPECT_EQ(pHatched->GetDisplayLayer(), Game::DisplayLayer::Front);
        EXPECT_EQ(pHatched->GetDepth(), 7u);
        EXPECT_NE(pHatched->GetCurrentState(), nullptr) << "started";

        // Eggs two to six; after egg i, the pen holds the original plus i young animals.
        for (int i = 2; i <= 6; ++i)
        {
            ASSERT_TRUE(FeedOneEgg(*pIncubator, *pMarvin)) << i;
            EXPECT_EQ(pComplex->GetAnimalCount(), static_cast<std::size_t>(i + 1));
        }
        EXPECT_EQ(pIncubator->GetHatchedCount(), 6u);
        // The sixth hatching ends in Break instead of Idle, because the default cycle count allows
        // six.
        EXPECT_EQ(StateOf(*pIncubator), State::Break);
        // Break lasts at most six frames (0.6 s), and Broken then holds through 50 more frames.
        Frames(6, 0.1f);
        EXPECT_EQ(StateOf(*pIncubator), State::Broken);
        Frames(50, 0.1f);
        EXPECT_EQ(StateOf(*pIncubator), State::Broken);
        EXPECT_EQ(Answer(*pIncubator, *pMarvin), Orx::MarvinState::Idle) << "broken, with eggs";
        // 8 eggs − 6 hatched = 2; the broken incubator took none.
        EXPECT_EQ(pMarvin->GetProductCount(), 2u);
    }

    TEST_F(IncubatorTest, ACycleCountOfZeroOrOneBreaksAfterTheFirstAnimal)
    {
        // Both 0 and 1 act as a single cycle, so a zero count does not mean unlimited.
        for (std::uint32_t uCycles : {0u, 1u})
        {
            Orx::CIncubatorData* pData = nullptr;
            Orx::CAnimalComplex* pComplex = PenWith(pData);
            ASSERT_NE(pComplex, nullptr);
            // Set after placement, so the test relies on the incubator reading its data when it
            // hatches. The 0.5 s production time keeps each wait to five frames.
            pData->m_uCycleCount = uCycles;
            pData->m_fProductionTime = 0.5f;
            Orx::CIncubator* pIncubator = pComplex->GetIncubator();
            Orx::CMarvin* pMarvin = WithEggs(1);
            ASSERT_TRUE(FeedOneEgg(*pIncubator, *pMarvin)) << uCycles;
            EXPECT_EQ(pIncubator->GetHatchedCount(), 1u);
            EXPECT_EQ(StateOf(*pIncubator), State::Break) << uCycles;
        }
    }

    TEST_F(IncubatorTest, OneDropTakesOneEggAndABusyIncubatorAnswersIdle)
    {
        Orx::CIncubatorData* pData = nullptr;
        Orx::CAnimalComplex* pComplex = PenWith(pData);
        ASSERT_NE(pComplex, nullptr);
        Orx::CIncubator* pIncubator = pComplex->GetIncubator();
        Orx::CMarvin* pMarvin = MakeMarvin(0.0f, 0.0f, 10);
        pMarvin->AddProduct(MakeProductOf(ProductKind("Corn.ahsproduct")));
        // Corn is not an egg, so the answer is Idle while no egg is carried.
        EXPECT_EQ(Answer(*pIncubator, *pMarvin), Orx::MarvinState::Idle) << "not an egg";
        Orx::CProduct* pFirst = MakeProductOf(ProductKind("Egg.ahsproduct"));
        Orx::CProduct* pSecond = MakeProductOf(ProductKind("Egg.ahsproduct"));
        pMarvin->AddProduct(pFirst);
        pMarvin->AddProduct(pSecond);
        ASSERT_EQ(Answer(*pIncubator, *pMarvin), Orx::MarvinState::Drop);
        // Cargo was Corn, egg, egg. The drop removes the first egg, leaving Corn at index 0 and
        // pSecond at index 1.
        pIncubator->Drop(*pMarvin);
        ASSERT_EQ(pMarvin->GetProductCount(), 2u);
        EXPECT_EQ(pMarvin->GetProduct(1), pSecond) << "the first egg went";
        EXPECT_TRUE(pIncubator->HasInput());
        // With an egg already waiting as input, a second drop takes nothing.
        pIncubator->Drop(*pMarvin);
        EXPECT_EQ(pMarvin->GetProductCount(), 2u) << "one waits already";

        Frame(0.1f);
        // The next update turns the waiting egg into production and empties the input.
        ASSERT_EQ(StateOf(*pIncubator), State::Produce);
        EXPECT_FALSE(pIncubator->HasInput());
        EXPECT_EQ(Answer(*pIncubator, *pMarvin), Orx::MarvinState::Idle) << "producing";

        ::Test::CLogCapture log;
        // The capture lives only from the line above, so it checks just this Grab, which only
        // logs; Marvin's cargo stays at two.
        pIncubator->Grab(*pMarvin);
        EXPECT_TRUE(log.HasContaining("oh my god!"));
        EXPECT_EQ(pMarvin->GetProductCount(), 2u);
    }

    // Covers three ways an incubator cannot hatch: no complex, a complex with no animal to copy,
    // and data whose animal output handle is empty. Each answers Idle, and the one egg stays with
    // Marvin.
    TEST_F(IncubatorTest, AnIncubatorThatCannotHatchRefusesEggs)
    {
        Orx::CAnimalData& animal = AnimalKind("Hen.ahsanimal");
        Orx::CIncubatorData& data = IncubatorKind("Nest.ahsincubator", animal);
        Orx::CIncubator* pAlone =
            Place<Orx::CIncubator>("Incubator", Manager().GetResource(data.GetName()), 0.0f, 0.0f);
        ASSERT_NE(pAlone, nullptr);
        Orx::CMarvin* pMarvin = WithEggs(1);
        EXPECT_EQ(Answer(*pAlone, *pMarvin), Orx::MarvinState::Idle) << "no complex";
        // Hatch on a lone incubator produces nothing, and the hatched count stays 0.
        pAlone->Hatch();
        EXPECT_EQ(pAlone->GetHatchedCount(), 0u);

        ::Test::CLogCapture log;
        Orx::CAnimalComplex* pEmpty = PlaceComplex(
            "Empty", {{"Incubator", "Incubator", Manager().GetResource(data.GetName()), 0.0f, 0.0f, false, {}}});
        ASSERT_NE(pEmpty, nullptr);
        ASSERT_NE(pEmpty->GetIncubator(), nullptr);
        EXPECT_EQ(Answer(*pEmpty->GetIncubator(), *pMarvin), Orx::MarvinState::Idle) << "no animal to copy";

        Orx::CIncubatorData* pData = nullptr;
        Orx::CAnimalComplex* pPen = PenWith(pData);
        ASSERT_NE(pPen, nullptr);
        // Emptying the output handle after placement makes the next Interact refuse the egg.
        pData->m_hAnimalOutput.Release();
        EXPECT_EQ(Answer(*pPen->GetIncubator(), *pMarvin), Orx::MarvinState::Idle) << "no animal data";
        EXPECT_EQ(pMarvin->GetProductCount(), 1u);
    }
}
