/*
 * DestroyTree frees an instance tree iteratively, deleting each node's instance info and then the
 * nodes. The destructor runs it over every root node the resource holds.
 */
#include "game/WorldData.h"

#include "game/GameObjectInstanceInfo.h"

namespace Game
{
    // Breadth first, then bottom-up: no step recurses, whatever the depth.
    void CWorldData::DestroyTree(InstanceNode* _pRoot)
    {
        if (!_pRoot)
            return;
        // Detaching first keeps the parent from listing nodes that are about to be deleted.
        if (_pRoot->GetParent())
            _pRoot->GetParent()->RemoveChild(_pRoot);
        std::vector<InstanceNode*> vecNodes{_pRoot};
        for (std::size_t i = 0; i < vecNodes.size(); ++i)
        {
            delete vecNodes[i]->GetData();
            // Clearing the pointer leaves no freed info reachable from the node.
            vecNodes[i]->GetData() = nullptr;
            for (InstanceNode* pChild = vecNodes[i]->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                vecNodes.push_back(pChild);
        }
        // In reverse order, children go before parents, so each RemoveChild finds its parent still
        // alive.
        for (auto it = vecNodes.rbegin(); it != vecNodes.rend(); ++it)
        {
            InstanceNode* pNode = *it;
            if (pNode->GetParent())
                pNode->GetParent()->RemoveChild(pNode);
            delete pNode;
        }
    }

    CWorldData::~CWorldData()
    {
        for (InstanceNode* pRoot : m_RootNodes)
            DestroyTree(pRoot);
        m_RootNodes.clear();
    }
}
