/*
 * Runs the OpenGL renderer on an SDL window. The constructors find the window from its id, compute
 * the window mode, then create, bind and load a GL context, throwing with no context left behind.
 * ComputeWindowMode sizes the back buffer from the requested size, fitting it inside the desktop
 * when windowed, and sets a pending flag. Present draws the offscreen frame and the bars and
 * swaps; only when that flag is set does it then resize the viewports and move the window through
 * the IWindowCalls object. The destructor shuts down while the context is still current and
 * deletes the context last.
 */
#include "engine/render/opengl/SdlOpenGLRenderer.h"

#include "base/Assert.h"
#include "base/Exception.h"
#include "engine/platform/SdlWindowCalls.h"
#include "engine/render/PresentRect.h"
#include "engine/render/Viewport.h"
#include "engine/render/opengl/OpenGLFunctions.h"

#include <SDL.h>

#include <algorithm>

namespace Engine
{
    namespace
    {
        // The text shared by both exceptions that blame the driver's OpenGL.
        const char* const s_szIncompatible =
            "Incompatible OpenGL version, try to update your graphic drivers or launch with DirectX renderer";

        // Integer halving: a desktop of 1920 and an outer width of 1296 give 312; an outer extent
        // wider than the desktop is pinned to 0 instead of wrapping.
        std::int32_t CentreOnDesktop(std::uint32_t _uDesktopExtent, std::uint32_t _uOuterExtent)
        {
            return _uDesktopExtent >= _uOuterExtent ? static_cast<std::int32_t>((_uDesktopExtent - _uOuterExtent) / 2)
                                                    : 0;
        }

        // The extent less what the window's frame needs beyond the desktop,
        // kept at 1 pixel at least.
        std::uint32_t ShrinkBy(std::uint32_t _uExtent, std::uint32_t _uOuterExtent, std::uint32_t _uDesktopExtent)
        {
            // Only called when the outer extent exceeds the desktop's, so this cannot wrap: height
            // 1080, outer 1119, desktop 1080 give an excess of 39 and a result of 1041.
            const std::uint32_t uExcess = _uOuterExtent - _uDesktopExtent;
            return uExcess < _uExtent ? _uExtent - uExcess : 1;
        }

        // A truncated scaled extent, kept at 1 pixel at least.
        std::uint32_t Scale(std::uint32_t _uExtent, float _fFactor)
        {
            // Example: 1041 times 16/9 is about 1850.67, truncated to 1850.
            const float fScaled = static_cast<float>(_uExtent) * _fFactor;
            return fScaled >= 1.0f ? static_cast<std::uint32_t>(fScaled) : 1;
        }
    }

    // Throws Base::CException as the declaration says.
    CSdlOpenGLRenderer::CSdlOpenGLRenderer(Win32::HWND _hMainWindow, const Maths::C2DSize<std::uint32_t>& _windowSize,
                                           const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
        : COpenGLRenderer(_windowSize, _backBufferSize, _bFullscreen), m_hMainWindow(_hMainWindow),
          m_pOwnedWindowCalls(new CSdlWindowCalls(_hMainWindow)), m_pWindowCalls(m_pOwnedWindowCalls.get())
    {
        // Construct runs after every member initialiser, so m_pWindowCalls is already set when
        // ComputeWindowMode uses it.
        Construct();
    }

    // Throws Base::CException as the declaration says.
    CSdlOpenGLRenderer::CSdlOpenGLRenderer(IWindowCalls* _pWindowCalls, Win32::HWND _hMainWindow,
                                           const Maths::C2DSize<std::uint32_t>& _windowSize,
                                           const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
        : COpenGLRenderer(_windowSize, _backBufferSize, _bFullscreen), m_hMainWindow(_hMainWindow),
          m_pWindowCalls(_pWindowCalls)
    {
        // m_pOwnedWindowCalls stays empty here, so the renderer never deletes the window calls it
        // was given.
        Construct();
    }

    void CSdlOpenGLRenderer::RequestPixelFormat()
    {
        SDL_GL_SetAttribute(SDL_GL_RED_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_GREEN_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_BLUE_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_ALPHA_SIZE, 8);
        SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
        // Nothing depth-tests: any depth buffer, none included, will do.
        SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 0);
        // A compatibility profile keeps the deprecated GL 1.x entry points in the context.
        SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, SDL_GL_CONTEXT_PROFILE_COMPATIBILITY);
    }

    // Throws Base::CException without a usable context; nothing is left
    // behind then.
    void CSdlOpenGLRenderer::Construct()
    {
        // A zero id or an uninitialised SDL video subsystem leaves m_pWindow null;
        // SDL_GetWindowFromID also gives null for an unknown id, and the check below turns any of
        // these into the pixel-format exception.
        m_pWindow = m_hMainWindow != 0 && SDL_WasInit(SDL_INIT_VIDEO) ? SDL_GetWindowFromID(m_hMainWindow) : nullptr;
        // The mode is computed before any context exists; it sets the window style, the
        // back-buffer size and the pending flag, none of which need GL.
        ComputeWindowMode();

        // A window made without SDL_WINDOW_OPENGL cannot take a GL context, so this fails before
        // one is tried.
        if (!m_pWindow || (SDL_GetWindowFlags(m_pWindow) & SDL_WINDOW_OPENGL) == 0)
            throw Base::CException("pixelFormat", "OpenGL graphic pixel format not handled by hardware");

        m_pContext = SDL_GL_CreateContext(m_pWindow);
        if (!m_pContext)
        {
            // SDL's own reason is reported first, since the exception only carries the generic
            // text.
            Base::Verify(false, "m_RC", Base::CString("Error: ") + SDL_GetError());
            throw Base::CException("m_RC", s_szIncompatible);
        }
        // The context must be current before the function loads and the pixel-store setting below,
        // which act on the current context.
        SDL_GL_MakeCurrent(m_pWindow, m_pContext);
        // A driver that refuses to change the interval keeps its own.
        SDL_GL_SetSwapInterval(0);

        // Both loads run before either result is checked, so the exception below can name the set
        // that failed.
        const bool bCore = GL::LoadCoreFunctions();
        const bool bBuffers = GL::LoadBufferFunctions();
        // Optional: without them a scaled picture is drawn scaled.
        GL::LoadFramebufferFunctions();
        if (!bCore || !bBuffers)
        {
            // The context is deleted here because no destructor runs for an object whose
            // constructor throws.
            DeleteContext();
            // "OpenGL 1.1" when the buffer functions loaded (so the core ones failed); otherwise
            // the buffer function list, even when the core ones failed too.
            throw Base::CException(bBuffers ? "OpenGL 1.1"
                                            : "glBindBuffer && glGenBuffers && glBufferData && glDeleteBuffers && "
                                              "glGetBufferSubData",
                                   s_szIncompatible);
        }
        // Rows of R8G8B8 images are packed without padding.
        GL::glPixelStorei(GL_UNPACK_ALIGNMENT, 1);
    }

    CSdlOpenGLRenderer::~CSdlOpenGLRenderer()
    {
        // The targets' buffers and the declarations go while their context
        // is current.
        Shutdown();
        // Guarded so that it runs only while a context exists to be current.
        if (m_pContext)
            ReleaseOffscreenFrame();
        // Deleting the context last keeps it current for both calls above.
        DeleteContext();
    }

    void CSdlOpenGLRenderer::DeleteContext()
    {
        // The null check makes a second call a no-op; the context is made non-current before it is
        // deleted.
        if (!m_pContext)
            return;
        SDL_GL_MakeCurrent(m_pWindow, nullptr);
        SDL_GL_DeleteContext(m_pContext);
        m_pContext = nullptr;
    }

    Maths::C2DSize<std::uint32_t> CSdlOpenGLRenderer::GetDrawableSize() const
    {
        int iWidth = 0;
        int iHeight = 0;
        if (m_pWindow)
            SDL_GL_GetDrawableSize(m_pWindow, &iWidth, &iHeight);
        // With no window, or a zero or negative size from SDL, the back-buffer size is given, so
        // the result is never empty.
        if (iWidth <= 0 || iHeight <= 0)
            return m_BackBufferSize;
        return Maths::C2DSize<std::uint32_t>(static_cast<std::uint32_t>(iWidth), static_cast<std::uint32_t>(iHeight));
    }

    std::int32_t CSdlOpenGLRenderer::Present()
    {
        // The offscreen frame and the bars are drawn before the swap, so both are in the picture
        // presented.
        ShowOffscreenFrame();
        PaintBars();
        SDL_GL_SwapWindow(m_pWindow);
        // Without a pending change Present only draws and swaps.
        if (!m_bWindowChangePending)
            return 0;
        m_bWindowChangePending = false;
        // Viewports made since the change (the default one among them) take
        // the back-buffer size too.
        for (CViewport* pViewport : GetViewports())
            pViewport->OnWindowResized(m_BackBufferSize);
        // Fullscreen puts the window at the desktop origin with the desktop's full size.
        if (IsFullscreen())
            m_pWindowCalls->SetWindowPos(m_hMainWindow, 0, 0, 0, static_cast<std::int32_t>(m_pWindowCalls->GetDesktopWidth()),
                                         static_cast<std::int32_t>(m_pWindowCalls->GetDesktopHeight()),
                                         IWindowCalls::SWP_FRAMECHANGED);
        else
        {
            // Windowed: with a 1280x720 back buffer and a frame adding 16x39, the outer size is
            // 1296x759, placed at (312, 160) on a 1920x1080 desktop.
            const Maths::C2DSize<std::uint32_t> outer = GetOuterSize(m_BackBufferSize);
            m_pWindowCalls->SetWindowPos(m_hMainWindow, IWindowCalls::HWND_NOTOPMOST,
                                         CentreOnDesktop(m_pWindowCalls->GetDesktopWidth(), outer.width),
                                         CentreOnDesktop(m_pWindowCalls->GetDesktopHeight(), outer.height),
                                         static_cast<std::int32_t>(outer.width),
                                         static_cast<std::int32_t>(outer.height), IWindowCalls::SWP_FRAMECHANGED);
        }
        // Every path returns 0.
        return 0;
    }

    void CSdlOpenGLRenderer::ApplyWindowMode()
    {
        // The window itself moves at the next Present, through the flag this sets.
        ComputeWindowMode();
    }

    Maths::C2DSize<std::uint32_t> CSdlOpenGLRenderer::GetOuterSize(const Maths::C2DSize<std::uint32_t>& _clientSize)
    {
        // A client rectangle at the origin goes to AdjustWindowRect with the windowed style; its
        // resulting width and height are taken, negatives clamped to 0.
        Win32::RECT rect = {0, 0, static_cast<std::int32_t>(_clientSize.width),
                            static_cast<std::int32_t>(_clientSize.height)};
        m_pWindowCalls->AdjustWindowRect(&rect, IWindowCalls::WindowedStyle, false);
        return Maths::C2DSize<std::uint32_t>(static_cast<std::uint32_t>(std::max(0, rect.right - rect.left)),
                                             static_cast<std::uint32_t>(std::max(0, rect.bottom - rect.top)));
    }

    void CSdlOpenGLRenderer::ComputeWindowMode()
    {
        const Maths::C2DSize<std::uint32_t>& windowSize = GetWindowSize();
        if (IsFullscreen())
        {
            // The frame keeps its own size and is scaled as a whole onto
            // the desktop when shown (ScalePicture): drawn at the desktop's
            // size, each quad would be scaled on its own, and filtering would
            // reach texels beside its rectangle in a packed texture.
            m_BackBufferSize = m_RequestedBackBufferSize;
            m_pWindowCalls->SetWindowLong(m_hMainWindow, IWindowCalls::GWL_STYLE, IWindowCalls::FullScreenStyle);
        }
        else
        {
            m_pWindowCalls->SetWindowLong(m_hMainWindow, IWindowCalls::GWL_STYLE, IWindowCalls::WindowedStyle);
            // Each call starts again from the requested size, so shrinking does not pile up over
            // repeated mode changes.
            m_BackBufferSize = m_RequestedBackBufferSize;
            const Maths::C2DSize<std::uint32_t> outer = GetOuterSize(m_BackBufferSize);
            const std::uint32_t uDesktopWidth = m_pWindowCalls->GetDesktopWidth();
            const std::uint32_t uDesktopHeight = m_pWindowCalls->GetDesktopHeight();
            // An empty window size has no aspect ratio to keep.
            const bool bAspect = windowSize.width > 0 && windowSize.height > 0;
            const float fAspect =
                bAspect ? static_cast<float>(windowSize.width) / static_cast<float>(windowSize.height) : 1.0f;
            // An unknown desktop (0) takes nothing off.
            if (uDesktopHeight != 0 && outer.height > uDesktopHeight)
            {
                m_BackBufferSize.height = ShrinkBy(m_BackBufferSize.height, outer.height, uDesktopHeight);
                // Without an aspect ratio only the overflowing extent shrinks.
                if (bAspect)
                    m_BackBufferSize.width = Scale(m_BackBufferSize.height, fAspect);
            }
            else if (uDesktopWidth != 0 && outer.width > uDesktopWidth)
            {
                // Reached only when the height fits; the height then follows the inverse aspect
                // ratio.
                m_BackBufferSize.width = ShrinkBy(m_BackBufferSize.width, outer.width, uDesktopWidth);
                if (bAspect)
                    m_BackBufferSize.height = Scale(m_BackBufferSize.width, 1.0f / fAspect);
            }
        }
        // Viewports take the new size at once; Present repeats this for those made after this
        // point.
        for (CViewport* pViewport : GetViewports())
            pViewport->OnWindowResized(m_BackBufferSize);
        // The constructor's call sets this too, so the first Present places the window.
        m_bWindowChangePending = true;
    }
}
