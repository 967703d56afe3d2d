/*
 * Draws the GUI's own mouse pointer, either as an owned CSkin or, when there is none, as a quad of
 * a material at its pixel size. Each setter updates the state, and where the placement depends on
 * it calls PlaceAtPosition, which rebuilds m_mTransformation. Render only combines that matrix
 * with the target's current transform. A size of (-1, -1) marks a material not yet measured, and
 * Render measures it once the material is ready.
 */
#include "gui/core/Cursor.h"

#include "engine/animation/Animation.h"
#include "engine/animation/Skin.h"
#include "engine/render/RenderTarget.h"

namespace GUI
{
    namespace
    {
        // Returns the pixel size of a ready material as floats, and (-1, -1) for an invalid or not
        // yet ready handle, which IsUnmeasured then recognises.
        Maths::C2DSize<float> MeasuredSize(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial)
        {
            if (!_hMaterial.IsValidHandle() || !_hMaterial->IsReady())
                return Maths::C2DSize<float>(-1.0f, -1.0f);
            const Maths::C2DSize<std::uint32_t> size = _hMaterial->GetPixelSize();
            return Maths::C2DSize<float>(static_cast<float>(size.width), static_cast<float>(size.height));
        }

        bool IsUnmeasured(const Maths::C2DSize<float>& _size)
        {
            return _size.width == -1.0f && _size.height == -1.0f;
        }
    }

    CCursor::~CCursor()
    {
        delete m_pSkin;
    }

    void CCursor::SetMaterial(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial)
    {
        m_hMaterial = _hMaterial;
        m_DrawnSize = MeasuredSize(m_hMaterial);
        // A skin keeps its place: it stays what is drawn.
        if (!m_pSkin)
            PlaceAtPosition();
    }

    void CCursor::SetSkin(const Engine::CTypedResourceHandle<Engine::CSkinData>& _hSkinData)
    {
        delete m_pSkin;
        m_pSkin = nullptr;
        if (_hSkinData.IsValidHandle())
            m_pSkin = new Engine::CSkin(_hSkinData);
        // Re-placed whether a skin was made or not, since the pivot offset comes from the skin and
        // is gone without one.
        PlaceAtPosition();
    }

    void CCursor::SetAnimation(const Engine::CTypedResourceHandle<Engine::CAnimation>& _hAnimation)
    {
        if (m_pSkin)
            m_pSkin->SetAnimation(_hAnimation, true);
    }

    void CCursor::SetPosition(const Maths::C2DVector<float>& _vPosition)
    {
        m_vPosition = _vPosition;
        PlaceAtPosition();
    }

    void CCursor::PlaceAtPosition()
    {
        // The skin's pivot is subtracted so the pivot, not the skin's origin, lands on the
        // pointer: position (100, 40) with pivot (8, 8, 0) gives a translation of (92, 32, 0). A
        // material quad has no pivot and puts its top-left corner at the position.
        Maths::C3DVector vTranslation(m_vPosition.x, m_vPosition.y, 0.0f);
        if (m_pSkin)
        {
            const Maths::C3DVector vPivot = m_pSkin->GetPivot();
            vTranslation = Maths::C3DVector(vTranslation.x - vPivot.x, vTranslation.y - vPivot.y,
                                            vTranslation.z - vPivot.z);
        }
        m_mTransformation = Maths::CMatrix::Identity();
        m_mTransformation.SetTranslation(vTranslation);
    }

    void CCursor::Render(Engine::CRenderTarget*& _pTarget)
    {
        if (!_pTarget)
            return;
        // PushTransform hands back the parent matrix, which is combined with the cursor's
        // placement; PopTransform restores it whatever was drawn.
        const Maths::CMatrix mParent = _pTarget->PushTransform();
        _pTarget->SetTransform(m_mTransformation * mParent);
        if (m_pSkin)
            m_pSkin->Render(_pTarget);
        else if (m_hMaterial.IsValidHandle() && m_hMaterial->IsReady())
        {
            // The frame that finds the material still unmeasured only measures it and draws
            // nothing; the quad appears from the next frame on.
            if (IsUnmeasured(m_DrawnSize))
                m_DrawnSize = MeasuredSize(m_hMaterial);
            else
                _pTarget->DrawQuad(Maths::CRect<float>(0.0f, 0.0f, m_DrawnSize.width, m_DrawnSize.height),
                                   m_hMaterial, Base::CColor(1.0f, 1.0f, 1.0f, 1.0f));
        }
        _pTarget->PopTransform();
    }
}
