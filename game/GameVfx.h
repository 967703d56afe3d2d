#pragma once

#include "base/EventSubscriber.h"
#include "engine/animation/Vfx.h"
#include "engine/animation/VfxData.h"
#include "game/GameResource.h"

namespace Game
{
    template <>
    struct CGameResourceTraits<Engine::CVfx>
    {
        using Data = Engine::CVfxData;
    };

    // A visual effect placed in a world. When the effect ends the object
    // kills itself (gone at its world's next update) and forgets the effect,
    // which the effect manager deletes. Destroyed while the effect plays, it
    // leaves the effect to the manager. Only where there is no effect
    // manager, and so no other owner, does the object delete its effect.
    class CGameVfx : public CGameResource<Engine::CVfx>
    {
        BASE_DECLARE_TYPE(CGameVfx, CGameResource<Engine::CVfx>)
    public:
        explicit CGameVfx(const CGameObjectInstanceInfo& _info);
        ~CGameVfx() override;

        // The resource's, then listens for the end of the effect it made.
        void OnDataLoaded() override;
        void OnVfxEnded(Engine::CVfx* _pVfx);

        // Nothing until the effect exists (its data ready).
        void Launch()
        {
            if (Engine::CVfx* pVfx = GetResourceObject())
                pVfx->Launch();
        }

    protected:
        void UpdateObject(float _fDt) override { GetResourceObject()->Update(_fDt); }

    private:
        Base::CEventMemberSubscriber<CGameVfx, void(Engine::CVfx*)> m_EndedSubscriber;
    };
}
