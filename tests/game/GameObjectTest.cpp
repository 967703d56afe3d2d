/*
 * Tests the behaviour of game objects using the fixture's journal object. The journal expectations
 * show that this object records "r:", "u:" and "d:" entries with its name when it is rendered,
 * updated and destroyed. The tests cover lifetime countdown and expiry, positions relative to a
 * parent, refiling in the world's tile cells only on a real move, hit tests that include the
 * edges, skipped drawing for hidden or not-yet-ready objects, draw ordering, and Kill inside and
 * outside a world.
 */
#include "game/GameObject.h"

#include "game/World.h"
#include "game/WorldNode.h"
#include "game/WorldTestSupport.h"

#include <gtest/gtest.h>

#include <memory>

namespace
{
    using GameObjectTest = ::Test::CWorldFixture;
    using ::Test::CJournalObject;

    TEST_F(GameObjectTest, LifeTimeCountsDownAndExpiresOnceBelowZero)
    {
        Game::CWorld world;
        CJournalObject* pObject = Make("Timed");
        world.AddObject(nullptr, pObject);
        // Each Update subtracts the step: 0.5 becomes 0.3, then 0.1, then -0.1. Once below zero,
        // Update returns false, the lifetime is pinned at -10 and the object leaves the world's
        // count.
        pObject->SetLifeTime(0.5f);
        EXPECT_TRUE(pObject->Update(0.2f));
        EXPECT_NEAR(pObject->GetLifeTime(), 0.3f, 1e-6f);
        EXPECT_TRUE(pObject->Update(0.2f));
        EXPECT_NEAR(pObject->GetLifeTime(), 0.1f, 1e-6f);
        EXPECT_FALSE(pObject->Update(0.2f));
        EXPECT_EQ(pObject->GetLifeTime(), -10.0f);
        EXPECT_EQ(world.GetObjectCount(), 0u) << "queued";
        // A further update neither counts down again nor revives the object.
        EXPECT_FALSE(pObject->Update(0.2f));
        EXPECT_EQ(pObject->GetLifeTime(), -10.0f);

        const struct
        {
            float m_fLifeTime;
            bool m_bAlive;
        } cases[] = {{-1.0f, true}, {-3.0f, false}, {0.0f, true}};
        for (const auto& testCase : cases)
        {
            std::unique_ptr<CJournalObject> pFree(Make("Free"));
            pFree->SetLifeTime(testCase.m_fLifeTime);
            EXPECT_EQ(pFree->Update(0.0f), testCase.m_bAlive) << testCase.m_fLifeTime;
            EXPECT_EQ(pFree->GetLifeTime(), testCase.m_fLifeTime) << "not counted down";
        }
    }

    TEST_F(GameObjectTest, PositionsFollowTheParentObject)
    {
        Game::CWorld world;
        CJournalObject* pParent = Make("Parent");
        CJournalObject* pChild = Make("Child");
        world.AddObject(nullptr, pParent);
        // The child is added under the parent's node, so its position is relative to the parent.
        world.AddObject(pParent->GetNode(), pChild);
        pParent->SetPosition(Maths::C2DVector<float>(100.0f, 50.0f));
        pChild->SetPosition(Maths::C2DVector<float>(10.0f, 0.0f));
        // The world position is the parent's plus the local position: (100, 50) + (10, 0) = (110,
        // 50).
        EXPECT_EQ(pChild->GetWorldPosition(), Maths::C2DVector<float>(110.0f, 50.0f));
        // Setting a world position stores it relative to the parent: (0, 0) - (100, 50) = (-100,
        // -50). The parent does not move.
        pChild->SetWorldPosition(Maths::C2DVector<float>(0.0f, 0.0f));
        EXPECT_EQ(pChild->GetPosition(), Maths::C2DVector<float>(-100.0f, -50.0f));
        EXPECT_EQ(pParent->GetWorldPosition(), Maths::C2DVector<float>(100.0f, 50.0f));
        // The bounds extend 10 units from the world position, so a box at the origin has left 0
        // and bottom 10.
        const Maths::CRect<float> bounds = pChild->GetWorldBounds();
        EXPECT_EQ(bounds.left, 0.0f);
        EXPECT_EQ(bounds.bottom, 10.0f);
    }

    TEST_F(GameObjectTest, ANearlyEqualPositionChangesNothingAndDoesNotRefile)
    {
        Game::CWorld world;
        // Two columns across a width of 100 split at x 50; Rebuild applies these settings before
        // any object is filed.
        world.GetTileManager()->SetColumns(2);
        world.GetTileManager()->SetWidth(100.0f);
        world.GetTileManager()->Rebuild();
        CJournalObject* pObject = Make("Mover");
        pObject->SetPosition(Maths::C2DVector<float>(45.0f, 0.0f));
        world.AddObject(nullptr, pObject);
        ASSERT_EQ(world.GetTileManager()->GetCellAt(1).size(), 1u) << "x 45 to 55 spans both cells";
        // Narrower bounds show only once the object is filed again.
        pObject->m_Bounds = Maths::CRect<float>(0.0f, 0.0f, 1.0f, 1.0f);
        // This change counts as nearly equal, so the position stays exactly 45 and the object is
        // not refiled, even though its bounds were narrowed.
        pObject->SetPosition(Maths::C2DVector<float>(45.0f + 5e-7f, 0.0f));
        EXPECT_EQ(pObject->GetPosition().x, 45.0f);
        EXPECT_EQ(world.GetTileManager()->GetCellAt(1).size(), 1u);
        // A 0.001 move in y is a real change, so the object is refiled with its 1 by 1 bounds,
        // which cover x 45 to 46, only in cell 0.
        pObject->SetPosition(Maths::C2DVector<float>(45.0f, 0.001f));
        EXPECT_EQ(world.GetTileManager()->GetCellAt(1).size(), 0u);
        EXPECT_EQ(world.GetTileManager()->GetCellAt(0).size(), 1u);
    }

    TEST_F(GameObjectTest, HitTestsIncludeTheEdges)
    {
        std::unique_ptr<CJournalObject> pObject(Make("Box"));
        pObject->SetPosition(Maths::C2DVector<float>(10.0f, 20.0f));
        EXPECT_TRUE(pObject->Contains(Maths::C2DVector<float>(10.0f, 20.0f)));
        // The far corner (20, 30) of the 10 by 10 box counts as inside, while 20.01 falls outside.
        EXPECT_TRUE(pObject->Contains(Maths::C2DVector<float>(20.0f, 30.0f)));
        EXPECT_FALSE(pObject->Contains(Maths::C2DVector<float>(20.01f, 30.0f)));
        // Rectangles that only touch at a corner overlap; a 0.5 gap does not.
        EXPECT_TRUE(pObject->Overlaps(Maths::CRect<float>(20.0f, 30.0f, 25.0f, 35.0f)));
        EXPECT_TRUE(pObject->Overlaps(Maths::CRect<float>(0.0f, 0.0f, 10.0f, 20.0f)));
        EXPECT_FALSE(pObject->Overlaps(Maths::CRect<float>(20.5f, 0.0f, 25.0f, 35.0f)));
        // The box corner nearest (23, 34) is (20, 30), at distance sqrt(9 + 16) = 5, so radius 5
        // touches and 4.99 misses.
        EXPECT_TRUE(pObject->IntersectsCircle(Maths::C2DVector<float>(23.0f, 34.0f), 5.0f)) << "3-4-5 touches";
        EXPECT_FALSE(pObject->IntersectsCircle(Maths::C2DVector<float>(23.0f, 34.0f), 4.99f));
        // A zero-radius circle whose centre is inside the box still intersects it.
        EXPECT_TRUE(pObject->IntersectsCircle(Maths::C2DVector<float>(15.0f, 25.0f), 0.0f));
    }

    TEST_F(GameObjectTest, InvisibleOrUnreadyObjectsDrawNothingButUpdateAndAnswerHitTests)
    {
        Engine::CRenderTarget* pTarget = &m_Target;
        std::unique_ptr<CJournalObject> pVisible(Make("Visible"));
        std::unique_ptr<CJournalObject> pHidden(Make("Hidden"));
        pHidden->SetVisible(false);
        const Engine::CTypedResourceHandle<Game::CGameObjectData> hLate(
            m_pManager->GetOrCreateResource<Game::CGameObjectData>("Late"));
        // The "Late" data has not been marked ready, so this object waits on it.
        Game::CGameObjectInstanceInfo info = Info("Waiting");
        info.m_hData = hLate;
        std::unique_ptr<CJournalObject> pWaiting(static_cast<CJournalObject*>(m_Game.CreateGameObject(info)));
        // Each object is rendered, updated and hit-tested. In the journal only the visible, ready
        // object renders, but all three update and all three answer the hit test.
        for (CJournalObject* pObject : {pVisible.get(), pHidden.get(), pWaiting.get()})
        {
            pObject->Render(pTarget);
            pObject->Update(0.1f);
            EXPECT_TRUE(pObject->Contains(Maths::C2DVector<float>(1.0f, 1.0f)));
        }
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"r:Visible", "u:Visible", "u:Hidden", "u:Waiting"}));
        m_Journal.clear();
        // The handle gives const access, so the const is cast away to mark the data ready; the
        // next render then goes through.
        const_cast<Game::CGameObjectData*>(hLate.Get())->SetReady();
        pWaiting->Render(pTarget);
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"r:Waiting"}));
        m_Journal.clear();
    }

    TEST_F(GameObjectTest, DisplayOrderIsLayerThenDepthThenWorldY)
    {
        std::unique_ptr<CJournalObject> pA(Make("A"));
        std::unique_ptr<CJournalObject> pB(Make("B"));
        pA->GetInstanceInfo()->m_DisplayLayer = Game::DisplayLayer::Front;
        pB->GetInstanceInfo()->m_Depth = 8000;
        // The layer decides first: A in Front is drawn after B in Normal, despite B's depth of
        // 8000.
        EXPECT_TRUE(pA->IsDrawnAfter(*pB));
        EXPECT_FALSE(pB->IsDrawnAfter(*pA));
        pB->GetInstanceInfo()->m_DisplayLayer = Game::DisplayLayer::Front;
        // In the same layer, the larger depth is drawn later.
        EXPECT_TRUE(pB->IsDrawnAfter(*pA));
        pA->GetInstanceInfo()->m_Depth = 8000;
        pA->SetPosY(1.0f);
        // With equal layer and depth, the larger world y is drawn later. Once the y values are
        // equal as well, neither object is drawn after the other.
        EXPECT_TRUE(pA->IsDrawnAfter(*pB));
        pB->SetPosY(1.0f);
        EXPECT_FALSE(pA->IsDrawnAfter(*pB));
        EXPECT_FALSE(pB->IsDrawnAfter(*pA));
    }

    TEST_F(GameObjectTest, KillQueuesAnObjectOfAWorld)
    {
        Game::CWorld world;
        CJournalObject* pObject = Make("Victim");
        world.AddObject(nullptr, pObject);
        // Kill returns the object's instance info and marks the object dead; the world removes and
        // destroys it on its next update after Activate.
        EXPECT_EQ(pObject->Kill(), pObject->GetInstanceInfo());
        EXPECT_FALSE(pObject->IsAlive());
        world.Activate();
        world.Update(0.0f);
        EXPECT_EQ(m_Journal, (std::vector<std::string>{"d:Victim"}));
        std::unique_ptr<CJournalObject> pFree(Make("Free"));
        pFree->Kill();
        EXPECT_TRUE(pFree->IsAlive()) << "outside a world Kill does nothing";
        m_Journal.clear();
    }
}
