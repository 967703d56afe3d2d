/*
 * Builds a product from its typed data and draws the object's own content, then its picture.
 */
#include "veve/actors/Product.h"

namespace Orx
{
    // m_hData must stay declared before m_Picture, whose initialiser reads it.
    CProduct::CProduct(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameObject(_info), m_hData(Game::CastGameData<CProductData>(_info.m_hData)), m_Picture(PatchOf(m_hData))
    {
    }

    CProduct::~CProduct() = default;

    void CProduct::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameObject::RenderContent(_pTarget);
        m_Picture.Render(_pTarget);
    }
}
