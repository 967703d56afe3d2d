/*
 * Implements the world: every object lives in a node of the tree below the root, in the object
 * list and in the tile grid, and also in the display list when registered through RegisterObject,
 * or through RegisterNode with a parentless node. Load and AddObject create the nodes. Unlist
 * drops an object from the lists and the grid, and RemoveObject also unlinks its node. Deletion is
 * deferred: DestroyObject takes the object off both lists and queues it, and ProcessPendingList,
 * run at the start of Update and first in the destructor, deletes each queued object with the
 * objects below its node, deepest first.
 */
#include "game/World.h"

#include "base/Assert.h"
#include "engine/application/Application.h"
#include "game/Game.h"
#include "game/GameObject.h"
#include "game/GameObjectInstanceInfo.h"
#include "game/WorldNode.h"

#include <algorithm>
#include <set>
#include <utility>

namespace Game
{
    namespace
    {
        // Removes every copy of the pointer.
        void EraseAll(std::vector<CGameObject*>& _list, CGameObject* _pObject)
        {
            _list.erase(std::remove(_list.begin(), _list.end(), _pObject), _list.end());
        }

        // Removes only the first copy, so an object listed twice stays listed once.
        void EraseFirst(std::vector<CGameObject*>& _list, CGameObject* _pObject)
        {
            const auto it = std::find(_list.begin(), _list.end(), _pObject);
            if (it != _list.end())
                _list.erase(it);
        }

        // Null when the application is not a game or a registry reported.
        CGameObject* CreateObject(const CGameObjectInstanceInfo* _pInfo)
        {
            CGame* pGame = dynamic_cast<CGame*>(Engine::CApplication::GetInstance());
            if (!Base::Verify(pGame != nullptr && _pInfo != nullptr, "pGame && pInfo",
                              "A world instance was created without a game or without an instance"))
                return nullptr;
            return pGame->CreateGameObject(*_pInfo);
        }
    }

    CWorld::CWorld(const Base::CString& _strName)
        : m_pTileManager(new Engine::CTileManager<CGameObject*>()), m_pRootNode(new CWorldNode(this, nullptr)),
          m_strName(_strName)
    {
    }

    CWorld::~CWorld()
    {
        // Queued objects and their subtrees go first, while the tree is still whole.
        ProcessPendingList();
        // Children first, so that no object's node is deleted while a node
        // below it still links to it.
        std::vector<CGameObject*> vecObjects;
        // Breadth first, so every node comes after its parent; walking the vector backwards
        // reaches children before their ancestors.
        std::vector<CWorldNode*> vecNodes{m_pRootNode};
        for (std::size_t i = 0; i < vecNodes.size(); ++i)
        {
            for (auto* pChild = vecNodes[i]->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                vecNodes.push_back(static_cast<CWorldNode*>(pChild));
        }
        // Each listed object is handled at most once: erase gives 0 for one already taken out.
        std::set<CGameObject*> setOwned(m_Objects.begin(), m_Objects.end());
        for (auto it = vecNodes.rbegin(); it != vecNodes.rend(); ++it)
        {
            CWorldNode* pNode = *it;
            CGameObject* pObject = pNode->GetObject();
            // Deleted only at the node it points back to.
            if (pObject && setOwned.erase(pObject) && pObject->GetNode() == pNode)
            {
                // Unlinked from its parent before the delete.
                if (pNode->GetParent())
                    pNode->GetParent()->RemoveChild(pNode);
                delete pObject;
            }
        }
        // Objects registered with a node outside the tree.
        for (CGameObject* pObject : setOwned)
            delete pObject;
        // The lists are emptied before the grid and the remaining object-less nodes are freed.
        m_Objects.clear();
        m_DisplayList.clear();
        delete m_pTileManager;
        m_pRootNode->DestroyAllChildren();
        delete m_pRootNode;
    }

    void CWorld::Load(const Engine::CTypedResourceHandle<CWorldData>& _hData)
    {
        if (!_hData.IsValidHandle())
            return;
        // Breadth first, each instance's node made new and appended: an
        // object's node may already have children when it is registered (a
        // world container merges its objects there), and those must keep
        // theirs. A top node is registered before it is linked under the
        // root, so only the top objects enter the display list.
        std::vector<std::pair<const CWorldData::InstanceNode*, CWorldNode*>> vecPairs;
        for (const CWorldData::InstanceNode* pSource : _hData->GetRootNodes())
        {
            // A failed creation skips the instance and its whole subtree, since its children are
            // never queued.
            CGameObject* pObject = CreateObject(pSource->GetData());
            if (!pObject)
                continue;
            CWorldNode* pTop = new CWorldNode(nullptr, pObject);
            RegisterNode(pTop);
            // Restarts the queue for each top instance; the index loop grows it while walking it.
            vecPairs.assign(1, {pSource, pTop});
            for (std::size_t i = 0; i < vecPairs.size(); ++i)
            {
                for (const CWorldData::InstanceNode* pChild = vecPairs[i].first->GetFirstChild(); pChild;
                     pChild = pChild->GetNextSibling())
                {
                    CGameObject* pChildObject = CreateObject(pChild->GetData());
                    if (!pChildObject)
                        continue;
                    CWorldNode* pNode = new CWorldNode(nullptr, pChildObject);
                    // Linked before registering, so the child has a parent and stays out of the
                    // display list.
                    vecPairs[i].second->AddChildOnEnd(pNode);
                    RegisterNode(pNode);
                    // The vector may grow here, so the pair is read again by index on each pass.
                    vecPairs.emplace_back(pChild, pNode);
                }
            }
            m_pRootNode->AddChildOnEnd(pTop);
        }
    }

    void CWorld::AddObject(CWorldNode* _pParent, CGameObject* _pObject)
    {
        if (!Base::Verify(_pObject != nullptr, "_pObject", "Can't add a NULL object to a world"))
            return;
        // The node gets its world in RegisterObject, which, unlike RegisterNode, lists the object
        // for display even below a parent.
        CWorldNode* pNode = new CWorldNode(nullptr, _pObject);
        (_pParent ? _pParent : m_pRootNode)->AddChildOnEnd(pNode);
        RegisterObject(pNode, _pObject);
    }

    void CWorld::RegisterObject(CWorldNode* _pNode, CGameObject* _pObject)
    {
        // The node knows its world before the object hears of it, so that
        // OnAttached finds the world (a world container merges into it).
        _pNode->SetWorld(this);
        m_DisplayList.push_back(_pObject);
        m_Objects.push_back(_pObject);
        _pObject->SetNode(_pNode);
        m_pTileManager->Insert(_pObject);
    }

    void CWorld::RegisterNode(CWorldNode* _pNode)
    {
        CGameObject* pObject = _pNode->GetObject();
        _pNode->SetWorld(this);
        if (!_pNode->GetParent())
            m_DisplayList.push_back(pObject);
        m_Objects.push_back(pObject);
        m_pTileManager->Insert(pObject);
        pObject->SetNode(_pNode);
    }

    void CWorld::Unlist(CGameObject* _pObject)
    {
        EraseAll(m_DisplayList, _pObject);
        EraseFirst(m_Objects, _pObject);
        m_pTileManager->Remove(_pObject);
    }

    void CWorld::RemoveObject(CGameObject* _pObject)
    {
        if (!_pObject)
            return;
        Unlist(_pObject);
        CWorldNode* pNode = _pObject->GetNode();
        // The node is unlinked only when it belongs to this world, and it is not deleted. A node
        // already handed to another world, as a container's merge does, stays where it is.
        if (pNode && pNode->GetWorld() == this && pNode->GetParent())
            pNode->GetParent()->RemoveChild(pNode);
    }

    void CWorld::DestroyObject(CGameObject* _pObject)
    {
        // Null and an object already queued are ignored, so nothing is queued twice.
        if (!_pObject || std::find(m_PendingList.begin(), m_PendingList.end(), _pObject) != m_PendingList.end())
            return;
        // The object stays in the grid until ProcessPendingList unlists it.
        EraseAll(m_DisplayList, _pObject);
        EraseFirst(m_Objects, _pObject);
        m_PendingList.push_back(_pObject);
    }

    void CWorld::UpdateObjectTiles(CGameObject* _pObject)
    {
        // Inserting again refiles the object in the grid; null is ignored.
        if (_pObject)
            m_pTileManager->Insert(_pObject);
    }

    // An object's node goes with the object, so the objects below it go
    // first: no node is left linking to a freed one.
    void CWorld::ProcessPendingList()
    {
        std::vector<CGameObject*> vecPending;
        // Taking the whole queue leaves m_PendingList empty for objects queued during the deletes
        // below.
        vecPending.swap(m_PendingList);
        // An object queued along with an ancestor is deleted with that ancestor and then skipped
        // here.
        std::set<CGameObject*> setDeleted;
        for (CGameObject* pQueued : vecPending)
        {
            if (setDeleted.count(pQueued))
                continue;
            // Pre-order walk of the queued object's subtree: children are pushed last to first, so
            // they pop first to last. For A above B above C, vecDoomed is A, B, C, and the loop
            // below deletes C, then B, then A.
            std::vector<CGameObject*> vecDoomed{pQueued};
            if (CWorldNode* pNode = pQueued->GetNode())
            {
                std::vector<CWorldNode*> vecStack;
                for (auto* pChild = pNode->GetLastChild(); pChild; pChild = pChild->GetPreviousSibling())
                    vecStack.push_back(static_cast<CWorldNode*>(pChild));
                while (!vecStack.empty())
                {
                    CWorldNode* pChild = vecStack.back();
                    vecStack.pop_back();
                    // Only objects whose own node is this one; an object merely shown here is left
                    // to its own node.
                    if (pChild->GetObject() && pChild->GetObject()->GetNode() == pChild)
                        vecDoomed.push_back(pChild->GetObject());
                    for (auto* pGrandChild = pChild->GetLastChild(); pGrandChild;
                         pGrandChild = pGrandChild->GetPreviousSibling())
                        vecStack.push_back(static_cast<CWorldNode*>(pGrandChild));
                }
            }
            // Reverse depth-first order: every object after those below it.
            for (auto it = vecDoomed.rbegin(); it != vecDoomed.rend(); ++it)
            {
                CGameObject* pObject = *it;
                if (!setDeleted.insert(pObject).second)
                    continue;
                Unlist(pObject);
                CWorldNode* pNode = pObject->GetNode();
                if (pNode)
                {
                    // Object-less nodes left below it go with it.
                    pNode->DestroyAllChildren();
                    // The node is unlinked only in this world and when it has a parent.
                    if (pNode->GetWorld() == this && pNode->GetParent())
                        pNode->GetParent()->RemoveChild(pNode);
                }
                delete pObject;
            }
        }
        // Objects queued while deleting (by a destructor) wait for the next update.
    }

    CGameObject* CWorld::GetGameObject(const Base::CString& _strName) const
    {
        // Searches the tree, not the object list; a found node gives its object, null for an
        // object-less one.
        const auto* pNode = m_pRootNode->FindChild(_strName);
        return pNode ? pNode->GetData() : nullptr;
    }

    bool CWorld::HasObject(const CGameObject* _pObject) const
    {
        return std::find(m_Objects.begin(), m_Objects.end(), _pObject) != m_Objects.end();
    }

    CGameObject* CWorld::GetObjectAt(std::uint32_t _uIndex) const
    {
        if (!Base::Verify(_uIndex < m_Objects.size(), "_uIndex < GetObjectCount()", "World object index out of range"))
            return nullptr;
        return m_Objects[_uIndex];
    }

    bool CWorld::Update(float _fDt)
    {
        // Deletions first, so no freed object is sorted, updated or drawn.
        ProcessPendingList();
        // A precedes B when B is drawn after A. Stable, so objects with no order between them keep
        // their list order. IsDrawnAfter must be a strict weak ordering for std::stable_sort.
        std::stable_sort(m_DisplayList.begin(), m_DisplayList.end(),
                         [](const CGameObject* _pA, const CGameObject* _pB) { return _pB->IsDrawnAfter(*_pA); });
        // When the base actor update gives false, the tree is not updated and false is returned.
        if (!Base::CActor::Update(_fDt))
            return false;
        m_pRootNode->Update(_fDt);
        return true;
    }

    void CWorld::Render(Engine::CRenderTarget*& _pTarget)
    {
        // Only display-list objects are drawn here, each between a push and a pop of its
        // transform.
        for (CGameObject* pObject : m_DisplayList)
        {
            pObject->PushTransform(_pTarget);
            pObject->Render(_pTarget);
            pObject->PopTransform(_pTarget);
        }
    }
}
