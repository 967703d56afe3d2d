#include "game/GameVfx.h"

namespace Game
{
    CGameVfx::CGameVfx(const CGameObjectInstanceInfo& _info)
        : CGameResource<Engine::CVfx>(_info), m_EndedSubscriber(this, &CGameVfx::OnVfxEnded)
    {
    }

    CGameVfx::~CGameVfx()
    {
        if (Engine::CVfx* pVfx = ReleaseResourceObject())
            pVfx->UnsubscribeEnded(&m_EndedSubscriber);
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
        ReleaseResourceObject();
    }
}
