/*
 * Builds the view from the camera matrix and the projection from the view size chosen by the size
 * mode. It then finds the world rectangle shown by sending the clip-space corners back through the
 * inverse. Apply and the const queries share BuildMatrices, so both describe the same view. Apply
 * sets the matrices on the target and reads back its combined matrix; GetViewProjection multiplies
 * view by projection itself and leaves the target alone.
 */
#include "engine/render/Camera2D.h"

#include "engine/render/RenderTarget.h"
#include "engine/render/Renderer.h"

namespace Engine
{
    void CCamera2D::GetViewSize(const CRenderTarget* _pTarget, Maths::C2DSize<float>& _size) const
    {
        // Passing the target's current size means size mode 2 applies no scaling here.
        GetViewSize(_pTarget, _pTarget->GetSize(), _size);
    }

    void CCamera2D::GetViewSize(const CRenderTarget* _pTarget, const Maths::C2DSize<std::uint32_t>& _targetSize,
                                Maths::C2DSize<float>& _size) const
    {
        const CRenderer* pRenderer = _pTarget->GetRenderer();
        const Maths::C2DSize<std::uint32_t>& reference = pRenderer->GetWindowSize();
        const float fReferenceWidth = static_cast<float>(reference.width);
        const float fReferenceHeight = static_cast<float>(reference.height);
        // Mode 1 example with an 800x600 reference: a 1000x500 target has aspect 2 and a width
        // ratio of 1.25, above its height ratio of 0.83, so the view is 1200x600. A 400x600 target
        // gives 800x1200. The view keeps the target's aspect and contains the reference size.
        switch (m_iSizeMode)
        {
        case 0:
            _size = Maths::C2DSize<float>(fReferenceWidth, fReferenceHeight);
            break;
        case 1:
        {
            const float fTargetWidth = static_cast<float>(_targetSize.width);
            const float fTargetHeight = static_cast<float>(_targetSize.height);
            const float fAspect = fTargetWidth / fTargetHeight;
            const float fWidthRatio = fTargetWidth / fReferenceWidth;
            const float fHeightRatio = fTargetHeight / fReferenceHeight;
            if (fHeightRatio > fWidthRatio)
                _size = Maths::C2DSize<float>(fReferenceWidth, fReferenceWidth / fAspect);
            else
                _size = Maths::C2DSize<float>(fAspect * fReferenceHeight, fReferenceHeight);
            break;
        }
        case 2:
        {
            const Maths::C2DSize<std::uint32_t> screen = pRenderer->GetScreenSize();
            _size = Maths::C2DSize<float>(static_cast<float>(screen.width), static_cast<float>(screen.height));
            const Maths::C2DSize<std::uint32_t>& current = _pTarget->GetSize();
            // With a 1920x1080 screen and a target now 960x540, asking for 480x540 gives 960x1080.
            // A target of zero width or height skips this and takes the screen size whole.
            if (_targetSize != current && current.width != 0 && current.height != 0)
                _size = Maths::C2DSize<float>(
                    _size.width * static_cast<float>(_targetSize.width) / static_cast<float>(current.width),
                    _size.height * static_cast<float>(_targetSize.height) / static_cast<float>(current.height));
            break;
        }
        default:
            _size = Maths::C2DSize<float>(0.0f, 0.0f);
            break;
        }
    }

    void CCamera2D::BuildMatrices(const CRenderTarget* _pTarget, Maths::CMatrix& _mView,
                                  Maths::CMatrix& _mProjection) const
    {
        Maths::C2DSize<float> size;
        GetViewSize(_pTarget, size);
        _mView = GetMatrix();
        // Origin mode 1 shifts the view by half its size, for example (-400, -300) for 800x600.
        // Every other mode leaves the camera matrix as it is.
        if (m_iOriginMode == 1)
            _mView.Translate(Maths::C2DVector<float>(-size.width / 2.0f, -size.height / 2.0f));
        // The negated height flips the vertical axis, giving the downward y of this camera.
        _mProjection.SetOrthographic(size.width, -size.height, -1.0f, 1.0f);
    }

    void CCamera2D::UnprojectCorners(const Maths::CMatrix& _mMatrix)
    {
        Maths::CMatrix mInverse;
        _mMatrix.GetInverse(mInverse);
        Maths::C3DVector vTopLeft;
        Maths::C3DVector vBottomRight;
        // (-1, 1) and (1, -1) are the top-left and bottom-right of clip space. Their world
        // positions become the rectangle's corners.
        mInverse.TransformPoint(&vTopLeft, Maths::C3DVector(-1.0f, 1.0f, 0.0f));
        mInverse.TransformPoint(&vBottomRight, Maths::C3DVector(1.0f, -1.0f, 0.0f));
        m_VisibleRect = Maths::CRect<float>(vTopLeft.x, vTopLeft.y, vBottomRight.x, vBottomRight.y);
    }

    void CCamera2D::Apply(CRenderTarget* _pTarget)
    {
        Maths::CMatrix mView;
        Maths::CMatrix mProjection;
        BuildMatrices(_pTarget, mView, mProjection);
        _pTarget->SetProjectionMatrix(mProjection);
        _pTarget->SetViewMatrix(mView);
        // The combined matrix is read only after both setters have run, so it reflects the new
        // view and projection.
        UnprojectCorners(_pTarget->GetCombinedMatrix());
    }

    void CCamera2D::GetViewProjection(const CRenderTarget* _pTarget, Maths::CMatrix& _mViewProjection) const
    {
        Maths::CMatrix mView;
        Maths::CMatrix mProjection;
        BuildMatrices(_pTarget, mView, mProjection);
        _mViewProjection = mView * mProjection;
    }

    const Maths::CRect<float>& CCamera2D::ComputeViewRect(const CRenderTarget* _pTarget)
    {
        Maths::CMatrix mViewProjection;
        GetViewProjection(_pTarget, mViewProjection);
        UnprojectCorners(mViewProjection);
        // The reference is to the member, which the next Apply or ComputeViewRect overwrites.
        return m_VisibleRect;
    }
}
