/*
 * Gives a target an orthographic projection the size of the target, with the height negated so y
 * grows downward. The view is shifted by half the size, which moves the origin from the centre to
 * the top-left corner.
 */
#pragma once

#include "engine/render/RenderTarget.h"
#include "maths/Matrix.h"
#include "maths/Vector3D.h"

namespace Test
{
    // Submitted coordinates become pixels from the target's top-left
    // corner, y down.
    inline void SetPixelCoordinates(Engine::CRenderTarget* _pTarget)
    {
        const float fWidth = static_cast<float>(_pTarget->GetSize().width);
        const float fHeight = static_cast<float>(_pTarget->GetSize().height);
        Maths::CMatrix mProjection;
        mProjection.SetOrthographic(fWidth, -fHeight, -1.0f, 1.0f);
        Maths::CMatrix mView;
        mView.SetTranslation(Maths::C3DVector(-fWidth / 2.0f, -fHeight / 2.0f, 0.0f));
        _pTarget->SetProjectionMatrix(mProjection);
        _pTarget->SetViewMatrix(mView);
    }
}
