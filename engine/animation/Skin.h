#pragma once

#include "base/Color.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/animation/CompositeController.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/SkinData.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGeometry.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Rect.h"

#include <vector>

namespace Engine
{
    class CJoint;
    class CRenderTarget;

    // A new controller for the data, owned by the caller: a dynamic skin for
    // skin data with the Dynamic flag, a skin for other skin data, and a bare
    // composite controller for anything else (an invalid handle included).
    CCompositeController* CreateSkin(const CTypedResourceHandle<CCompositeControllerData>& _hData);

    // A composite controller that also draws the triangle mesh of its skin
    // data. Every vertex follows one joint of the skin's own skeleton
    // rigidly; each draw recomputes the positions and colours on the
    // processor from the joints' cached world matrices and colours, into
    // the mesh's own memory, and submits the mesh shifted by minus the
    // "Pivot" joint's position.
    //
    // Until its data is ready a skin has no skeleton and no mesh and draws
    // nothing; the skeleton is always built before the mesh.
    class CSkin : public CCompositeController
    {
        BASE_DECLARE_TYPE(CSkin, CCompositeController)
    public:
        explicit CSkin(const CTypedResourceHandle<CSkinData>& _hData);
        ~CSkin() override;

        // Multiplies the accumulated scale and, once the skeleton exists,
        // the root joint's x and y scale terms by the factor. A scale given
        // before the data is ready is applied when the mesh is built.
        void Scale(float _fFactor);
        float GetScale() const { return m_fScale; }

        // Multiplies every vertex colour, channel by channel; channels are
        // not clamped.
        void SetColor(const Base::CColor& _color) { m_Color = _color; }
        const Base::CColor& GetColor() const { return m_Color; }

        const CTypedResourceHandle<CSkinData>& GetSkinDataHandle() const { return m_hSkinData; }
        // The skin data's material; an invalid handle without data.
        const CTypedResourceHandle<CMaterial>& GetMaterialHandle() const;
        const CTypedResourceHandle<CMaterial>& GetMaterial() const { return GetMaterialHandle(); }
        bool IsDynamic() const;

        // Recomputes the mesh from the current joint poses. False, with the
        // mesh untouched, while there is no mesh or while the skin's own
        // animation is still loading.
        bool ApplySkinning();

        // Skins, shifts by minus the pivot, submits the mesh, then the
        // elements and the parts inside the same transformation. Nothing at
        // all is drawn when ApplySkinning refuses.
        void Render(CRenderTarget*& _pTarget) override;
        // The rectangle around the mesh as last skinned and the elements'
        // bounds (the zero rectangle without element, so the result holds
        // (0, 0)), minus the pivot. The zero rectangle without mesh; a mesh
        // without vertices adds nothing.
        Maths::CRect<float> GetBounds() const override;
        // Draws the skin, its elements and parts into a new render texture
        // of the bounds' size (rounded up), the bounds' minimum corner at
        // the texture's origin, and returns the texture's material. An
        // invalid handle when ApplySkinning refuses or the renderer has no
        // room for the texture.
        virtual CTypedResourceHandle<CMaterial> RenderToTexture(CRenderTarget*& _pTarget);

        // The mesh as last built or skinned; null until the data is ready.
        const CMeshGeometry* GetMesh() const { return m_pMesh; }

    protected:
        // Draws whatever the class adds on top of the mesh and elements;
        // nothing here.
        virtual void RenderParts(CRenderTarget*& _pTarget) { (void)_pTarget; }

    private:
        void OnSkinDataReady();

        Base::CEventMemberSubscriber<CSkin, void()> m_SkinDataReadySubscriber;
        CTypedResourceHandle<CSkinData> m_hSkinData;
        float m_fScale = 1.0f;
        CMeshGeometry* m_pMesh = nullptr;
        Base::CColor m_Color = Base::CColor::White();
        std::vector<const CJoint*> m_VertexJoints;
    };
}
