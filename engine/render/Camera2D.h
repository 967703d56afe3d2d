#pragma once

#include "engine/render/Camera.h"
#include "maths/Matrix.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"

#include <cstdint>

namespace Engine
{
    // The 2D camera: an orthographic view of the target with y growing
    // downward.
    //
    // Origin mode 0 puts the camera position at the centre of the view, 1 at
    // its top-left corner. Size mode 0 views the renderer's window size
    // (the reference size), 1 the target's aspect ratio fitted around the
    // reference size, 2 the back-buffer size; other modes view nothing.
    class CCamera2D : public CCamera
    {
        BASE_DECLARE_TYPE(CCamera2D, CCamera)
    public:
        CCamera2D() = default;
        ~CCamera2D() override = default;

        // Sets the target's projection and view and keeps the world
        // rectangle the target now shows.
        void Apply(CRenderTarget* _pTarget) override;

        // The width and height of the view on the target, by the size mode.
        void GetViewSize(const CRenderTarget* _pTarget, Maths::C2DSize<float>& _size) const;
        // The view the target would have at _targetSize pixels: what a
        // target's owner compares before and after a resize. Size mode 2
        // takes the back buffer in proportion, as the share of it the target
        // covers now; a target of no size now takes the back buffer whole.
        void GetViewSize(const CRenderTarget* _pTarget, const Maths::C2DSize<std::uint32_t>& _targetSize,
                         Maths::C2DSize<float>& _size) const;
        // The view x projection that Apply would set, without touching the target.
        void GetViewProjection(const CRenderTarget* _pTarget, Maths::CMatrix& _mViewProjection) const;
        // The world rectangle the view of GetViewProjection shows; kept as
        // the visible rectangle.
        const Maths::CRect<float>& ComputeViewRect(const CRenderTarget* _pTarget);
        // The world rectangle seen by the last Apply or ComputeViewRect.
        const Maths::CRect<float>& GetVisibleRect() const { return m_VisibleRect; }

        std::int32_t GetOriginMode() const { return m_iOriginMode; }
        void SetOriginMode(std::int32_t _iOriginMode) { m_iOriginMode = _iOriginMode; }
        std::int32_t GetSizeMode() const { return m_iSizeMode; }
        void SetSizeMode(std::int32_t _iSizeMode) { m_iSizeMode = _iSizeMode; }

    private:
        void BuildMatrices(const CRenderTarget* _pTarget, Maths::CMatrix& _mView, Maths::CMatrix& _mProjection) const;
        // The corners (-1, 1) and (1, -1) through the inverse of the matrix.
        void UnprojectCorners(const Maths::CMatrix& _mMatrix);

        std::int32_t m_iOriginMode = 0;
        std::int32_t m_iSizeMode = 0;
        Maths::CRect<float> m_VisibleRect;
    };
}
