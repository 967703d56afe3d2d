/*
 * Tests world containers. A container is an object whose data names a nested world file; that
 * world's objects are loaded and then moved under the container's node in the outer world, leaving
 * the container with no world of its own. The fixture writes a rock object, an inner world with A
 * (which holds A1), B and C, and a container file that points at it. Outer writes an outer world
 * with one container at (100, 50). Journal objects write update, render and delete lines to
 * m_Journal, which Count tallies.
 */
#include "game/WorldContainer.h"

#include "game/World.h"
#include "game/WorldFileTestSupport.h"
#include "game/WorldNode.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

namespace
{
    using WorldHandle = Engine::CTypedResourceHandle<Game::CWorldData>;

    // A container that looks at its nested world while it is loaded, as a
    // derived container does before the objects move.
    class CProbeContainer : public Game::CWorldContainer
    {
    public:
        explicit CProbeContainer(const Game::CGameObjectInstanceInfo& _info) : Game::CWorldContainer(_info) {}
        // Calls the base first and then records what it sees. The test shows that the nested world
        // and its object A are still present here, and that GetWorld is null after the load.
        void OnWorldDataLoaded() override
        {
            Game::CWorldContainer::OnWorldDataLoaded();
            m_bSawWorld = GetWorld() != nullptr;
            m_bSawA = m_bSawWorld && GetWorld()->GetGameObject("A") != nullptr;
        }
        bool m_bSawWorld = false;
        bool m_bSawA = false;
    };

    class WorldContainerTest : public ::Test::CWorldFileFixture
    {
    protected:
        WorldContainerTest()
        {
            // Registers the probe type, so an outer file can place a CProbeContainer under the
            // node type Probe.
            m_Game.GetGameObjectFactoryRegistry()->AddFactory(
                new Game::CGameObjectFactory<CProbeContainer, Game::CGameObjectData>(Base::CCRCString("Probe")));
            m_strRock = WriteObject("Rock");
            // A is at (10, 0) and holds A1 at (0, 0) relative to it; B is at (0, 30) and C at (40,
            // 5), all inside the container.
            m_strInner = WriteWorld("Inner", "ROOT\n{\nNodes\n{\n" + Journal("A", "10 0", Journal("A1", "0 0")) +
                                                 Journal("B", "0 30") + Journal("C", "40 5") + "}\n}\n");
            m_strBox = Write("Box.ahsworldcontainer", "worldcontainer", 1, "ROOT\n{\nWorld " + m_strInner + "\n}\n");
        }

        std::string Journal(const std::string& _strName, const std::string& _strPosition,
                            const std::string& _strNested = "") const
        {
            std::string strText = "Node Journal\n{\nName " + _strName + "\nPosition " + _strPosition + "\nResource " +
                                  m_strRock + "\n";
            if (!_strNested.empty())
                strText += "Nodes\n{\n" + _strNested + "}\n";
            return strText + "}\n";
        }
        // A world file with one container of the type at (100, 50).
        WorldHandle Outer(const std::string& _strName, const std::string& _strType, const std::string& _strBox,
                          const std::string& _strNested = "")
        {
            // The container sits at (100, 50), and any nested text becomes its placed children in
            // the outer file.
            std::string strText = "ROOT\n{\nNodes\n{\nNode " + _strType + "\n{\nName Box\nPosition 100 50\nResource " +
                                  _strBox + "\n";
            if (!_strNested.empty())
                strText += "Nodes\n{\n" + _strNested + "}\n";
            return LoadWorld(WriteWorld(_strName, strText + "}\n}\n}\n"));
        }
        static std::vector<std::string> ChildNames(const Game::CWorldNode* _pNode)
        {
            std::vector<std::string> vecNames;
            for (auto* pChild = _pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                vecNames.push_back(pChild->GetData() ? std::string(pChild->GetData()->GetName()) : "(none)");
            return vecNames;
        }
        int Count(const std::string& _strLine) const
        {
            return static_cast<int>(std::count(m_Journal.begin(), m_Journal.end(), _strLine));
        }

        std::string m_strRock;
        std::string m_strInner;
        std::string m_strBox;
    };

    TEST_F(WorldContainerTest, TheNestedObjectsMoveUnderTheContainerAndLiveInTheOuterWorld)
    {
        const WorldHandle hOuter = Outer("Outer", "WorldContainer", m_strBox);
        {
            Game::CWorld world("Outer");
            world.Load(hOuter);
            auto* pBox = dynamic_cast<Game::CWorldContainer*>(world.GetGameObject("Box"));
            ASSERT_NE(pBox, nullptr);
            EXPECT_EQ(pBox->GetWorld(), nullptr);
            EXPECT_EQ(ChildNames(pBox->GetNode()), (std::vector<std::string>{"A", "B", "C"}));
            Game::CGameObject* pA = world.GetGameObject("A");
            ASSERT_NE(pA, nullptr);
            EXPECT_EQ(ChildNames(pA->GetNode()), (std::vector<std::string>{"A1"}));
            // A's local (10, 0) is added to the container's (100, 50).
            EXPECT_EQ(pA->GetWorldPosition(), Maths::C2DVector<float>(110.0f, 50.0f));
            EXPECT_EQ(pA->GetNode()->GetWorld(), &world);
            // The count is the box plus A, A1, B and C.
            EXPECT_EQ(world.GetObjectCount(), 5u);
            // The union of A (10, 0)-(20, 10), A1 (10, 0)-(20, 10), B (0, 30)-(10, 40), C (40, 5)-(50, 15).
            EXPECT_EQ(pBox->GetLocalBounds(), Maths::CRect<float>(0.0f, 0.0f, 50.0f, 40.0f));
            // The local bounds moved by the container's position (100, 50).
            EXPECT_EQ(pBox->GetWorldBounds(), Maths::CRect<float>(100.0f, 50.0f, 150.0f, 90.0f));

            world.Activate();
            m_Journal.clear();
            // After activation, one update and one render each touch every moved object exactly
            // once.
            world.Update(0.1f);
            Engine::CRenderTarget* pTarget = &m_Target;
            world.Render(pTarget);
            for (const char* szName : {"A", "A1", "B", "C"})
            {
                EXPECT_EQ(Count(std::string("u:") + szName), 1) << szName;
                EXPECT_EQ(Count(std::string("r:") + szName), 1) << szName;
            }
            // The journal is cleared again, so only the deletions from the world's destruction at
            // the end of the scope are counted.
            m_Journal.clear();
        }
        for (const char* szName : {"A", "A1", "B", "C"})
            EXPECT_EQ(Count(std::string("d:") + szName), 1) << szName;
    }

    TEST_F(WorldContainerTest, ADerivedContainerSeesItsNestedWorldBeforeTheMerge)
    {
        const WorldHandle hOuter = Outer("Probed", "Probe", m_strBox);
        Game::CWorld world("Outer");
        world.Load(hOuter);
        auto* pBox = dynamic_cast<CProbeContainer*>(world.GetGameObject("Box"));
        ASSERT_NE(pBox, nullptr);
        EXPECT_TRUE(pBox->m_bSawWorld);
        EXPECT_TRUE(pBox->m_bSawA);
        EXPECT_EQ(pBox->GetWorld(), nullptr);
    }

    TEST_F(WorldContainerTest, ContainersWithoutObjectsStayEmptyAndPlacedChildrenKeepTheirOwn)
    {
        const std::string strEmpty = Write("Empty.ahsworldcontainer", "worldcontainer", 1, "ROOT\n{\n}\n");
        const WorldHandle hEmpty = Outer("EmptyOuter", "WorldContainer", strEmpty);
        Game::CWorld world("Outer");
        world.Load(hEmpty);
        auto* pEmpty = dynamic_cast<Game::CWorldContainer*>(world.GetGameObject("Box"));
        ASSERT_NE(pEmpty, nullptr);
        // With no objects, the bounds are the zero rectangle, and there are no children and no
        // nested world left.
        EXPECT_EQ(pEmpty->GetLocalBounds(), Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f));
        EXPECT_EQ(pEmpty->GetNode()->GetChildCount(), 0u);
        EXPECT_EQ(pEmpty->GetWorld(), nullptr);

        // Objects placed below the container in the outer file come after
        // the nested ones; neither replaces the other.
        const WorldHandle hPlaced = Outer("PlacedOuter", "WorldContainer", m_strBox, Journal("Placed", "1 1"));
        Game::CWorld second("Second");
        second.Load(hPlaced);
        auto* pBox = dynamic_cast<Game::CWorldContainer*>(second.GetGameObject("Box"));
        ASSERT_NE(pBox, nullptr);
        EXPECT_EQ(ChildNames(pBox->GetNode()), (std::vector<std::string>{"A", "B", "C", "Placed"}));
        // The count is the box, A, A1, B, C and Placed.
        EXPECT_EQ(second.GetObjectCount(), 6u);
    }

    TEST_F(WorldContainerTest, WorldDataReadyOnlyAfterTheAttachIsMergedThen)
    {
        const WorldHandle hLater = m_pManager->GetOrCreateResource<Game::CWorldData>("Later.ahsworld");
        const Engine::CTypedResourceHandle<Game::CWorldContainerData> hBox =
            m_pManager->GetOrCreateResource<Game::CWorldContainerData>("Later.ahsworldcontainer");
        const_cast<Game::CWorldContainerData*>(hBox.Get())->m_hWorld = hLater;
        const_cast<Game::CWorldContainerData*>(hBox.Get())->SetReady();

        Game::CWorld world("Outer");
        Game::CGameObjectInstanceInfo info = Info("Box", "WorldContainer");
        info.m_hData = Engine::CTypedResourceHandle<Game::CGameObjectData>(hBox);
        auto* pBox = static_cast<Game::CWorldContainer*>(m_Game.CreateGameObject(info));
        world.AddObject(nullptr, pBox);
        // The world data is not ready yet, so the container holds its nested world and has no
        // children at the point it is attached.
        EXPECT_NE(pBox->GetWorld(), nullptr);
        EXPECT_EQ(pBox->GetNode()->GetChildCount(), 0u);

        auto* pNode = new Game::CWorldData::InstanceNode();
        pNode->GetData() = new Game::CGameObjectInstanceInfo(Info("Late"));
        pNode->GetData()->m_vPosition = Maths::C2DVector<float>(5.0f, 0.0f);
        Game::CWorldData& data = *const_cast<Game::CWorldData*>(hLater.Get());
        data.AddRootNode(pNode);
        // Marking the data ready here triggers the merge: Late moves under the box and the nested
        // world goes away.
        data.SetReady();
        EXPECT_EQ(pBox->GetWorld(), nullptr);
        EXPECT_EQ(ChildNames(pBox->GetNode()), (std::vector<std::string>{"Late"}));
        EXPECT_EQ(world.GetObjectCount(), 2u);
        // Late's bounds start at its position (5, 0) and end 10 further on each axis.
        EXPECT_EQ(pBox->GetLocalBounds(), Maths::CRect<float>(5.0f, 0.0f, 15.0f, 10.0f));
        // Drops the handle the test set on the container data.
        const_cast<Game::CWorldContainerData*>(hBox.Get())->m_hWorld.Release();
    }

    TEST_F(WorldContainerTest, AWorldThatHoldsItselfIsNestedNoFurtherAndReported)
    {
        const std::string strLoop = m_Dir.File("Loop.ahsworld");
        const std::string strLoopBox = Write("LoopBox.ahsworldcontainer", "worldcontainer", 1,
                                             "ROOT\n{\nWorld " + Base::CFileName(strLoop).GetFullFileName() + "\n}\n");
        const WorldHandle hLoop = LoadWorld(WriteWorld(
            "Loop", "ROOT\n{\nNodes\n{\nNode WorldContainer\n{\nName Box\nResource " + strLoopBox + "\n}\n}\n}\n"));
        ASSERT_TRUE(hLoop->IsReady());
        {
            Game::CWorld world("Outer");
            world.Load(hLoop);
            // The file once more inside itself, and no further.
            EXPECT_EQ(world.GetObjectCount(), 2u);
            // The log reports the loop and names the file.
            EXPECT_TRUE(m_Log.HasContaining("holds itself"));
            EXPECT_TRUE(m_Log.HasContaining("Loop.ahsworld"));
        }
        // The container data and the world hold each other.
        const Engine::CTypedResourceHandle<Game::CWorldContainerData> hBox(
            m_pManager->GetResource(Base::CFileName(strLoopBox).GetFullFileName()));
        // Releasing the world handle held by the container data ends its side of the hold.
        const_cast<Game::CWorldContainerData*>(hBox.Get())->m_hWorld.Release();
    }
}
