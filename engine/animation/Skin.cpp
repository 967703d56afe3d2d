/*
 * Builds and draws a skinned mesh, with CreateSkin picking a dynamic skin, a plain skin or a bare
 * composite controller by the data's type. A skin fills a mesh geometry from its data's vertices
 * and indices once both its skeleton and its data are ready, tying each vertex to a joint found by
 * full name. On each draw, ApplySkinning rewrites the mesh positions through the joints' world
 * matrices and the colours through the skin, joint and vertex colours. Render and RenderToTexture
 * then draw the mesh with the pivot shifted to the origin, followed by the controller's elements
 * and parts.
 */
#include "engine/animation/Skin.h"

#include "engine/animation/DynamicSkin.h"
#include "engine/animation/Joint.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/Renderer.h"
#include "maths/Matrix.h"
#include "maths/Vector3D.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace Engine
{
    CCompositeController* CreateSkin(const CTypedResourceHandle<CCompositeControllerData>& _hData)
    {
        // Invalid handles and data that is not skin data get a plain composite controller, which
        // takes the handle as it is.
        if (_hData.IsValidHandle() && _hData->IsTypeOf(Base::CTypeInfo<CSkinData>::GetID()))
        {
            const CTypedResourceHandle<CSkinData> hSkinData(_hData);
            if (hSkinData->IsDynamic())
                return new CDynamicSkin(hSkinData);
            return new CSkin(hSkinData);
        }
        return new CCompositeController(_hData);
    }

    namespace
    {
        // The translation by minus the point.
        Maths::CMatrix ShiftBy(const Maths::C3DVector& _vPoint)
        {
            Maths::CMatrix mShift = Maths::CMatrix::Identity();
            // With the translation in m12 to m14, the layout ApplySkinning reads, a point p maps
            // to p minus the given point.
            mShift.m12 = -_vPoint.x;
            mShift.m13 = -_vPoint.y;
            mShift.m14 = -_vPoint.z;
            return mShift;
        }

        // A positive size that is not whole goes up to the next whole number.
        float RoundUp(float _fSize)
        {
            // Example: 10.2 gives 11 and 10 stays 10, so the texture covers a fractional edge;
            // zero and negatives are returned unchanged.
            return _fSize > 0.0f ? std::ceil(_fSize) : _fSize;
        }
    }

    CSkin::CSkin(const CTypedResourceHandle<CSkinData>& _hData)
        : CCompositeController(_hData), m_SkinDataReadySubscriber(this, &CSkin::OnSkinDataReady), m_hSkinData(_hData)
    {
        if (!m_hSkinData.IsValidHandle())
            return;
        // The base subscribed first when it had to wait: its skeleton is
        // built before the mesh is.
        if (m_hSkinData->IsReady())
            OnSkinDataReady();
        else
            m_hSkinData->SubscribeReady(&m_SkinDataReadySubscriber);
    }

    CSkin::~CSkin()
    {
        if (m_hSkinData.IsValidHandle())
            m_hSkinData->UnsubscribeReady(&m_SkinDataReadySubscriber);
        delete m_pMesh;
        m_pMesh = nullptr;
    }

    void CSkin::OnSkinDataReady()
    {
        m_hSkinData->UnsubscribeReady(&m_SkinDataReadySubscriber);
        // Returns when the mesh is already built or when the base has no skeleton yet to bind
        // vertices to.
        if (m_pMesh || !GetSkeleton())
            return;
        const CSkinData& data = *m_hSkinData;
        const std::vector<CSkinVertex>& vertices = data.GetVertices();
        const std::vector<std::uint16_t>& indices = data.GetIndices();
        const std::uint32_t uVertexCount = static_cast<std::uint32_t>(vertices.size());
        const std::uint32_t uIndexCount = static_cast<std::uint32_t>(indices.size());

        m_pMesh = new CMeshGeometry();
        m_pMesh->Init(uVertexCount, uIndexCount, data.UsesVertexColor(), data.UsesUVs(), data.UsesNormals(),
                      RenderMode::TriangleList);
        // Indices are copied as they are, as 16-bit values; an empty list copies nothing.
        if (uIndexCount)
            std::memcpy(m_pMesh->GetIndices(), indices.data(), uIndexCount * sizeof(std::uint16_t));

        // A vertex whose joint the skin's tree does not have below its root
        // (the root itself, which the search skips, or a name of no joint)
        // follows the root.
        CJoint* pRoot = GetSkeleton()->GetRootJoint();
        const CJointNameIndex jointIndex(*pRoot, CJointNameIndex::Key::FullName);
        // Every vertex starts on the root, so the list holds one joint per vertex even when no
        // name matches.
        m_VertexJoints.assign(uVertexCount, pRoot);
        for (std::uint32_t i = 0; i < uVertexCount; ++i)
        {
            const CSkinVertex& vertex = vertices[i];
            if (vertex.m_pJoint)
            {
                // The lookup uses the data joint's name in this skin's own tree, so the vertex
                // follows this skin's joint rather than the data's.
                if (const CJoint* pFound = jointIndex.Find(vertex.m_pJoint->GetName().GetString()))
                    m_VertexJoints[i] = pFound;
            }

            // The data positions are written untransformed here, and ApplySkinning replaces them
            // at each draw.
            float* pPosition = m_pMesh->GetVertexPosition(i);
            pPosition[0] = vertex.m_vPosition.x;
            pPosition[1] = vertex.m_vPosition.y;
            pPosition[2] = vertex.m_vPosition.z;
            if (m_pMesh->HasUV())
            {
                float* pUV = m_pMesh->GetVertexUV(i);
                pUV[0] = vertex.m_vUV.x;
                pUV[1] = vertex.m_vUV.y;
            }
            if (m_pMesh->HasColour())
                *m_pMesh->GetVertexColour(i) = vertex.m_uColor;
        }

        // Scale factors gathered in m_fScale are applied now to the root's x and y diagonal
        // entries.
        Maths::CMatrix& mRoot = pRoot->EditLocalMatrix();
        mRoot.m0 *= m_fScale;
        mRoot.m5 *= m_fScale;
    }

    void CSkin::Scale(float _fFactor)
    {
        // The factor is kept in m_fScale for a mesh built later and is also applied to the root at
        // once when the skeleton exists; for example, factors 2 then 0.5 leave m_fScale at 1.
        m_fScale *= _fFactor;
        if (CSkeleton* pSkeleton = GetSkeleton())
        {
            Maths::CMatrix& mRoot = pSkeleton->GetRootJoint()->EditLocalMatrix();
            mRoot.m0 *= _fFactor;
            mRoot.m5 *= _fFactor;
        }
    }

    const CTypedResourceHandle<CMaterial>& CSkin::GetMaterialHandle() const
    {
        // A static empty handle lets the method return a reference when there is no data.
        static const CTypedResourceHandle<CMaterial> s_hNone;
        return m_hSkinData.IsValidHandle() ? m_hSkinData->GetMaterialHandle() : s_hNone;
    }

    bool CSkin::IsDynamic() const
    {
        return m_hSkinData.IsValidHandle() && m_hSkinData->IsDynamic();
    }

    bool CSkin::ApplySkinning()
    {
        if (!m_pMesh)
            return false;
        if (const CAnimationTrack* pTrack = GetTrack())
        {
            const CTypedResourceHandle<CAnimation>& hAnimation = pTrack->GetAnimationHandle();
            // While the current track's animation is loading, the skin is neither updated nor
            // drawn; a track without a valid animation handle does not block.
            if (hAnimation.IsValidHandle() && !hAnimation->IsReady())
                return false;
        }

        const std::vector<CSkinVertex>& vertices = m_hSkinData->GetVertices();
        // The data's vertices are not expected to change once ready; should
        // they, no vertex past either list is read.
        const std::uint32_t uVertexCount =
            static_cast<std::uint32_t>(std::min(m_VertexJoints.size(), vertices.size()));
        const std::uint32_t uStride = m_pMesh->GetStride();
        const bool bColour = m_pMesh->HasColour();
        const std::uint32_t uColourOffset = m_pMesh->GetColourOffset();
        std::uint8_t* pVertex = m_pMesh->GetVertexData().GetData();
        const Base::CColor skinColor = m_Color;

        for (std::uint32_t i = 0; i < uVertexCount; ++i, pVertex += uStride)
        {
            const CJoint* pJoint = m_VertexJoints[i];
            const CSkinVertex& vertex = vertices[i];
            const Maths::CMatrix& mWorld = pJoint->GetWorldMatrix();
            const Maths::C3DVector& vSource = vertex.m_vPosition;
            float afPosition[3];
            // Each position is the source position as a row vector times the joint's world matrix,
            // with m12 to m14 as the translation; for example, an identity matrix with m12 = 5
            // moves (1, 2, 0) to (6, 2, 0).
            afPosition[0] = vSource.x * mWorld.m0 + vSource.y * mWorld.m4 + vSource.z * mWorld.m8 + mWorld.m12;
            afPosition[1] = vSource.x * mWorld.m1 + vSource.y * mWorld.m5 + vSource.z * mWorld.m9 + mWorld.m13;
            afPosition[2] = vSource.x * mWorld.m2 + vSource.y * mWorld.m6 + vSource.z * mWorld.m10 + mWorld.m14;
            std::memcpy(pVertex, afPosition, sizeof(afPosition));
            if (!bColour)
                continue;

            const Base::CColor& jointColor = pJoint->GetWorldColor();
            const std::uint32_t uSource = vertex.m_uColor;
            Base::CColor color;
            // The vertex colour is packed ARGB, and each channel is multiplied by the joint's
            // world colour and the skin's colour; for example, red byte 0x80 gives 128 / 255,
            // about 0.502, and with joint red 1 and skin red 0.5 it yields about 0.251.
            color.r = skinColor.r * (jointColor.r * (static_cast<float>((uSource >> 16) & 0xFFu) / 255.0f));
            color.g = skinColor.g * (jointColor.g * (static_cast<float>((uSource >> 8) & 0xFFu) / 255.0f));
            color.b = skinColor.b * (jointColor.b * (static_cast<float>(uSource & 0xFFu) / 255.0f));
            color.a = skinColor.a * (jointColor.a * (static_cast<float>((uSource >> 24) & 0xFFu) / 255.0f));
            const std::uint32_t uColour = color.ToARGB();
            // The product is written back as ARGB at the colour offset of the same vertex.
            std::memcpy(pVertex + uColourOffset, &uColour, sizeof(uColour));
        }
        return true;
    }

    void CSkin::Render(CRenderTarget*& _pTarget)
    {
        if (!ApplySkinning())
            return;
        // The pivot is moved to the origin on top of the target's transform, which PopTransform
        // restores once the mesh, the elements and the parts are drawn.
        const Maths::CMatrix mShift = ShiftBy(GetPivot());
        const Maths::CMatrix mTransform = _pTarget->PushTransform() * mShift;
        _pTarget->SetTransform(mTransform);
        _pTarget->SubmitGeometry(*m_pMesh, m_hSkinData->GetMaterialHandle());
        CCompositeController::Render(_pTarget);
        RenderParts(_pTarget);
        _pTarget->PopTransform();
    }

    Maths::CRect<float> CSkin::GetBounds() const
    {
        if (!m_pMesh)
            return Maths::CRect<float>(0.0f, 0.0f, 0.0f, 0.0f);
        Maths::CRect<float> bounds = CCompositeController::GetBounds();
        const std::uint32_t uVertexCount = m_pMesh->GetVertexCount();
        if (uVertexCount > 0)
        {
            CMeshGeometry& mesh = *m_pMesh;
            const float* pFirst = mesh.GetVertexPosition(0);
            // The first vertex seeds the range; after a draw the positions are already
            // transformed, and before one they are the data's own.
            Maths::CRect<float> meshRect(pFirst[0], pFirst[1], pFirst[0], pFirst[1]);
            for (std::uint32_t i = 1; i < uVertexCount; ++i)
            {
                const float* pPosition = mesh.GetVertexPosition(i);
                meshRect.left = std::min(meshRect.left, pPosition[0]);
                meshRect.right = std::max(meshRect.right, pPosition[0]);
                meshRect.top = std::min(meshRect.top, pPosition[1]);
                meshRect.bottom = std::max(meshRect.bottom, pPosition[1]);
            }
            // The elements' rectangle counts even when it is empty.
            bounds.left = std::min(bounds.left, meshRect.left);
            bounds.right = std::max(bounds.right, meshRect.right);
            bounds.top = std::min(bounds.top, meshRect.top);
            bounds.bottom = std::max(bounds.bottom, meshRect.bottom);
        }
        const Maths::C3DVector vPivot = GetPivot();
        // Example: mesh x from 0 to 40 with pivot x 10 gives left -10 and right 30, which matches
        // what Render draws.
        return Maths::CRect<float>(bounds.left - vPivot.x, bounds.top - vPivot.y, bounds.right - vPivot.x,
                                   bounds.bottom - vPivot.y);
    }

    CTypedResourceHandle<CMaterial> CSkin::RenderToTexture(CRenderTarget*& _pTarget)
    {
        if (!ApplySkinning())
            return CTypedResourceHandle<CMaterial>();
        // Bounds are taken after skinning so the texture, rounded up in width and height, fits the
        // transformed positions.
        const Maths::CRect<float> bounds = GetBounds();
        const float fWidth = RoundUp(bounds.right - bounds.left);
        const float fHeight = RoundUp(bounds.bottom - bounds.top);
        CRenderTexture* pRenderTexture = _pTarget->GetRenderer()->CreateRenderTexture(
            Maths::CRect<std::uint32_t>(0, 0, static_cast<std::uint32_t>(fWidth), static_cast<std::uint32_t>(fHeight)),
            Maths::C2DVector<std::uint32_t>(1, 1), false);
        if (!pRenderTexture)
            return CTypedResourceHandle<CMaterial>();
        CRenderTarget* pTexture = pRenderTexture;

        // The pivot shift first, as Render does, then the bounds' minimum
        // corner (pivot-relative) goes to the texture's origin.
        Maths::CMatrix mPlace = ShiftBy(GetPivot());
        // Example: pivot x 10 and bounds left -10 give m12 = -10 + 10 = 0, so mPlace puts the
        // leftmost vertex, at x 0, on the texture's left edge.
        mPlace.m12 -= bounds.left;
        mPlace.m13 -= bounds.top;
        const Maths::CMatrix mTransform = pTexture->PushTransform() * mPlace;
        pTexture->SetTransform(mTransform);
        pTexture->SubmitGeometry(*m_pMesh, m_hSkinData->GetMaterialHandle());
        CCompositeController::Render(pTexture);
        RenderParts(pTexture);
        pTexture->PopTransform();
        return pRenderTexture->GetMaterial();
    }
}
