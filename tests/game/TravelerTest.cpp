/*
 * Tests the traveler manager. A traveler is created on a draw layer and moved from a start point
 * to an end point over a duration by the manager's Update. On arrival it raises an event that
 * carries its user value, and it is deleted one update later unless it is kept. The fixture owns a
 * game app, whose third layer shows which travelers are drawn, and a subscriber that records
 * arrival values in order. A second fixture records renderer draws to check the quad a traveler
 * emits.
 */
#include "game/Traveler.h"

#include "engine/render/RecordingBackEnd.h"
#include "engine/render/Viewport.h"
#include "game/GameTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

namespace
{
    using Vector = Maths::C2DVector<float>;

    // The user values of every arrival of the travelers it listens to.
    struct CArrivals
    {
        // Binds the subscriber to this object and OnArrived, so each arrival event a traveler
        // raises appends its user value to m_Values in the order raised.
        CArrivals() : m_Subscriber(this, &CArrivals::OnArrived) {}
        void OnArrived(std::uint32_t _uValue) { m_Values.push_back(_uValue); }
        Base::CEventMemberSubscriber<CArrivals, void(std::uint32_t)> m_Subscriber;
        std::vector<std::uint32_t> m_Values;
    };

    class CTravelerTest : public ::testing::Test
    {
    protected:
        // A traveler counts as drawn while its pointer is in the game's third layer; the tests
        // read this to see in which frame it leaves.
        bool IsDrawn(const Game::CTraveler* _pTraveler) const
        {
            const auto& layer = m_Game.GetLayer3();
            return std::find(layer.begin(), layer.end(), _pTraveler) != layer.end();
        }

        ::Test::CGameApp m_Game;
        CArrivals m_Arrivals;
    };

    TEST_F(CTravelerTest, ATravelerMovesArrivesOnceAndIsDeletedAtTheNextUpdate)
    {
        Game::CTravelerManager manager;
        Game::CTraveler* pTraveler = manager.CreateTraveler(Vector(0.0f, 0.0f), Vector(10.0f, 20.0f), 0.2f);
        pTraveler->SetUserValue(42);
        pTraveler->RegisterToEventArrived(&m_Arrivals.m_Subscriber);
        EXPECT_TRUE(IsDrawn(pTraveler));
        EXPECT_EQ(pTraveler->GetPosition(), Vector(0.0f, 0.0f));

        std::vector<Vector> positions;
        // Update returns true while the manager is active; the position is read after each step.
        for (int i = 0; i < 3; ++i)
        {
            EXPECT_TRUE(manager.Update(0.1f));
            positions.push_back(pTraveler->GetPosition());
        }
        // The position follows the time reached before each step. For a duration of 0.2 in steps
        // of 0.1, the first update is at time 0 and gives the start. The second is at 0.1, giving
        // 0.1/0.2 of (10, 20), which is (5, 10). The third is at 0.2, which is the end and the
        // arrival.
        EXPECT_EQ(positions, (std::vector<Vector>{Vector(0.0f, 0.0f), Vector(5.0f, 10.0f), Vector(10.0f, 20.0f)}));
        EXPECT_EQ(m_Arrivals.m_Values, (std::vector<std::uint32_t>{42}));
        // It leaves the layer when it arrives, but the manager still lists it until the next
        // update.
        EXPECT_FALSE(IsDrawn(pTraveler)) << "off the layer in the frame it arrived";
        EXPECT_EQ(manager.GetTravelers().size(), 1u);

        // This update deletes it without raising the event a second time.
        manager.Update(0.1f);
        EXPECT_TRUE(manager.GetTravelers().empty());
        EXPECT_EQ(m_Arrivals.m_Values.size(), 1u);
    }

    TEST_F(CTravelerTest, KeptOnArrivalItStaysAtItsEndAndArrivesOnEveryUpdate)
    {
        Game::CTravelerManager manager;
        Game::CTraveler* pTraveler = manager.CreateTraveler(Vector(1.0f, 1.0f), Vector(3.0f, 5.0f), 0.2f);
        pTraveler->SetRemoveOnArrival(false);
        pTraveler->SetUserValue(7);
        pTraveler->RegisterToEventArrived(&m_Arrivals.m_Subscriber);
        for (int i = 0; i < 6; ++i)
            manager.Update(0.1f);
        // With six steps of 0.1 over 0.2, updates three to six each start at or past the end. Each
        // raises an arrival with value 7, so there are four entries, and the kept traveler stays
        // listed and drawn.
        EXPECT_EQ(m_Arrivals.m_Values, (std::vector<std::uint32_t>{7, 7, 7, 7}));
        EXPECT_EQ(pTraveler->GetPosition(), Vector(3.0f, 5.0f));
        EXPECT_EQ(manager.GetTravelers().size(), 1u);
        EXPECT_TRUE(IsDrawn(pTraveler));
    }

    TEST_F(CTravelerTest, ADurationOfZeroArrivesAtTheFirstUpdate)
    {
        Game::CTravelerManager manager;
        // A zero duration counts as already at the end, so the first update places it at (8, 8)
        // and arrives; the second deletes it.
        Game::CTraveler* pTraveler = manager.CreateTraveler(Vector(0.0f, 0.0f), Vector(8.0f, 8.0f), 0.0f);
        pTraveler->RegisterToEventArrived(&m_Arrivals.m_Subscriber);
        manager.Update(0.1f);
        EXPECT_EQ(pTraveler->GetPosition(), Vector(8.0f, 8.0f));
        EXPECT_EQ(m_Arrivals.m_Values.size(), 1u);
        manager.Update(0.1f);
        EXPECT_TRUE(manager.GetTravelers().empty());
    }

    TEST_F(CTravelerTest, TravelersArrivingTogetherAreAllDeletedAtTheNextUpdate)
    {
        Game::CTravelerManager manager;
        std::vector<Game::CTraveler*> travelers;
        for (std::uint32_t i = 0; i < 3; ++i)
        {
            // All three share a duration of 0.1, so they arrive together in the second update, in
            // creation order, which gives the values 0, 1, 2.
            travelers.push_back(manager.CreateTraveler(Vector(0.0f, 0.0f), Vector(1.0f, 0.0f), 0.1f));
            travelers.back()->SetUserValue(i);
            travelers.back()->RegisterToEventArrived(&m_Arrivals.m_Subscriber);
        }
        EXPECT_EQ(m_Game.GetLayer3().size(), 3u);
        manager.Update(0.1f);
        manager.Update(0.1f);
        EXPECT_EQ(m_Arrivals.m_Values, (std::vector<std::uint32_t>{0, 1, 2}));
        // All three leave the layer when they arrive, while the list keeps them until the third
        // update.
        EXPECT_TRUE(m_Game.GetLayer3().empty());
        EXPECT_EQ(manager.GetTravelers().size(), 3u);
        manager.Update(0.1f);
        EXPECT_TRUE(manager.GetTravelers().empty());
    }

    TEST_F(CTravelerTest, AnInactiveManagerNeitherMovesNorDeletes)
    {
        Game::CTravelerManager manager;
        EXPECT_TRUE(manager.IsActive());
        Game::CTraveler* pMoving = manager.CreateTraveler(Vector(0.0f, 0.0f), Vector(8.0f, 0.0f), 2.0f);
        // After two steps of 0.5, the second starts at 0.5 of 2.0, so the moving traveler is a
        // quarter of the way to (8, 0), at (2, 0).
        manager.Update(0.5f);
        // Its zero duration makes it arrive in the next update, which is its first.
        Game::CTraveler* pArrived = manager.CreateTraveler(Vector(0.0f, 0.0f), Vector(1.0f, 1.0f), 0.0f);
        manager.Update(0.5f);
        ASSERT_EQ(pMoving->GetPosition(), Vector(2.0f, 0.0f));

        // Once deactivated, Update returns false, moves nothing and deletes nothing. The arrived
        // traveler stays listed but off the layer.
        manager.Deactivate();
        EXPECT_FALSE(manager.Update(0.5f));
        EXPECT_EQ(pMoving->GetPosition(), Vector(2.0f, 0.0f));
        EXPECT_EQ(manager.GetTravelers().size(), 2u) << "the arrived one waits";
        EXPECT_FALSE(IsDrawn(pArrived));
    }

    TEST_F(CTravelerTest, QueuingTwiceDeletesOnceAndTheManagerTakesItsTravelersAlong)
    {
        {
            Game::CTravelerManager manager;
            Game::CTraveler* pFirst = manager.CreateTraveler(Vector(0.0f, 0.0f), Vector(1.0f, 1.0f), 1.0f);
            manager.CreateTraveler(Vector(0.0f, 0.0f), Vector(1.0f, 1.0f), 1.0f);
            // Queuing takes the traveler off the layer at once; the second queue of the same
            // pointer still leads to a single deletion in the next update.
            manager.QueueRemoval(pFirst);
            manager.QueueRemoval(pFirst);
            EXPECT_EQ(m_Game.GetLayer3().size(), 1u);
            manager.Update(0.1f);
            EXPECT_EQ(manager.GetTravelers().size(), 1u);
            manager.Update(0.1f);
        }
        // The manager's destruction at the end of the block took its remaining traveler off the
        // layer as well.
        EXPECT_TRUE(m_Game.GetLayer3().empty());
    }
}

namespace
{
    class CTravelerRenderTest : public ::Test::CRenderFixture
    {
    };

    // Two steps of 0.1 over 0.2 put the traveler at (5, 10). Its quad then spans from there to its
    // position plus its size (4, 2), which is (9, 12). The test expects every one of the four
    // vertices to be white and the draw to use the given material.
    TEST_F(CTravelerRenderTest, ATravelerDrawsAWhiteQuadOfItsSizeAtItsPosition)
    {
        Engine::CViewport* pTarget = Renderer().CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 1024, 768));
        {
            Game::CTravelerManager manager;
            Game::CTraveler* pTraveler = manager.CreateTraveler(Vector(0.0f, 0.0f), Vector(10.0f, 20.0f), 0.2f);
            pTraveler->SetSize(Maths::C2DSize<float>(4.0f, 2.0f));
            pTraveler->SetMaterial(MakeMaterial("Product", 16, 16, Maths::CRect<float>(0.0f, 0.0f, 1.0f, 1.0f)));
            manager.Update(0.1f);
            manager.Update(0.1f);
            Engine::CRenderTarget* pRenderTarget = pTarget;
            // Render is called directly, and the recorded draw is read after the block has ended.
            pTraveler->Render(pRenderTarget);
            Renderer().Forget();
            Renderer().RenderTargets();
        }
        const std::vector<::Test::CRecordedDraw>& draws = Renderer().m_Draws;
        ASSERT_EQ(draws.size(), 1u);
        const float* pFirst = draws[0].FloatsAt(0, 0);
        EXPECT_FLOAT_EQ(pFirst[0], 5.0f);
        EXPECT_FLOAT_EQ(pFirst[1], 10.0f);
        const float* pLast = draws[0].FloatsAt(3, 0);
        EXPECT_FLOAT_EQ(pLast[0], 9.0f);
        EXPECT_FLOAT_EQ(pLast[1], 12.0f);
        for (std::uint32_t i = 0; i < 4; ++i)
            EXPECT_EQ(draws[0].ColourAt(i, 12), 0xFFFFFFFFu);
        EXPECT_EQ(draws[0].m_strMaterial, "Product");
    }
}
