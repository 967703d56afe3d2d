#include "game/GameVfx.h"

#include "engine/application/Application.h"

namespace Game
{
    namespace
    {
        // Whether an effect manager takes the effects over; without one the
        // object is the only owner its effect has.
        bool HasEffectManager()
        {
            Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
            return pApplication && pApplication->GetVfxManager();
        }
    }

    CGameVfx::CGameVfx(const CGameObjectInstanceInfo& _info)
        : CGameResource<Engine::CVfx>(_info), m_EndedSubscriber(this, &CGameVfx::OnVfxEnded)
    {
    }

    // The effect stays with the effect manager; without one the resource's
    // destructor deletes it.
    CGameVfx::~CGameVfx()
    {
        if (Engine::CVfx* pVfx = GetResourceObject())
        {
            pVfx->UnsubscribeEnded(&m_EndedSubscriber);
            if (HasEffectManager())
                ReleaseResourceObject();
        }
    }

    void CGameVfx::OnDataLoaded()
    {
        // A second call must not leave the first effect subscribed.
        if (Engine::CVfx* pVfx = GetResourceObject())
            pVfx->UnsubscribeEnded(&m_EndedSubscriber);
        CGameResource<Engine::CVfx>::OnDataLoaded();
        if (Engine::CVfx* pVfx = GetResourceObject())
            pVfx->SubscribeEnded(&m_EndedSubscriber);
    }

    void CGameVfx::OnVfxEnded(Engine::CVfx* _pVfx)
    {
        if (_pVfx)
            _pVfx->UnsubscribeEnded(&m_EndedSubscriber);
        Kill();
        if (HasEffectManager())
            ReleaseResourceObject();
    }
}
