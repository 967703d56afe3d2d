#pragma once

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

    // A visual effect placed in a world; actors launch one when their
    // animation asks for it.
    class CGameVfx : public CGameResource<Engine::CVfx>
    {
        BASE_DECLARE_TYPE(CGameVfx, CGameResource<Engine::CVfx>)
    public:
        explicit CGameVfx(const CGameObjectInstanceInfo& _info) : CGameResource<Engine::CVfx>(_info) {}

        // Nothing until the effect exists (its data ready).
        void Launch()
        {
            if (Engine::CVfx* pVfx = GetResourceObject())
                pVfx->Launch();
        }
    };
}
