/*
 * Tests the animal actor: the state names, the start animations, need decay, sickness and cure,
 * growth, production and its trip to the factory, sharing troughs, and wandering. Animals are
 * placed alone with PlaceAnimal or in a pen with PlacePen or PlaceComplex, and a level is started
 * with PlayLevel. Time then advances in fixed steps through Frame, Frames and FramesUntil, after
 * which the state, needs and counters are read. Needs decay only while a level runs. QuietKind
 * takes a production time as its second argument, as the 3-second countdown in the production test
 * shows.
 */
#include "veve/actors/Animal.h"

#include "base/Random.h"
#include "engine/animation/Skin.h"
#include "support/LogFile.h"
#include "veve/actors/AnimalStates.h"
#include "veve/support/AnimalFixture.h"

#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

namespace
{
    using State = Orx::AnimalState::Type;

    class AnimalTest : public ::Test::CAnimalFixture
    {
    protected:
        // Gives the name of the skin's current animation, or an empty string when there is no skin
        // or no animation set, so a skinless animal can still be asked.
        static std::string AnimationOf(const Orx::CAnimal& _animal)
        {
            const Engine::CSkin* pSkin = _animal.GetSkin();
            return pSkin && pSkin->GetAnimation().IsValidHandle()
                       ? std::string(Engine::GetResourceName(pSkin->GetAnimation()))
                       : std::string();
        }

        // The animal's current state, entered anew: later Idles last their
        // whole animation.
        static void Restart(Orx::CAnimal& _animal, State _eState) { _animal.ChangeState(_eState); }
    };

    // Converts all twelve states, 0 to 11, both ways. Index 12, an unknown name, and a name
    // differing only in case each end the process with the quoted message, which EXPECT_DEATH
    // matches. "idle" dies although "Idle" converts.
    TEST(AnimalStateNames, ConvertersNameTheStatesAndEndTheProgramOnAnythingElse)
    {
        const char* const names[] = {"Idle", "Wander",    "GoToWater", "GoToFood", "GoToMachine", "Drink",
                                     "Eat",  "Harvested", "GetSick",   "Sick",     "GetBetter",   "GrowUp"};
        for (std::int32_t i = 0; i < 12; ++i)
        {
            EXPECT_EQ(Orx::ConvertToString(static_cast<Orx::AnimalState::Type>(i)), names[i]);
            EXPECT_EQ(Orx::ConvertToAnimalState(names[i]), i);
        }
        EXPECT_DEATH(Orx::ConvertToString(static_cast<Orx::AnimalState::Type>(12)),
                     "Cannot convert AnimalState to string");
        EXPECT_DEATH(Orx::ConvertToAnimalState("x"), "Cannot convert string 'x' to Animal State");
        EXPECT_DEATH(Orx::ConvertToAnimalState("idle"), "Cannot convert string 'idle' to Animal State");
    }

    // Twelve seeds make the random choice of the first Idle animation visible. Young animals must
    // show exactly IdleYoung1 and IdleYoung2 over the seeds, and grown ones exactly Idle1 and
    // Idle2.
    TEST_F(AnimalTest, TheYouthFlagChoosesTheAnimationsOfTheStart)
    {
        Orx::CAnimalData& data = AnimalKind("Cow.ahsanimal");
        std::set<std::string> young;
        std::set<std::string> grown;
        for (std::uint32_t uSeed = 1; uSeed <= 12; ++uSeed)
        {
            Base::RuntimeSRand(uSeed);
            Orx::CAnimal* pYoung = PlaceAnimal(data, 0.0f, 0.0f, true);
            Orx::CAnimal* pGrown = PlaceAnimal(data, 0.0f, 0.0f, false);
            ASSERT_TRUE(pYoung && pGrown);
            EXPECT_TRUE(pYoung->IsYoung());
            EXPECT_FALSE(pGrown->IsYoung());
            EXPECT_EQ(StateOf(*pYoung), State::Idle);
            young.insert(AnimationOf(*pYoung));
            grown.insert(AnimationOf(*pGrown));
        }
        EXPECT_EQ(young, (std::set<std::string>{"Cow.ahsanimal.IdleYoung1", "Cow.ahsanimal.IdleYoung2"}));
        EXPECT_EQ(grown, (std::set<std::string>{"Cow.ahsanimal.Idle1", "Cow.ahsanimal.Idle2"}));

        // A plain info (no youth flag) makes a grown animal that keeps its
        // placement.
        Game::CGameObjectInstanceInfo plain;
        // A base CGameObjectInstanceInfo without the youth flag still yields a CAnimal from the
        // application. The animal is grown, keeps x 7, and clones its info as a
        // CAnimalInstanceInfo.
        plain.m_hData = Manager().GetResource(data.GetName());
        plain.m_strTypeName = "Animal";
        plain.m_vPosition = Maths::C2DVector<float>(7.0f, 8.0f);
        auto* pPlain = Base::DynamicCast<Orx::CAnimal>(m_Application.CreateGameObject(plain), true);
        ASSERT_NE(pPlain, nullptr);
        m_pWorld->AddObject(nullptr, pPlain);
        EXPECT_FALSE(pPlain->IsYoung());
        EXPECT_FLOAT_EQ(pPlain->GetPosition().x, 7.0f);
        std::unique_ptr<Game::CGameObjectInstanceInfo> pClone(pPlain->CloneInstanceInfo());
        EXPECT_NE(Base::DynamicCast<Orx::CAnimalInstanceInfo>(pClone.get()), nullptr);
    }

    TEST_F(AnimalTest, WithoutSkinAnAnimalNeverStartsAndItsNeedsStandStill)
    {
        Orx::CAnimalData& data = AnimalKind("Ghost.ahsanimal");
        // Releasing the skin on the kind before placing leaves the animal with no state at all.
        // Over ten running frames its food stays at 0.01 and it never falls sick.
        data.m_hSkin.Release();
        Orx::CAnimal* pAnimal = PlaceAnimal(data, 0.0f, 0.0f);
        ASSERT_NE(pAnimal, nullptr);
        EXPECT_EQ(pAnimal->GetCurrentState(), nullptr);
        PlayLevel(0.0f);
        pAnimal->SetNeeds(0.01f, 1.0f);
        Frames(10, 0.1f);
        EXPECT_EQ(pAnimal->GetCurrentState(), nullptr);
        EXPECT_FLOAT_EQ(pAnimal->GetFood(), 0.01f);
        EXPECT_FALSE(pAnimal->IsSick());
    }

    TEST_F(AnimalTest, AGrownAnimalOutOfFoodFallsSickAndItsIdleTurnsIntoGetSick)
    {
        // Cow loses food at 0.1 per second, the rate implied by the needs test's "food 0.5 after 5
        // s". Five 0.1 s frames therefore take food from 0.05 to 0 and make it sick.
        Orx::CAnimal* pAnimal = PlaceAnimal(AnimalKind("Cow.ahsanimal"), 0.0f, 0.0f);
        ASSERT_NE(pAnimal, nullptr);
        PlayLevel(0.0f);
        Restart(*pAnimal, State::Idle);
        pAnimal->SetNeeds(0.05f, 1.0f);
        Frames(5, 0.1f);
        EXPECT_FLOAT_EQ(pAnimal->GetFood(), 0.0f);
        EXPECT_TRUE(pAnimal->IsSick());
        EXPECT_EQ(StateOf(*pAnimal), State::Idle) << "the states see the last frame's needs";
        Frame(0.1f);
        // The state follows one frame later. GetSick lasts at most six more frames before Sick,
        // Sick holds until Cure, and GetBetter begins on the next frame.
        EXPECT_EQ(StateOf(*pAnimal), State::GetSick);
        Frames(6, 0.1f);
        EXPECT_EQ(StateOf(*pAnimal), State::Sick);
        Frames(10, 0.1f);
        EXPECT_EQ(StateOf(*pAnimal), State::Sick) << "until cured";
        pAnimal->Cure();
        Frame(0.1f);
        EXPECT_EQ(StateOf(*pAnimal), State::GetBetter);
    }

    TEST_F(AnimalTest, NeedsFallOnlyInIdleAndWanderAndOnlyWhileALevelRuns)
    {
        Orx::CAnimal* pAnimal = PlaceAnimal(AnimalKind("Cow.ahsanimal"), 0.0f, 0.0f);
        ASSERT_NE(pAnimal, nullptr);
        // No level has been played yet, so ten frames leave food at 1.0.
        Frames(10, 0.1f);
        EXPECT_FLOAT_EQ(pAnimal->GetFood(), 1.0f) << "no running level";

        Orx::CLevel* pLevel = PlayLevel(0.0f);
        ASSERT_NE(pLevel, nullptr);
        float fThirsty = -1.0f;
        float fHungry = -1.0f;
        for (int i = 1; i <= 60; ++i)
        {
            Frame(0.1f);
            ASSERT_TRUE(StateOf(*pAnimal) == State::Idle || StateOf(*pAnimal) == State::Wander);
            if (fThirsty < 0.0f && pAnimal->IsThirsty())
                fThirsty = 0.1f * static_cast<float>(i);
            if (fHungry < 0.0f && pAnimal->IsHungry())
                fHungry = 0.1f * static_cast<float>(i);
        }
        // Thirst of 0.15 per second passes half first at frame 34: 0.15 × 3.4 = 0.51, leaving
        // water at 0.49. Hunger of 0.1 per second reaches exactly 0.5 at frame 50, where float
        // sums may slip one frame, hence the wider tolerance.
        EXPECT_NEAR(fThirsty, 3.4f, 0.01f) << "water 0.5 after 3.33 s";
        EXPECT_NEAR(fHungry, 5.0f, 0.11f) << "food 0.5 after 5 s";

        // Deactivating the level must freeze the needs. The level is reactivated afterwards so the
        // loop below runs with decay possible.
        pLevel->Deactivate();
        const float fFood = pAnimal->GetFood();
        Frames(5, 0.1f);
        EXPECT_FLOAT_EQ(pAnimal->GetFood(), fFood) << "a paused level stops the needs";
        pLevel->Activate();

        // Without complex the walks arrive at once; Harvested without
        // factory goes on to Wander, so it is left out here.
        for (State eState : {State::GoToWater, State::GoToFood, State::GoToMachine, State::Drink, State::Eat,
                             State::GetSick, State::GetBetter, State::GrowUp})
        {
            // Each state gets fresh needs of 0.9 and one 0.01 s frame. Any decay would show, since
            // these states are meant to hold the needs.
            pAnimal->SetNeeds(0.9f, 0.9f);
            pAnimal->ChangeState(eState);
            Frame(0.01f);
            EXPECT_FLOAT_EQ(pAnimal->GetFood(), 0.9f) << eState;
            EXPECT_FLOAT_EQ(pAnimal->GetWater(), 0.9f) << eState;
        }
    }

    TEST_F(AnimalTest, AYoungAnimalWithoutWaterStaysHealthyAndStopsGrowingUntilItDrinks)
    {
        Orx::CAnimalData& data = AnimalKind("Calf.ahsanimal");
        data.m_fThirstRate = 1.0f;
        data.m_fHungerRate = 0.0f;
        Orx::CAnimal* pAnimal = PlaceAnimal(data, 0.0f, 0.0f, true);
        ASSERT_NE(pAnimal, nullptr);
        PlayLevel(0.0f);
        Restart(*pAnimal, State::Idle);
        Frames(10, 0.1f);
        EXPECT_NEAR(pAnimal->GetGrowthTime(), 0.9f, 1e-4f) << "the last frame left water at 0";
        EXPECT_FLOAT_EQ(pAnimal->GetWater(), 0.0f);
        Frames(10, 0.1f);
        EXPECT_NEAR(pAnimal->GetGrowthTime(), 0.9f, 1e-4f);
        EXPECT_FALSE(pAnimal->IsSick());
        EXPECT_TRUE(pAnimal->IsYoung());
        pAnimal->Drink();
        Frame(0.1f);
        EXPECT_NEAR(pAnimal->GetGrowthTime(), 1.0f, 1e-4f);
    }

    TEST_F(AnimalTest, TheProductionCountdownRunsWhileIdlingWanderingAndWalkingAndStopsAtOnePendingProduct)
    {
        // Production time is 3 s, so after ten 0.1 s frames the countdown reads 3 − 1 = 2.
        Orx::CAnimalData& data = QuietKind("Cow.ahsanimal", 3.0f);
        Orx::CAnimalComplex* pComplex = PlacePen(data, 1);
        ASSERT_NE(pComplex, nullptr);
        Orx::CAnimal* pAnimal = pComplex->GetAnimal(0);
        ASSERT_NE(pAnimal, nullptr);
        // The factory is taken: the animal keeps its product.
        pComplex->GetFactory()->SetAssignedAnimal(pAnimal);
        PlayLevel(0.0f);
        Frames(10, 0.1f);
        EXPECT_NEAR(pAnimal->GetProductionCountdown(), 2.0f, 1e-4f);
        // By 3.5 s the countdown has reached 0 at 3 s and one product is pending. The countdown
        // restarted at 3 and stays there while that product is held, even 2 s later.
        Frames(25, 0.1f);
        EXPECT_EQ(pAnimal->GetPendingProducts(), 1u);
        EXPECT_FLOAT_EQ(pAnimal->GetProductionCountdown(), 3.0f) << "restarted as the product became pending";
        Frames(20, 0.1f);
        EXPECT_EQ(pAnimal->GetPendingProducts(), 1u);
        EXPECT_FLOAT_EQ(pAnimal->GetProductionCountdown(), 3.0f);

        // Walking to the water trough counts; drinking does not.
        pAnimal->TakeProduct();
        pAnimal->SetNeeds(1.0f, 0.4f);
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pAnimal) == State::GoToWater; }, 40, 0.1f));
        const float fAtStart = pAnimal->GetProductionCountdown();
        Frames(5, 0.1f);
        ASSERT_EQ(StateOf(*pAnimal), State::GoToWater);
        // Five 0.1 s frames of GoToWater take 0.5 off the countdown.
        EXPECT_NEAR(pAnimal->GetProductionCountdown(), fAtStart - 0.5f, 1e-4f);
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pAnimal) == State::Drink; }, 200, 0.1f));
        const float fDrinking = pAnimal->GetProductionCountdown();
        Frame(0.1f);
        EXPECT_FLOAT_EQ(pAnimal->GetProductionCountdown(), fDrinking);
    }

    TEST_F(AnimalTest, CureRaisesOnlyLowNeedsAndMarvinCuresOnlyASickAnimalWithTheExactTool)
    {
        Orx::CAnimalData& data = AnimalKind("Cow.ahsanimal");
        Orx::CAnimal* pAnimal = PlaceAnimal(data, 0.0f, 0.0f);
        ASSERT_NE(pAnimal, nullptr);
        // Cure raises food from 0.2 to 0.5 and leaves water at 0.9 untouched.
        pAnimal->SetNeeds(0.2f, 0.9f);
        pAnimal->Cure();
        EXPECT_FLOAT_EQ(pAnimal->GetFood(), 0.5f);
        EXPECT_FLOAT_EQ(pAnimal->GetWater(), 0.9f);

        PlayLevel(0.0f);
        Orx::CMarvin* pMarvin = MakeMarvin(0.0f, 0.0f);
        // Gives Marvin the named tool, switching only if it differs. When asked, it first makes
        // the animal sick with zero food and one short frame. It then targets the animal,
        // interacts, and returns the state Marvin chose.
        const auto answer = [&](const std::string& _strTool, bool _bSick) {
            Orx::CMarvinTool* pTool = MakeTool(_strTool);
            if (pMarvin->GetTool() != pTool)
                pMarvin->SetTool(*pTool);
            if (_bSick)
            {
                pAnimal->SetNeeds(0.0f, 1.0f);
                Frame(0.01f);
            }
            pAnimal->SetAsTarget(*pMarvin);
            pAnimal->Interact(*pMarvin);
            return StateOf(*pMarvin);
        };
        // The tool must match the kind's curing tool name exactly. A healthy animal, or the
        // lowercase "syringe" on a sick one, leaves Marvin Idle.
        EXPECT_EQ(answer("Syringe", false), Orx::MarvinState::Idle) << "a healthy animal";
        EXPECT_EQ(answer("syringe", true), Orx::MarvinState::Idle) << "names differ in case";
        ASSERT_TRUE(pAnimal->IsSick());
        EXPECT_EQ(answer("Syringe", true), Orx::MarvinState::Cure);
        EXPECT_EQ(pMarvin->GetTarget(), static_cast<Orx::IInteractiveStuff*>(pAnimal));
        // The action of Marvin's Cure state.
        auto* pCure = dynamic_cast<Game::CGameActorBaseState*>(pMarvin->GetCurrentState());
        ASSERT_NE(pCure, nullptr);
        // Running the Cure state's action heals the animal and lifts its food from 0 to 0.5.
        pCure->Action();
        EXPECT_FALSE(pAnimal->IsSick());
        EXPECT_FLOAT_EQ(pAnimal->GetFood(), 0.5f);

        Maths::C2DVector<float> vPoint;
        pAnimal->SetPosition(Maths::C2DVector<float>(3.0f, 4.0f));
        // The interaction point's x is the animal's own 3, not the 9 of the point that was passed
        // in.
        EXPECT_FLOAT_EQ(pAnimal->GetInteractionPoint(vPoint, Maths::C2DVector<float>(9.0f, 9.0f)).x, 3.0f);

        // An unset tool name names no tool, not even a nameless one.
        data.m_strCurringToolName.clear();
        EXPECT_EQ(answer("", true), Orx::MarvinState::Idle);
    }

    TEST_F(AnimalTest, HungerWinsAndABusyOrEmptyFoodTroughKeepsTheAnimalWaiting)
    {
        // A production time of 1e6 s keeps products from sending either animal to the factory.
        Orx::CAnimalData& data = QuietKind("Cow.ahsanimal", 1e6f);
        Orx::CAnimalComplex* pComplex = PlacePen(data, 2);
        ASSERT_NE(pComplex, nullptr);
        ASSERT_EQ(pComplex->GetAnimalCount(), 2u);
        Orx::CAnimal* pFirst = pComplex->GetAnimal(0);
        Orx::CAnimal* pSecond = pComplex->GetAnimal(1);
        PlayLevel(0.0f);

        // Hungry and thirsty at an empty food trough: waits past its Idle.
        Orx::CFoodTrough* pFood = pComplex->GetFoodTrough();
        // Five Consume calls empty a trough of the default capacity 5.
        for (int i = 0; i < 5; ++i)
            pFood->Consume();
        ASSERT_TRUE(pFood->IsEmpty());
        pFirst->SetNeeds(0.3f, 0.3f);
        Restart(*pFirst, State::Idle);
        // The first animal is both hungry and thirsty at 0.3. With the food trough empty it stays
        // Idle for all 60 frames and never uses the water trough: hunger wins over thirst.
        for (int i = 0; i < 60; ++i)
        {
            Frame(0.1f);
            ASSERT_EQ(StateOf(*pFirst), State::Idle) << i;
        }
        EXPECT_FALSE(pComplex->GetWaterTrough()->IsInUse());

        // Refilled: both are hungry, the first to decide takes the trough.
        pFood->Refill();
        // After the refill only the second animal is made hungry. The first animal is handled
        // first, so it takes the trough and becomes its user.
        pSecond->SetNeeds(0.3f, 1.0f);
        Frame(0.1f);
        EXPECT_EQ(StateOf(*pFirst), State::GoToFood);
        EXPECT_TRUE(pFirst->IsMirrorred()) << "the food lies to its left";
        EXPECT_EQ(pFood->GetUser(), pFirst);
        EXPECT_NE(StateOf(*pSecond), State::GoToFood);
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pFirst) == State::Eat; }, 200, 0.1f));
        EXPECT_NE(StateOf(*pSecond), State::GoToFood);
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pFirst) == State::Wander; }, 20, 0.1f));
        EXPECT_FLOAT_EQ(pFirst->GetFood(), 1.0f);
        // One meal removes one portion, leaving 4 of the refilled 5.
        EXPECT_EQ(pFood->GetQuantity(), 4u) << "one DoEvent, one portion";
        // Within two frames of the first animal leaving, the trough passes to the waiting second
        // animal.
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pSecond) == State::GoToFood; }, 2, 0.1f));
        EXPECT_EQ(pFood->GetUser(), pSecond);
        // The first is still thirsty, and now goes to drink.
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pFirst) == State::Drink; }, 300, 0.1f));
        EXPECT_FALSE(pFirst->IsMirrorred()) << "the water lies to its right";
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pFirst) == State::Wander; }, 20, 0.1f));
        EXPECT_FLOAT_EQ(pFirst->GetWater(), 1.0f);
        EXPECT_FALSE(pComplex->GetWaterTrough()->IsInUse());
    }

    TEST_F(AnimalTest, APendingProductGoesToTheFactoryOnlyWhenItIsUpAndHasRoom)
    {
        // A production time of 0.1 s makes a product pending almost at once.
        Orx::CAnimalData& data = QuietKind("Cow.ahsanimal", 0.1f);
        Orx::CAnimalComplex* pComplex = PlacePen(data, 1);
        ASSERT_NE(pComplex, nullptr);
        Orx::CAnimal* pAnimal = pComplex->GetAnimal(0);
        Orx::CFactory* pFactory = pComplex->GetFactory();
        ASSERT_TRUE(pAnimal && pFactory);
        PlayLevel(0.0f);

        auto& dairy = const_cast<Orx::CFactoryData&>(*pFactory->GetFactoryData());
        // An output size of 0 leaves the factory no room. For all 8 s the animal holds its one
        // product and keeps to Idle or Wander.
        dairy.m_uOutputSize = 0;
        for (int i = 0; i < 80; ++i)
        {
            Frame(0.1f);
            ASSERT_TRUE(StateOf(*pAnimal) == State::Idle || StateOf(*pAnimal) == State::Wander) << "full, " << i;
        }
        EXPECT_EQ(pAnimal->GetPendingProducts(), 1u);

        dairy.m_uOutputSize = 4;
        // Now there is room, but the factory is Down, so the animal must still wait.
        pFactory->ChangeState(Orx::FactoryState::Down);
        ASSERT_TRUE(pFactory->IsDown());
        for (int i = 0; i < 80; ++i)
        {
            Frame(0.1f);
            ASSERT_TRUE(StateOf(*pAnimal) == State::Idle || StateOf(*pAnimal) == State::Wander) << "down, " << i;
        }

        // Repaired: the animal walks to the factory, which turns it into milk.
        pFactory->ResetBreakdown();
        pFactory->ChangeState(Orx::FactoryState::Idle);
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pAnimal) == State::GoToMachine; }, 50, 0.1f));
        EXPECT_EQ(pFactory->GetAssignedAnimal(), pAnimal);
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pAnimal) == State::Harvested; }, 300, 0.1f));
        EXPECT_FLOAT_EQ(pAnimal->GetWorldPosition().x, pFactory->GetWorldPosition().x);
        EXPECT_FLOAT_EQ(pAnimal->GetWorldPosition().y, pFactory->GetWorldPosition().y);
        EXPECT_EQ(StateOf(*pFactory), Orx::FactoryState::Produce);
        // After the harvest the factory holds one output, the assignment is cleared, and a new
        // product may already be pending given the 0.1 s production time, hence at most 1.
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pAnimal) == State::Wander; }, 30, 0.1f));
        EXPECT_EQ(pFactory->GetOutputStore().size(), 1u);
        EXPECT_EQ(pFactory->GetAssignedAnimal(), nullptr);
        EXPECT_LE(pAnimal->GetPendingProducts(), 1u);
    }

    TEST_F(AnimalTest, TheFirstIdleStartsAtARandomPointAndLaterOnesLastTheirWholeAnimation)
    {
        Orx::CAnimalData& data = QuietKind("Cow.ahsanimal", 5.0f);
        std::set<int> firstLengths;
        for (std::uint32_t uSeed = 1; uSeed <= 6; ++uSeed)
        {
            Base::RuntimeSRand(uSeed);
            Orx::CAnimal* pAnimal = PlaceAnimal(data, 0.0f, 0.0f);
            ASSERT_NE(pAnimal, nullptr);
            int iFrames = 0;
            // The first Idle starts at a random point in its animation, so it lasts at most 41
            // frames. A later Idle plays the whole animation, about 40 frames of 0.1 s.
            while (StateOf(*pAnimal) == State::Idle && iFrames < 100)
            {
                Frame(0.1f);
                ++iFrames;
            }
            EXPECT_LE(iFrames, 41) << uSeed;
            firstLengths.insert(iFrames);
            ASSERT_TRUE(FramesUntil([&] { return StateOf(*pAnimal) == State::Idle; }, 100, 0.1f));
            iFrames = 0;
            while (StateOf(*pAnimal) == State::Idle && iFrames < 100)
            {
                Frame(0.1f);
                ++iFrames;
            }
            EXPECT_NEAR(iFrames, 40, 1) << uSeed;
        }
        // Over six seeds, at least two different first-Idle lengths must appear.
        EXPECT_GT(firstLengths.size(), 1u) << "the cursors differ";
    }

    TEST_F(AnimalTest, GrowingUpInWanderLeadsToGrowUpButNotInOtherStates)
    {
        Orx::CAnimalData& data = QuietKind("Calf.ahsanimal", 5.0f);
        // With 0.5 s to grow, the calf is placed young in Wander and grows up within ten 0.1 s
        // frames.
        data.m_fGrowthTime = 0.5f;
        Orx::CAnimal* pAnimal = PlaceAnimal(data, 0.0f, 0.0f, true);
        ASSERT_NE(pAnimal, nullptr);
        pAnimal->ChangeState(State::Wander);
        PlayLevel(0.0f);
        ASSERT_TRUE(FramesUntil([&] { return !pAnimal->IsYoung(); }, 10, 0.1f));
        // The state stays Wander on the frame it grows. GrowUp follows one frame later and already
        // uses the grown-up's GrowUp animation.
        EXPECT_EQ(StateOf(*pAnimal), State::Wander);
        Frame(0.1f);
        EXPECT_EQ(StateOf(*pAnimal), State::GrowUp);
        EXPECT_EQ(AnimationOf(*pAnimal), "Calf.ahsanimal.GrowUp") << "grown up on entering";
        ASSERT_TRUE(FramesUntil([&] { return StateOf(*pAnimal) == State::Wander; }, 10, 0.1f));

        // Grown while walking to the water: Wander afterwards, no GrowUp.
        Orx::CAnimalComplex* pComplex = PlacePen(data, 1, nullptr, true);
        ASSERT_NE(pComplex, nullptr);
        Orx::CAnimal* pYoung = pComplex->GetAnimal(0);
        ASSERT_TRUE(pYoung->IsYoung());
        // This young animal gets 2 s to grow while water at 0.4 sends it to the trough. Over 20 s
        // it drinks and grows up, but it must never enter GrowUp.
        data.m_fGrowthTime = 2.0f;
        pYoung->SetNeeds(1.0f, 0.4f);
        std::set<std::int32_t> seen;
        for (int i = 0; i < 200; ++i)
        {
            Frame(0.1f);
            seen.insert(StateOf(*pYoung));
        }
        EXPECT_FALSE(pYoung->IsYoung());
        EXPECT_TRUE(seen.count(State::Drink));
        EXPECT_FALSE(seen.count(State::GrowUp));
    }

    TEST_F(AnimalTest, WithoutComplexOrWanderAreaTheAnimalStaysWhereItIs)
    {
        Orx::CAnimalData& data = QuietKind("Cow.ahsanimal", 5.0f);
        // A lone animal has no complex, no troughs and no wander area. For 100 frames it keeps to
        // Idle or Wander at exactly (30, 40) and logs no null-vector normalization.
        Orx::CAnimal* pAnimal = PlaceAnimal(data, 30.0f, 40.0f);
        ASSERT_NE(pAnimal, nullptr);
        PlayLevel(0.0f);
        ::Test::CLogCapture log;
        pAnimal->SetNeeds(0.3f, 0.3f);
        for (int i = 0; i < 100; ++i)
        {
            Frame(0.1f);
            ASSERT_TRUE(StateOf(*pAnimal) == State::Idle || StateOf(*pAnimal) == State::Wander);
        }
        EXPECT_FLOAT_EQ(pAnimal->GetWorldPosition().x, 30.0f);
        EXPECT_FLOAT_EQ(pAnimal->GetWorldPosition().y, 40.0f);
        EXPECT_FALSE(log.HasContaining("Normalizing a null vector"));

        // A wander area of no size under the animal: every target is its own
        // place.
        Orx::CAnimalComplex* pComplex = PlaceComplex(
            "Point", {{"WanderArea", "Zone", ZoneKind("Point.ahsgamezone", 0.0f, 0.0f), 10.0f, 20.0f, false, {}},
                      {"Animal1", "Animal", Manager().GetResource(data.GetName()), 10.0f, 20.0f, false, {}}});
        ASSERT_NE(pComplex, nullptr);
        Orx::CAnimal* pPinned = pComplex->GetAnimal(0);
        ASSERT_NE(pPinned, nullptr);
        pPinned->ChangeState(State::Wander);
        Frames(30, 0.1f);
        EXPECT_FLOAT_EQ(pPinned->GetWorldPosition().x, 10.0f);
        EXPECT_FLOAT_EQ(pPinned->GetWorldPosition().y, 20.0f);
        EXPECT_FALSE(log.HasContaining("Normalizing a null vector"));
    }

    TEST_F(AnimalTest, ASickAnimalShowsItsAlertThroughItsFourJoints)
    {
        Orx::CAnimalData& data = AnimalKind("Cow.ahsanimal");
        // Once the kind has a sick material, a healthy animal has four alert joints but shows no
        // picture.
        data.m_hSickMaterial = Material("sick");
        Orx::CAnimal* pAnimal = PlaceAnimal(data, 0.0f, 0.0f);
        ASSERT_NE(pAnimal, nullptr);
        ASSERT_EQ(pAnimal->GetAlertJoints().size(), 4u);
        EXPECT_TRUE(Pictures(*pAnimal).empty());
        // Zero food and one running frame make it sick, after which Pictures must report the
        // single name "sick".
        pAnimal->SetNeeds(0.0f, 1.0f);
        PlayLevel(0.0f);
        Frame(0.01f);
        ASSERT_TRUE(pAnimal->IsSick());
        EXPECT_EQ(Pictures(*pAnimal), (std::vector<std::string>{"sick"}));
    }
}
