#pragma once

#include "engine/render/d3d9/Device.h"
#include "engine/render/d3d9/SoftwareRasterizer.h"
#include "engine/render/d3d9/SoftwareResources.h"
#include "engine/render/d3d9/SoftwareWorkers.h"

#include <cstdint>
#include <memory>
#include <vector>

struct SDL_Window;

// The software device: Direct3D 9's fixed-function pipeline for the subset
// the renderer uses, drawn by the CPU into ordinary memory (the rules are in
// SoftwareRasterizer.h). It starts from Direct3D 9's default states and
// refuses, with D3DERR_INVALIDCALL, state values outside its subset:
// - render states ZENABLE (stored; there is no depth buffer), SRCBLEND and
//   DESTBLEND (ZERO, ONE, SRCALPHA, INVSRCALPHA), CULLMODE,
//   ALPHABLENDENABLE, LIGHTING (without lights: lit vertices are black with
//   their own alpha), BLENDOP (ADD);
// - one texture stage: COLOROP and ALPHAOP (DISABLE, SELECTARG1,
//   SELECTARG2, MODULATE) with TEXTURE, DIFFUSE and CURRENT arguments;
//   sampler 0: ADDRESSU/V (WRAP, CLAMP), MAGFILTER/MINFILTER (POINT,
//   LINEAR), MIPFILTER (NONE);
// - the world, view and projection transforms;
// - vertices from stream 0 by flexible vertex format or declaration:
//   position (three floats), diffuse colour, one 2D texture coordinate;
// - 16-bit indexed point, line and triangle lists and triangle strips;
// - A8R8G8B8 and X8R8G8B8 render targets, A8R8G8B8, X8R8G8B8 and R8G8B8
//   textures.
// Shaders are accepted and never run. Present copies the back buffer into
// the SDL window the device was created for (scaled with its aspect kept,
// centred between black bars: Engine::ComputePresentRect) and does
// not wait for the display; without such a window it shows nothing.
//
// Draws and clears are recorded and drawn by a pool of threads when their
// pixels are needed: at Present, when a surface they write or read is
// locked, when the render target changes, and when many have piled up. With
// more than one thread, Present hands the frame to a drawing thread of the
// device's own, which draws it and copies it into the window while the
// caller goes on to record the next frame; the next Present, and anything
// that needs pixels (a lock, a read-back, a reset, the device's release),
// first waits for it. The rest of the device runs on the caller's thread
// only.
namespace D3D9
{
    // How the software device computes its pixels; the pictures are the same
    // bytes whatever these are.
    struct CSoftwareDeviceOptions
    {
        // Threads drawing, the caller's included: 0 takes one per processor
        // the process may run on, 1 draws on the caller's thread alone.
        std::uint32_t m_uThreads = 0;
        // The height of the bands of rows the threads share out.
        std::uint32_t m_uBandRows = 16;
        // The pixel loops: plain, SSE2, or the widest the processor runs.
        ESpanLoops m_eLoops = SpanLoops_Widest;
    };

    class CSoftwareDevice : public IDirect3DDevice9, private ISoftwareDrawQueue
    {
        BASE_DECLARE_TYPE(CSoftwareDevice, IDirect3DDevice9)
    public:
        // A new device with one reference. D3DERR_INVALIDCALL for parameters
        // the device cannot take (a back buffer of size 0 or above
        // SoftwareMaxSurfaceSide, a format other than A8R8G8B8 and
        // X8R8G8B8, more than one back buffer, multisampling, an unknown
        // swap effect or presentation interval); E_OUTOFMEMORY when the back
        // buffer cannot be allocated. The output is then null.
        static HRESULT Create(HWND _hFocusWindow, const D3DPRESENT_PARAMETERS& _parameters,
                              CSoftwareDevice** _ppDevice,
                              const CSoftwareDeviceOptions& _options = CSoftwareDeviceOptions());

        ULONG AddRef() override;
        ULONG Release() override;

        HRESULT TestCooperativeLevel() override;
        HRESULT Reset(D3DPRESENT_PARAMETERS* _pPresentationParameters) override;
        HRESULT Present(const RECT* _pSourceRect, const RECT* _pDestRect, HWND _hDestWindowOverride,
                        const void* _pDirtyRegion) override;
        HRESULT GetBackBuffer(UINT _uSwapChain, UINT _uBackBuffer, D3DBACKBUFFER_TYPE _eType,
                              IDirect3DSurface9** _ppBackBuffer) override;
        HRESULT CreateTexture(UINT _uWidth, UINT _uHeight, UINT _uLevels, DWORD _uUsage, D3DFORMAT _eFormat,
                              D3DPOOL _ePool, IDirect3DTexture9** _ppTexture, void* _pSharedHandle) override;
        HRESULT CreateVertexBuffer(UINT _uLength, DWORD _uUsage, DWORD _uFVF, D3DPOOL _ePool,
                                   IDirect3DVertexBuffer9** _ppVertexBuffer, void* _pSharedHandle) override;
        HRESULT CreateIndexBuffer(UINT _uLength, DWORD _uUsage, D3DFORMAT _eFormat, D3DPOOL _ePool,
                                  IDirect3DIndexBuffer9** _ppIndexBuffer, void* _pSharedHandle) override;
        HRESULT CreateOffscreenPlainSurface(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat, D3DPOOL _ePool,
                                            IDirect3DSurface9** _ppSurface, void* _pSharedHandle) override;
        HRESULT SetRenderTarget(DWORD _uRenderTargetIndex, IDirect3DSurface9* _pRenderTarget) override;
        HRESULT GetRenderTarget(DWORD _uRenderTargetIndex, IDirect3DSurface9** _ppRenderTarget) override;
        HRESULT SetDepthStencilSurface(IDirect3DSurface9* _pNewZStencil) override;
        HRESULT BeginScene() override;
        HRESULT EndScene() override;
        HRESULT Clear(DWORD _uCount, const D3DRECT* _pRects, DWORD _uFlags, D3DCOLOR _uColor, float _fZ,
                      DWORD _uStencil) override;
        HRESULT SetTransform(D3DTRANSFORMSTATETYPE _eState, const D3DMATRIX* _pMatrix) override;
        HRESULT SetViewport(const D3DVIEWPORT9* _pViewport) override;
        HRESULT SetRenderState(D3DRENDERSTATETYPE _eState, DWORD _uValue) override;
        HRESULT SetTexture(DWORD _uStage, IDirect3DTexture9* _pTexture) override;
        HRESULT SetTextureStageState(DWORD _uStage, D3DTEXTURESTAGESTATETYPE _eType, DWORD _uValue) override;
        HRESULT SetSamplerState(DWORD _uSampler, D3DSAMPLERSTATETYPE _eType, DWORD _uValue) override;
        HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE _eType, INT _iBaseVertexIndex, UINT _uMinVertexIndex,
                                     UINT _uNumVertices, UINT _uStartIndex, UINT _uPrimitiveCount) override;
        HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* _pVertexElements,
                                        IDirect3DVertexDeclaration9** _ppDecl) override;
        HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* _pDecl) override;
        HRESULT SetFVF(DWORD _uFVF) override;
        HRESULT CreateVertexShader(const DWORD* _pFunction, IDirect3DVertexShader9** _ppShader) override;
        HRESULT SetVertexShader(IDirect3DVertexShader9* _pShader) override;
        HRESULT SetVertexShaderConstantF(UINT _uStartRegister, const float* _pConstantData,
                                         UINT _uVector4fCount) override;
        HRESULT SetStreamSource(UINT _uStreamNumber, IDirect3DVertexBuffer9* _pStreamData, UINT _uOffsetInBytes,
                                UINT _uStride) override;
        HRESULT SetIndices(IDirect3DIndexBuffer9* _pIndexData) override;
        HRESULT CreatePixelShader(const DWORD* _pFunction, IDirect3DPixelShader9** _ppShader) override;
        HRESULT SetPixelShader(IDirect3DPixelShader9* _pShader) override;

        // The presentation parameters in force.
        const D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_Parameters; }
        // How many times Present showed a frame.
        std::uint32_t GetPresentCount() const { return m_uPresentCount; }
        // The threads drawing, the caller's included.
        std::uint32_t GetThreadCount() const { return m_pRecording->GetThreadCount(); }
        // Returns once the frame Present handed to the drawing thread is
        // drawn and shown: for a caller timing whole frames, as Present
        // itself returns at once.
        void WaitForPresentedFrame() { WaitForDrawnFrame(); }

    protected:
        ~CSoftwareDevice() override;

    private:
        // The states Reset brings back, at Direct3D 9's defaults.
        struct CStates
        {
            DWORD m_uZEnable = D3DZB_FALSE;
            DWORD m_uSrcBlend = D3DBLEND_ONE;
            DWORD m_uDestBlend = D3DBLEND_ZERO;
            DWORD m_uCullMode = D3DCULL_CCW;
            DWORD m_uAlphaBlendEnable = 0;
            DWORD m_uLighting = 1;
            DWORD m_uBlendOp = D3DBLENDOP_ADD;
            DWORD m_uAddressU = D3DTADDRESS_WRAP;
            DWORD m_uAddressV = D3DTADDRESS_WRAP;
            DWORD m_uMagFilter = D3DTEXF_POINT;
            DWORD m_uMinFilter = D3DTEXF_POINT;
            DWORD m_uMipFilter = D3DTEXF_NONE;
            DWORD m_uColorOp = D3DTOP_MODULATE;
            DWORD m_uColorArg1 = D3DTA_TEXTURE;
            DWORD m_uColorArg2 = D3DTA_CURRENT;
            DWORD m_uAlphaOp = D3DTOP_SELECTARG1;
            DWORD m_uAlphaArg1 = D3DTA_TEXTURE;
            DWORD m_uAlphaArg2 = D3DTA_CURRENT;
            D3DMATRIX m_World;
            D3DMATRIX m_View;
            D3DMATRIX m_Projection;
        };

        CSoftwareDevice(HWND _hFocusWindow, const D3DPRESENT_PARAMETERS& _parameters,
                        const CSoftwareDeviceOptions& _options);
        // Whether the device can take the parameters.
        static bool AreParametersValid(const D3DPRESENT_PARAMETERS& _parameters);
        // Drops every bound object and returns every state to its default.
        void ResetStates();
        // Makes the surface render target 0 and the viewport cover it.
        void BindRenderTarget(CSoftwareSurface* _pSurface);
        void UpdateCombinedMatrix();
        CRasterState GatherRasterState() const;
        // Fetches and transforms the vertices from _iFirst to _iLast into
        // m_vTransformed; false when they lie outside the stream.
        bool TransformVertices(std::int64_t _iFirst, std::int64_t _iLast);
        // The window Present shows the back buffer in, or null.
        SDL_Window* FindPresentWindow() const;
        // Copies the surface into the window, scaled to its size, and shows
        // it; on the drawing thread when there is one.
        static void ShowInWindow(SDL_Window* _pWindow, const CSoftwareSurface& _backBuffer);
        // Lists the surface as one the recorded drawing writes or reads, so
        // that locking it waits for the drawing; holds a reference on it
        // until then.
        void QueueSurface(CSoftwareSurface* _pSurface);
        void FinishDrawing() override;
        // _bInOrder as CSoftwareRasterizer::Finish. The frame handed to the
        // drawing thread must be done.
        void FinishQueued(bool _bInOrder);
        // Waits for the frame handed to the drawing thread and lets go of
        // the surfaces it used.
        void WaitForDrawnFrame();
        // The drawing thread's job: draws m_pDrawing, then shows it.
        static void DrawFrameJob(void* _pDevice);

        ULONG m_uReferences = 1;
        HWND m_hFocusWindow;
        D3DPRESENT_PARAMETERS m_Parameters;
        CSoftwareSurface* m_pBackBuffer = nullptr;
        CSoftwareSurface* m_pRenderTarget = nullptr;
        D3DVIEWPORT9 m_Viewport = {0, 0, 0, 0, 0.0f, 1.0f};
        bool m_bInScene = false;
        CStates m_States;
        D3DMATRIX m_Combined;
        CSoftwareTexture* m_pTexture = nullptr;
        CSoftwareVertexBuffer* m_pStream = nullptr;
        UINT m_uStreamOffset = 0;
        UINT m_uStreamStride = 0;
        CSoftwareIndexBuffer* m_pIndices = nullptr;
        DWORD m_uFVF = 0;
        CSoftwareVertexDeclaration* m_pDeclaration = nullptr;
        CVertexLayout m_Layout;
        bool m_bLayoutSet = false;
        IDirect3DVertexShader9* m_pVertexShader = nullptr;
        IDirect3DPixelShader9* m_pPixelShader = nullptr;
        std::uint32_t m_uPresentCount = 0;
        // Records the caller's draws; m_pDrawing draws the frame handed to
        // the drawing thread. Present swaps them.
        std::unique_ptr<CSoftwareRasterizer> m_pRecording;
        std::unique_ptr<CSoftwareRasterizer> m_pDrawing;
        std::vector<CClipVertex> m_vTransformed;
        std::vector<std::uint16_t> m_vIndices;
        // The surfaces the recorded drawing uses, listed with m_uBatch.
        std::vector<CSoftwareSurface*> m_vQueuedSurfaces;
        std::uint64_t m_uBatch = 1;
        // The surfaces of the frame on the drawing thread, listed with
        // m_uDrawingBatch; the window it goes to (or null) and what it shows.
        std::vector<CSoftwareSurface*> m_vDrawingSurfaces;
        std::uint64_t m_uDrawingBatch = 0;
        SDL_Window* m_pDrawingWindow = nullptr;
        CSoftwareSurface* m_pDrawingBackBuffer = nullptr;
        // Last: it ends, waiting for its frame, before what the frame uses.
        CSoftwareDrawingThread m_DrawingThread;
    };

    class CSoftwareDirect3D : public IDirect3D9
    {
        BASE_DECLARE_TYPE(CSoftwareDirect3D, IDirect3D9)
    public:
        explicit CSoftwareDirect3D(const CSoftwareDeviceOptions& _options = CSoftwareDeviceOptions())
            : m_Options(_options)
        {
        }

        ULONG AddRef() override { return ++m_uReferences; }
        ULONG Release() override;
        // The device presents to the parameters' device window, else to the
        // focus window; with neither (0) it draws for read-back only.
        // D3DERR_INVALIDCALL for another adapter than 0, another device type
        // than the HAL, null arguments and parameters the device refuses
        // (CSoftwareDevice::Create).
        HRESULT CreateDevice(UINT _uAdapter, D3DDEVTYPE _eDeviceType, HWND _hFocusWindow, DWORD _uBehaviorFlags,
                             D3DPRESENT_PARAMETERS* _pPresentationParameters,
                             IDirect3DDevice9** _ppReturnedDeviceInterface) override;

    protected:
        ~CSoftwareDirect3D() override = default;

    private:
        CSoftwareDeviceOptions m_Options;
        ULONG m_uReferences = 1;
    };
}
