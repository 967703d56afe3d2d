#pragma once

#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/animation/Skin.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CJoint;
    class CRenderTarget;

    // A skin with quadrilateral parts whose materials are given at run time.
    // Part p has the four corner joints whose last name components are
    // "DUMMY_DYNAMIC_<p>_0" to "DUMMY_DYNAMIC_<p>_3"; parts are numbered
    // from 0 without gaps, and the first part missing a corner ends the
    // list. A part is drawn only once it has a material.
    class CDynamicSkin : public CSkin
    {
        BASE_DECLARE_TYPE(CDynamicSkin, CSkin)
    public:
        explicit CDynamicSkin(const CTypedResourceHandle<CSkinData>& _hData);
        ~CDynamicSkin() override;

        // An index at or past the part count is reported (not fatal) and
        // changes nothing.
        void SetPartMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial, std::uint32_t _uPart);
        // An index at or past the part count is reported (not fatal) and
        // gives an invalid handle.
        CTypedResourceHandle<CMaterial> GetPartMaterial(std::uint32_t _uPart) const;
        std::uint32_t GetPartCount() const { return static_cast<std::uint32_t>(m_PartMaterials.size()); }

    protected:
        // Each part with a material as a quadrilateral over its corner
        // joints' world positions, in white. The parts are drawn inside the
        // skin's own transformation, which already holds the pivot shift.
        void RenderParts(CRenderTarget*& _pTarget) override;

    private:
        void BuildParts();

        Base::CEventMemberSubscriber<CDynamicSkin, void()> m_SkinDataReadySubscriber;
        std::vector<CTypedResourceHandle<CMaterial>> m_PartMaterials;
        std::vector<const CJoint*> m_PartCorners;
    };
}
