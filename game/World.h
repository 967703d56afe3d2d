#pragma once

#include "base/Actor.h"
#include "base/String.h"
#include "engine/render/Renderable.h"
#include "engine/resources/ResourceHandle.h"
#include "game/TileManager.h"
#include "game/WorldData.h"

#include <cstdint>
#include <vector>

namespace Game
{
    class CGameObject;
    class CWorldNode;

    // The game objects of one scene: built from the placed-instance trees of
    // world data, kept in a tree of world nodes, updated once per frame by
    // walking that tree, drawn in display order and filed in a tile grid.
    // Objects queued for destruction are deleted at the start of the next
    // update. The world owns its objects.
    class CWorld : public Base::CActor, public Engine::IRenderable
    {
        BASE_DECLARE_TYPE(CWorld, Base::CActor, Engine::IRenderable)
    public:
        explicit CWorld(const Base::CString& _strName = Base::CString());
        // Deletes the queued objects, then every object, the grid and the tree.
        ~CWorld() override;

        // Builds objects from the data's instance trees (the data must be
        // ready); each call adds objects. An instance whose type has no
        // factory is reported by the registry and skipped with its subtree.
        void Load(const Engine::CTypedResourceHandle<CWorldData>& _hData);

        // Hangs the object under the parent node (the root for null) and
        // registers it.
        void AddObject(CWorldNode* _pParent, CGameObject* _pObject);
        void RegisterObject(CWorldNode* _pNode, CGameObject* _pObject);
        // For a node that carries its object; only a node without parent
        // enters the display list.
        void RegisterNode(CWorldNode* _pNode);
        // Takes the object out of the lists, the grid and the tree without
        // deleting it.
        void RemoveObject(CGameObject* _pObject);
        // Queues the object for deletion at the next update; queuing it again
        // changes nothing.
        void DestroyObject(CGameObject* _pObject);
        void UpdateObjectTiles(CGameObject* _pObject);

        // The first object, depth first below the root, bearing exactly the
        // name; null when none does.
        CGameObject* GetGameObject(const Base::CString& _strName) const;
        // Whether the object list holds the object (queued objects are no
        // longer listed). Compares pointers only.
        bool HasObject(const CGameObject* _pObject) const;
        std::uint32_t GetObjectCount() const { return static_cast<std::uint32_t>(m_Objects.size()); }
        // An index at or past the count is reported and gives null.
        CGameObject* GetObjectAt(std::uint32_t _uIndex) const;
        const std::vector<CGameObject*>& GetDisplayList() const { return m_DisplayList; }

        Engine::CTileManager<CGameObject*>* GetTileManager() const { return m_pTileManager; }
        CWorldNode* GetRootNode() const { return m_pRootNode; }
        const Base::CString& GetName() const { return m_strName; }

        // Deletes the queued objects and sorts the display list; when the
        // world is active, updates every object through the tree and
        // returns true.
        bool Update(float _fDt) override;
        // Draws the display list in order, each object in its translation.
        void Render(Engine::CRenderTarget*& _pTarget) override;

    private:
        void ProcessPendingList();
        // Takes the object out of the display list, the object list and the grid.
        void Unlist(CGameObject* _pObject);

        std::vector<CGameObject*> m_DisplayList;
        Engine::CTileManager<CGameObject*>* m_pTileManager;
        std::vector<CGameObject*> m_Objects;
        std::vector<CGameObject*> m_PendingList;
        CWorldNode* m_pRootNode;
        Base::CString m_strName;
    };
}
