#pragma once

#include "base/DataNode.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "maths/Size2D.h"

#include <cstdint>
#include <vector>

namespace Game
{
    class CGameObjectInstanceInfo;

    // A world file: the trees of placed instances, in file order. The world
    // reads the trees; this resource owns their nodes and instance infos.
    class CWorldData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CWorldData, Engine::IResource)
    public:
        using InstanceNode = Base::CDataNode<CGameObjectInstanceInfo*>;

        static CWorldData* Create() { return new CWorldData(); }
        CWorldData() = default;
        // Deletes every tree with its instance infos.
        ~CWorldData() override;

        // Deletes the tree's instance infos and nodes, without recursion.
        static void DestroyTree(InstanceNode* _pRoot);

        // Takes the tree (its nodes and their instance infos) and appends it.
        void AddRootNode(InstanceNode* _pRoot) { m_RootNodes.push_back(_pRoot); }
        const std::vector<InstanceNode*>& GetRootNodes() const { return m_RootNodes; }

        Maths::C2DSize<float> m_TileSize{4096.0f, 4096.0f};
        Maths::C2DSize<std::uint32_t> m_TileCount{1, 1};

    private:
        std::vector<InstanceNode*> m_RootNodes;
    };
}
