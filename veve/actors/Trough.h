#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "maths/Rect.h"
#include "maths/Vector2D.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/PatchPicture.h"
#include "veve/actors/TroughData.h"

#include <cstdint>

namespace Orx
{
    class CAnimal;
    class CMarvin;

    // A placed object of an animal complex that animals eat or drink from,
    // one portion at a time. It starts full, shows a picture per amount and
    // an alert while empty, and serves one animal at a time. It holds no
    // products.
    class CTrough : public Game::CGameObject, public IHasGrabAndDrop
    {
        BASE_DECLARE_TYPE(CTrough, Game::CGameObject, IHasGrabAndDrop)
    public:
        // Data of another class is reported ("Invalid handle explicit cast");
        // such a trough holds nothing and draws nothing.
        explicit CTrough(const Game::CGameObjectInstanceInfo& _info);
        ~CTrough() override;

        bool IsEmpty() const { return m_uQuantity == 0; }
        bool IsFull() const;
        bool IsInUse() const { return m_pUser != nullptr; }
        void SetUser(CAnimal* _pAnimal) { m_pUser = _pAnimal; }
        CAnimal* GetUser() const { return m_pUser; }
        std::uint32_t GetQuantity() const { return m_uQuantity; }
        // The world position plus the data's grabbing position.
        Maths::C2DVector<float> GetGrabbingPoint() const;
        // One portion less; the alert sound plays as the last one goes. An
        // empty trough stays empty.
        void Consume();
        // Full again.
        void Refill();

        // The world position plus the patch's centre; the world position
        // alone without a patch.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                     const Maths::C2DVector<float>& _vClicked) const override;
        // The patch's bounds; the zero rectangle without a patch.
        Maths::CRect<float> GetLocalBounds() const override { return m_Picture.GetBounds(); }
        // The patch, then the picture of the amount, or the alert when empty.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;
        // The trough becomes Marvin's target.
        void SetAsTarget(CMarvin& _marvin) override;

        const Engine::CTypedResourceHandle<CTroughData>& GetTroughData() const { return m_hData; }

    private:
        Engine::CTypedResourceHandle<CTroughData> m_hData;
        CPatchPicture m_Picture;
        std::uint32_t m_uQuantity = 0;
        CAnimal* m_pUser = nullptr;
    };

    // Refilled by Marvin with his tool (his Water state).
    class CWaterTrough : public CTrough
    {
        BASE_DECLARE_TYPE(CWaterTrough, CTrough)
    public:
        explicit CWaterTrough(const Game::CGameObjectInstanceInfo& _info);
        ~CWaterTrough() override;

        // Water when the trough is not full and Marvin carries the refill
        // tool; else Idle.
        void Interact(CMarvin& _marvin) override;
        void Drop(CMarvin& _marvin) override { (void)_marvin; }
        void Grab(CMarvin& _marvin) override { (void)_marvin; }

    private:
        Engine::CTypedResourceHandle<CWaterTroughData> m_hWaterData;
    };

    // Refilled by one product of its kind that Marvin drops into it.
    class CFoodTrough : public CTrough
    {
        BASE_DECLARE_TYPE(CFoodTrough, CTrough)
    public:
        explicit CFoodTrough(const Game::CGameObjectInstanceInfo& _info);
        ~CFoodTrough() override;

        // Drop when Marvin carries a refilling product, full or not; else
        // Idle.
        void Interact(CMarvin& _marvin) override;
        // Takes and deletes the first refilling product and fills the
        // trough; a full trough takes nothing.
        void Drop(CMarvin& _marvin) override;
        // Reports "Marvin cannot grab from a food trough"; nothing changes.
        void Grab(CMarvin& _marvin) override;

    private:
        Engine::CTypedResourceHandle<CFoodTroughData> m_hFoodData;
    };
}
