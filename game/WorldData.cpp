#include "game/WorldData.h"

#include "game/GameObjectInstanceInfo.h"

namespace Game
{
    namespace
    {
        void DeleteInfos(CWorldData::InstanceNode* _pNode)
        {
            std::vector<CWorldData::InstanceNode*> vecNodes{_pNode};
            for (std::size_t i = 0; i < vecNodes.size(); ++i)
            {
                delete vecNodes[i]->GetData();
                vecNodes[i]->GetData() = nullptr;
                for (CWorldData::InstanceNode* pChild = vecNodes[i]->GetFirstChild(); pChild;
                     pChild = pChild->GetNextSibling())
                    vecNodes.push_back(pChild);
            }
        }
    }

    CWorldData::~CWorldData()
    {
        for (InstanceNode* pRoot : m_RootNodes)
        {
            DeleteInfos(pRoot);
            pRoot->DestroyAllChildren();
            delete pRoot;
        }
    }
}
