#pragma once

#include "engine/render/Renderer.h"

namespace Engine
{
    // A renderer that draws nothing, for runs without a window.
    class CNullRenderer : public CRenderer
    {
        BASE_DECLARE_TYPE(CNullRenderer, CRenderer)
    public:
        CNullRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                      const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
            : CRenderer(_windowSize, _backBufferSize, _bFullscreen)
        {
        }
        ~CNullRenderer() override = default;

        std::int32_t Present() override { return 0; }
        void EnableVSync() override {}
        void DisableVSync() override {}
        void SetViewport(CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor) override
        {
            (void)_pTarget;
            (void)_bClear;
            (void)_clearColor;
        }
    };
}
