#pragma once

#include "base/DataNode.h"
#include "base/TypeInfo.h"

namespace Game
{
    class CGameObject;
    class CWorld;

    // A node of a world's object tree: carries one game object (none for the
    // world's root) and knows its world. A node never deletes its object.
    class CWorldNode : public Base::CDataNode<CGameObject*>
    {
        BASE_DECLARE_TYPE(CWorldNode, Base::CDataNode<CGameObject*>)
    public:
        CWorldNode() = default;
        CWorldNode(CWorld* _pWorld, CGameObject* _pObject) : m_pWorld(_pWorld) { GetData() = _pObject; }
        ~CWorldNode() override = default;

        CWorld* GetWorld() const { return m_pWorld; }
        void SetWorld(CWorld* _pWorld) { m_pWorld = _pWorld; }
        CGameObject* GetObject() const { return GetData(); }

        // New children are world nodes, with no object and no world.
        Base::CDataNode<CGameObject*>* NewChildOnFront() override
        {
            CWorldNode* pChild = new CWorldNode();
            AddChildOnFront(pChild);
            return pChild;
        }
        Base::CDataNode<CGameObject*>* NewChildOnEnd() override
        {
            CWorldNode* pChild = new CWorldNode();
            AddChildOnEnd(pChild);
            return pChild;
        }

        CWorldNode* GetParentNode() const { return static_cast<CWorldNode*>(GetParent()); }

    private:
        CWorld* m_pWorld = nullptr;
    };
}
