#pragma once

#include "engine/platform/WindowCalls.h"
#include "engine/render/opengl/OpenGLRenderer.h"

#include <cstdint>
#include <memory>

struct SDL_Window;

namespace Engine
{
    // The OpenGL renderer on the SDL main window: an OpenGL context of the
    // window (made with SDL_WINDOW_OPENGL after RequestPixelFormat), the
    // buffer swap and the window placement. Vertical synchronisation is off
    // for the whole run where the driver lets it be. A change of window mode
    // resizes the back buffer at once and places the window at the end of
    // the frame, in Present; there is no device loss.
    class CSdlOpenGLRenderer : public COpenGLRenderer
    {
        BASE_DECLARE_TYPE(CSdlOpenGLRenderer, COpenGLRenderer)
    public:
        // The renderer of the SDL main window _hMainWindow. Throws
        // Base::CException: "OpenGL graphic pixel format not handled by
        // hardware" when the window cannot take an OpenGL context (it was
        // not made with OpenGL, as on video drivers without OpenGL);
        // "Incompatible OpenGL version, try to update your graphic drivers or
        // launch with DirectX renderer" when no context can be made (the
        // reason is reported first, "Error: " and SDL's text) or the context
        // lacks the buffer-object functions.
        CSdlOpenGLRenderer(Win32::HWND _hMainWindow, const Maths::C2DSize<std::uint32_t>& _windowSize,
                           const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen);
        // The same with the window calls given; they must outlive the
        // renderer.
        CSdlOpenGLRenderer(IWindowCalls* _pWindowCalls, Win32::HWND _hMainWindow,
                           const Maths::C2DSize<std::uint32_t>& _windowSize,
                           const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen);
        // Shuts the renderer down while its context is current, then
        // deletes the context.
        ~CSdlOpenGLRenderer() override;

        // Asks SDL for the pixel format of the windows made with OpenGL from
        // now on: 8 bits per channel with alpha, double buffered, any depth
        // buffer, a compatibility context. Call it before the main window is
        // made.
        static void RequestPixelFormat();

        // Paints black the bars beside the picture (where the window's
        // drawable is not the back buffer's size), swaps the buffers, then
        // places the window when its mode changed. Returns 0.
        std::int32_t Present() override;
        // Resizes the back buffer for the window mode; the window follows at
        // the next Present.
        void ApplyWindowMode() override;

        bool IsWindowChangePending() const { return m_bWindowChangePending; }

    protected:
        // The window's drawable size; the back buffer's size without a window.
        Maths::C2DSize<std::uint32_t> GetDrawableSize() const override;

    private:
        // Makes the context; throws as the constructors say.
        void Construct();
        // Sets the window style and the back-buffer size for the window mode
        // (windowed, the aspect ratio of the window size kept when the
        // desktop is too small), resizes every viewport and asks for a
        // window change.
        void ComputeWindowMode();
        // The outer size of a windowed client area of the size.
        Maths::C2DSize<std::uint32_t> GetOuterSize(const Maths::C2DSize<std::uint32_t>& _clientSize);
        void DeleteContext();

        void* m_pContext = nullptr;
        SDL_Window* m_pWindow = nullptr;
        Win32::HWND m_hMainWindow;
        bool m_bWindowChangePending = false;
        std::unique_ptr<IWindowCalls> m_pOwnedWindowCalls;
        IWindowCalls* m_pWindowCalls;
    };
}
