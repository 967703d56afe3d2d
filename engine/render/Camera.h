#pragma once

#include "base/TypeInfo.h"

namespace Engine
{
    class CRenderTarget;

    // Turns a render target's pixel rectangle into a view of the world: sets
    // the target's view and projection before renderables submit to it.
    class CCamera
    {
        BASE_DECLARE_ROOT_TYPE(CCamera)
    public:
        CCamera() = default;
        virtual ~CCamera() = default;
        CCamera(const CCamera&) = delete;
        CCamera& operator=(const CCamera&) = delete;

        virtual void Apply(CRenderTarget* _pTarget) = 0;
    };
}
