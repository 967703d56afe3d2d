#pragma once

#include "base/TypeInfo.h"
#include "game/GameZone.h"

#include <vector>

namespace Game
{
    // A zone that keeps the objects inside its rectangle (edges included)
    // and reports, through two hooks for derived classes, the objects that
    // come in and those that leave.
    class CTrigger : public CGameZone
    {
        BASE_DECLARE_TYPE(CTrigger, CGameZone)
    public:
        explicit CTrigger(const CGameObjectInstanceInfo& _info) : CGameZone(_info) {}
        ~CTrigger() override = default;

        // The life time first: false, with nothing else done, once it ran
        // out. Then drops the entries its world no longer lists (destroyed
        // or queued for it) without a call, reports and removes the objects
        // that left, and reports and adds the grid's objects that came in.
        // A trigger in no world keeps nothing.
        bool Update(float _fDt) override;

        // An object came in; it is kept only when it is still inside after
        // the call.
        virtual void OnObjectEntered(CGameObject* _pObject) { (void)_pObject; }
        // An object left; it is dropped only when it is still outside after
        // the call.
        virtual void OnObjectLeft(CGameObject* _pObject) { (void)_pObject; }

        const std::vector<CGameObject*>& GetObjectsInside() const { return m_ObjectsInside; }

    private:
        // Edges included.
        static bool IsInside(const CGameObject& _object, const Maths::CRect<float>& _rect);

        std::vector<CGameObject*> m_ObjectsInside;
    };
}
