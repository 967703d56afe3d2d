#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/PatchPicture.h"
#include "veve/actors/StockPadData.h"

#include <cstdint>
#include <deque>

namespace Engine
{
    class CPatch;
}

namespace Orx
{
    class CProduct;

    // A first-in, first-out store of products where Marvin leaves products
    // and takes them back, as its ways allow. It shows the product at its
    // front over its own picture, and owns what it stores.
    class CStockPad : public Game::CGameObject, public IHasGrabAndDrop
    {
        BASE_DECLARE_TYPE(CStockPad, Game::CGameObject, IHasGrabAndDrop)
    public:
        // Empty. The data of another class is reported ("Invalid handle
        // explicit cast") and the pad has no data: no way, no room.
        explicit CStockPad(const Game::CGameObjectInstanceInfo& _info);
        // Deletes the products still stored.
        ~CStockPad() override;

        void SetAsTarget(CMarvin& _marvin) override;
        // Grab when the pad gives, has stock and Marvin has room; else Drop
        // when it takes, has room and Marvin carries a product; both count
        // a useful action. Otherwise Idle, after a reset.
        void Interact(CMarvin& _marvin) override;
        // The world position plus the centre of the patch; the position
        // alone without one.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                     const Maths::C2DVector<float>& _vClicked) const override;
        // Stores Marvin's first product at the back; nothing when he
        // carries none or the store is full.
        void Drop(CMarvin& _marvin) override;
        // Gives Marvin the oldest product; nothing when the store is empty or
        // his cargo full.
        void Grab(CMarvin& _marvin) override;

        std::uint32_t GetProductCount() const { return static_cast<std::uint32_t>(m_Store.size()); }
        // From the oldest; null past the store.
        CProduct* GetProduct(std::uint32_t _uIndex) const;
        // The patch of the product at the front; null when empty.
        Engine::CPatch* GetDisplay() const { return m_pDisplay; }
        const Engine::CTypedResourceHandle<CStockPadData>& GetPadData() const { return m_hData; }

        Maths::CRect<float> GetLocalBounds() const override { return m_Picture.GetBounds(); }
        // The base, the pad's patch, then the product at the front.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

    private:
        std::uint32_t GetSize() const { return m_hData.IsValidHandle() ? m_hData->m_uSize : 0; }
        bool Allows(StockPadWays::Type _eWay) const;
        void RefreshDisplay();

        Engine::CTypedResourceHandle<CStockPadData> m_hData;
        CPatchPicture m_Picture;
        std::deque<CProduct*> m_Store;
        Engine::CPatch* m_pDisplay = nullptr;
    };
}
