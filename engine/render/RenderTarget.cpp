/*
 * Builds the render target's frame: the draw helpers fill one of four member meshes, and
 * SubmitGeometry copies each mesh into the geometry buffer manager's pools and queues a render
 * item. Each draw helper reuses a member mesh that is laid out on its first use, rewrites its
 * indices, positions, UVs and colours, and then hands it to SubmitGeometry. Each render item
 * captures the combined matrix at submission time, and every transform, view or projection setter
 * recomputes that matrix. DrawRenderList uploads the pools and replays the items between
 * BeginScene and EndScene, skipping declaration, index-buffer and material changes that match the
 * previous item. The items and pool offsets stay until ClearRenderList rewinds both.
 */
#include "engine/render/RenderTarget.h"

#include "base/Assert.h"
#include "engine/render/GeomertryBufferManager.h"
#include "engine/render/Renderer.h"
#include "engine/render/Texture.h"

namespace Engine
{
    // The manager is given the parameter _pRenderer, not m_pRenderer, because m_pRenderer is
    // declared later in the class and so is still uninitialised at this point.
    CRenderTarget::CRenderTarget(std::int32_t _iTargetIndex, CRenderer* _pRenderer,
                                 const Maths::CRect<std::uint32_t>& _rect)
        : m_pGeometryBufferManager(std::make_unique<CGeomertryBufferManager>(_pRenderer)), m_Size(_rect.GetSize()),
          m_Position(_rect.left, _rect.top), m_iTargetIndex(_iTargetIndex), m_pRenderer(_pRenderer)
    {
        // This base entry keeps back() valid at all times, and PopTransform refuses to remove it.
        m_TransformStack.push_back(Maths::CMatrix::Identity());
    }

    CRenderTarget::~CRenderTarget()
    {
        // The items go first, then the pools their placements point into.
        m_RenderList.clear();
        m_pGeometryBufferManager.reset();
    }

    void CRenderTarget::ResetStacks()
    {
        // Setting the combined matrix to identity directly gives what UpdateCombinedMatrix would
        // compute from three identities.
        m_TransformStack.back().SetIdentity();
        m_mCombined.SetIdentity();
        m_mProjection.SetIdentity();
        m_mView.SetIdentity();
    }

    void CRenderTarget::ReleaseGeometry()
    {
        m_pGeometryBufferManager->ReleaseAll();
    }

    void CRenderTarget::ClearRenderList()
    {
        m_RenderList.clear();
        // Rewinding both pools makes the next frame append from their starts; the offsets that
        // pointed at the old data are gone along with the list.
        m_pGeometryBufferManager->ResetVertexBuffers();
        m_pGeometryBufferManager->ResetIndexBuffers();
    }

    void CRenderTarget::UpdateCombinedMatrix()
    {
        // Each setter calls this, so items queued afterwards never see a combined matrix older
        // than its parts.
        m_mCombined = m_TransformStack.back() * m_mView * m_mProjection;
    }

    Maths::CMatrix& CRenderTarget::PushTransform()
    {
        // A deque keeps references to existing entries valid across push_back, so a matrix
        // returned by an outer push stays usable during nested pushes. The combined matrix is
        // unchanged here because the new top equals the old one. Writing through the returned
        // reference does not update it; SetTransform does.
        m_TransformStack.push_back(m_TransformStack.back());
        UpdateCombinedMatrix();
        return m_TransformStack.back();
    }

    void CRenderTarget::SetTransform(const Maths::CMatrix& _mTransform)
    {
        m_TransformStack.back() = _mTransform;
        UpdateCombinedMatrix();
    }

    // Reports a pop of the base entry and changes nothing.
    void CRenderTarget::PopTransform()
    {
        // The base entry from the constructor is the one that stays.
        if (m_TransformStack.size() <= 1)
        {
            Base::Verify(false, "m_TransformStack.size() > 1", "PopTransform without a matching PushTransform");
            return;
        }
        m_TransformStack.pop_back();
        UpdateCombinedMatrix();
    }

    void CRenderTarget::SetViewMatrix(const Maths::CMatrix& _mView)
    {
        m_mView = _mView;
        UpdateCombinedMatrix();
    }

    void CRenderTarget::SetProjectionMatrix(const Maths::CMatrix& _mProjection)
    {
        m_mProjection = _mProjection;
        UpdateCombinedMatrix();
    }

    CMeshGeometry& CRenderTarget::ShapeMesh(CMeshGeometry& _mesh, std::uint32_t _uVertexCount,
                                            std::uint32_t _uIndexCount, bool _bUV, std::uint32_t _uRenderMode)
    {
        // A stride of 0 means the mesh is not laid out yet. The counts, UV choice and mode of the
        // first call are kept, and later calls reuse that layout.
        if (_mesh.GetStride() == 0)
            _mesh.Init(_uVertexCount, _uIndexCount, true, _bUV, false, _uRenderMode, m_pRenderer);
        return _mesh;
    }

    void CRenderTarget::SetQuadPositions(CMeshGeometry& _mesh, float _fLeft, float _fTop, float _fRight,
                                         float _fBottom)
    {
        // The corners are ordered top-left, top-right, bottom-left, bottom-right, so a strip over
        // indices 0 to 3 gives the triangles (TL, TR, BL) and (TR, BL, BR). z is always 0.
        const float corners[4][2] = {{_fLeft, _fTop}, {_fRight, _fTop}, {_fLeft, _fBottom}, {_fRight, _fBottom}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            float* pPosition = _mesh.GetVertexPosition(i);
            pPosition[0] = corners[i][0];
            pPosition[1] = corners[i][1];
            pPosition[2] = 0.0f;
        }
    }

    void CRenderTarget::SetQuadUVs(CMeshGeometry& _mesh, float _fMinU, float _fMinV, float _fMaxU, float _fMaxV)
    {
        // The UV corners follow the same order as the positions in SetQuadPositions, so minimum u
        // and v land on the top-left corner.
        const float uvs[4][2] = {{_fMinU, _fMinV}, {_fMaxU, _fMinV}, {_fMinU, _fMaxV}, {_fMaxU, _fMaxV}};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            float* pUV = _mesh.GetVertexUV(i);
            pUV[0] = uvs[i][0];
            pUV[1] = uvs[i][1];
        }
    }

    void CRenderTarget::SetColours(CMeshGeometry& _mesh, std::uint32_t _uColour)
    {
        // Every vertex gets the same packed colour.
        const std::uint32_t uCount = _mesh.GetVertexCount();
        for (std::uint32_t i = 0; i < uCount; ++i)
            *_mesh.GetVertexColour(i) = _uColour;
    }

    void CRenderTarget::DrawQuad(const Maths::CRect<float>& _rect, const CTypedResourceHandle<CMaterial>& _hMaterial,
                                 const Base::CColor& _color)
    {
        const bool bTextured = _hMaterial.IsValidHandle();
        // There are two quad meshes because the textured layout carries UVs and the untextured one
        // does not, and each layout is fixed on first use.
        CMeshGeometry& mesh = bTextured ? ShapeMesh(m_TexturedQuad, 4, 4, true, RenderMode::TriangleStrip)
                                        : ShapeMesh(m_ColouredQuad, 4, 4, false, RenderMode::TriangleStrip);
        std::uint16_t* pIndices = mesh.GetIndices();
        for (std::uint16_t i = 0; i < 4; ++i)
            pIndices[i] = i;
        SetQuadPositions(mesh, _rect.left, _rect.top, _rect.right, _rect.bottom);

        if (bTextured)
        {
            float fOffsetU = 0.0f;
            float fOffsetV = 0.0f;
            const CTypedResourceHandle<CTexture>& hTexture = _hMaterial->GetTexture();
            // Half a texel toward larger u and v, so that filtering samples
            // texel centres; a material without a sized texture has no texel.
            if (!(_hMaterial->GetFlags() & MaterialFlag::NoFilter) && hTexture.IsValidHandle() &&
                hTexture->GetSize().m_uWidth && hTexture->GetSize().m_uHeight)
            {
                // For a 256-by-128 texture the shift is 0.5/256 ≈ 0.00195 in u and 0.5/128 ≈
                // 0.0039 in v. Minimum and maximum move alike, so the UV rectangle keeps its size.
                fOffsetU = 0.5f / static_cast<float>(hTexture->GetSize().m_uWidth);
                fOffsetV = 0.5f / static_cast<float>(hTexture->GetSize().m_uHeight);
            }
            const Maths::C2DVector<float>& vMin = _hMaterial->GetUVMin();
            const Maths::C2DVector<float>& vMax = _hMaterial->GetUVMax();
            SetQuadUVs(mesh, vMin.x + fOffsetU, vMin.y + fOffsetV, vMax.x + fOffsetU, vMax.y + fOffsetV);
        }
        SetColours(mesh, _color.ToARGB());
        SubmitGeometry(mesh, _hMaterial);
    }

    // Reports an invalid material and draws nothing.
    void CRenderTarget::DrawPartialQuad(const Maths::CRect<float>& _full, const Maths::CRect<float>& _part,
                                        const CTypedResourceHandle<CMaterial>& _hMaterial, const Base::CColor& _color)
    {
        if (_part.right < _full.left || _part.left > _full.right || _part.bottom < _full.top ||
            _part.top > _full.bottom)
            return;
        // The overlap test runs first, so a call that does not overlap returns silently even with
        // an invalid material.
        if (!_hMaterial.IsValidHandle())
        {
            Base::Verify(false, "_hMaterial.IsValidHandle()", "DrawPartialQuad needs a material");
            return;
        }

        CMeshGeometry& mesh = ShapeMesh(m_TexturedQuad, 4, 4, true, RenderMode::TriangleStrip);
        std::uint16_t* pIndices = mesh.GetIndices();
        for (std::uint16_t i = 0; i < 4; ++i)
            pIndices[i] = i;
        // Moving the positions by half a pixel lets the UVs stay exactly proportional to the cut.
        SetQuadPositions(mesh, _part.left - 0.5f, _part.top - 0.5f, _part.right - 0.5f, _part.bottom - 0.5f);

        const Maths::C2DVector<float>& vMin = _hMaterial->GetUVMin();
        const Maths::C2DVector<float>& vMax = _hMaterial->GetUVMax();
        const float fDeltaU = vMax.x - vMin.x;
        const float fDeltaV = vMax.y - vMin.y;
        const float fWidth = _full.right - _full.left;
        const float fHeight = _full.bottom - _full.top;
        // Each cut is the share of the full rectangle's width or height trimmed off that side, in
        // UV units. Example: full 0..100, part 25..100 and UVs 0..1 give fCutLeft = 25/100 × 1 =
        // 0.25 and fCutRight = 0, so u runs from 0.25 to 1.
        const float fCutLeft = (_part.left - _full.left) / fWidth * fDeltaU;
        const float fCutTop = (_part.top - _full.top) / fHeight * fDeltaV;
        const float fCutRight = (_full.right - _part.right) / fWidth * fDeltaU;
        const float fCutBottom = (_full.bottom - _part.bottom) / fHeight * fDeltaV;
        SetQuadUVs(mesh, vMin.x + fCutLeft, vMin.y + fCutTop, vMax.x - fCutRight, vMax.y - fCutBottom);
        SetColours(mesh, _color.ToARGB());
        SubmitGeometry(mesh, _hMaterial);
    }

    // Reports an invalid material and draws nothing.
    void CRenderTarget::DrawQuadrilateral(const Maths::C2DVector<float>& _vCorner0,
                                          const Maths::C2DVector<float>& _vCorner1,
                                          const Maths::C2DVector<float>& _vCorner2,
                                          const Maths::C2DVector<float>& _vCorner3,
                                          const CTypedResourceHandle<CMaterial>& _hMaterial, const Base::CColor& _color)
    {
        if (!_hMaterial.IsValidHandle())
        {
            Base::Verify(false, "_hMaterial.IsValidHandle()", "DrawQuadrilateral needs a material");
            return;
        }

        CMeshGeometry& mesh = ShapeMesh(m_Quadrilateral, 4, 6, true, RenderMode::TriangleList);
        // With the corners top-left, top-right, bottom-left, bottom-right, these indices make (TL,
        // TR, BL) and (TR, BR, BL), two triangles with the same winding. Unlike a strip, this
        // works for any four corners.
        static const std::uint16_t s_Indices[6] = {0, 1, 2, 1, 3, 2};
        std::uint16_t* pIndices = mesh.GetIndices();
        for (std::uint32_t i = 0; i < 6; ++i)
            pIndices[i] = s_Indices[i];
        const Maths::C2DVector<float>* corners[4] = {&_vCorner0, &_vCorner1, &_vCorner2, &_vCorner3};
        for (std::uint32_t i = 0; i < 4; ++i)
        {
            float* pPosition = mesh.GetVertexPosition(i);
            pPosition[0] = corners[i]->x;
            pPosition[1] = corners[i]->y;
            pPosition[2] = 0.0f;
        }
        const Maths::C2DVector<float>& vMin = _hMaterial->GetUVMin();
        const Maths::C2DVector<float>& vMax = _hMaterial->GetUVMax();
        SetQuadUVs(mesh, vMin.x, vMin.y, vMax.x, vMax.y);
        SetColours(mesh, _color.ToARGB());
        SubmitGeometry(mesh, _hMaterial);
    }

    void CRenderTarget::DrawLine(const Maths::C2DVector<float>& _vPoint0, const Maths::C2DVector<float>& _vPoint1,
                                 const Base::CColor& _color)
    {
        CMeshGeometry& mesh = ShapeMesh(m_Line, 2, 2, false, RenderMode::LineList);
        std::uint16_t* pIndices = mesh.GetIndices();
        pIndices[0] = 0;
        pIndices[1] = 1;
        const Maths::C2DVector<float>* points[2] = {&_vPoint0, &_vPoint1};
        for (std::uint32_t i = 0; i < 2; ++i)
        {
            float* pPosition = mesh.GetVertexPosition(i);
            pPosition[0] = points[i]->x;
            pPosition[1] = points[i]->y;
            pPosition[2] = 0.0f;
        }
        SetColours(mesh, _color.ToARGB());
        // A default handle marks the line as untextured; its item records material flags 0.
        SubmitGeometry(mesh, CTypedResourceHandle<CMaterial>());
    }

    // Drops what no pool takes and empty meshes; reports and drops a mesh
    // without a vertex declaration of this renderer.
    void CRenderTarget::SubmitGeometry(const CMeshGeometry& _mesh, const CTypedResourceHandle<CMaterial>& _hMaterial)
    {
        // This check comes before the empty check, so a mesh with no declaration of this renderer
        // is reported even when it holds no vertex.
        if (!m_pRenderer || !m_pRenderer->GetVertexDeclaration(_mesh.GetVertexDeclarationId()))
        {
            Base::Verify(false, "GetVertexDeclaration(_mesh.GetVertexDeclarationId())",
                         "Geometry submitted without a vertex declaration of the renderer");
            return;
        }
        const std::uint32_t uVertexCount = _mesh.GetVertexCount();
        const std::uint32_t uIndexCount = _mesh.GetIndexCount();
        if (uVertexCount == 0 || uIndexCount == 0)
            return;

        CRenderItem item;
        item.m_uVertexCount = uVertexCount;
        item.m_uIndexCount = uIndexCount;
        item.m_uRenderMode = _mesh.GetRenderMode();
        item.m_iVertexDeclarationId = _mesh.GetVertexDeclarationId();
        item.m_hMaterial = _hMaterial;
        // The flags are copied now, so a later change to the material's flags does not alter items
        // already queued; DrawRenderList compares these copies.
        item.m_uMaterialFlags = _hMaterial.IsValidHandle() ? _hMaterial->GetFlags() : 0;
        // This is a snapshot of the combined matrix, so pushing or popping after this call does
        // not move the queued geometry.
        item.m_mMatrix = m_mCombined;

        const CGeomertryBufferManager::CPlacement vertices =
            m_pGeometryBufferManager->AppendVertices(_mesh.GetVertexData().GetData(), uVertexCount, _mesh.GetStride());
        const CGeomertryBufferManager::CPlacement indices =
            m_pGeometryBufferManager->AppendIndices(_mesh.GetIndexData().GetData(), uIndexCount, _mesh.GetIndexSize());
        // If the index append fails after the vertex append succeeded, those vertices stay in the
        // pool unused until the pools are rewound.
        if (vertices.m_iPool < 0 || indices.m_iPool < 0)
            return;
        item.m_iVertexBuffer = vertices.m_iPool;
        // The vertex start is a byte offset, given to SetStreamSource; the index start is counted
        // in indices, given to DrawIndexed.
        item.m_iVertexStart = static_cast<std::int32_t>(vertices.m_uStart);
        item.m_iIndexBuffer = indices.m_iPool;
        item.m_iIndexStart = static_cast<std::int32_t>(indices.m_uStart);
        m_RenderList.push_back(std::move(item));
    }

    void CRenderTarget::DrawRenderList()
    {
        // Every appended vertex and index reaches its device buffer before the first draw of the
        // scene.
        m_pGeometryBufferManager->UploadAll();
        m_pRenderer->BeginScene();

        // The default item's index buffer is -1, while a queued item's pool index is never
        // negative, so the first item always sets its index buffer.
        static const CRenderItem s_DefaultItem;
        const CRenderItem* pPrevious = &s_DefaultItem;
        for (const CRenderItem& item : m_RenderList)
        {
            CVertexDeclaration* pDeclaration = m_pRenderer->GetVertexDeclaration(item.m_iVertexDeclarationId);
            CVertexBuffer* pVertexBuffer = m_pGeometryBufferManager->GetVertexBuffer(item.m_iVertexBuffer);
            CIndexBuffer* pIndexBuffer = m_pGeometryBufferManager->GetIndexBuffer(item.m_iIndexBuffer);
            // Items queued before the pools or declarations were released
            // have nothing left to draw from.
            if (!pDeclaration || !pVertexBuffer || !pIndexBuffer)
                continue;

            if (item.m_iVertexDeclarationId != pPrevious->m_iVertexDeclarationId)
                m_pRenderer->SetVertexDeclaration(pDeclaration);
            // The stream source is set for every item because each item has its own vertex offset
            // within the pool.
            m_pRenderer->SetStreamSource(pVertexBuffer, static_cast<std::uint32_t>(item.m_iVertexStart),
                                         pDeclaration->GetStride());
            if (item.m_iIndexBuffer != pPrevious->m_iIndexBuffer)
                m_pRenderer->SetIndices(pIndexBuffer);
            // Two invalid handles also differ: an untextured item is applied
            // every time.
            if (item.m_hMaterial != pPrevious->m_hMaterial || item.m_uMaterialFlags != pPrevious->m_uMaterialFlags)
                m_pRenderer->ApplyMaterial(item.m_hMaterial, item.m_uMaterialFlags);
            m_pRenderer->SetModelProjMatrix(item.m_mMatrix);
            // Indices count from the stream offset set above, so the base vertex and minimum index
            // stay 0 and only the index start differs per item.
            m_pRenderer->DrawIndexed(item.m_uRenderMode, 0, 0, item.m_uVertexCount,
                                     static_cast<std::uint32_t>(item.m_iIndexStart), item.m_uIndexCount);
            // The vector is not modified during the loop, so this pointer into it stays valid.
            pPrevious = &item;
        }

        m_pRenderer->EndScene();
    }
}
