#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameObject.h"
#include "veve/actors/InteractiveStuff.h"
#include "veve/actors/MarvinToolData.h"
#include "veve/actors/PatchPicture.h"

#include <cstdint>

namespace Orx
{
    // A tool lying in the world. Ordering Marvin to it makes him carry it
    // (or put it back, when he carries it already); the tool object itself
    // never moves. Each tool action spends a use; used up, Marvin drops it.
    class CMarvinTool : public Game::CGameObject, public IHasGrabAndDrop
    {
        BASE_DECLARE_TYPE(CMarvinTool, Game::CGameObject, IHasGrabAndDrop)
    public:
        // The data of another class is reported ("Invalid handle explicit
        // cast") and the tool has no data, no name and no picture.
        explicit CMarvinTool(const Game::CGameObjectInstanceInfo& _info);
        // The picture goes first, then the data.
        ~CMarvinTool() override;

        // A visible tool becomes (or stops being) the one Marvin carries;
        // an invisible one changes nothing.
        void SetAsTarget(CMarvin& _marvin) override;
        // PickUp when Marvin now carries this tool, else Drop; a useful
        // delivery in both cases.
        void Interact(CMarvin& _marvin) override;
        // The world position plus the centre of the patch; the position
        // alone without a patch.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vPoint,
                                                     const Maths::C2DVector<float>& _vClicked) const override;
        void Drop(CMarvin& _marvin) override;
        // Not supported: reported, nothing changes.
        void Grab(CMarvin& _marvin) override;

        // One more use; reaching the data's UsesCount resets the uses and
        // makes the holder drop the tool.
        void Use();
        void ResetUses() { m_uUses = 0; }
        std::uint32_t GetRemainingUses() const;
        std::uint32_t GetUses() const { return m_uUses; }
        void SetHolder(CMarvin* _pHolder) { m_pHolder = _pHolder; }
        CMarvin* GetHolder() const { return m_pHolder; }

        // Empty without data.
        const Base::CString& GetName() const;
        const Engine::CResourceHandle& GetResource() const;
        const Engine::CTypedResourceHandle<CMarvinToolData>& GetToolData() const { return m_hData; }

        // The patch's bounds; an empty rectangle at the origin without one.
        Maths::CRect<float> GetLocalBounds() const override { return m_Picture.GetBounds(); }
        void OnAttached() override {}
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

    private:
        Engine::CTypedResourceHandle<CMarvinToolData> m_hData;
        std::uint32_t m_uUses = 0;
        CPatchPicture m_Picture;
        CMarvin* m_pHolder = nullptr;
    };
}
