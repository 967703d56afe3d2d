/*
 * Tests how CWorld turns world data into game object trees and runs them frame by frame. The cases
 * cover loading instance trees, skipping instances whose type has no factory, delaying the
 * deletion of destroyed objects to the next update, deleting whole subtrees, the order of drawing,
 * and removing objects without deleting them. The fixture builds instance nodes with Node and
 * Child, makes world data with WorldData and changes it with Edit, and records one update plus
 * render with Frame. CJournalObject writes "u:", "r:" and "d:" entries, so each expectation is an
 * ordered list of those events.
 */
#include "game/World.h"

#include "game/GameObject.h"
#include "game/WorldNode.h"
#include "game/WorldTestSupport.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using ::Test::CJournalObject;
    using Journal = std::vector<std::string>;
    using InstanceNode = Game::CWorldData::InstanceNode;

    class WorldTest : public ::Test::CWorldFixture
    {
    protected:
        // The node's data is a new instance info built by the fixture's Info, so its type defaults
        // to the registered Journal factory.
        InstanceNode* Node(const std::string& _strName, const char* _szType = "Journal")
        {
            auto* pNode = new InstanceNode();
            pNode->GetData() = new Game::CGameObjectInstanceInfo(Info(_strName, _szType));
            return pNode;
        }
        InstanceNode* Child(InstanceNode* _pParent, const std::string& _strName, const char* _szType = "Journal")
        {
            InstanceNode* pNode = Node(_strName, _szType);
            _pParent->AddChildOnEnd(pNode);
            return pNode;
        }
        Engine::CTypedResourceHandle<Game::CWorldData> WorldData(const std::string& _strName)
        {
            Engine::CTypedResourceHandle<Game::CWorldData> hData =
                m_pManager->GetOrCreateResource<Game::CWorldData>(_strName);
            // The data is made in memory rather than loaded from a file, so it is marked ready by
            // hand; the handle gives only const access, hence the const_cast.
            const_cast<Game::CWorldData*>(hData.Get())->SetReady();
            return hData;
        }
        static Game::CWorldData& Edit(const Engine::CTypedResourceHandle<Game::CWorldData>& _hData)
        {
            return *const_cast<Game::CWorldData*>(_hData.Get());
        }
        // The journal is cleared first, so the result holds only this frame's entries; the swap
        // then leaves m_Journal empty for the next call.
        Journal Frame(Game::CWorld& _world, float _fDt = 0.1f)
        {
            m_Journal.clear();
            _world.Update(_fDt);
            // Render takes a reference to a pointer, so the target's address is held in a local.
            Engine::CRenderTarget* pTarget = &m_Target;
            _world.Render(pTarget);
            Journal frame;
            frame.swap(m_Journal);
            return frame;
        }
    };

    TEST_F(WorldTest, InstanceTreesBecomeObjectsUpdatedRootFirstAndOnlyTheRootDrawn)
    {
        const auto hData = WorldData("Level");
        Game::CWorld world("Level");
        // Loaded once with no root nodes, then loaded again after the tree is added, to show that
        // Load builds from the data's current contents.
        world.Load(hData);
        EXPECT_EQ(world.GetObjectCount(), 0u) << "no root instances";

        InstanceNode* pRoot = Node("Root");
        InstanceNode* pA = Child(pRoot, "A");
        Child(pA, "Deep");
        Child(pRoot, "B");
        Edit(hData).AddRootNode(pRoot);
        world.Load(hData);
        // Root, A, Deep and B make four objects from one root instance, yet the display list has a
        // single entry: only the root is drawn.
        ASSERT_EQ(world.GetObjectCount(), 4u);
        EXPECT_EQ(world.GetDisplayList().size(), 1u);
        world.Activate();
        // Updates go depth first in child order: Root, then A and its child Deep, then B.
        EXPECT_EQ(Frame(world), (Journal{"u:Root", "u:A", "u:Deep", "u:B", "r:Root"}));
        EXPECT_EQ(Frame(world), (Journal{"u:Root", "u:A", "u:Deep", "u:B", "r:Root"}));
        // A child's name is found before a later sibling of its parent.
        Child(pRoot, "Deep");
        Game::CWorld second;
        second.Load(hData);
        EXPECT_EQ(second.GetGameObject("Deep")->GetNode()->GetParentNode()->GetObject()->GetName(), "A");
        EXPECT_EQ(second.GetGameObject("Nobody"), nullptr);
        // Each node points back to the world that loaded it, here the second world and not the
        // first.
        EXPECT_EQ(second.GetGameObject("Root")->GetNode()->GetWorld(), &second);
    }

    TEST_F(WorldTest, AnInstanceWithoutFactoryIsSkippedWithItsSubtree)
    {
        ::Test::CLogFile log;
        const auto hData = WorldData("Level");
        InstanceNode* pRoot = Node("Root");
        // The lower-case "journal" matches no registered factory, so Lost and its child Below are
        // both left out.
        InstanceNode* pLost = Child(pRoot, "Lost", "journal");
        Child(pLost, "Below");
        Child(pRoot, "Kept");
        Edit(hData).AddRootNode(pRoot);
        // A second root of unknown type is skipped as a whole, which leaves Root and Kept: two
        // objects.
        Edit(hData).AddRootNode(Node("Nothing", "Unknown"));
        Game::CWorld world;
        world.Load(hData);
        EXPECT_TRUE(log.Contains("Factory not found for gameObject"));
        ASSERT_EQ(world.GetObjectCount(), 2u);
        // Index 0 is Root and index 1 is Kept; index 2 is past the end and gives null.
        EXPECT_EQ(world.GetObjectAt(1)->GetName(), "Kept");
        EXPECT_EQ(world.GetObjectAt(2), nullptr);
        EXPECT_EQ(world.GetRootNode()->GetChildCount(), 1u);
    }

    TEST_F(WorldTest, ADestroyedObjectIsQueuedOnceUpdatedThatFrameAndDeletedNext)
    {
        Game::CWorld world;
        world.Activate();
        CJournalObject* pFirst = Make("First");
        CJournalObject* pSecond = Make("Second");
        world.AddObject(nullptr, pFirst);
        world.AddObject(nullptr, pSecond);
        world.DestroyObject(pSecond);
        // Destroying the same object twice queues it only once: the count drops from two to one,
        // not to zero.
        world.DestroyObject(pSecond);
        EXPECT_EQ(world.GetObjectCount(), 1u);
        m_Journal.clear();
        // Calling the root node's Update directly skips the world's own step, so nothing queued is
        // deleted here.
        world.GetRootNode()->Update(0.1f);
        EXPECT_EQ(m_Journal, (Journal{"u:First", "u:Second"})) << "still in the tree until the next update";
        // The world's Update deletes what was queued first, then updates and draws what is left.
        EXPECT_EQ(Frame(world), (Journal{"d:Second", "u:First", "r:First"}));
    }

    TEST_F(WorldTest, DeletingAnObjectDeletesTheObjectsBelowIt)
    {
        Game::CWorld world;
        world.Activate();
        CJournalObject* pParent = Make("Parent");
        CJournalObject* pChild = Make("Child");
        world.AddObject(nullptr, pParent);
        world.AddObject(pParent->GetNode(), pChild);
        world.AddObject(pChild->GetNode(), Make("Grandchild"));
        world.AddObject(nullptr, Make("Other"));
        // Only Parent and Child are killed, yet Grandchild goes too. Deletion runs bottom up, and
        // each object appears once even though both of its ancestors were killed.
        pParent->Kill();
        pChild->Kill();
        const Journal frame = Frame(world);
        EXPECT_EQ(frame, (Journal{"d:Grandchild", "d:Child", "d:Parent", "u:Other", "r:Other"}));
        EXPECT_EQ(world.GetObjectCount(), 1u);
        EXPECT_EQ(world.GetRootNode()->GetChildCount(), 1u);
    }

    TEST_F(WorldTest, DrawingFollowsLayerDepthAndYAndEqualKeysKeepTheirOrder)
    {
        Game::CWorld world;
        world.Activate();
        const char* const aszNames[] = {"Sky", "Low", "Tie1", "Tie2", "High"};
        for (const char* szName : aszNames)
            world.AddObject(nullptr, Make(szName));
        // The Sky layer is drawn after the default layer, although Sky is updated first in the
        // order objects were added.
        world.GetGameObject("Sky")->GetInstanceInfo()->m_DisplayLayer = Game::DisplayLayer::Sky;
        world.GetGameObject("Low")->SetPosY(-5.0f);
        // Within a layer, drawing goes by Y ascending: Low at -5, then Tie1 and Tie2 with their
        // unset Y, then High at 5. Tie1 and Tie2 keep the order in which they were added.
        world.GetGameObject("High")->SetPosY(5.0f);
        const Journal expected{"u:Sky", "u:Low", "u:Tie1", "u:Tie2", "u:High",
                               "r:Low", "r:Tie1", "r:Tie2", "r:High", "r:Sky"};
        EXPECT_EQ(Frame(world), expected);
        // A second frame gives the same order, so equal keys are not swapped from one frame to the
        // next.
        EXPECT_EQ(Frame(world), expected);
    }

    TEST_F(WorldTest, ADeactivatedWorldDeletesAndSortsButUpdatesNoObject)
    {
        Game::CWorld world;
        CJournalObject* pLate = Make("Late");
        CJournalObject* pEarly = Make("Early");
        world.AddObject(nullptr, pLate);
        world.AddObject(nullptr, pEarly);
        world.AddObject(nullptr, Make("Doomed"));
        pLate->SetPosY(10.0f);
        world.DestroyObject(world.GetGameObject("Doomed"));
        // The world was never activated, so Update returns false and no object logs an update;
        // Doomed is still deleted, and the display list is still sorted by Y.
        EXPECT_FALSE(world.Update(0.1f));
        EXPECT_EQ(m_Journal, (Journal{"d:Doomed"}));
        // Early, with its unset Y, comes before Late at 10, although Late was added first.
        EXPECT_EQ(world.GetDisplayList(), (std::vector<Game::CGameObject*>{pEarly, pLate}));
        m_Journal.clear();
    }

    TEST_F(WorldTest, RemoveObjectTakesTheObjectOutWithoutDeletingIt)
    {
        Game::CWorld world;
        world.Activate();
        CJournalObject* pKept = Make("Kept");
        world.AddObject(nullptr, pKept);
        // RemoveObject takes the object out of the object count, the tree and the tile manager,
        // but does not delete it, so no "d:" entry appears.
        world.RemoveObject(pKept);
        EXPECT_EQ(world.GetObjectCount(), 0u);
        EXPECT_EQ(world.GetRootNode()->GetChildCount(), 0u);
        EXPECT_FALSE(world.GetTileManager()->IsFiled(pKept));
        EXPECT_EQ(Frame(world), Journal{});
        // The object keeps its node; its owner deletes it.
        EXPECT_NE(pKept->GetNode(), nullptr);
        // Deleted while the journal is still set, so it writes "d:Kept", which the next line
        // clears.
        delete pKept;
        m_Journal.clear();
    }
}
