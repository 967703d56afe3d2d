/*
 * Finds the skin's quadrilateral parts by their corner joints once the skin's skeleton exists,
 * keeps one material per part and draws the parts that have one. The constructor builds the parts
 * at once when the skin data is ready, and otherwise subscribes so that the ready event builds
 * them. Corner pointers are stored part by part, part times four plus corner, so both vectors must
 * keep that shape together.
 */
#include "engine/animation/DynamicSkin.h"

#include "base/Assert.h"
#include "base/Color.h"
#include "base/String.h"
#include "engine/animation/Joint.h"
#include "engine/render/RenderTarget.h"
#include "maths/Vector2D.h"

#include <string>

namespace Engine
{
    CDynamicSkin::CDynamicSkin(const CTypedResourceHandle<CSkinData>& _hData)
        : CSkin(_hData), m_SkinDataReadySubscriber(this, &CDynamicSkin::BuildParts)
    {
        // An invalid handle leaves the skin with no parts; the destructor checks the same handle
        // before unsubscribing.
        if (!_hData.IsValidHandle())
            return;
        if (_hData->IsReady())
            BuildParts();
        else
            _hData->SubscribeReady(&m_SkinDataReadySubscriber);
    }

    CDynamicSkin::~CDynamicSkin()
    {
        if (GetSkinDataHandle().IsValidHandle())
            GetSkinDataHandle()->UnsubscribeReady(&m_SkinDataReadySubscriber);
    }

    void CDynamicSkin::BuildParts()
    {
        // Unsubscribes first so that the ready event calls this at most once.
        GetSkinDataHandle()->UnsubscribeReady(&m_SkinDataReadySubscriber);
        const CSkeleton* pSkeleton = GetSkeleton();
        // Without a skeleton there are no parts yet; parts already built are kept, so a later call
        // changes nothing.
        if (!pSkeleton || !m_PartMaterials.empty())
            return;
        // One sorted index of leaf names serves every corner lookup instead of a tree walk per
        // name.
        const CJointNameIndex corners(*pSkeleton->GetRootJoint(), CJointNameIndex::Key::LeafName);
        m_PartCorners.clear();
        for (std::uint32_t uPart = 0;; ++uPart)
        {
            bool bComplete = true;
            for (std::uint32_t uCorner = 0; uCorner < 4; ++uCorner)
            {
                const std::string strName =
                    "DUMMY_DYNAMIC_" + std::to_string(uPart) + "_" + std::to_string(uCorner);
                const CJoint* pCorner = corners.Find(strName);
                if (!pCorner)
                {
                    bComplete = false;
                    break;
                }
                m_PartCorners.push_back(pCorner);
            }
            if (!bComplete)
            {
                // Drops the corners already pushed for the incomplete part: part 2 missing corner
                // 3 leaves 11 entries, cut back to 8.
                m_PartCorners.resize(uPart * 4);
                break;
            }
        }
        // One invalid handle per part, so no part is drawn until it is given a material.
        m_PartMaterials.assign(m_PartCorners.size() / 4, CTypedResourceHandle<CMaterial>());
    }

    void CDynamicSkin::SetPartMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial, std::uint32_t _uPart)
    {
        if (!Base::Verify(_uPart < m_PartMaterials.size(), "_uPart < m_PartMaterials.size()",
                          "No dynamic part " + Base::CString(std::to_string(_uPart).c_str()) + " in the skin"))
            return;
        m_PartMaterials[_uPart] = _hMaterial;
    }

    CTypedResourceHandle<CMaterial> CDynamicSkin::GetPartMaterial(std::uint32_t _uPart) const
    {
        // Valid indices run from 0 to the part count minus one; a skin with no parts refuses every
        // index.
        if (!Base::Verify(_uPart < m_PartMaterials.size(), "_uPart < m_PartMaterials.size()",
                          "No dynamic part " + Base::CString(std::to_string(_uPart).c_str()) + " in the skin"))
            return CTypedResourceHandle<CMaterial>();
        return m_PartMaterials[_uPart];
    }

    void CDynamicSkin::RenderParts(CRenderTarget*& _pTarget)
    {
        for (std::size_t uPart = 0; uPart < m_PartMaterials.size(); ++uPart)
        {
            const CTypedResourceHandle<CMaterial>& hMaterial = m_PartMaterials[uPart];
            if (!hMaterial.IsValidHandle())
                continue;
            Maths::C2DVector<float> avCorners[4];
            for (std::size_t uCorner = 0; uCorner < 4; ++uCorner)
            {
                const Maths::CMatrix& mWorld = m_PartCorners[uPart * 4 + uCorner]->GetWorldMatrix();
                // The x and y of the world translation, the same m12 and m13 that a joint's
                // SetPosition writes; z is dropped.
                avCorners[uCorner] = Maths::C2DVector<float>(mWorld.m12, mWorld.m13);
            }
            _pTarget->DrawQuadrilateral(avCorners[0], avCorners[1], avCorners[2], avCorners[3], hMaterial,
                                        Base::CColor::White());
        }
    }
}
