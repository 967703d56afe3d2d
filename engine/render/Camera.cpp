/*
 * Edits the camera matrix in place: moves change its translation and zooms its scale. The running
 * zoom is kept so the scale can be undone.
 */
#include "engine/render/Camera.h"

namespace Engine
{
    void CCamera::Translate(const Maths::C2DVector<float>& _vOffset)
    {
        m_mCamera.Translate(_vOffset);
    }

    void CCamera::SetPosition(const Maths::C2DVector<float>& _vPosition)
    {
        m_mCamera.ClearTranslation();
        m_mCamera.Translate(Maths::C3DVector(-_vPosition.x, -_vPosition.y, 0.0f));
    }

    void CCamera::Zoom(float _fFactor)
    {
        m_fZoom *= _fFactor;
        m_mCamera.Scale(_fFactor);
    }

    void CCamera::ResetZoom()
    {
        // After Zoom(2) and Zoom(1.5), the zoom is 3 and the matrix is scaled by 1/3.
        m_mCamera.Scale(1.0f / m_fZoom);
        m_fZoom = 1.0f;
    }
}
