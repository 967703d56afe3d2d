#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "veve/actors/PatchPicture.h"
#include "veve/actors/ProductData.h"

namespace Orx
{
    // One unit of farm goods: a plain game object whose only content is the
    // picture of its data. Its kind is its data resource: two products are
    // of one kind exactly when their data handles name the same resource.
    // The lists that pass products around do not own them; the holder that
    // consumes one deletes it.
    class CProduct : public Game::CGameObject
    {
        BASE_DECLARE_TYPE(CProduct, Game::CGameObject)
    public:
        // The data of another class is reported ("Invalid handle explicit
        // cast") and the product has no data and no picture.
        explicit CProduct(const Game::CGameObjectInstanceInfo& _info);
        // The picture goes first, then the data.
        ~CProduct() override;

        // Null when the data has no patch.
        Engine::CPatch* GetPatch() const { return m_Picture.Get(); }
        // The product's kind, as its data class (hides the game object's
        // untyped view of the same resource).
        const Engine::CTypedResourceHandle<CProductData>& GetData() const { return m_hData; }

        // The patch's bounds; the zero rectangle without a patch.
        Maths::CRect<float> GetLocalBounds() const override { return m_Picture.GetBounds(); }
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

    private:
        Engine::CTypedResourceHandle<CProductData> m_hData;
        CPatchPicture m_Picture;
    };
}
