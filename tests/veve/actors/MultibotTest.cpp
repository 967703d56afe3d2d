/*
 * Tests a machine that works for a random time, then waits for a click on its body outside its
 * output zone before storing a product, changing the level's entropy and working again. The
 * fixture builds shared data named "Bot", places the machine at (100, 100) in the running level's
 * world, and drives it with fixed-size updates and simulated clicks. A level must be playing
 * before Place so that a world exists to own the machine. The destructor unloads that level before
 * it releases the data handles.
 */
#include "veve/actors/Multibot.h"

#include "base/Random.h"
#include "game/World.h"
#include "support/LogFile.h"
#include "veve/support/MachineFixture.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using MultibotHandle = Engine::CTypedResourceHandle<Orx::CMultibotData>;

    // A multibot at (100, 100): its body covers (95, 90)-(155, 110), its
    // output zone (135, 90)-(145, 100) inside it.
    class MultibotTest : public ::Test::CMachineFixture
    {
    protected:
        // Ready data with a skin of four output corners and the three
        // animations; it makes "Honey". The caller changes the rest before
        // making a machine.
        Orx::CMultibotData& Data(const std::string& _strName = "Bot")
        {
            // The same name returns the same resource, so every call in a test edits one data
            // object. Tests also change fields after placing, and the machine sees those changes,
            // as the entropy test shows.
            MultibotHandle hData = Manager().GetOrCreateResource<Orx::CMultibotData>(_strName);
            auto& data = const_cast<Orx::CMultibotData&>(*hData);
            // The corners are measured from the body's top-left at (95, 90), so they give the
            // output zone (135, 90)-(145, 100). GetOutputZone reports that zone relative to the
            // position, as (35, -10)-(45, 0). The last argument, 60, matches the body's width.
            data.m_hSkin = MachineSkin(_strName + ".skin", {{"DUMMY_OUT_0", 40.0f, 0.0f},
                                                            {"DUMMY_OUT_1", 50.0f, 0.0f},
                                                            {"DUMMY_OUT_2", 40.0f, 10.0f},
                                                            {"DUMMY_OUT_3", 50.0f, 10.0f}},
                                        60.0f);
            for (const char* szState : {"Idle", "Produce", "ProductionBlocked"})
                data.SetAnimation(szState, Animation(_strName + "." + szState, 1.0f));
            data.m_hOutputProduct = ProductKind("Honey.ahsproduct");
            // The data is marked ready only after every field is set. Keeping the handle in
            // m_Handles holds the resource until the fixture ends.
            data.SetReady();
            m_Handles.push_back(hData);
            return data;
        }

        // The machine in the running level's world, which owns it.
        Orx::CMultibot* Place(const Orx::CMultibotData& _data)
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = Manager().GetResource(_data.GetName());
            info.m_strTypeName = "Multibot";
            info.m_vPosition = Maths::C2DVector<float>(100.0f, 100.0f);
            auto* pMultibot = Base::DynamicCast<Orx::CMultibot>(m_Application.CreateGameObject(info));
            // The machine joins a world only while a level runs, and that world then owns it.
            if (Orx::CLevel* pLevel = m_Application.GetCurrentLevel())
                pLevel->GetWorld()->AddObject(nullptr, pMultibot);
            return pMultibot;
        }

        // The level and its machines go before the data.
        ~MultibotTest() override
        {
            // Unloading first lets the world delete its machines and their products while the data
            // is still referenced. The final reference-count check relies on this.
            m_Application.UnloadLevel();
            m_Handles.clear();
        }

        // Updates until the machine waits; the number of updates.
        static int UntilIdle(Orx::CMultibot& _multibot, float _fDt = 0.1f)
        {
            int iSteps = 0;
            // The 1000-step cap ends the loop for a machine that never waits; the count then comes
            // back as 1000.
            for (; iSteps < 1000 && StateOf(_multibot) != Orx::MultibotState::Idle; ++iSteps)
                _multibot.Update(_fDt);
            return iSteps;
        }

        // n waits, each ended by a click on the body: n products.
        void FillByClicks(Orx::CMultibot& _multibot, int _iCount)
        {
            for (int i = 0; i < _iCount; ++i)
            {
                UntilIdle(_multibot);
                Click(100, 100);
                // A click is taken on the next update, not when it is made.
                _multibot.Update(0.1f);
            }
        }

        std::vector<MultibotHandle> m_Handles;
    };

    TEST_F(MultibotTest, WithTheDefaultsItWorksFiveToSixSecondsWaitsForeverAndAClickEmptiesTheGauge)
    {
        Orx::CLevel* pLevel = PlayLevel(0.7f);
        ASSERT_NE(pLevel, nullptr);
        Orx::CMultibotData& data = Data();
        for (std::uint32_t uSeed : {1u, 2u, 3u})
        {
            Base::RuntimeSRand(uSeed);
            // The fraction added to 5 lies between 0 and 1, so the expected work time is 5 to 6
            // seconds. Reseeding with the same value makes the machine's draw at placement repeat
            // this one.
            const float fWork = 5.0f + static_cast<float>(Base::RuntimeRand()) / 32767.0f;
            Base::RuntimeSRand(uSeed);
            Orx::CMultibot* pMultibot = Place(data);
            EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::Produce);
            const int iSteps = UntilIdle(*pMultibot, 0.01f);
            // The tolerance of 0.011 allows one 0.01 s step plus rounding.
            EXPECT_NEAR(iSteps * 0.01f, fWork, 0.011f) << "seed " << uSeed;
            pLevel->GetWorld()->DestroyObject(pMultibot);
        }

        Orx::CMultibot* pMultibot = Place(data);
        UntilIdle(*pMultibot);
        // After 100 more seconds it still waits, so the default time limit is none.
        Run(*pMultibot, 1000, 0.1f);
        EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::Idle) << "no limit";
        EXPECT_TRUE(pMultibot->GetOutputStore().empty());
        EXPECT_FLOAT_EQ(pLevel->GetEntropyValue(), 0.7f);

        Click(100, 100);
        pMultibot->Update(0.1f);
        EXPECT_EQ(pMultibot->GetOutputStore().size(), 1u);
        EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::Produce);
        // The click is taken on this update: the product is stored, work starts again, and entropy
        // goes from 0.7 to 0.
        EXPECT_FLOAT_EQ(pLevel->GetEntropyValue(), 0.0f);
    }

    TEST_F(MultibotTest, WithoutAClickWithinTheLimitItWorksAgainWithoutAProduct)
    {
        ASSERT_NE(PlayLevel(0.5f), nullptr);
        Orx::CMultibotData& data = Data();
        data.m_fInteractionTimeLimit = 3.0f;
        Orx::CMultibot* pMultibot = Place(data);
        UntilIdle(*pMultibot);
        // Eleven updates of 0.25 s make 2.75 s, under the 3 s limit. The twelfth reaches 3.0 s and
        // restarts the work with an empty store.
        Run(*pMultibot, 11, 0.25f);
        EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::Idle);
        pMultibot->Update(0.25f);
        EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::Produce);
        EXPECT_TRUE(pMultibot->GetOutputStore().empty());
    }

    TEST_F(MultibotTest, OnlyAClickOnTheWaitingBodyOutsideTheOutputZoneMakesAProduct)
    {
        Orx::CLevel* pLevel = PlayLevel(0.5f);
        ASSERT_NE(pLevel, nullptr);
        Orx::CMultibotData& data = Data();
        data.m_fEntropyProduced = 0.0f;
        Orx::CMultibot* pMultibot = Place(data);
        EXPECT_EQ(pMultibot->GetOutputZone(), Maths::CRect<float>(35.0f, -10.0f, 45.0f, 0.0f));
        // (145, 100) is the zone's bottom-right corner, so edge points are inside.
        EXPECT_TRUE(pMultibot->IsInOutputZone(Maths::C2DVector<float>(145.0f, 100.0f))) << "edges count";
        EXPECT_FALSE(pMultibot->IsInOutputZone(Maths::C2DVector<float>(100.0f, 100.0f)));

        // This click lands while the machine is still working, so it is lost.
        Click(100, 100);
        UntilIdle(*pMultibot);
        pMultibot->Update(0.1f);
        EXPECT_TRUE(pMultibot->GetOutputStore().empty()) << "a click while it works is lost";

        Click(140, 95);
        pMultibot->Update(0.1f);
        EXPECT_TRUE(pMultibot->GetOutputStore().empty()) << "a click in the output zone is Marvin's";

        // All three clicks are taken in one update. The one in the output zone cancels the body
        // click, while the click off the machine does not.
        Click(100, 100);
        Click(300, 300);
        Click(140, 95);
        pMultibot->Update(0.1f);
        EXPECT_TRUE(pMultibot->GetOutputStore().empty()) << "the output zone cancels a click";

        Click(100, 100);
        Click(300, 300);
        pMultibot->Update(0.1f);
        EXPECT_EQ(pMultibot->GetOutputStore().size(), 1u) << "a click elsewhere keeps it";
        // With m_fEntropyProduced at 0, the level's entropy stays at 0.5.
        EXPECT_FLOAT_EQ(pLevel->GetEntropyValue(), 0.5f);

        Maths::C2DVector<float> vOut;
        // A point inside the output zone is moved to the zone's centre; a point outside comes back
        // unchanged.
        EXPECT_EQ(pMultibot->GetInteractionPoint(vOut, Maths::C2DVector<float>(136.0f, 91.0f)),
                  Maths::C2DVector<float>(140.0f, 95.0f));
        EXPECT_EQ(pMultibot->GetInteractionPoint(vOut, Maths::C2DVector<float>(100.0f, 100.0f)),
                  Maths::C2DVector<float>(100.0f, 100.0f));
    }

    TEST_F(MultibotTest, AnEntropyWithinOneCountsTwicePerClickAndALargerOneOnce)
    {
        Orx::CLevel* pLevel = PlayLevel(0.2f);
        ASSERT_NE(pLevel, nullptr);
        Orx::CMultibotData& data = Data();
        // 0.2 plus twice 0.25 gives the expected 0.7.
        data.m_fEntropyProduced = 0.25f;
        Orx::CMultibot* pMultibot = Place(data);
        FillByClicks(*pMultibot, 1);
        EXPECT_FLOAT_EQ(pLevel->GetEntropyValue(), 0.7f);

        // With a magnitude above 1 the amount counts once per click: 0.7 - 1.5 would be -0.8, and
        // the expected 0 shows the value stops at zero. The store then holds three products: one
        // from each fill and one from OutputProduct.
        data.m_fEntropyProduced = -1.5f;
        pMultibot->OutputProduct();
        EXPECT_FLOAT_EQ(pLevel->GetEntropyValue(), 0.7f) << "beyond 1, OutputProduct leaves it";
        FillByClicks(*pMultibot, 1);
        EXPECT_FLOAT_EQ(pLevel->GetEntropyValue(), 0.0f);
        EXPECT_EQ(pMultibot->GetOutputStore().size(), 3u);
    }

    TEST_F(MultibotTest, AFullStoreBlocksTheMachineUntilAGrab)
    {
        ASSERT_NE(PlayLevel(0.5f), nullptr);
        Orx::CMultibotData& data = Data();
        // A minimum of 0.5 s with no bonus makes every work period exactly 0.5 s.
        data.m_fMinProductionTime = 0.5f;
        data.m_fMaxBonusProductionTime = 0.0f;
        Orx::CMultibot* pMultibot = Place(data);
        FillByClicks(*pMultibot, 5);
        ASSERT_EQ(pMultibot->GetOutputStore().size(), 5u);
        // With five stored products the next update blocks instead of working.
        pMultibot->Update(0.1f);
        EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::ProductionBlocked);
        Run(*pMultibot, 100, 0.1f);
        EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::ProductionBlocked);
        // A Marvin at the output zone's centre takes one product, which frees space, so the next
        // update resumes work.
        pMultibot->Grab(*MakeMarvin(140.0f, 95.0f));
        pMultibot->Update(0.1f);
        EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::Produce);
    }

    TEST_F(MultibotTest, NothingRunsWithoutARunningLevelOrWhileItIsPaused)
    {
        Orx::CMultibotData& data = Data();
        data.m_fMinProductionTime = 0.5f;
        // Made outside any level, this machine gets no world and never finishes working.
        auto pAlone = MakeMachine<Orx::CMultibot>(Manager().GetResource(data.GetName()));
        Run(*pAlone, 100, 0.1f);
        EXPECT_EQ(StateOf(*pAlone), Orx::MultibotState::Produce);
        pAlone.reset();

        Orx::CLevel* pLevel = PlayLevel(0.5f);
        ASSERT_NE(pLevel, nullptr);
        Orx::CMultibot* pMultibot = Place(data);
        // Deactivate pauses the level, so updates do not advance the work.
        pLevel->Deactivate();
        Run(*pMultibot, 100, 0.1f);
        EXPECT_EQ(StateOf(*pMultibot), Orx::MultibotState::Produce);
        pLevel->Activate();
        UntilIdle(*pMultibot);
        pLevel->Deactivate();
        // A click made while the level is paused is not kept for after it resumes.
        Click(100, 100);
        pLevel->Activate();
        pMultibot->Update(0.1f);
        EXPECT_TRUE(pMultibot->GetOutputStore().empty()) << "a click on a paused level is not taken";
    }

    TEST_F(MultibotTest, TheStoreShowsItsFillAndItsProductsGoWithTheMachine)
    {
        ASSERT_NE(PlayLevel(0.5f), nullptr);
        Orx::CMultibotData& data = Data();
        data.m_OutputMaterials = {Material("one")};
        data.m_fMinProductionTime = 0.5f;
        // Stored products hold references to the product kind, so the count rises while products
        // exist.
        const std::uint32_t uRefs = data.m_hOutputProduct->GetRefCount();
        Orx::CMultibot* pMultibot = Place(data);
        // The lambda renders the machine and collects the drawn material names, skipping "null"
        // draws.
        const auto pictures = [&] {
            Engine::CRenderTarget* pTarget = m_pTarget;
            pMultibot->Render(pTarget);
            std::vector<std::string> names;
            for (const ::Test::CRecordedDraw& draw : Draw())
            {
                if (draw.m_strMaterial != "null")
                    names.push_back(draw.m_strMaterial);
            }
            return names;
        };
        EXPECT_TRUE(pictures().empty());
        for (int i = 0; i < 2; ++i)
        {
            FillByClicks(*pMultibot, 1);
            // With one material listed, one stored product draws it and two draw nothing.
            EXPECT_EQ(pictures(), (i == 0 ? std::vector<std::string>{"one"} : std::vector<std::string>{})) << i;
        }
        EXPECT_EQ(pMultibot->GetOutputStore().size(), 2u);
        EXPECT_GT(data.m_hOutputProduct->GetRefCount(), uRefs);
        m_Application.UnloadLevel();
        EXPECT_EQ(data.m_hOutputProduct->GetRefCount(), uRefs) << "the level's world deleted the machine and its products";
    }
}

namespace
{
    TEST_F(MultibotTest, MarvinGrabsInTheOutputZoneOnlyAndCannotDrop)
    {
        ASSERT_NE(PlayLevel(0.5f), nullptr);
        Orx::CMultibotData& data = Data();
        data.m_fMinProductionTime = 0.5f;
        data.m_fEntropyProduced = 0.0f;
        Orx::CMultibot* pMultibot = Place(data);
        Orx::CMarvin* pMarvin = MakeMarvin(140.0f, 95.0f);
        // SetAsTarget makes the machine Marvin's target, as the next check shows.
        pMultibot->SetAsTarget(*pMarvin);
        EXPECT_EQ(pMarvin->GetTarget(), static_cast<Orx::IInteractiveStuff*>(pMultibot));
        // With an empty store, Interact leaves Marvin idle.
        pMultibot->Interact(*pMarvin);
        EXPECT_EQ(StateOf(*pMarvin), Orx::MarvinState::Idle) << "nothing waiting";

        FillByClicks(*pMultibot, 1);
        ASSERT_EQ(pMultibot->GetOutputStore().size(), 1u);
        pMultibot->Interact(*pMarvin);
        EXPECT_EQ(StateOf(*pMarvin), Orx::MarvinState::Grab);

        ::Test::CLogCapture log;
        // Drop is refused: it logs a warning and leaves the store unchanged.
        pMultibot->Drop(*pMarvin);
        EXPECT_TRUE(log.HasContaining("W8, wut?!"));
        EXPECT_EQ(pMultibot->GetOutputStore().size(), 1u);

        pMultibot->Grab(*pMarvin);
        EXPECT_TRUE(pMultibot->GetOutputStore().empty());
        // A second Grab on the now empty store adds nothing to Marvin's products, held or in
        // flight.
        pMultibot->Grab(*pMarvin);
        EXPECT_EQ(pMarvin->GetProductCount() + pMarvin->GetProductsInFlight(), 1u) << "an empty store gives nothing";

        Orx::CMarvin* pAway = MakeMarvin(100.0f, 100.0f);
        FillByClicks(*pMultibot, 1);
        // This Marvin stands on the body outside the output zone, so Interact does nothing.
        pMultibot->Interact(*pAway);
        EXPECT_EQ(StateOf(*pAway), Orx::MarvinState::Idle) << "outside the output zone";
    }

    TEST_F(MultibotTest, MarvinIsSentToAMultibotOnlyThroughItsOutputZone)
    {
        ASSERT_NE(PlayLevel(0.5f), nullptr);
        Orx::CMultibot* pMultibot = Place(Data());
        Orx::CMarvin* pMarvin = MakeMarvin(300.0f, 300.0f);
        // A click on the body goes to the machine and gives Marvin no order.
        Click(100, 100);
        EXPECT_FALSE(pMarvin->HasOrders()) << "the body's click is the machine's";
        // A click in the output zone orders Marvin to the zone's centre, with the machine as the
        // order's target.
        Click(140, 95);
        ASSERT_EQ(pMarvin->GetOrders().size(), 1u);
        EXPECT_EQ(pMarvin->GetOrders().front().m_vDestination, Maths::C2DVector<float>(140.0f, 95.0f));
        EXPECT_EQ(pMarvin->GetOrders().front().GetTarget(), static_cast<Orx::IInteractiveStuff*>(pMultibot));
    }
}
