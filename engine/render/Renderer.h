#pragma once

#include "base/Color.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/render/Texture.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CRenderTarget;
    class CViewport;

    // The abstract renderer: owner of the viewports and of the order in which
    // a frame is drawn. Only what the application calls is declared here;
    // the back-ends and the drawing of the render lists come with rendering.
    class CRenderer : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CRenderer, Base::IUncopyable)
    public:
        // The window size is the reference for aspect fitting; the back-buffer
        // size is what GetScreenSize answers.
        CRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize, const Maths::C2DSize<std::uint32_t>& _backBufferSize,
                  bool _bFullscreen);
        // Deletes the viewports Shutdown left.
        ~CRenderer() override;

        virtual void Init() {}
        // Deletes every viewport.
        virtual void Shutdown();
        // Prepares every target for a frame.
        virtual void BeginFrame() {}
        // Ends the frame and shows it; the result is not looked at.
        virtual std::int32_t Present() = 0;
        virtual void EnableVSync() = 0;
        virtual void DisableVSync() = 0;
        virtual Maths::C2DSize<std::uint32_t> GetScreenSize() const { return m_BackBufferSize; }
        // Switches between windowed and full screen after SetFullscreen.
        virtual void ApplyWindowMode() {}
        // Makes the target current and, with the flag, clears it.
        virtual void SetViewport(CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor) = 0;
        // The number of render-target surfaces; -1 when the back-end keeps none.
        virtual std::int32_t GetTargetCount() const { return -1; }
        // Appends the back buffer to the surface list after a viewport was made.
        virtual void PushBackBufferTarget() {}
        // A new, empty texture of the back-end's kind, owned by the caller.
        // Until a back-end makes device textures, textures keep their pixels
        // in memory.
        virtual CTexture* CreateTexture() { return new CMemoryTexture(); }

        // A new viewport over the rectangle, appended to the drawing order.
        // The renderer owns it; Shutdown deletes it.
        CViewport* CreateViewport(const Maths::CRect<std::uint32_t>& _rect);
        // Makes every viewport current in creation order, clearing each unless
        // its clearing is disabled.
        void RenderTargets();
        // Stores the flag and applies the window mode when it changes.
        void SetFullscreen(bool _bFullscreen);
        bool IsFullscreen() const { return m_bFullscreen; }
        const Maths::C2DSize<std::uint32_t>& GetWindowSize() const { return m_WindowSize; }
        const std::vector<CViewport*>& GetViewports() const { return m_Viewports; }

    protected:
        Maths::C2DSize<std::uint32_t> m_WindowSize;
        Maths::C2DSize<std::uint32_t> m_BackBufferSize;

    private:
        std::vector<CViewport*> m_Viewports;
        bool m_bFullscreen;
    };
}
