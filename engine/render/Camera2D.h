#pragma once

#include "engine/render/Camera.h"

namespace Engine
{
    // The 2D camera. The view and projection it sets, and its origin and size
    // modes, come with the cameras themselves; here it leaves the target as
    // it is.
    class CCamera2D : public CCamera
    {
        BASE_DECLARE_TYPE(CCamera2D, CCamera)
    public:
        CCamera2D() = default;
        ~CCamera2D() override = default;

        void Apply(CRenderTarget* _pTarget) override { (void)_pTarget; }
    };
}
