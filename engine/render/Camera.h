#pragma once

#include "base/TypeInfo.h"
#include "maths/Matrix.h"
#include "maths/Vector2D.h"

namespace Engine
{
    class CRenderTarget;

    // Turns a render target's pixel rectangle into a view of the world: sets
    // the target's view and projection before renderables submit to it. The
    // camera matrix holds the inverse of the camera's place (a camera at p
    // translates the world by -p) and its zoom.
    class CCamera
    {
        BASE_DECLARE_ROOT_TYPE(CCamera)
    public:
        // Identity matrix, zoom 1.
        CCamera() = default;
        virtual ~CCamera() = default;
        CCamera(const CCamera&) = delete;
        CCamera& operator=(const CCamera&) = delete;

        virtual void Apply(CRenderTarget* _pTarget) = 0;

        const Maths::CMatrix& GetMatrix() const { return m_mCamera; }
        // Adds the offset to the matrix's translation.
        void Translate(const Maths::C2DVector<float>& _vOffset);
        // The translation becomes (-x, -y, 0).
        void SetPosition(const Maths::C2DVector<float>& _vPosition);
        // Multiplies the zoom and the matrix's three scale elements by the factor.
        void Zoom(float _fFactor);
        // Undoes every Zoom: the scale elements are divided by the zoom,
        // which becomes 1.
        void ResetZoom();
        float GetZoom() const { return m_fZoom; }

    private:
        Maths::CMatrix m_mCamera = Maths::CMatrix::Identity();
        float m_fZoom = 1.0f;
    };
}
