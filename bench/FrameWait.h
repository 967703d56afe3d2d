#pragma once

namespace D3D9
{
    class IDirect3DDevice9;
}
namespace Engine
{
    class CRenderer;
}

namespace Bench
{
    // Present hands a frame over and may return before it is drawn: the
    // software device's drawing thread, or OpenGL's driver, draws it after.
    // A benchmark timing whole frames waits after each Present with these.

    // Waits for the frame the software device's last Present handed over;
    // false for another device.
    bool WaitForPresentedFrame(D3D9::IDirect3DDevice9* _pDevice);
    // The same for the renderer over the software device; glFinish for the
    // OpenGL renderer, in the thread holding its context. False when the
    // renderer is neither.
    bool WaitForPresentedFrame(Engine::CRenderer* _pRenderer);
}
