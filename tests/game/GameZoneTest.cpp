/*
 * Tests zones, triggers and dummies placed in a world. The fixture adds a "Recording" factory that
 * makes recording triggers on zone data, and creates a 100 by 100 zone resource for them. MakeAt
 * fills an instance info and creates the object through the game, and Box and Trigger also add it
 * to a world. Hooks runs one trigger update and returns only the enter and leave lines written to
 * the shared journal. The tests cover bounds taken from size and place, saving a zone's size,
 * reporting objects that enter and leave, objects that are destroyed, and triggers that expire.
 */
#include "game/GameZone.h"

#include "engine/resources/AhsNode.h"
#include "game/Dummy.h"
#include "game/Trigger.h"
#include "game/World.h"
#include "game/WorldFileTestSupport.h"
#include "game/WorldNode.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

namespace
{
    using ZoneHandle = Engine::CTypedResourceHandle<Game::CGameZoneData>;

    // A trigger that writes its hooks into the journal ("in:<name>",
    // "out:<name>") and runs the test's reaction to a leave.
    class CRecordingTrigger : public Game::CTrigger
    {
    public:
        explicit CRecordingTrigger(const Game::CGameObjectInstanceInfo& _info) : Game::CTrigger(_info) {}

        void OnObjectEntered(Game::CGameObject* _pObject) override
        {
            ::Test::CJournalObject::s_pJournal->push_back("in:" + _pObject->GetName());
        }
        void OnObjectLeft(Game::CGameObject* _pObject) override
        {
            ::Test::CJournalObject::s_pJournal->push_back("out:" + _pObject->GetName());
            // The reaction runs after the leave is journaled. This lets a test move the object
            // back inside from within the hook.
            if (m_OnLeft)
                m_OnLeft(_pObject);
        }

        std::function<void(Game::CGameObject*)> m_OnLeft;
    };

    class GameZoneTest : public ::Test::CWorldFileFixture
    {
    protected:
        GameZoneTest()
        {
            // The factory pairs the recording trigger with zone data, so Trigger can hand it
            // m_hZone.
            m_Game.GetGameObjectFactoryRegistry()->AddFactory(
                new Game::CGameObjectFactory<CRecordingTrigger, Game::CGameZoneData>(Base::CCRCString("Recording")));
            m_hZone = m_pManager->GetOrCreateResource<Game::CGameZoneData>("Zone");
            // The handle only gives const access, so the size is set by hand and the data is
            // marked ready without loading a file.
            const_cast<Game::CGameZoneData*>(m_hZone.Get())->m_Size = Maths::C2DSize<float>(100.0f, 100.0f);
            const_cast<Game::CGameZoneData*>(m_hZone.Get())->SetReady();
        }
        ~GameZoneTest() override { m_hZone.Release(); }

        Game::CGameObject* MakeAt(const std::string& _strName, const char* _szType, float _fX, float _fY,
                                  const Engine::CResourceHandle& _hData)
        {
            Game::CGameObjectInstanceInfo info = Info(_strName, _szType);
            // The data handle is accepted whatever its class. The bounds test relies on this to
            // place a zone on object data and check the failed cast.
            info.m_hData = Engine::CTypedResourceHandle<Game::CGameObjectData>(_hData);
            info.m_vPosition = Maths::C2DVector<float>(_fX, _fY);
            return m_Game.CreateGameObject(info);
        }
        // A journal object of 10 by 10 at the place, in the world.
        ::Test::CJournalObject* Box(Game::CWorld& _world, const std::string& _strName, float _fX, float _fY)
        {
            auto* pObject = static_cast<::Test::CJournalObject*>(MakeAt(_strName, "Journal", _fX, _fY, m_hData));
            _world.AddObject(nullptr, pObject);
            return pObject;
        }
        // A 100 by 100 recording trigger at (0, 0), in the world.
        CRecordingTrigger* Trigger(Game::CWorld& _world)
        {
            auto* pTrigger = static_cast<CRecordingTrigger*>(MakeAt("Trigger", "Recording", 0.0f, 0.0f, m_hZone));
            _world.AddObject(nullptr, pTrigger);
            return pTrigger;
        }
        // Clears the journal and runs a single 0.1-second trigger update. If asked, it stores the
        // update's return value. Lines without an "in:" or "out:" prefix are filtered out, and
        // rfind at position 0 is used as a prefix test.
        std::vector<std::string> Hooks(Game::CWorld& _world, Game::CTrigger& _trigger, bool* _pbResult = nullptr)
        {
            m_Journal.clear();
            const bool bResult = _trigger.Update(0.1f);
            if (_pbResult)
                *_pbResult = bResult;
            (void)_world;
            std::vector<std::string> vecHooks;
            for (const std::string& strLine : m_Journal)
            {
                if (strLine.rfind("in:", 0) == 0 || strLine.rfind("out:", 0) == 0)
                    vecHooks.push_back(strLine);
            }
            return vecHooks;
        }

        ZoneHandle m_hZone;
    };

    TEST_F(GameZoneTest, ZonesAndDummiesHaveTheBoundsOfTheirSizeAndPlace)
    {
        const std::string strPen = Write("Pen.ahsgamezone", "gamezone", 1, "ROOT\n{\n\tSize 64 32\n}\n");
        // A zone file without a Size key gives a zero size.
        const std::string strBare = Write("Bare.ahsgamezone", "gamezone", 1, "ROOT\n{\n}\n");
        const ZoneHandle hPen(m_pManager->LoadResource(Base::CFileName(strPen)));
        const ZoneHandle hBare(m_pManager->LoadResource(Base::CFileName(strBare)));
        EXPECT_EQ(hPen->m_Size.width, 64.0f);
        EXPECT_EQ(hBare->m_Size.width, 0.0f);

        Game::CWorld world("Zones");
        Game::CGameObject* pZone = MakeAt("Pen", "Zone", 100.0f, 200.0f, hPen);
        world.AddObject(nullptr, pZone);
        ASSERT_TRUE(pZone->IsTypeOf(Game::CGameZone::GetStaticType()));
        // World bounds are the position plus the size: (100, 200) plus (64, 32) ends at (164,
        // 232). Local bounds start at the origin.
        EXPECT_EQ(pZone->GetWorldBounds(), Maths::CRect<float>(100.0f, 200.0f, 164.0f, 232.0f));
        EXPECT_EQ(pZone->GetLocalBounds(), Maths::CRect<float>(0.0f, 0.0f, 64.0f, 32.0f));
        Game::CGameObject* pBare = MakeAt("Bare", "Trigger", 7.0f, 8.0f, hBare);
        world.AddObject(nullptr, pBare);
        ASSERT_TRUE(pBare->IsTypeOf(Game::CTrigger::GetStaticType()));
        // A trigger on zero-size data has bounds that shrink to its position.
        EXPECT_EQ(pBare->GetWorldBounds(), Maths::CRect<float>(7.0f, 8.0f, 7.0f, 8.0f));
        Game::CGameObject* pDummy = MakeAt("Spot", "Dummy", 5.0f, 5.0f, m_hData);
        world.AddObject(nullptr, pDummy);
        ASSERT_TRUE(pDummy->IsTypeOf(Game::CDummy::GetStaticType()));
        // The dummy is placed on the same data as the journal boxes, yet its bounds are still a
        // single point.
        EXPECT_EQ(pDummy->GetWorldBounds(), Maths::CRect<float>(5.0f, 5.0f, 5.0f, 5.0f));

        // A zone on data of another class is reported and has no size.
        Game::CGameObject* pWrong = MakeAt("Wrong", "Zone", 1.0f, 1.0f, m_hData);
        EXPECT_TRUE(m_Log.HasContaining("Invalid handle explicit cast"));
        EXPECT_EQ(pWrong->GetLocalBounds(), Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f));
        delete pWrong;
    }

    TEST_F(GameZoneTest, ZoneDataSavesItsSize)
    {
        const_cast<Game::CGameZoneData*>(m_hZone.Get())->m_Size = Maths::C2DSize<float>(0.5f, 10.0f);
        Engine::CAhsNode root;
        Game::CAhsGameZoneSaver saver;
        saver.SaveExtra(m_hZone, &root);
        ASSERT_NE(root.FindChild(Base::CCRCString("Size")), nullptr);
        // The size is written as "0.5 10", with no trailing zeros.
        EXPECT_EQ(root.FindChild(Base::CCRCString("Size"))->GetValue(), "0.5 10");
    }

    TEST_F(GameZoneTest, ObjectsThatComeInAndLeaveAreReportedOnce)
    {
        Game::CWorld world("Triggers");
        CRecordingTrigger* pTrigger = Trigger(world);
        // Right edge on the trigger's left edge: touching counts.
        Box(world, "Edge", -10.0f, 50.0f);
        ::Test::CJournalObject* pMover = Box(world, "Mover", 20.0f, 20.0f);
        Box(world, "Far", 500.0f, 500.0f);
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{"in:Edge", "in:Mover"}));
        // Objects already inside are not reported again.
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{}));

        pMover->SetPosition(Maths::C2DVector<float>(300.0f, 20.0f));
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{"out:Mover"}));
        // Only Edge is left inside.
        EXPECT_EQ(pTrigger->GetObjectsInside().size(), 1u);
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{}));

        // A hook that brings it back keeps it.
        pMover->SetPosition(Maths::C2DVector<float>(20.0f, 20.0f));
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{"in:Mover"}));
        pTrigger->m_OnLeft = [](Game::CGameObject* _pObject) { _pObject->SetPosition(Maths::C2DVector<float>(1.0f, 1.0f)); };
        pMover->SetPosition(Maths::C2DVector<float>(300.0f, 20.0f));
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{"out:Mover"}));
        // The leave is still reported, but since the hook moved Mover back inside, it stays in the
        // trigger's set without a new enter on the next update.
        EXPECT_EQ(pTrigger->GetObjectsInside().size(), 2u);
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{}));

        // On the one-cell grid every object of the world is a candidate.
        std::vector<Game::CGameObject*> vecCandidates;
        world.GetTileManager()->CollectInRect(vecCandidates, pTrigger->GetWorldBounds());
        EXPECT_EQ(vecCandidates.size(), world.GetObjectCount());
    }

    TEST_F(GameZoneTest, ADestroyedObjectIsDroppedWithoutALeaveAndAnExpiredTriggerDoesNothing)
    {
        // The world is not active: its update deletes queued objects but
        // leaves the trigger to the test.
        Game::CWorld world("Triggers");
        CRecordingTrigger* pTrigger = Trigger(world);
        ::Test::CJournalObject* pDoomed = Box(world, "Doomed", 20.0f, 20.0f);
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{"in:Doomed"}));
        pDoomed->Kill();
        // Update deletes the killed object. The trigger then forgets it without writing an out:
        // line.
        world.Update(0.0f);
        EXPECT_EQ(Hooks(world, *pTrigger), (std::vector<std::string>{}));
        EXPECT_TRUE(pTrigger->GetObjectsInside().empty());

        Box(world, "Late", 30.0f, 30.0f);
        // The lifetime of 0.05 is shorter than the 0.1-second step Hooks uses. The update returns
        // false, Late is never reported, and the set stays empty.
        pTrigger->SetLifeTime(0.05f);
        bool bResult = true;
        EXPECT_EQ(Hooks(world, *pTrigger, &bResult), (std::vector<std::string>{}));
        EXPECT_FALSE(bResult);
        EXPECT_TRUE(pTrigger->GetObjectsInside().empty());
    }
}
