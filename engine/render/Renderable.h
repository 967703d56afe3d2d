#pragma once

#include "base/TypeInfo.h"

namespace Engine
{
    class CRenderTarget;

    // Anything that submits its geometry to a render target during a frame.
    class IRenderable
    {
        BASE_DECLARE_ROOT_TYPE(IRenderable)
    public:
        // Submits to the target the pointer designates.
        virtual void Render(CRenderTarget*& _pTarget) = 0;
        virtual ~IRenderable() = default;
    };

    // An item of the application's render layers. Its application-viewport
    // flag, true at construction, draws it on the application viewport under
    // the interface; cleared, on the interface viewport above it.
    class IRenderableHelper : public IRenderable
    {
        BASE_DECLARE_TYPE(IRenderableHelper, IRenderable)
    public:
        ~IRenderableHelper() override = default;

        bool IsInApplicationViewport() const { return m_bInApplicationViewport; }
        void SetInApplicationViewport(bool _bSetting) { m_bInApplicationViewport = _bSetting; }

    private:
        bool m_bInApplicationViewport = true;
    };
}
