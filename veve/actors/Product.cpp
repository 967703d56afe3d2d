#include "veve/actors/Product.h"

#include "engine/animation/Patch.h"

namespace Orx
{
    CProduct::CProduct(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameObject(_info), m_hData(Game::CastGameData<CProductData>(_info.m_hData))
    {
        if (m_hData.IsValidHandle() && m_hData->m_hPatch.IsValidHandle())
            m_pPatch = new Engine::CPatch(m_hData->m_hPatch);
    }

    CProduct::~CProduct()
    {
        delete m_pPatch;
        m_pPatch = nullptr;
        m_hData.Release();
    }

    Maths::CRect<float> CProduct::GetLocalBounds() const
    {
        return m_pPatch ? m_pPatch->GetBounds() : Maths::CRect<float>::Zero();
    }

    void CProduct::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameObject::RenderContent(_pTarget);
        if (m_pPatch)
            m_pPatch->Render(_pTarget);
    }
}
