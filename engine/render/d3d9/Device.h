#pragma once

#include "base/TypeInfo.h"
#include "engine/render/d3d9/DeviceTypes.h"

#include <cstdint>

// The Direct3D 9 device interface the Direct3D 9 renderer draws through: the
// calls it makes and nothing more, with Direct3D 9's names, arguments and
// reference counting. Objects start with one reference and destroy
// themselves when Release takes the last one. Two devices implement it: the
// software device (SoftwareDevice.h), which draws, and the recording device
// (RecordingDevice.h), which logs every device call and passes it on.
namespace D3D9
{
    class IUnknown
    {
        BASE_DECLARE_ROOT_TYPE(IUnknown)
    public:
        // The new reference count.
        virtual ULONG AddRef() = 0;
        // The remaining reference count; the object is gone at 0.
        virtual ULONG Release() = 0;

    protected:
        IUnknown() = default;
        virtual ~IUnknown() = default;
        IUnknown(const IUnknown&) = delete;
        IUnknown& operator=(const IUnknown&) = delete;
    };

    // A two-dimensional block of pixels: the back buffer, a level of a
    // texture or an off-screen plain surface. A surface of a texture shares
    // the texture's reference count.
    class IDirect3DSurface9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3DSurface9, IUnknown)
    public:
        virtual HRESULT GetDesc(D3DSURFACE_DESC* _pDesc) = 0;
        // Gives the address of the rectangle's first pixel (the whole surface
        // for null) and the distance in bytes between rows. A surface can be
        // locked once at a time: D3DERR_INVALIDCALL otherwise, and for a
        // rectangle outside the surface.
        virtual HRESULT LockRect(D3DLOCKED_RECT* _pLockedRect, const RECT* _pRect, DWORD _uFlags) = 0;
        // D3DERR_INVALIDCALL when the surface is not locked.
        virtual HRESULT UnlockRect() = 0;
    };

    class IDirect3DTexture9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3DTexture9, IUnknown)
    public:
        virtual DWORD GetLevelCount() = 0;
        // The surface of a mipmap level, with one added reference.
        virtual HRESULT GetSurfaceLevel(UINT _uLevel, IDirect3DSurface9** _ppSurface) = 0;
        virtual HRESULT LockRect(UINT _uLevel, D3DLOCKED_RECT* _pLockedRect, const RECT* _pRect, DWORD _uFlags) = 0;
        virtual HRESULT UnlockRect(UINT _uLevel) = 0;
    };

    class IDirect3DVertexBuffer9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3DVertexBuffer9, IUnknown)
    public:
        // A size of 0 locks from the offset to the end. D3DERR_INVALIDCALL for
        // a range outside the buffer.
        virtual HRESULT Lock(UINT _uOffsetToLock, UINT _uSizeToLock, void** _ppbData, DWORD _uFlags) = 0;
        virtual HRESULT Unlock() = 0;
    };

    class IDirect3DIndexBuffer9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3DIndexBuffer9, IUnknown)
    public:
        virtual HRESULT Lock(UINT _uOffsetToLock, UINT _uSizeToLock, void** _ppbData, DWORD _uFlags) = 0;
        virtual HRESULT Unlock() = 0;
    };

    class IDirect3DVertexDeclaration9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3DVertexDeclaration9, IUnknown)
    };

    class IDirect3DVertexShader9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3DVertexShader9, IUnknown)
    };

    class IDirect3DPixelShader9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3DPixelShader9, IUnknown)
    };

    class IDirect3DDevice9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3DDevice9, IUnknown)
    public:
        // S_OK, D3DERR_DEVICELOST while the device cannot be used, or
        // D3DERR_DEVICENOTRESET once it can be brought back with Reset.
        virtual HRESULT TestCooperativeLevel() = 0;
        // Rebuilds the back buffer from the parameters; render target 0 is
        // the new back buffer, the viewport covers it, and every other state
        // returns to its default. D3DERR_INVALIDCALL, and nothing changes,
        // when something still holds a reference to the back buffer.
        virtual HRESULT Reset(D3DPRESENT_PARAMETERS* _pPresentationParameters) = 0;
        // Shows the back buffer; the rectangles, window and region must be
        // null.
        virtual HRESULT Present(const RECT* _pSourceRect, const RECT* _pDestRect, HWND _hDestWindowOverride,
                                const void* _pDirtyRegion) = 0;
        // The back buffer, with one added reference.
        virtual HRESULT GetBackBuffer(UINT _uSwapChain, UINT _uBackBuffer, D3DBACKBUFFER_TYPE _eType,
                                      IDirect3DSurface9** _ppBackBuffer) = 0;

        virtual HRESULT CreateTexture(UINT _uWidth, UINT _uHeight, UINT _uLevels, DWORD _uUsage, D3DFORMAT _eFormat,
                                      D3DPOOL _ePool, IDirect3DTexture9** _ppTexture, void* _pSharedHandle) = 0;
        virtual HRESULT CreateVertexBuffer(UINT _uLength, DWORD _uUsage, DWORD _uFVF, D3DPOOL _ePool,
                                           IDirect3DVertexBuffer9** _ppVertexBuffer, void* _pSharedHandle) = 0;
        virtual HRESULT CreateIndexBuffer(UINT _uLength, DWORD _uUsage, D3DFORMAT _eFormat, D3DPOOL _ePool,
                                          IDirect3DIndexBuffer9** _ppIndexBuffer, void* _pSharedHandle) = 0;
        virtual HRESULT CreateOffscreenPlainSurface(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat, D3DPOOL _ePool,
                                                    IDirect3DSurface9** _ppSurface, void* _pSharedHandle) = 0;

        // Setting a target also makes the viewport cover it.
        virtual HRESULT SetRenderTarget(DWORD _uRenderTargetIndex, IDirect3DSurface9* _pRenderTarget) = 0;
        // The current render target, with one added reference.
        virtual HRESULT GetRenderTarget(DWORD _uRenderTargetIndex, IDirect3DSurface9** _ppRenderTarget) = 0;
        virtual HRESULT SetDepthStencilSurface(IDirect3DSurface9* _pNewZStencil) = 0;
        virtual HRESULT BeginScene() = 0;
        virtual HRESULT EndScene() = 0;
        // Fills the rectangles (the whole viewport for none), cut to the
        // viewport, with the colour.
        virtual HRESULT Clear(DWORD _uCount, const D3DRECT* _pRects, DWORD _uFlags, D3DCOLOR _uColor, float _fZ,
                              DWORD _uStencil) = 0;
        virtual HRESULT SetTransform(D3DTRANSFORMSTATETYPE _eState, const D3DMATRIX* _pMatrix) = 0;
        // The viewport must lie inside the render target.
        virtual HRESULT SetViewport(const D3DVIEWPORT9* _pViewport) = 0;
        virtual HRESULT SetRenderState(D3DRENDERSTATETYPE _eState, DWORD _uValue) = 0;
        virtual HRESULT SetTexture(DWORD _uStage, IDirect3DTexture9* _pTexture) = 0;
        virtual HRESULT SetTextureStageState(DWORD _uStage, D3DTEXTURESTAGESTATETYPE _eType, DWORD _uValue) = 0;
        virtual HRESULT SetSamplerState(DWORD _uSampler, D3DSAMPLERSTATETYPE _eType, DWORD _uValue) = 0;
        // Draws _uPrimitiveCount primitives from the indices at _uStartIndex
        // of the current index buffer, each index offset by
        // _iBaseVertexIndex into the vertices of stream 0.
        virtual HRESULT DrawIndexedPrimitive(D3DPRIMITIVETYPE _eType, INT _iBaseVertexIndex, UINT _uMinVertexIndex,
                                             UINT _uNumVertices, UINT _uStartIndex, UINT _uPrimitiveCount) = 0;
        virtual HRESULT CreateVertexDeclaration(const D3DVERTEXELEMENT9* _pVertexElements,
                                                IDirect3DVertexDeclaration9** _ppDecl) = 0;
        virtual HRESULT SetVertexDeclaration(IDirect3DVertexDeclaration9* _pDecl) = 0;
        virtual HRESULT SetFVF(DWORD _uFVF) = 0;
        virtual HRESULT CreateVertexShader(const DWORD* _pFunction, IDirect3DVertexShader9** _ppShader) = 0;
        virtual HRESULT SetVertexShader(IDirect3DVertexShader9* _pShader) = 0;
        virtual HRESULT SetVertexShaderConstantF(UINT _uStartRegister, const float* _pConstantData,
                                                 UINT _uVector4fCount) = 0;
        virtual HRESULT SetStreamSource(UINT _uStreamNumber, IDirect3DVertexBuffer9* _pStreamData,
                                        UINT _uOffsetInBytes, UINT _uStride) = 0;
        virtual HRESULT SetIndices(IDirect3DIndexBuffer9* _pIndexData) = 0;
        virtual HRESULT CreatePixelShader(const DWORD* _pFunction, IDirect3DPixelShader9** _ppShader) = 0;
        virtual HRESULT SetPixelShader(IDirect3DPixelShader9* _pShader) = 0;
    };

    class IDirect3D9 : public IUnknown
    {
        BASE_DECLARE_TYPE(IDirect3D9, IUnknown)
    public:
        // The device for the focus window, with a back buffer described by
        // the parameters.
        virtual HRESULT CreateDevice(UINT _uAdapter, D3DDEVTYPE _eDeviceType, HWND _hFocusWindow,
                                     DWORD _uBehaviorFlags, D3DPRESENT_PARAMETERS* _pPresentationParameters,
                                     IDirect3DDevice9** _ppReturnedDeviceInterface) = 0;
    };

    // The Direct3D object of the software device. Returns null for an SDK
    // version other than D3D_SDK_VERSION.
    IDirect3D9* Direct3DCreate9(UINT _uSDKVersion);
}
