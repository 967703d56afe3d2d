#pragma once

#include "base/Color.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/render/Material.h"
#include "engine/render/MeshGeometry.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Matrix.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstdint>
#include <deque>
#include <memory>
#include <vector>

namespace Engine
{
    class CGeomertryBufferManager;
    class CRenderer;

    // One queued draw: where its geometry lies in the target's pools, its
    // material and the transformation it was submitted with.
    struct CRenderItem
    {
        std::int32_t m_iVertexDeclarationId = -1;
        std::int32_t m_iVertexBuffer = -1;
        // Byte offset of the first vertex in the vertex pool.
        std::int32_t m_iVertexStart = -1;
        std::uint32_t m_uVertexCount = 0;
        std::int32_t m_iIndexBuffer = -1;
        // First index (in 16-bit indices) in the index pool.
        std::int32_t m_iIndexStart = -1;
        std::uint32_t m_uIndexCount = 0;
        // The material's flags when the item was submitted.
        std::uint32_t m_uMaterialFlags = 0;
        CTypedResourceHandle<CMaterial> m_hMaterial;
        std::uint32_t m_uRenderMode = 0;
        Maths::CMatrix m_mMatrix = Maths::CMatrix::Identity();
    };

    // A drawing surface with a render list. During a frame renderables
    // submit geometry to it, which is copied into the target's pools and
    // queued as render items with the current transformation; the renderer
    // later makes the target current and draws the list in submission
    // order, changing state only where an item differs from the one before.
    // Positions are pixels with y growing downward once a camera (or the
    // render-texture set-up) has set the view and projection.
    class CRenderTarget : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CRenderTarget, Base::IUncopyable)
    public:
        using RenderList = std::vector<CRenderItem>;

        // The rectangle's minimum corner is the position, its extent the
        // size. The transform stack starts with one identity matrix.
        CRenderTarget(std::int32_t _iTargetIndex, CRenderer* _pRenderer, const Maths::CRect<std::uint32_t>& _rect);
        // Empties the list and destroys the pools through the renderer.
        ~CRenderTarget() override;

        // The top matrix and the view, projection and combined matrices
        // become identity; pushed entries stay.
        virtual void ResetStacks();
        // Destroys the pools' device buffers (before a device reset); the
        // next submission makes pools again.
        virtual void ReleaseGeometry();
        // Empties the render list and rewinds the pools, which keep their
        // buffers.
        virtual void ClearRenderList();
        // An empty hook here; the viewport applies its resize policy.
        virtual void OnWindowResized(const Maths::C2DSize<std::uint32_t>& _newSize) { (void)_newSize; }
        // Queues the mesh with the material (an invalid handle draws
        // untextured) and the current combined matrix. Dropped without a
        // word when no pool can take it or it holds no index; a mesh
        // without a vertex declaration of this renderer is reported (not
        // fatal) and dropped.
        virtual void SubmitGeometry(const CMeshGeometry& _mesh, const CTypedResourceHandle<CMaterial>& _hMaterial);

        CRenderer* GetRenderer() const { return m_pRenderer; }
        const Maths::C2DSize<std::uint32_t>& GetSize() const { return m_Size; }
        const Maths::C2DVector<std::uint32_t>& GetPosition() const { return m_Position; }
        void SetPosition(std::uint32_t _uX, std::uint32_t _uY) { m_Position = Maths::C2DVector<std::uint32_t>(_uX, _uY); }
        const Base::CColor& GetClearColor() const { return m_ClearColor; }
        void SetClearColor(const Base::CColor& _color) { m_ClearColor = _color; }
        const Maths::CMatrix& GetCombinedMatrix() const { return m_mCombined; }
        const Maths::CMatrix& GetViewMatrix() const { return m_mView; }
        const Maths::CMatrix& GetProjectionMatrix() const { return m_mProjection; }
        std::int32_t GetTargetIndex() const { return m_iTargetIndex; }
        const RenderList& GetRenderList() const { return m_RenderList; }
        CGeomertryBufferManager* GetGeometryBufferManager() const { return m_pGeometryBufferManager.get(); }

        // Pushes a copy of the top matrix and returns the new top. A
        // renderable pushes, multiplies its local matrix by the returned
        // parent matrix, sets the product with SetTransform, submits and pops.
        Maths::CMatrix& PushTransform();
        // Overwrites the top matrix.
        void SetTransform(const Maths::CMatrix& _mTransform);
        // Removes the top matrix. The base entry is never removed: popping it
        // is reported (not fatal) and changes nothing.
        void PopTransform();
        const Maths::CMatrix& GetTransform() const { return m_TransformStack.back(); }
        std::uint32_t GetTransformDepth() const { return static_cast<std::uint32_t>(m_TransformStack.size()); }
        void SetViewMatrix(const Maths::CMatrix& _mView);
        void SetProjectionMatrix(const Maths::CMatrix& _mProjection);

        // A quad over the rectangle (left, top, right, bottom). With a valid
        // material it is textured with the material's UV rectangle, shifted
        // by half a texel unless the material has NoFilter; without one it is
        // drawn untextured in the colour.
        void DrawQuad(const Maths::CRect<float>& _rect, const CTypedResourceHandle<CMaterial>& _hMaterial,
                      const Base::CColor& _color);
        // The part of a quad that maps the whole material onto _full which
        // lies under _part; nothing when they do not overlap (touching edges
        // still draw). The positions are shifted by half a pixel instead of
        // the UVs. An invalid material is reported (not fatal) and draws
        // nothing.
        void DrawPartialQuad(const Maths::CRect<float>& _full, const Maths::CRect<float>& _part,
                             const CTypedResourceHandle<CMaterial>& _hMaterial, const Base::CColor& _color);
        // Two triangles over the four corners (top-left, top-right,
        // bottom-left, bottom-right), with the whole UV rectangle. An invalid
        // material is reported (not fatal) and draws nothing.
        void DrawQuadrilateral(const Maths::C2DVector<float>& _vCorner0, const Maths::C2DVector<float>& _vCorner1,
                               const Maths::C2DVector<float>& _vCorner2, const Maths::C2DVector<float>& _vCorner3,
                               const CTypedResourceHandle<CMaterial>& _hMaterial, const Base::CColor& _color);
        // An untextured line.
        void DrawLine(const Maths::C2DVector<float>& _vPoint0, const Maths::C2DVector<float>& _vPoint1,
                      const Base::CColor& _color);

        // Uploads the pools and draws the list; the renderer calls it after
        // making the target current. The list stays until ClearRenderList.
        void DrawRenderList();

    protected:
        void SetSize(const Maths::C2DSize<std::uint32_t>& _size) { m_Size = _size; }

    private:
        void UpdateCombinedMatrix();
        // The shape's mesh, laid out on first use.
        CMeshGeometry& ShapeMesh(CMeshGeometry& _mesh, std::uint32_t _uVertexCount, std::uint32_t _uIndexCount,
                                 bool _bUV, std::uint32_t _uRenderMode);
        void SetQuadPositions(CMeshGeometry& _mesh, float _fLeft, float _fTop, float _fRight, float _fBottom);
        void SetQuadUVs(CMeshGeometry& _mesh, float _fMinU, float _fMinV, float _fMaxU, float _fMaxV);
        static void SetColours(CMeshGeometry& _mesh, std::uint32_t _uColour);

        Base::CColor m_ClearColor{0.0f, 0.0f, 0.0f, 1.0f};
        Maths::CMatrix m_mCombined = Maths::CMatrix::Identity();
        Maths::CMatrix m_mView = Maths::CMatrix::Identity();
        Maths::CMatrix m_mProjection = Maths::CMatrix::Identity();
        std::unique_ptr<CGeomertryBufferManager> m_pGeometryBufferManager;
        Maths::C2DSize<std::uint32_t> m_Size;
        Maths::C2DVector<std::uint32_t> m_Position;
        std::deque<Maths::CMatrix> m_TransformStack;
        std::int32_t m_iTargetIndex;
        RenderList m_RenderList;
        CRenderer* m_pRenderer;

        // The shapes of the drawing operations, rewritten on every call.
        CMeshGeometry m_TexturedQuad;
        CMeshGeometry m_ColouredQuad;
        CMeshGeometry m_Quadrilateral;
        CMeshGeometry m_Line;
    };
}
