/*
 * Keeps a pad's products in a deque it owns, oldest at the front, and moves them between the pad
 * and Marvin. Interact only sets Marvin's Grab or Drop state. The move happens when Grab or Drop
 * is called next, and each of them checks stock, room and cargo again. Each change to the deque is
 * followed by RefreshDisplay, so RenderContent always draws the front product's patch over the
 * pad's picture.
 */
#include "veve/actors/StockPad.h"

#include "engine/animation/Patch.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinStates.h"
#include "veve/actors/Product.h"

namespace Orx
{
    // m_hData is declared before m_Picture, so it is set before PatchOf reads it. Swapping the two
    // fields would hand PatchOf an empty handle.
    CStockPad::CStockPad(const Game::CGameObjectInstanceInfo& _info)
        : Game::CGameObject(_info), m_hData(Game::CastGameData<CStockPadData>(_info.m_hData)),
          m_Picture(PatchOf(m_hData))
    {
    }

    CStockPad::~CStockPad()
    {
        // The display points at a stored product's patch, so it is cleared before those products
        // are deleted.
        m_pDisplay = nullptr;
        for (CProduct* pProduct : m_Store)
            delete pProduct;
        m_Store.clear();
        m_hData.Release();
    }

    bool CStockPad::Allows(StockPadWays::Type _eWay) const
    {
        // Ways is a bit set: InOut (3) passes both tests, while InOnly (1) & OutOnly (2) is 0.
        // Without valid data no way is allowed.
        return m_hData.IsValidHandle() && (m_hData->m_eWays & _eWay) != 0;
    }

    void CStockPad::SetAsTarget(CMarvin& _marvin)
    {
        _marvin.SetTarget(*this);
    }

    void CStockPad::Interact(CMarvin& _marvin)
    {
        // Giving is tried first. An InOut pad with stock meets a Marvin who has both room and
        // products with Grab, not Drop.
        if (Allows(StockPadWays::OutOnly) && !m_Store.empty() && _marvin.HasCargoRoom())
        {
            _marvin.ChangeState(MarvinState::Grab);
            _marvin.CountUsefulDelivery();
        }
        else if (Allows(StockPadWays::InOnly) && m_Store.size() < GetSize() && _marvin.GetProductCount() != 0)
        {
            _marvin.ChangeState(MarvinState::Drop);
            _marvin.CountUsefulDelivery();
        }
        else
        {
            _marvin.ResetUsefulDeliveries();
            _marvin.ChangeState(MarvinState::Idle);
        }
    }

    Maths::C2DVector<float>& CStockPad::GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                            const Maths::C2DVector<float>& _vClicked) const
    {
        (void)_vClicked;
        _vPoint = GetWorldPosition() + m_Picture.GetCentre();
        return _vPoint;
    }

    // Marvin's Drop animation may send several "DoEvent" messages, and
    // the cargo or the store may have changed since Interact chose.
    void CStockPad::Drop(CMarvin& _marvin)
    {
        if (_marvin.GetProductCount() == 0 || m_Store.size() >= GetSize())
            return;
        // The product leaves Marvin's cargo before it joins the store, so it is never held by both
        // at once.
        CProduct* pProduct = _marvin.GetProduct(0);
        _marvin.RemoveProduct(pProduct);
        m_Store.push_back(pProduct);
        RefreshDisplay();
    }

    void CStockPad::Grab(CMarvin& _marvin)
    {
        if (m_Store.empty() || !_marvin.HasCargoRoom())
            return;
        CProduct* pProduct = m_Store.front();
        // The store is popped and the display refreshed before Marvin receives the product, so the
        // pad stops showing it.
        m_Store.pop_front();
        RefreshDisplay();
        _marvin.AddProduct(pProduct);
    }

    CProduct* CStockPad::GetProduct(std::uint32_t _uIndex) const
    {
        return _uIndex < m_Store.size() ? m_Store[_uIndex] : nullptr;
    }

    void CStockPad::RefreshDisplay()
    {
        m_pDisplay = m_Store.empty() ? nullptr : m_Store.front()->GetPatch();
    }

    void CStockPad::RenderContent(Engine::CRenderTarget*& _pTarget)
    {
        Game::CGameObject::RenderContent(_pTarget);
        m_Picture.Render(_pTarget);
        if (m_pDisplay)
            m_pDisplay->Render(_pTarget);
    }
}
