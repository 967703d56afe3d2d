/*
 * Tracks which world objects overlap a trigger's rectangle and calls the enter and leave hooks as
 * that set changes. Each update first drops entries whose objects the world no longer has, then
 * reports the objects that left, and finally scans the world's tile grid for newcomers. Every pass
 * is index-based or rechecks its result, because a hook may move objects or change the list.
 */
#include "game/Trigger.h"

#include "game/World.h"
#include "game/WorldNode.h"

#include <algorithm>

namespace Game
{
    bool CTrigger::IsInside(const CGameObject& _object, const Maths::CRect<float>& _rect)
    {
        const Maths::CRect<float> bounds = _object.GetWorldBounds();
        // An overlap test, not containment: an object that only touches an edge counts as inside,
        // for example when its right equals the rectangle's left.
        return bounds.right >= _rect.left && bounds.left <= _rect.right && bounds.bottom >= _rect.top &&
               bounds.top <= _rect.bottom;
    }

    bool CTrigger::Update(float _fDt)
    {
        if (!CGameZone::Update(_fDt))
            return false;

        // An entry whose object was destroyed must never be read again:
        // pointers are only compared here.
        const CWorld* pWorld = GetNode() ? GetNode()->GetWorld() : nullptr;
        m_ObjectsInside.erase(std::remove_if(m_ObjectsInside.begin(), m_ObjectsInside.end(),
                                             [pWorld](const CGameObject* _pObject) {
                                                 return !pWorld || !pWorld->HasObject(_pObject);
                                             }),
                              m_ObjectsInside.end());
        if (!pWorld)
            return true;

        const Maths::CRect<float> rect = GetWorldBounds();
        // The index advances by hand because entries are erased in place, and the size is reread
        // on each pass since the hook may grow or shrink the list.
        for (std::size_t i = 0; i < m_ObjectsInside.size();)
        {
            CGameObject* pObject = m_ObjectsInside[i];
            if (IsInside(*pObject, rect))
            {
                ++i;
                continue;
            }
            OnObjectLeft(pObject);
            // The hook may have changed the list; find the entry again.
            if (i < m_ObjectsInside.size() && m_ObjectsInside[i] == pObject && !IsInside(*pObject, rect))
                m_ObjectsInside.erase(m_ObjectsInside.begin() + static_cast<std::ptrdiff_t>(i));
            else
                ++i;
        }

        std::vector<CGameObject*> vecCandidates;
        pWorld->GetTileManager()->CollectInRect(vecCandidates, rect);
        for (CGameObject* pCandidate : vecCandidates)
        {
            // The trigger skips itself, and an object already kept is not entered twice.
            if (pCandidate == this ||
                std::find(m_ObjectsInside.begin(), m_ObjectsInside.end(), pCandidate) != m_ObjectsInside.end())
                continue;
            if (!IsInside(*pCandidate, rect))
                continue;
            OnObjectEntered(pCandidate);
            // Rechecked because the hook may have moved the object out again.
            if (IsInside(*pCandidate, rect))
                m_ObjectsInside.push_back(pCandidate);
        }
        return true;
    }
}
