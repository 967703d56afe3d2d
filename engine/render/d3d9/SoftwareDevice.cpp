/*
 * Runs a Direct3D 9 device in software. It checks each call against the subset it supports, keeps
 * the render, texture-stage and sampler states, transforms indexed vertices on the CPU and passes
 * points, lines and triangles to a CSoftwareRasterizer that records them. With more than one
 * thread, two rasterizers take turns: Present swaps the recording one for the drawing one and
 * posts a job that finishes that frame and shows the back buffer in the SDL window, while the
 * caller records the next frame. Every surface a draw touches is marked with this device and a
 * batch number, and gets one reference, until WaitForDrawnFrame or FinishQueued clears the mark
 * and drops the reference; another device that meets a marked surface finishes this one's drawing
 * first.
 */
#include "engine/render/d3d9/SoftwareDevice.h"

#include "engine/platform/SdlWindowCalls.h"
#include "engine/render/PresentRect.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

namespace D3D9
{
    namespace
    {
        // Texture coordinates beyond this are held at it, so that texel
        // positions stay finite.
        constexpr float s_fMaxTexCoord = 1.0e6f;
        // Register count that SetVertexShaderConstantF checks against: the start plus the count of
        // vectors may not pass it, so start 250 with 6 vectors is taken and with 7 is refused.
        constexpr UINT s_uVertexShaderConstants = 256;
        // Recorded primitives past which a draw is done at once, to bound
        // the memory they take.
        constexpr std::size_t s_uMaxQueuedPrimitives = 1u << 16;

        // The starting world, view and projection matrix, set by ResetStates.
        D3DMATRIX MakeIdentity()
        {
            D3DMATRIX matrix;
            for (int iRow = 0; iRow < 4; ++iRow)
                for (int iColumn = 0; iColumn < 4; ++iColumn)
                    matrix.m[iRow][iColumn] = iRow == iColumn ? 1.0f : 0.0f;
            return matrix;
        }

        // Row-major product: each element is the dot product of a row of _a with a column of _b.
        // With the row vectors TransformVertices uses, Multiply(A, B) applies A first and then B.
        D3DMATRIX Multiply(const D3DMATRIX& _a, const D3DMATRIX& _b)
        {
            D3DMATRIX result;
            for (int iRow = 0; iRow < 4; ++iRow)
                for (int iColumn = 0; iColumn < 4; ++iColumn)
                {
                    float fSum = 0.0f;
                    for (int k = 0; k < 4; ++k)
                        fSum += _a.m[iRow][k] * _b.m[k][iColumn];
                    result.m[iRow][iColumn] = fSum;
                }
            return result;
        }

        // Vertex fields sit at any byte offset inside the stride, so the value is copied out with
        // memcpy rather than read through a cast pointer, which needs no alignment and keeps
        // aliasing rules.
        float ReadFloat(const std::uint8_t* _pBytes)
        {
            float fValue;
            std::memcpy(&fValue, _pBytes, sizeof(fValue));
            return fValue;
        }

        // Same as ReadFloat, for the packed diffuse colour.
        std::uint32_t ReadUInt32(const std::uint8_t* _pBytes)
        {
            std::uint32_t uValue;
            std::memcpy(&uValue, _pBytes, sizeof(uValue));
            return uValue;
        }

        // Paints the window outside the picture black.
        void FillBars(SDL_Surface* _pWindowSurface, const SDL_Rect& _picture)
        {
            // Top and bottom bars span the whole width; the left and right bars lie between them
            // at the picture's height. For an 800x600 window with the picture at x 0, y 75,
            // 800x450, the top and bottom bars are 800x75 and both side bars have width 0, so the
            // loop skips them.
            const Uint32 uBlack = SDL_MapRGB(_pWindowSurface->format, 0, 0, 0);
            const SDL_Rect bars[] = {
                {0, 0, _pWindowSurface->w, _picture.y},
                {0, _picture.y + _picture.h, _pWindowSurface->w, _pWindowSurface->h - _picture.y - _picture.h},
                {0, _picture.y, _picture.x, _picture.h},
                {_picture.x + _picture.w, _picture.y, _pWindowSurface->w - _picture.x - _picture.w, _picture.h},
            };
            for (const SDL_Rect& bar : bars)
                if (bar.w > 0 && bar.h > 0)
                    SDL_FillRect(_pWindowSurface, &bar, uBlack);
        }

        // The frame scaled as a whole into the window's rectangle, filtered
        // (ScalePicture): straight into the window's pixels when they have
        // the frame's layout, else through a surface of the rectangle's size
        // that SDL converts.
        void ScaleIntoWindow(const SDL_Surface& _source, SDL_Surface* _pWindowSurface, const SDL_Rect& _target)
        {
            // ScalePicture takes unsigned sizes; SDL keeps them as int.
            const Maths::C2DSize<std::uint32_t> sourceSize(static_cast<std::uint32_t>(_source.w),
                                                           static_cast<std::uint32_t>(_source.h));
            const Maths::C2DSize<std::uint32_t> targetSize(static_cast<std::uint32_t>(_target.w),
                                                           static_cast<std::uint32_t>(_target.h));
            const std::uint8_t* pSourcePixels = static_cast<const std::uint8_t*>(_source.pixels);
            // Same pixel format: ScalePicture writes straight into the window's pixels, starting
            // at the rectangle's corner, four bytes per pixel because both sides are 32-bit.
            if (_pWindowSurface->format->format == _source.format->format)
            {
                // A surface that needs locking and cannot be locked gets nothing this frame.
                if (SDL_MUSTLOCK(_pWindowSurface) && SDL_LockSurface(_pWindowSurface) != 0)
                    return;
                std::uint8_t* pTarget = static_cast<std::uint8_t*>(_pWindowSurface->pixels) +
                                        static_cast<std::size_t>(_target.y) * _pWindowSurface->pitch +
                                        static_cast<std::size_t>(_target.x) * 4;
                Engine::ScalePicture(pSourcePixels, sourceSize, static_cast<std::size_t>(_source.pitch), pTarget,
                                     targetSize, static_cast<std::size_t>(_pWindowSurface->pitch));
                if (SDL_MUSTLOCK(_pWindowSurface))
                    SDL_UnlockSurface(_pWindowSurface);
                return;
            }
            // Other format: the scaled picture goes into a temporary surface in the source's
            // format, and SDL's blit converts it into the window's format at the rectangle's
            // position. Without memory for it nothing is drawn.
            SDL_Surface* pScaled = SDL_CreateRGBSurfaceWithFormat(0, _target.w, _target.h, 32, _source.format->format);
            if (!pScaled)
                return;
            Engine::ScalePicture(pSourcePixels, sourceSize, static_cast<std::size_t>(_source.pitch),
                                 static_cast<std::uint8_t*>(pScaled->pixels), targetSize,
                                 static_cast<std::size_t>(pScaled->pitch));
            // Without this an ARGB source would be alpha-blended over the window instead of
            // copied.
            SDL_SetSurfaceBlendMode(pScaled, SDL_BLENDMODE_NONE);
            // A copy, as SDL_BlitSurface writes the clipped rectangle back into the one it is
            // given.
            SDL_Rect target = _target;
            SDL_BlitSurface(pScaled, nullptr, _pWindowSurface, &target);
            SDL_FreeSurface(pScaled);
        }

        // Limits a coordinate to plus or minus 1.0e6, so 3.0e7 becomes 1.0e6. With std::max and
        // std::min in this order, a NaN comes out as -1.0e6.
        float ClampTexCoord(float _fValue)
        {
            return std::min(s_fMaxTexCoord, std::max(-s_fMaxTexCoord, _fValue));
        }

        // Takes a reference on the new object and drops the one on the old.
        template <class T>
        void Rebind(T*& _pSlot, T* _pNew)
        {
            // AddRef comes before Release so that binding the object already in the slot never
            // drops its count to zero in between. Either side may be null: binding null only
            // releases the old object.
            if (_pNew)
                _pNew->AddRef();
            if (_pSlot)
                _pSlot->Release();
            _pSlot = _pNew;
        }

        // The colour and alpha operations SetTextureStageState accepts; any other value is
        // refused.
        bool IsStageOperation(DWORD _uValue)
        {
            return _uValue == D3DTOP_DISABLE || _uValue == D3DTOP_SELECTARG1 || _uValue == D3DTOP_SELECTARG2 ||
                   _uValue == D3DTOP_MODULATE;
        }

        // The stage arguments SetTextureStageState accepts.
        bool IsStageArgument(DWORD _uValue)
        {
            return _uValue == D3DTA_DIFFUSE || _uValue == D3DTA_CURRENT || _uValue == D3DTA_TEXTURE;
        }

        // The blend factors SetRenderState accepts for D3DRS_SRCBLEND and D3DRS_DESTBLEND.
        bool IsBlendFactor(DWORD _uValue)
        {
            return _uValue == D3DBLEND_ZERO || _uValue == D3DBLEND_ONE || _uValue == D3DBLEND_SRCALPHA ||
                   _uValue == D3DBLEND_INVSRCALPHA;
        }
    }

    // Both rasterizers get the same options: one records the frame being built while the other may
    // still be drawing the last one; Present swaps them. The back buffer and render target are
    // bound afterwards by Create.
    CSoftwareDevice::CSoftwareDevice(HWND _hFocusWindow, const D3DPRESENT_PARAMETERS& _parameters,
                                     const CSoftwareDeviceOptions& _options)
        : m_hFocusWindow(_hFocusWindow), m_Parameters(_parameters),
          m_pRecording(new CSoftwareRasterizer(_options.m_uThreads, _options.m_uBandRows, _options.m_eLoops)),
          m_pDrawing(new CSoftwareRasterizer(_options.m_uThreads, _options.m_uBandRows, _options.m_eLoops))
    {
        // Runs after the initialiser list because it reads m_Parameters for the depth state.
        ResetStates();
    }

    CSoftwareDevice::~CSoftwareDevice()
    {
        // Waits for the drawing thread and finishes all recorded work before any reference is
        // dropped, so no surface is released while a rasterizer still writes to it; ResetStates
        // then releases the bound texture, buffers, declaration and shaders.
        FinishDrawing();
        ResetStates();
        if (m_pRenderTarget)
            m_pRenderTarget->Release();
        if (m_pBackBuffer)
            m_pBackBuffer->Release();
    }

    bool CSoftwareDevice::AreParametersValid(const D3DPRESENT_PARAMETERS& _parameters)
    {
        const UINT uInterval = _parameters.PresentationInterval;
        // For example 640x480 in D3DFMT_X8R8G8B8 with one back buffer, no multisampling, a swap
        // effect from discard to copy and the default interval passes; a back buffer count of 0
        // passes too, 2 does not, nor does a side of 0 or one beyond SoftwareMaxSurfaceSide.
        return _parameters.BackBufferWidth != 0 && _parameters.BackBufferHeight != 0 &&
               _parameters.BackBufferWidth <= SoftwareMaxSurfaceSide &&
               _parameters.BackBufferHeight <= SoftwareMaxSurfaceSide &&
               (_parameters.BackBufferFormat == D3DFMT_A8R8G8B8 || _parameters.BackBufferFormat == D3DFMT_X8R8G8B8) &&
               _parameters.BackBufferCount <= 1 && _parameters.MultiSampleType == D3DMULTISAMPLE_NONE &&
               _parameters.SwapEffect >= D3DSWAPEFFECT_DISCARD && _parameters.SwapEffect <= D3DSWAPEFFECT_COPY &&
               (uInterval == D3DPRESENT_INTERVAL_DEFAULT || uInterval == D3DPRESENT_INTERVAL_ONE ||
                uInterval == D3DPRESENT_INTERVAL_IMMEDIATE);
    }

    // D3DERR_INVALIDCALL for parameters the device cannot take,
    // E_OUTOFMEMORY without memory for the back buffer; the output is null.
    HRESULT CSoftwareDevice::Create(HWND _hFocusWindow, const D3DPRESENT_PARAMETERS& _parameters,
                                    CSoftwareDevice** _ppDevice, const CSoftwareDeviceOptions& _options)
    {
        // Checked before the output is written, so a null output only fails.
        if (!_ppDevice)
            return D3DERR_INVALIDCALL;
        *_ppDevice = nullptr;
        if (!AreParametersValid(_parameters))
            return D3DERR_INVALIDCALL;
        // The back buffer is made before the device, so a failure leaves nothing to undo.
        CSoftwareSurface* pBackBuffer = nullptr;
        const HRESULT hr = CSoftwareSurface::Create(_parameters.BackBufferWidth, _parameters.BackBufferHeight,
                                                    _parameters.BackBufferFormat, D3DUSAGE_RENDERTARGET,
                                                    D3DPOOL_DEFAULT, &pBackBuffer);
        if (Failed(hr))
            return hr;
        // The window's surface in plain memory, unless the user's
        // environment says otherwise: by default SDL would keep it in an
        // OpenGL texture and draw that with the display's OpenGL driver every
        // frame, which on Mesa's software driver costs more than the frame.
        SDL_SetHintWithPriority(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0", SDL_HINT_DEFAULT);
        // The device takes over the back buffer's creation reference; BindRenderTarget adds a
        // second one as render target, both of which Reset counts as the device's own.
        CSoftwareDevice* pDevice = new CSoftwareDevice(_hFocusWindow, _parameters, _options);
        pDevice->m_pBackBuffer = pBackBuffer;
        pDevice->BindRenderTarget(pBackBuffer);
        *_ppDevice = pDevice;
        return S_OK;
    }

    ULONG CSoftwareDevice::AddRef()
    {
        return ++m_uReferences;
    }

    // A release past the last reference does nothing.
    ULONG CSoftwareDevice::Release()
    {
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }

    void CSoftwareDevice::ResetStates()
    {
        // Every state returns to its default, depth testing follows EnableAutoDepthStencil, the
        // matrices become identity and the combined matrix is rebuilt.
        m_States = CStates();
        m_States.m_uZEnable = m_Parameters.EnableAutoDepthStencil ? D3DZB_TRUE : D3DZB_FALSE;
        m_States.m_World = MakeIdentity();
        m_States.m_View = MakeIdentity();
        m_States.m_Projection = MakeIdentity();
        UpdateCombinedMatrix();
        // Bound resources are released, leaving no layout, so a draw fails until SetFVF or
        // SetVertexDeclaration runs again. The render target and viewport are left as they are.
        Rebind<CSoftwareTexture>(m_pTexture, nullptr);
        Rebind<CSoftwareVertexBuffer>(m_pStream, nullptr);
        Rebind<CSoftwareIndexBuffer>(m_pIndices, nullptr);
        Rebind<CSoftwareVertexDeclaration>(m_pDeclaration, nullptr);
        Rebind<IDirect3DVertexShader9>(m_pVertexShader, nullptr);
        Rebind<IDirect3DPixelShader9>(m_pPixelShader, nullptr);
        m_uStreamOffset = 0;
        m_uStreamStride = 0;
        m_uFVF = 0;
        m_Layout = CVertexLayout();
        m_bLayoutSet = false;
        m_bInScene = false;
    }

    // The viewport becomes the whole surface with depth 0 to 1; the surface must not be null, its
    // size is read.
    void CSoftwareDevice::BindRenderTarget(CSoftwareSurface* _pSurface)
    {
        Rebind(m_pRenderTarget, _pSurface);
        m_Viewport.X = 0;
        m_Viewport.Y = 0;
        m_Viewport.Width = _pSurface->GetWidth();
        m_Viewport.Height = _pSurface->GetHeight();
        m_Viewport.MinZ = 0.0f;
        m_Viewport.MaxZ = 1.0f;
    }

    void CSoftwareDevice::UpdateCombinedMatrix()
    {
        // World, then view, then projection: the order in which TransformVertices takes each
        // position through.
        m_Combined = Multiply(Multiply(m_States.m_World, m_States.m_View), m_States.m_Projection);
    }

    HRESULT CSoftwareDevice::TestCooperativeLevel()
    {
        // The device is never lost, so the answer is always S_OK.
        return S_OK;
    }

    // D3DERR_INVALIDCALL, with nothing changed, for parameters the device
    // cannot take and while something else holds the back buffer;
    // E_OUTOFMEMORY when the new back buffer cannot be allocated.
    HRESULT CSoftwareDevice::Reset(D3DPRESENT_PARAMETERS* _pPresentationParameters)
    {
        // Checked before anything changes.
        if (!_pPresentationParameters || !AreParametersValid(*_pPresentationParameters))
            return D3DERR_INVALIDCALL;
        // Recorded drawing holds references of its own on the back buffer.
        FinishDrawing();
        // The device's own references on the back buffer: one as back buffer and one more while it
        // is also the render target. After Create the count is 2 and both are the same surface; if
        // the caller still holds one from GetBackBuffer the count is 3, above 2, and the reset is
        // refused.
        const ULONG uOwnReferences = 1 + (m_pRenderTarget == m_pBackBuffer ? 1 : 0);
        if (m_pBackBuffer->GetReferenceCount() > uOwnReferences)
            return D3DERR_INVALIDCALL;
        // The new back buffer is made before the old one goes, so a failed allocation leaves the
        // device as it was.
        CSoftwareSurface* pBackBuffer = nullptr;
        const HRESULT hr = CSoftwareSurface::Create(
            _pPresentationParameters->BackBufferWidth, _pPresentationParameters->BackBufferHeight,
            _pPresentationParameters->BackBufferFormat, D3DUSAGE_RENDERTARGET, D3DPOOL_DEFAULT, &pBackBuffer);
        if (Failed(hr))
            return hr;

        // Stored first, since ResetStates reads EnableAutoDepthStencil from it.
        m_Parameters = *_pPresentationParameters;
        ResetStates();
        // The render target, the back buffer or another surface, is released and nulled so that
        // BindRenderTarget's Rebind does not release it a second time.
        m_pRenderTarget->Release();
        m_pRenderTarget = nullptr;
        // Drops the device's back-buffer reference; the new surface takes over its creation
        // reference, and BindRenderTarget adds one as render target.
        m_pBackBuffer->Release();
        m_pBackBuffer = pBackBuffer;
        BindRenderTarget(pBackBuffer);
        return S_OK;
    }

    // D3DERR_INVALIDCALL inside a scene and for any rectangle, window or
    // region.
    HRESULT CSoftwareDevice::Present(const RECT* _pSourceRect, const RECT* _pDestRect, HWND _hDestWindowOverride,
                                     const void* _pDirtyRegion)
    {
        if (_pSourceRect || _pDestRect || _hDestWindowOverride != 0 || _pDirtyRegion || m_bInScene)
            return D3DERR_INVALIDCALL;
        // One frame at most waits to be drawn: the game runs at most one
        // frame ahead of the picture.
        WaitForDrawnFrame();
        // With at most one thread, the frame is drawn and shown on the caller's thread before
        // Present returns.
        if (m_pRecording->GetThreadCount() <= 1)
        {
            // A thread beside the caller would only take turns with it.
            FinishQueued(false);
            ShowInWindow(FindPresentWindow(), *m_pBackBuffer);
        }
        else
        {
            // The recorded frame moves to the drawing rasterizer and the idle one records the next
            // frame; the queued surfaces, with their references, move to the drawing list, which
            // WaitForDrawnFrame emptied. The drawn frame keeps its batch number while m_uBatch
            // moves on, so QueueSurface lists a surface again in the next frame even though it
            // still carries this device's mark.
            std::swap(m_pRecording, m_pDrawing);
            m_vDrawingSurfaces.swap(m_vQueuedSurfaces);
            m_uDrawingBatch = m_uBatch++;
            // The job reads the window and back buffer from these fields, which stay set until
            // WaitForDrawnFrame has waited for it.
            m_pDrawingWindow = FindPresentWindow();
            m_pDrawingBackBuffer = m_pBackBuffer;
            m_DrawingThread.Post(&DrawFrameJob, this);
        }
        // Counted whichever path shows the frame.
        ++m_uPresentCount;
        return S_OK;
    }

    void CSoftwareDevice::DrawFrameJob(void* _pDevice)
    {
        // Runs on the drawing thread, finishing the rasterizer Present handed over with the same
        // argument as the single-thread path.
        CSoftwareDevice* pDevice = static_cast<CSoftwareDevice*>(_pDevice);
        pDevice->m_pDrawing->Finish(false);
        ShowInWindow(pDevice->m_pDrawingWindow, *pDevice->m_pDrawingBackBuffer);
    }

    void CSoftwareDevice::WaitForDrawnFrame()
    {
        // After the wait the drawing thread is idle and m_pDrawing is no longer written.
        m_DrawingThread.Wait();
        // A surface whose mark names this device and the drawn batch is cleared; one queued again
        // by the recording frame carries the newer batch and keeps its mark.
        for (CSoftwareSurface* pSurface : m_vDrawingSurfaces)
        {
            // A surface the recording listed again stays waited for.
            if (pSurface->GetDrawQueue() == this && pSurface->GetDrawBatch() == m_uDrawingBatch)
                pSurface->SetDrawQueue(nullptr);
        }
        // Drops the references QueueSurface took for the drawn frame. With nothing posted, the
        // list is empty and the loops do nothing.
        for (CSoftwareSurface* pSurface : m_vDrawingSurfaces)
            pSurface->Release();
        m_vDrawingSurfaces.clear();
        m_pDrawingWindow = nullptr;
        m_pDrawingBackBuffer = nullptr;
    }

    // Null without a window, or when SDL's video is not running.
    SDL_Window* CSoftwareDevice::FindPresentWindow() const
    {
        // The device window from the parameters comes first, the focus window second; the HWND
        // serves as an SDL window ID.
        const HWND hWindow = m_Parameters.hDeviceWindow != 0 ? m_Parameters.hDeviceWindow : m_hFocusWindow;
        // SDL_GetWindowFromID needs the video subsystem running.
        if (hWindow == 0 || SDL_WasInit(SDL_INIT_VIDEO) == 0)
            return nullptr;
        return SDL_GetWindowFromID(hWindow);
    }

    // Shows nothing without a window, or when SDL refuses a surface.
    void CSoftwareDevice::ShowInWindow(SDL_Window* _pWindow, const CSoftwareSurface& _backBuffer)
    {
        if (!_pWindow)
            return;
        // Held for the whole copy, since this runs on the drawing thread as well as the caller's;
        // it serialises this with any other holder of that mutex.
        const std::lock_guard<std::mutex> lock(Engine::GetSdlWindowSurfaceMutex());
        SDL_Surface* pWindowSurface = SDL_GetWindowSurface(_pWindow);
        if (!pWindowSurface)
            return;
        // D3DFMT_A8R8G8B8 maps to SDL's ARGB8888, D3DFMT_X8R8G8B8 to its 32-bit RGB888 with an
        // unused top byte.
        Uint32 uFormat =
            _backBuffer.GetFormat() == D3DFMT_A8R8G8B8 ? SDL_PIXELFORMAT_ARGB8888 : SDL_PIXELFORMAT_RGB888;
        // A window without alpha takes the bytes as they are, alpha in its
        // unused byte: SDL copies rows instead of converting every pixel.
        if (pWindowSurface->format->format == SDL_PIXELFORMAT_RGB888)
            uFormat = SDL_PIXELFORMAT_RGB888;
        // SDL reads the pixels only: the blit's source is never written.
        SDL_Surface* pSource = SDL_CreateRGBSurfaceWithFormatFrom(
            const_cast<std::uint8_t*>(_backBuffer.GetBits()), static_cast<int>(_backBuffer.GetWidth()),
            static_cast<int>(_backBuffer.GetHeight()), 32, static_cast<int>(_backBuffer.GetPitch()), uFormat);
        if (!pSource)
            return;
        // Copies alpha as it is instead of blending it over the window.
        SDL_SetSurfaceBlendMode(pSource, SDL_BLENDMODE_NONE);
        // Scaled with its aspect kept, between black bars, where the
        // platform layer maps the pointer from.
        const Maths::CRect<std::int32_t> shown = Engine::ComputePresentRect(
            Maths::C2DSize<std::uint32_t>(static_cast<std::uint32_t>(pWindowSurface->w),
                                          static_cast<std::uint32_t>(pWindowSurface->h)),
            Maths::C2DSize<std::uint32_t>(_backBuffer.GetWidth(), _backBuffer.GetHeight()));
        // The rectangle from ComputePresentRect, as SDL's corner and size.
        SDL_Rect target = {shown.left, shown.top, shown.right - shown.left, shown.bottom - shown.top};
        // At the back buffer's own size a plain blit does, SDL converting the format if needed;
        // other sizes are scaled, and an empty rectangle draws nothing.
        if (target.w == pSource->w && target.h == pSource->h)
            SDL_BlitSurface(pSource, nullptr, pWindowSurface, &target);
        else if (target.w > 0 && target.h > 0)
            ScaleIntoWindow(*pSource, pWindowSurface, target);
        // Only a picture that does not cover the whole window leaves bars to paint.
        if (target.w != pWindowSurface->w || target.h != pWindowSurface->h)
            FillBars(pWindowSurface, target);
        // Frees only the wrapper; the pixels stay the back buffer's.
        SDL_FreeSurface(pSource);
        // Puts the window surface on screen.
        SDL_UpdateWindowSurface(_pWindow);
    }

    // D3DERR_INVALIDCALL for another swap chain or back buffer than 0 and
    // a null output.
    HRESULT CSoftwareDevice::GetBackBuffer(UINT _uSwapChain, UINT _uBackBuffer, D3DBACKBUFFER_TYPE _eType,
                                           IDirect3DSurface9** _ppBackBuffer)
    {
        // Null output is refused before anything is written.
        if (!_ppBackBuffer)
            return D3DERR_INVALIDCALL;
        *_ppBackBuffer = nullptr;
        if (_uSwapChain != 0 || _uBackBuffer != 0 || _eType != D3DBACKBUFFER_TYPE_MONO)
            return D3DERR_INVALIDCALL;
        // The caller gets a reference of its own, which Reset counts as a foreign holder until it
        // is released.
        m_pBackBuffer->AddRef();
        *_ppBackBuffer = m_pBackBuffer;
        return S_OK;
    }

    // As CSoftwareTexture::Create; also D3DERR_INVALIDCALL for a shared
    // handle and unknown usage bits.
    HRESULT CSoftwareDevice::CreateTexture(UINT _uWidth, UINT _uHeight, UINT _uLevels, DWORD _uUsage,
                                           D3DFORMAT _eFormat, D3DPOOL _ePool, IDirect3DTexture9** _ppTexture,
                                           void* _pSharedHandle)
    {
        // The output is nulled first, so every failure below leaves it null.
        if (!_ppTexture)
            return D3DERR_INVALIDCALL;
        *_ppTexture = nullptr;
        // Only the render-target and dynamic usage bits are known; any pool beyond D3DPOOL_SCRATCH
        // is refused.
        if (_pSharedHandle || (_uUsage & ~(D3DUSAGE_RENDERTARGET | D3DUSAGE_DYNAMIC)) != 0 ||
            _ePool > D3DPOOL_SCRATCH)
            return D3DERR_INVALIDCALL;
        CSoftwareTexture* pTexture = nullptr;
        const HRESULT hr = CSoftwareTexture::Create(_uWidth, _uHeight, _uLevels, _uUsage, _eFormat, _ePool, &pTexture);
        *_ppTexture = pTexture;
        return hr;
    }

    // As CSoftwareVertexBuffer::Create; also D3DERR_INVALIDCALL for a shared
    // handle and unknown usage bits.
    HRESULT CSoftwareDevice::CreateVertexBuffer(UINT _uLength, DWORD _uUsage, DWORD _uFVF, D3DPOOL _ePool,
                                                IDirect3DVertexBuffer9** _ppVertexBuffer, void* _pSharedHandle)
    {
        (void)_uFVF;
        // The FVF code is not kept: the layout at draw time comes from SetFVF or
        // SetVertexDeclaration.
        if (!_ppVertexBuffer)
            return D3DERR_INVALIDCALL;
        *_ppVertexBuffer = nullptr;
        if (_pSharedHandle || (_uUsage & ~D3DUSAGE_DYNAMIC) != 0 || _ePool > D3DPOOL_SCRATCH)
            return D3DERR_INVALIDCALL;
        CSoftwareVertexBuffer* pBuffer = nullptr;
        const HRESULT hr = CSoftwareVertexBuffer::Create(_uLength, &pBuffer);
        *_ppVertexBuffer = pBuffer;
        return hr;
    }

    // As CSoftwareIndexBuffer::Create; also D3DERR_INVALIDCALL for a shared
    // handle, unknown usage bits and another format than D3DFMT_INDEX16.
    HRESULT CSoftwareDevice::CreateIndexBuffer(UINT _uLength, DWORD _uUsage, D3DFORMAT _eFormat, D3DPOOL _ePool,
                                               IDirect3DIndexBuffer9** _ppIndexBuffer, void* _pSharedHandle)
    {
        if (!_ppIndexBuffer)
            return D3DERR_INVALIDCALL;
        *_ppIndexBuffer = nullptr;
        // Only 16-bit indices, the two bytes per index that DrawIndexedPrimitive reads.
        if (_pSharedHandle || (_uUsage & ~D3DUSAGE_DYNAMIC) != 0 || _eFormat != D3DFMT_INDEX16 ||
            _ePool > D3DPOOL_SCRATCH)
            return D3DERR_INVALIDCALL;
        CSoftwareIndexBuffer* pBuffer = nullptr;
        const HRESULT hr = CSoftwareIndexBuffer::Create(_uLength, &pBuffer);
        *_ppIndexBuffer = pBuffer;
        return hr;
    }

    // As CSoftwareSurface::Create; also D3DERR_INVALIDCALL for a shared
    // handle and the managed pool, which plain surfaces cannot live in.
    HRESULT CSoftwareDevice::CreateOffscreenPlainSurface(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat,
                                                         D3DPOOL _ePool, IDirect3DSurface9** _ppSurface,
                                                         void* _pSharedHandle)
    {
        if (!_ppSurface)
            return D3DERR_INVALIDCALL;
        *_ppSurface = nullptr;
        if (_pSharedHandle || _ePool == D3DPOOL_MANAGED || _ePool > D3DPOOL_SCRATCH)
            return D3DERR_INVALIDCALL;
        CSoftwareSurface* pSurface = nullptr;
        // Usage 0, so such a surface is never taken by SetRenderTarget, which asks for
        // D3DUSAGE_RENDERTARGET.
        const HRESULT hr = CSoftwareSurface::Create(_uWidth, _uHeight, _eFormat, 0, _ePool, &pSurface);
        *_ppSurface = pSurface;
        return hr;
    }

    // D3DERR_INVALIDCALL for another index than 0, a null surface, a surface
    // of another device, and one that is not a 32-bit render target.
    HRESULT CSoftwareDevice::SetRenderTarget(DWORD _uRenderTargetIndex, IDirect3DSurface9* _pRenderTarget)
    {
        // DynamicCast gives null for a surface that is not a CSoftwareSurface, which the test
        // below refuses.
        CSoftwareSurface* pSurface = Base::DynamicCast<CSoftwareSurface>(_pRenderTarget);
        if (_uRenderTargetIndex != 0 || !pSurface || (pSurface->GetUsage() & D3DUSAGE_RENDERTARGET) == 0 ||
            (pSurface->GetFormat() != D3DFMT_A8R8G8B8 && pSurface->GetFormat() != D3DFMT_X8R8G8B8))
            return D3DERR_INVALIDCALL;
        // Drawing into a texture and sampling it afterwards must see its
        // rows finished whichever thread drew them.
        if (pSurface != m_pRenderTarget)
            FinishDrawing();
        // Setting the same target again keeps its recorded work queued; either way the viewport
        // goes back to the whole surface.
        BindRenderTarget(pSurface);
        return S_OK;
    }

    // D3DERR_INVALIDCALL for another index than 0 and a null output.
    HRESULT CSoftwareDevice::GetRenderTarget(DWORD _uRenderTargetIndex, IDirect3DSurface9** _ppRenderTarget)
    {
        if (!_ppRenderTarget)
            return D3DERR_INVALIDCALL;
        *_ppRenderTarget = nullptr;
        if (_uRenderTargetIndex != 0)
            return D3DERR_INVALIDCALL;
        // The caller gets its own reference on the current target.
        m_pRenderTarget->AddRef();
        *_ppRenderTarget = m_pRenderTarget;
        return S_OK;
    }

    // The device has no depth buffer: only null is taken.
    HRESULT CSoftwareDevice::SetDepthStencilSurface(IDirect3DSurface9* _pNewZStencil)
    {
        // Null, the only value taken, changes nothing.
        return _pNewZStencil ? D3DERR_INVALIDCALL : S_OK;
    }

    // D3DERR_INVALIDCALL inside a scene.
    HRESULT CSoftwareDevice::BeginScene()
    {
        if (m_bInScene)
            return D3DERR_INVALIDCALL;
        // Only nesting is checked here; DrawIndexedPrimitive needs the flag set and Present needs
        // it clear.
        m_bInScene = true;
        return S_OK;
    }

    // D3DERR_INVALIDCALL outside a scene.
    HRESULT CSoftwareDevice::EndScene()
    {
        if (!m_bInScene)
            return D3DERR_INVALIDCALL;
        m_bInScene = false;
        return S_OK;
    }

    // D3DERR_INVALIDCALL for flags other than D3DCLEAR_TARGET (there is no
    // depth or stencil buffer) and for a count without rectangles.
    HRESULT CSoftwareDevice::Clear(DWORD _uCount, const D3DRECT* _pRects, DWORD _uFlags, D3DCOLOR _uColor, float _fZ,
                                   DWORD _uStencil)
    {
        (void)_fZ;
        (void)_uStencil;
        // With rectangles, each is clipped to the viewport; without, the whole viewport is cleared
        // once. A count of 0 with rectangles clears nothing.
        if (_uFlags != D3DCLEAR_TARGET || (_uCount != 0 && !_pRects))
            return D3DERR_INVALIDCALL;
        // 64-bit bounds, so X plus Width cannot wrap for any DWORD values.
        const std::int64_t iLeft = m_Viewport.X;
        const std::int64_t iTop = m_Viewport.Y;
        const std::int64_t iRight = iLeft + m_Viewport.Width;
        const std::int64_t iBottom = iTop + m_Viewport.Height;
        // A target without alpha stores 0xFF in the top byte, whatever the colour's alpha.
        const std::uint32_t uValue =
            m_pRenderTarget->GetFormat() == D3DFMT_X8R8G8B8 ? (_uColor | 0xFF000000u) : _uColor;
        const DWORD uRects = _pRects ? _uCount : 1;
        for (DWORD i = 0; i < uRects; ++i)
        {
            std::int64_t iX1 = iLeft;
            std::int64_t iY1 = iTop;
            std::int64_t iX2 = iRight;
            std::int64_t iY2 = iBottom;
            if (_pRects)
            {
                // For a 640x480 viewport at the origin, the rectangle (600, 400)-(700, 500)
                // becomes (600, 400)-(640, 480); one wholly outside ends empty and is skipped.
                iX1 = std::max<std::int64_t>(iX1, _pRects[i].x1);
                iY1 = std::max<std::int64_t>(iY1, _pRects[i].y1);
                iX2 = std::min<std::int64_t>(iX2, _pRects[i].x2);
                iY2 = std::min<std::int64_t>(iY2, _pRects[i].y2);
            }
            if (iX1 >= iX2 || iY1 >= iY2)
                continue;
            // Queued before the fill is recorded, so the target stays referenced and marked for
            // this batch while the fill waits.
            QueueSurface(m_pRenderTarget);
            m_pRecording->Fill(m_pRenderTarget->GetBits(), m_pRenderTarget->GetPitch(),
                               static_cast<std::int32_t>(iX1), static_cast<std::int32_t>(iY1),
                               static_cast<std::int32_t>(iX2), static_cast<std::int32_t>(iY2), uValue);
        }
        return S_OK;
    }

    // D3DERR_INVALIDCALL for a null matrix and transforms other than the
    // world, view and projection.
    HRESULT CSoftwareDevice::SetTransform(D3DTRANSFORMSTATETYPE _eState, const D3DMATRIX* _pMatrix)
    {
        // The combined matrix is rebuilt after each accepted change.
        if (!_pMatrix)
            return D3DERR_INVALIDCALL;
        switch (_eState)
        {
        case D3DTS_WORLD:
            m_States.m_World = *_pMatrix;
            break;
        case D3DTS_VIEW:
            m_States.m_View = *_pMatrix;
            break;
        case D3DTS_PROJECTION:
            m_States.m_Projection = *_pMatrix;
            break;
        default:
            return D3DERR_INVALIDCALL;
        }
        UpdateCombinedMatrix();
        return S_OK;
    }

    // D3DERR_INVALIDCALL for null and for a viewport that leaves the render
    // target.
    HRESULT CSoftwareDevice::SetViewport(const D3DVIEWPORT9* _pViewport)
    {
        if (!_pViewport)
            return D3DERR_INVALIDCALL;
        // 64-bit sums so X plus Width cannot wrap. On a 640-wide target, X 600 with Width 40 is
        // taken and Width 41 refused; MinZ and MaxZ are not checked.
        const std::uint64_t uRight = static_cast<std::uint64_t>(_pViewport->X) + _pViewport->Width;
        const std::uint64_t uBottom = static_cast<std::uint64_t>(_pViewport->Y) + _pViewport->Height;
        if (uRight > m_pRenderTarget->GetWidth() || uBottom > m_pRenderTarget->GetHeight())
            return D3DERR_INVALIDCALL;
        m_Viewport = *_pViewport;
        return S_OK;
    }

    // D3DERR_INVALIDCALL for states and values outside the device's subset.
    HRESULT CSoftwareDevice::SetRenderState(D3DRENDERSTATETYPE _eState, DWORD _uValue)
    {
        switch (_eState)
        {
        case D3DRS_ZENABLE:
            // Only false and true, not values above D3DZB_TRUE.
            if (_uValue > D3DZB_TRUE)
                return D3DERR_INVALIDCALL;
            m_States.m_uZEnable = _uValue;
            return S_OK;
        case D3DRS_SRCBLEND:
        case D3DRS_DESTBLEND:
            if (!IsBlendFactor(_uValue))
                return D3DERR_INVALIDCALL;
            (_eState == D3DRS_SRCBLEND ? m_States.m_uSrcBlend : m_States.m_uDestBlend) = _uValue;
            return S_OK;
        case D3DRS_CULLMODE:
            // From D3DCULL_NONE to D3DCULL_CCW.
            if (_uValue < D3DCULL_NONE || _uValue > D3DCULL_CCW)
                return D3DERR_INVALIDCALL;
            m_States.m_uCullMode = _uValue;
            return S_OK;
        case D3DRS_ALPHABLENDENABLE:
            // Any nonzero value is stored as 1.
            m_States.m_uAlphaBlendEnable = _uValue != 0 ? 1 : 0;
            return S_OK;
        case D3DRS_LIGHTING:
            m_States.m_uLighting = _uValue != 0 ? 1 : 0;
            return S_OK;
        case D3DRS_BLENDOP:
            // Only addition is taken.
            if (_uValue != D3DBLENDOP_ADD)
                return D3DERR_INVALIDCALL;
            m_States.m_uBlendOp = _uValue;
            return S_OK;
        default:
            return D3DERR_INVALIDCALL;
        }
    }

    // D3DERR_INVALIDCALL for another stage than 0 and a texture of another
    // device.
    HRESULT CSoftwareDevice::SetTexture(DWORD _uStage, IDirect3DTexture9* _pTexture)
    {
        // Null unbinds the texture; a texture of another type gives a null cast with a non-null
        // argument and is refused.
        CSoftwareTexture* pTexture = Base::DynamicCast<CSoftwareTexture>(_pTexture);
        if (_uStage != 0 || (_pTexture && !pTexture))
            return D3DERR_INVALIDCALL;
        Rebind(m_pTexture, pTexture);
        return S_OK;
    }

    // D3DERR_INVALIDCALL for another stage than 0 and states and values
    // outside the device's subset.
    HRESULT CSoftwareDevice::SetTextureStageState(DWORD _uStage, D3DTEXTURESTAGESTATETYPE _eType, DWORD _uValue)
    {
        if (_uStage != 0)
            return D3DERR_INVALIDCALL;
        // Types without a case leave pState null and are refused.
        DWORD* pState = nullptr;
        bool bValid = false;
        switch (_eType)
        {
        case D3DTSS_COLOROP:
            pState = &m_States.m_uColorOp;
            bValid = IsStageOperation(_uValue);
            break;
        case D3DTSS_ALPHAOP:
            pState = &m_States.m_uAlphaOp;
            bValid = IsStageOperation(_uValue);
            break;
        case D3DTSS_COLORARG1:
            pState = &m_States.m_uColorArg1;
            bValid = IsStageArgument(_uValue);
            break;
        case D3DTSS_COLORARG2:
            pState = &m_States.m_uColorArg2;
            bValid = IsStageArgument(_uValue);
            break;
        case D3DTSS_ALPHAARG1:
            pState = &m_States.m_uAlphaArg1;
            bValid = IsStageArgument(_uValue);
            break;
        case D3DTSS_ALPHAARG2:
            pState = &m_States.m_uAlphaArg2;
            bValid = IsStageArgument(_uValue);
            break;
        default:
            break;
        }
        if (!pState || !bValid)
            return D3DERR_INVALIDCALL;
        *pState = _uValue;
        return S_OK;
    }

    // D3DERR_INVALIDCALL for another sampler than 0 and states and values
    // outside the device's subset.
    HRESULT CSoftwareDevice::SetSamplerState(DWORD _uSampler, D3DSAMPLERSTATETYPE _eType, DWORD _uValue)
    {
        if (_uSampler != 0)
            return D3DERR_INVALIDCALL;
        switch (_eType)
        {
        case D3DSAMP_ADDRESSU:
        case D3DSAMP_ADDRESSV:
            if (_uValue != D3DTADDRESS_WRAP && _uValue != D3DTADDRESS_CLAMP)
                return D3DERR_INVALIDCALL;
            (_eType == D3DSAMP_ADDRESSU ? m_States.m_uAddressU : m_States.m_uAddressV) = _uValue;
            return S_OK;
        case D3DSAMP_MAGFILTER:
        case D3DSAMP_MINFILTER:
            if (_uValue != D3DTEXF_POINT && _uValue != D3DTEXF_LINEAR)
                return D3DERR_INVALIDCALL;
            (_eType == D3DSAMP_MAGFILTER ? m_States.m_uMagFilter : m_States.m_uMinFilter) = _uValue;
            return S_OK;
        case D3DSAMP_MIPFILTER:
            // Only no mip filtering is taken, and there is nothing to store for it.
            if (_uValue != D3DTEXF_NONE)
                return D3DERR_INVALIDCALL;
            return S_OK;
        default:
            return D3DERR_INVALIDCALL;
        }
    }

    CRasterState CSoftwareDevice::GatherRasterState() const
    {
        // A snapshot by value of the target's pixels and pitch, the viewport, culling, the
        // texture's top level and the stage, sampler and blend states, handed to the recording
        // rasterizer before each draw. Without a texture its fields stay at CRasterState's
        // defaults; only the top level is ever sampled.
        CRasterState state;
        state.m_pTarget = m_pRenderTarget->GetBits();
        state.m_uTargetPitch = m_pRenderTarget->GetPitch();
        state.m_bTargetHasAlpha = m_pRenderTarget->GetFormat() == D3DFMT_A8R8G8B8;
        state.m_iViewportX = static_cast<std::int32_t>(m_Viewport.X);
        state.m_iViewportY = static_cast<std::int32_t>(m_Viewport.Y);
        state.m_iViewportWidth = static_cast<std::int32_t>(m_Viewport.Width);
        state.m_iViewportHeight = static_cast<std::int32_t>(m_Viewport.Height);
        state.m_uCullMode = m_States.m_uCullMode;
        if (m_pTexture)
        {
            const CSoftwareSurface* pLevel = m_pTexture->GetTopLevel();
            state.m_pTexture = pLevel->GetBits();
            state.m_uTexturePitch = pLevel->GetPitch();
            state.m_uTextureWidth = pLevel->GetWidth();
            state.m_uTextureHeight = pLevel->GetHeight();
            state.m_eTextureFormat = pLevel->GetFormat();
        }
        state.m_uMinFilter = m_States.m_uMinFilter;
        state.m_uMagFilter = m_States.m_uMagFilter;
        state.m_uAddressU = m_States.m_uAddressU;
        state.m_uAddressV = m_States.m_uAddressV;
        state.m_uColorOp = m_States.m_uColorOp;
        state.m_uColorArg1 = m_States.m_uColorArg1;
        state.m_uColorArg2 = m_States.m_uColorArg2;
        state.m_uAlphaOp = m_States.m_uAlphaOp;
        state.m_uAlphaArg1 = m_States.m_uAlphaArg1;
        state.m_uAlphaArg2 = m_States.m_uAlphaArg2;
        state.m_bBlend = m_States.m_uAlphaBlendEnable != 0;
        state.m_uSrcBlend = m_States.m_uSrcBlend;
        state.m_uDestBlend = m_States.m_uDestBlend;
        return state;
    }

    // False when a vertex of the range lies outside the stream's buffer.
    bool CSoftwareDevice::TransformVertices(std::int64_t _iFirst, std::int64_t _iLast)
    {
        // The last vertex must end inside the buffer: offset plus last times stride plus the
        // layout's extent. With offset 0, stride 24, extent 24 and last vertex 99 that is 2400
        // bytes. A first vertex below 0, from a negative base, is refused.
        const CSoftwareBuffer& buffer = m_pStream->GetBuffer();
        const std::uint64_t uEnd = static_cast<std::uint64_t>(m_uStreamOffset) +
                                   static_cast<std::uint64_t>(_iLast) * m_uStreamStride + m_Layout.m_uExtent;
        if (_iFirst < 0 || uEnd > buffer.GetLength())
            return false;
        // Holds one entry per vertex from first to last, entry 0 being the first.
        m_vTransformed.resize(static_cast<std::size_t>(_iLast - _iFirst + 1));
        const bool bLighting = m_States.m_uLighting != 0;
        const D3DMATRIX& m = m_Combined;
        for (std::int64_t iVertex = _iFirst; iVertex <= _iLast; ++iVertex)
        {
            const std::uint8_t* pVertex =
                buffer.GetBytes() + m_uStreamOffset + static_cast<std::uint64_t>(iVertex) * m_uStreamStride;
            const std::uint8_t* pPosition = pVertex + m_Layout.m_iPosition;
            const float fX = ReadFloat(pPosition);
            const float fY = ReadFloat(pPosition + 4);
            const float fZ = ReadFloat(pPosition + 8);
            CClipVertex& out = m_vTransformed[static_cast<std::size_t>(iVertex - _iFirst)];
            // The position as a row vector times the combined matrix, w from column 3; there is no
            // divide by w here.
            out.m_fX = fX * m.m[0][0] + fY * m.m[1][0] + fZ * m.m[2][0] + m.m[3][0];
            out.m_fY = fX * m.m[0][1] + fY * m.m[1][1] + fZ * m.m[2][1] + m.m[3][1];
            out.m_fZ = fX * m.m[0][2] + fY * m.m[1][2] + fZ * m.m[2][2] + m.m[3][2];
            out.m_fW = fX * m.m[0][3] + fY * m.m[1][3] + fZ * m.m[2][3] + m.m[3][3];

            // White by default; the diffuse colour when the layout has one; with lighting on, only
            // its alpha is kept and a missing colour becomes 0. 0x80FF0000 gives red 255, green 0,
            // blue 0, alpha 128, or with lighting 0, 0, 0, 128.
            std::uint32_t uColor = 0xFFFFFFFFu;
            if (m_Layout.m_iDiffuse >= 0)
                uColor = ReadUInt32(pVertex + m_Layout.m_iDiffuse);
            else if (bLighting)
                uColor = 0;
            if (bLighting)
                uColor &= 0xFF000000u;
            // Channels as floats from 0 to 255, in red, green, blue, alpha order from the ARGB
            // word.
            out.m_afColor[0] = static_cast<float>((uColor >> 16) & 255);
            out.m_afColor[1] = static_cast<float>((uColor >> 8) & 255);
            out.m_afColor[2] = static_cast<float>(uColor & 255);
            out.m_afColor[3] = static_cast<float>(uColor >> 24);

            // Without texture coordinates in the layout both are 0.
            out.m_fU = 0.0f;
            out.m_fV = 0.0f;
            if (m_Layout.m_iTexCoord >= 0)
            {
                out.m_fU = ClampTexCoord(ReadFloat(pVertex + m_Layout.m_iTexCoord));
                out.m_fV = ClampTexCoord(ReadFloat(pVertex + m_Layout.m_iTexCoord + 4));
            }
        }
        return true;
    }

    // D3DERR_INVALIDCALL outside a scene, without stream, indices or a
    // layout with a position, for an unsupported primitive type, and for
    // indices or vertices outside their buffers. Nothing is drawn then.
    HRESULT CSoftwareDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE _eType, INT _iBaseVertexIndex,
                                                  UINT _uMinVertexIndex, UINT _uNumVertices, UINT _uStartIndex,
                                                  UINT _uPrimitiveCount)
    {
        (void)_uMinVertexIndex;
        (void)_uNumVertices;
        // The stride is checked here because TransformVertices multiplies by it to find each
        // vertex.
        if (!m_bInScene || !m_pStream || !m_pIndices || !m_bLayoutSet || m_Layout.m_iPosition < 0 ||
            m_uStreamStride == 0)
            return D3DERR_INVALIDCALL;
        // Indices per type: n points, 2n for lines, 3n for triangles, n + 2 for a strip, so a
        // strip of 4 triangles reads 6 indices. 64-bit, so 3 times the largest UINT cannot wrap.
        std::uint64_t uIndexCount = 0;
        switch (_eType)
        {
        case D3DPT_POINTLIST:
            uIndexCount = _uPrimitiveCount;
            break;
        case D3DPT_LINELIST:
            uIndexCount = 2ull * _uPrimitiveCount;
            break;
        case D3DPT_TRIANGLELIST:
            uIndexCount = 3ull * _uPrimitiveCount;
            break;
        case D3DPT_TRIANGLESTRIP:
            uIndexCount = _uPrimitiveCount == 0 ? 0 : _uPrimitiveCount + 2ull;
            break;
        default:
            return D3DERR_INVALIDCALL;
        }
        // No primitives succeed without drawing.
        if (uIndexCount == 0)
            return S_OK;
        const CSoftwareBuffer& indexBuffer = m_pIndices->GetBuffer();
        // Two bytes per index: start plus count, times 2, must fit inside the buffer.
        if ((static_cast<std::uint64_t>(_uStartIndex) + uIndexCount) * 2 > indexBuffer.GetLength())
            return D3DERR_INVALIDCALL;

        // Copied into a member vector that is reused from draw to draw, so the indices need no
        // alignment and no new allocation each time.
        const std::uint8_t* pIndexBytes = indexBuffer.GetBytes() + static_cast<std::size_t>(_uStartIndex) * 2;
        std::vector<std::uint16_t>& vIndices = m_vIndices;
        vIndices.resize(static_cast<std::size_t>(uIndexCount));
        std::memcpy(vIndices.data(), pIndexBytes, vIndices.size() * 2);
        // The smallest and largest index bound the vertices that are transformed, each once
        // however often it is used; _uMinVertexIndex and _uNumVertices play no part. With base 10
        // and indices 3, 7 and 5, vertices 13 to 17 are transformed.
        const auto minMax = std::minmax_element(vIndices.begin(), vIndices.end());
        const std::int64_t iFirst = static_cast<std::int64_t>(_iBaseVertexIndex) + *minMax.first;
        const std::int64_t iLast = static_cast<std::int64_t>(_iBaseVertexIndex) + *minMax.second;
        if (!TransformVertices(iFirst, iLast))
            return D3DERR_INVALIDCALL;

        // The state goes to the recorder before its primitives.
        m_pRecording->SetState(GatherRasterState());
        QueueSurface(m_pRenderTarget);
        // A texture drawn into while sampled is read as the rows before it
        // are written: such a draw goes alone, one primitive after another.
        const bool bSamplesTarget = m_pTexture && m_pTexture->GetTopLevel() == m_pRenderTarget;
        // A draw that samples its own target first finishes all earlier work; otherwise the
        // texture is queued, holding it and finishing another device's drawing with it first.
        if (bSamplesTarget)
            FinishDrawing();
        else if (m_pTexture)
            QueueSurface(m_pTexture->GetTopLevel());
        // Turns an index into a place in m_vTransformed: in the example above the offset is 10 -
        // 13 = -3, so index 7 reads entry 4, vertex 17.
        const std::int64_t iOffset = static_cast<std::int64_t>(_iBaseVertexIndex) - iFirst;
        auto vertex = [&](std::size_t _i) -> const CClipVertex& {
            return m_vTransformed[static_cast<std::size_t>(vIndices[_i] + iOffset)];
        };
        switch (_eType)
        {
        case D3DPT_POINTLIST:
            for (std::size_t i = 0; i < vIndices.size(); ++i)
                m_pRecording->DrawPoint(vertex(i));
            // One point per index.
            break;
        case D3DPT_LINELIST:
            // Pairs of indices; the count is exact, so none is left over.
            for (std::size_t i = 0; i + 1 < vIndices.size(); i += 2)
                m_pRecording->DrawLine(vertex(i), vertex(i + 1));
            break;
        case D3DPT_TRIANGLELIST:
            // Triples of indices.
            for (std::size_t i = 0; i + 2 < vIndices.size(); i += 3)
                m_pRecording->DrawTriangle(vertex(i), vertex(i + 1), vertex(i + 2), false);
            break;
        default:
            // A strip of n triangles starts one at each index from 0 to n - 1; the last argument
            // is true for every second one, i = 1, 3 and so on, whose vertex order alternates in a
            // strip.
            for (std::size_t i = 0; i + 2 < vIndices.size(); ++i)
                m_pRecording->DrawTriangle(vertex(i), vertex(i + 1), vertex(i + 2), (i & 1) != 0);
            break;
        }
        // A draw that samples its target is finished at once, in order; any other draw waits in
        // the recorder until more than s_uMaxQueuedPrimitives primitives are pending.
        if (bSamplesTarget)
            FinishQueued(true);
        else if (m_pRecording->GetPendingCount() > s_uMaxQueuedPrimitives)
            FinishDrawing();
        return S_OK;
    }

    void CSoftwareDevice::QueueSurface(CSoftwareSurface* _pSurface)
    {
        // Each surface is listed once per batch.
        ISoftwareDrawQueue* pQueue = _pSurface->GetDrawQueue();
        if (pQueue == this && _pSurface->GetDrawBatch() == m_uBatch)
            return;
        // A surface another device draws with: that drawing comes first.
        if (pQueue && pQueue != this)
            pQueue->FinishDrawing();
        // A surface this device marked for an older batch, the frame on the drawing thread, is
        // marked again with the current one and listed a second time, with a second reference.
        _pSurface->SetDrawQueue(this, m_uBatch);
        _pSurface->AddRef();
        m_vQueuedSurfaces.push_back(_pSurface);
    }

    void CSoftwareDevice::FinishDrawing()
    {
        // The posted frame is finished before the one being recorded, so its work on shared
        // surfaces comes first. Other devices call this through ISoftwareDrawQueue.
        WaitForDrawnFrame();
        FinishQueued(false);
    }

    void CSoftwareDevice::FinishQueued(bool _bInOrder)
    {
        // Marks are cleared, and references dropped, only after the recorder has finished with the
        // surfaces.
        m_pRecording->Finish(_bInOrder);
        for (CSoftwareSurface* pSurface : m_vQueuedSurfaces)
            pSurface->SetDrawQueue(nullptr);
        for (CSoftwareSurface* pSurface : m_vQueuedSurfaces)
            pSurface->Release();
        m_vQueuedSurfaces.clear();
    }

    // As CSoftwareVertexDeclaration::Create.
    HRESULT CSoftwareDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* _pVertexElements,
                                                     IDirect3DVertexDeclaration9** _ppDecl)
    {
        // Null output is refused; everything else, null elements included, is left to Create,
        // whose output is passed on as it is.
        if (!_ppDecl)
            return D3DERR_INVALIDCALL;
        CSoftwareVertexDeclaration* pDecl = nullptr;
        const HRESULT hr = CSoftwareVertexDeclaration::Create(_pVertexElements, &pDecl);
        *_ppDecl = pDecl;
        return hr;
    }

    // D3DERR_INVALIDCALL for a declaration of another device.
    HRESULT CSoftwareDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* _pDecl)
    {
        // Null unbinds; a declaration of another type is refused.
        CSoftwareVertexDeclaration* pDecl = Base::DynamicCast<CSoftwareVertexDeclaration>(_pDecl);
        if (_pDecl && !pDecl)
            return D3DERR_INVALIDCALL;
        Rebind(m_pDeclaration, pDecl);
        // A declaration replaces the FVF code; without one there is no layout and draws fail.
        m_uFVF = 0;
        m_bLayoutSet = pDecl != nullptr;
        m_Layout = pDecl ? pDecl->GetLayout() : CVertexLayout();
        return S_OK;
    }

    // D3DERR_INVALIDCALL for codes outside D3DFVF_XYZ with any of
    // D3DFVF_NORMAL, D3DFVF_DIFFUSE and D3DFVF_TEX1.
    HRESULT CSoftwareDevice::SetFVF(DWORD _uFVF)
    {
        // Nothing changes for an FVF code GetFVFLayout refuses.
        CVertexLayout layout;
        if (!GetFVFLayout(_uFVF, layout))
            return D3DERR_INVALIDCALL;
        // An FVF drops the bound declaration: whichever of the two was set last gives the layout.
        Rebind<CSoftwareVertexDeclaration>(m_pDeclaration, nullptr);
        m_uFVF = _uFVF;
        m_Layout = layout;
        m_bLayoutSet = true;
        return S_OK;
    }

    // D3DERR_INVALIDCALL for null arguments.
    HRESULT CSoftwareDevice::CreateVertexShader(const DWORD* _pFunction, IDirect3DVertexShader9** _ppShader)
    {
        // The function's contents are never read; it is only checked for null.
        if (!_ppShader)
            return D3DERR_INVALIDCALL;
        *_ppShader = nullptr;
        if (!_pFunction)
            return D3DERR_INVALIDCALL;
        *_ppShader = new CSoftwareVertexShader();
        return S_OK;
    }

    // D3DERR_INVALIDCALL for a shader of another device.
    HRESULT CSoftwareDevice::SetVertexShader(IDirect3DVertexShader9* _pShader)
    {
        // Null unbinds; only this device's shader type is taken.
        if (_pShader && !Base::DynamicCast<CSoftwareVertexShader>(_pShader))
            return D3DERR_INVALIDCALL;
        Rebind(m_pVertexShader, _pShader);
        return S_OK;
    }

    // D3DERR_INVALIDCALL for null data and registers past the 256th.
    HRESULT CSoftwareDevice::SetVertexShaderConstantF(UINT _uStartRegister, const float* _pConstantData,
                                                      UINT _uVector4fCount)
    {
        // Only the register range is checked; 64-bit, so start plus count cannot wrap.
        if (!_pConstantData ||
            static_cast<std::uint64_t>(_uStartRegister) + _uVector4fCount > s_uVertexShaderConstants)
            return D3DERR_INVALIDCALL;
        return S_OK;
    }

    // D3DERR_INVALIDCALL for another stream than 0 and a buffer of another
    // device.
    HRESULT CSoftwareDevice::SetStreamSource(UINT _uStreamNumber, IDirect3DVertexBuffer9* _pStreamData,
                                             UINT _uOffsetInBytes, UINT _uStride)
    {
        // Null unbinds. Offset and stride are only stored here: DrawIndexedPrimitive refuses a
        // stride of 0 and TransformVertices checks the vertex range.
        CSoftwareVertexBuffer* pBuffer = Base::DynamicCast<CSoftwareVertexBuffer>(_pStreamData);
        if (_uStreamNumber != 0 || (_pStreamData && !pBuffer))
            return D3DERR_INVALIDCALL;
        Rebind(m_pStream, pBuffer);
        m_uStreamOffset = _uOffsetInBytes;
        m_uStreamStride = _uStride;
        return S_OK;
    }

    // D3DERR_INVALIDCALL for a buffer of another device.
    HRESULT CSoftwareDevice::SetIndices(IDirect3DIndexBuffer9* _pIndexData)
    {
        // Null unbinds; only this device's index buffers are taken.
        CSoftwareIndexBuffer* pBuffer = Base::DynamicCast<CSoftwareIndexBuffer>(_pIndexData);
        if (_pIndexData && !pBuffer)
            return D3DERR_INVALIDCALL;
        Rebind(m_pIndices, pBuffer);
        return S_OK;
    }

    // D3DERR_INVALIDCALL for null arguments.
    HRESULT CSoftwareDevice::CreatePixelShader(const DWORD* _pFunction, IDirect3DPixelShader9** _ppShader)
    {
        if (!_ppShader)
            return D3DERR_INVALIDCALL;
        *_ppShader = nullptr;
        if (!_pFunction)
            return D3DERR_INVALIDCALL;
        *_ppShader = new CSoftwarePixelShader();
        return S_OK;
    }

    // D3DERR_INVALIDCALL for a shader of another device.
    HRESULT CSoftwareDevice::SetPixelShader(IDirect3DPixelShader9* _pShader)
    {
        if (_pShader && !Base::DynamicCast<CSoftwarePixelShader>(_pShader))
            return D3DERR_INVALIDCALL;
        Rebind(m_pPixelShader, _pShader);
        return S_OK;
    }

    ULONG CSoftwareDirect3D::Release()
    {
        // As the device's Release, for the Direct3D object.
        return ReleaseReference(m_uReferences, [this] { delete this; });
    }

    // D3DERR_INVALIDCALL for another adapter or device type, null arguments
    // and parameters the device refuses; the output is then null.
    HRESULT CSoftwareDirect3D::CreateDevice(UINT _uAdapter, D3DDEVTYPE _eDeviceType, HWND _hFocusWindow,
                                            DWORD _uBehaviorFlags, D3DPRESENT_PARAMETERS* _pPresentationParameters,
                                            IDirect3DDevice9** _ppReturnedDeviceInterface)
    {
        (void)_uBehaviorFlags;
        // Null output is refused before anything is written; the behaviour flags are ignored.
        if (!_ppReturnedDeviceInterface)
            return D3DERR_INVALIDCALL;
        *_ppReturnedDeviceInterface = nullptr;
        if (_uAdapter != D3DADAPTER_DEFAULT || _eDeviceType != D3DDEVTYPE_HAL || !_pPresentationParameters)
            return D3DERR_INVALIDCALL;
        CSoftwareDevice* pDevice = nullptr;
        // The device is built with the options this object holds.
        const HRESULT hr = CSoftwareDevice::Create(_hFocusWindow, *_pPresentationParameters, &pDevice, m_Options);
        *_ppReturnedDeviceInterface = pDevice;
        return hr;
    }

    // Null for another SDK version.
    IDirect3D9* Direct3DCreate9(UINT _uSDKVersion)
    {
        // Only the exact D3D_SDK_VERSION is taken.
        if (_uSDKVersion != D3D_SDK_VERSION)
            return nullptr;
        return new CSoftwareDirect3D();
    }
}
