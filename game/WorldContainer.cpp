/*
 * Nests one world file in a container object. OnDataLoaded builds a nested world and loads it at
 * once, or from the world data's ready event when the data is not ready. FinishNesting then
 * recomputes the bounds and refiles the container, and merges when the container has a node;
 * otherwise OnAttached merges. A static chain holds the world data whose Load is in progress, so a
 * container built during that Load that names one of them is refused. Merging moves each nested
 * object under the container's node and deletes the nested world.
 */
#include "game/WorldContainer.h"

#include "engine/resources/AhsDataSupport.h"
#include "game/World.h"
#include "game/WorldNode.h"
#include "maths/MathUtils.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace Game
{
    namespace
    {
        // The world files being nested right now, outermost first: a file
        // met again inside itself would nest without end.
        std::vector<const CWorldData*>& GetNestingChain()
        {
            // One chain shared by all containers.
            static std::vector<const CWorldData*> s_Chain;
            return s_Chain;
        }

        struct CNestingScope
        {
            // Pushes for the scope's lifetime and pops at its end; copying is deleted, so each
            // push has exactly one pop.
            explicit CNestingScope(const CWorldData* _pData) { GetNestingChain().push_back(_pData); }
            ~CNestingScope() { GetNestingChain().pop_back(); }
            CNestingScope(const CNestingScope&) = delete;
            CNestingScope& operator=(const CNestingScope&) = delete;
        };

        // Every node below the root, breadth first.
        std::vector<CWorldNode*> CollectNodes(CWorldNode* _pRoot)
        {
            // The root itself is the first entry: ComputeBounds finds no object on it and Merge
            // stops before it.
            std::vector<CWorldNode*> vecNodes{_pRoot};
            for (std::size_t i = 0; i < vecNodes.size(); ++i)
            {
                for (auto* pChild = vecNodes[i]->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                    vecNodes.push_back(static_cast<CWorldNode*>(pChild));
            }
            return vecNodes;
        }
    }

    CWorldContainer::CWorldContainer(const CGameObjectInstanceInfo& _info)
        : CGameObject(_info), m_WorldDataSubscriber(this, &CWorldContainer::OnWorldDataReady),
          m_hContainerData(CastGameData<CWorldContainerData>(_info.m_hData))
    {
    }

    CWorldContainer::~CWorldContainer()
    {
        // Unsubscribing keeps the ready event from calling a deleted container.
        if (m_pAwaitedWorldData)
            m_pAwaitedWorldData->UnsubscribeReady(&m_WorldDataSubscriber);
        m_pAwaitedWorldData = nullptr;
        // Null after a merge; otherwise the nested world goes with its objects.
        delete m_pWorld;
        m_pWorld = nullptr;
        m_hContainerData.Release();
    }

    void CWorldContainer::OnDataLoaded()
    {
        CGameObject::OnDataLoaded();
        // Already built or merged: the nesting happens once.
        if (m_pWorld || m_bNested)
            return;
        m_pWorld = new CWorld(GetData().IsValidHandle() ? GetData()->GetName() + "World" : Base::CString("World"));
        const CWorldContainerData* pData = m_hContainerData.Get();
        // Without a valid world handle the nested world stays empty and FinishNesting still runs.
        if (pData && pData->m_hWorld.IsValidHandle())
        {
            if (!pData->m_hWorld->IsReady())
            {
                // FinishNesting then runs from OnWorldDataReady instead.
                m_pAwaitedWorldData = const_cast<CWorldData*>(pData->m_hWorld.Get());
                m_pAwaitedWorldData->SubscribeReady(&m_WorldDataSubscriber);
                return;
            }
            OnWorldDataLoaded();
        }
        FinishNesting();
    }

    void CWorldContainer::OnWorldDataLoaded()
    {
        // Unsubscribed before loading, so the ready event leads here only once.
        if (m_pAwaitedWorldData)
            m_pAwaitedWorldData->UnsubscribeReady(&m_WorldDataSubscriber);
        m_pAwaitedWorldData = nullptr;
        const CWorldContainerData* pData = m_hContainerData.Get();
        // No nested world: before OnDataLoaded or after the merge.
        if (!m_pWorld || !pData || !pData->m_hWorld.IsValidHandle())
            return;
        const CWorldData* pWorldData = pData->m_hWorld.Get();
        const std::vector<const CWorldData*>& chain = GetNestingChain();
        if (std::find(chain.begin(), chain.end(), pWorldData) != chain.end())
        {
            Engine::ReportDataError(*pWorldData, "the world holds itself through the world container '" +
                                                     pData->GetName() + "'; the container is left empty");
            return;
        }
        // The data stays on the chain only while its Load runs.
        const CNestingScope scope(pWorldData);
        m_pWorld->Load(pData->m_hWorld);
    }

    void CWorldContainer::OnWorldDataReady()
    {
        OnWorldDataLoaded();
        FinishNesting();
    }

    void CWorldContainer::FinishNesting()
    {
        // Nothing to finish after the merge.
        if (!m_pWorld)
            return;
        ComputeBounds();
        // The bounds changed: the grid files the container again.
        NotifyMoved();
        // Not attached yet: OnAttached merges later.
        if (GetNode())
            Merge();
    }

    void CWorldContainer::ComputeBounds()
    {
        std::vector<Maths::CRect<float>> vecRects;
        for (CWorldNode* pNode : CollectNodes(m_pWorld->GetRootNode()))
        {
            if (const CGameObject* pObject = pNode->GetObject())
                vecRects.push_back(pObject->GetWorldBounds());
        }
        m_Bounds = Maths::GetBoundingRect(vecRects);
    }

    void CWorldContainer::OnAttached()
    {
        // While the data is awaited, the merge waits for FinishNesting.
        if (m_pWorld && !m_pAwaitedWorldData)
            Merge();
    }

    void CWorldContainer::Merge()
    {
        CWorld* pOuter = GetNode() ? GetNode()->GetWorld() : nullptr;
        // No outer world, or the container's node lies in its own nested world: nothing moves.
        if (!m_pWorld || !pOuter || pOuter == m_pWorld)
            return;
        CWorld* pNested = m_pWorld;
        // Cleared before moving, so GetWorld gives null and OnDataLoaded never builds again.
        m_pWorld = nullptr;
        m_bNested = true;

        // Nested nodes map to new nodes appended below the container's node
        // (after any it has), breadth first, so that the tree keeps its shape
        // and order and nothing the node already holds is replaced.
        std::vector<std::pair<CWorldNode*, CWorldNode*>> vecPairs{{pNested->GetRootNode(), GetNode()}};
        for (std::size_t i = 0; i < vecPairs.size(); ++i)
        {
            CWorldNode* pTarget = vecPairs[i].second;
            for (auto* pChild = vecPairs[i].first->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                CWorldNode* pSource = static_cast<CWorldNode*>(pChild);
                // Each new node belongs to the outer world and carries the same object, or none.
                CWorldNode* pMapped = new CWorldNode(pOuter, pSource->GetObject());
                pTarget->AddChildOnEnd(pMapped);
                if (CGameObject* pObject = pSource->GetObject())
                {
                    // Registered first: its node is then the outer world's,
                    // so leaving the nested world leaves the nested tree as
                    // it is walked.
                    pOuter->RegisterObject(pMapped, pObject);
                    pNested->RemoveObject(pObject);
                    // No nested node keeps pointing at the moved object while the nested tree is
                    // taken apart.
                    pSource->GetData() = nullptr;
                }
                vecPairs.emplace_back(pSource, pMapped);
            }
        }

        // The nested tree now carries no object; its nodes go bottom-up, so
        // that a deep tree never recurses.
        std::vector<CWorldNode*> vecNodes = CollectNodes(pNested->GetRootNode());
        // Stops before the root, the first entry, which the nested world deletes itself.
        for (auto it = vecNodes.rbegin(); it != vecNodes.rend() - 1; ++it)
        {
            CWorldNode* pNode = *it;
            pNode->GetParent()->RemoveChild(pNode);
            delete pNode;
        }
        delete pNested;
    }
}
