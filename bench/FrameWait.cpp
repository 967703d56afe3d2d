/*
 * Blocks until the last presented frame has been drawn. A D3D9 renderer is unwrapped to its
 * device, which must be the software device, and the SDL OpenGL renderer gets glFinish. Any other
 * type returns false.
 */
#include "FrameWait.h"

#include "engine/render/d3d9/D3D9Renderer.h"
#include "engine/render/d3d9/SoftwareDevice.h"
#include "engine/render/opengl/SdlOpenGLRenderer.h"

#include <SDL.h>

namespace Bench
{
    bool WaitForPresentedFrame(D3D9::IDirect3DDevice9* _pDevice)
    {
        auto* pDevice = dynamic_cast<D3D9::CSoftwareDevice*>(_pDevice);
        if (!pDevice)
            return false;
        pDevice->WaitForPresentedFrame();
        return true;
    }

    bool WaitForPresentedFrame(Engine::CRenderer* _pRenderer)
    {
        if (auto* pRenderer = dynamic_cast<Engine::CD3D9Renderer*>(_pRenderer))
            return WaitForPresentedFrame(pRenderer->GetDevice());
        if (!dynamic_cast<Engine::CSdlOpenGLRenderer*>(_pRenderer))
            return false;
        // glFinish is looked up through SDL on every call; a null address returns false.
        auto pFinish = reinterpret_cast<void (*)()>(SDL_GL_GetProcAddress("glFinish"));
        if (!pFinish)
            return false;
        pFinish();
        return true;
    }
}
