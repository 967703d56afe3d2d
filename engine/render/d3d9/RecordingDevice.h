#pragma once

#include "base/String.h"
#include "engine/render/d3d9/Device.h"

#include <cstdint>
#include <deque>
#include <map>
#include <vector>

// A device that writes down every call made to it, as one line of text, and
// passes it on to another device (usually the software device), so that
// tests can check call sequences. A result can be injected per method: the
// next call of that method is logged and answers it without reaching the
// inner device (a Create method then hands out null). Objects appear in the
// log as "null" or "@n", n counting them in the order the recorder first saw
// them; an object a Create method made gets a new label.
//
// Line formats (numbers in decimal, the clear colour and the presentation
// interval as 0x%08x):
//   CreateDevice <adapter> <device type> <behaviour flags>
//   Reset <width> <height> Windowed=<0|1> Interval=<0x...>
//   Present, TestCooperativeLevel, BeginScene, EndScene
//   GetBackBuffer -> @n, GetRenderTarget <index> -> @n
//   CreateTexture <width> <height> <levels> <usage> <format> <pool> -> @n
//   CreateVertexBuffer <length> <usage> <fvf> <pool> -> @n
//   CreateIndexBuffer <length> <usage> <format> <pool> -> @n
//   CreateOffscreenPlainSurface <width> <height> <format> <pool> -> @n
//   SetRenderTarget <index> @n, SetDepthStencilSurface @n
//   Clear <count> [<x1> <y1> <x2> <y2>]... <flags> <colour> <z> <stencil>
//   SetTransform <state> <16 elements>
//   SetViewport <x> <y> <width> <height> <minz> <maxz>
//   SetRenderState <state> <value>, SetSamplerState <sampler> <type> <value>
//   SetTextureStageState <stage> <type> <value>, SetTexture <stage> @n
//   DrawIndexedPrimitive <type> <base> <min> <count> <start> <primitives>
//   CreateVertexDeclaration [<stream> <offset> <type> <method> <usage> <index>]... -> @n
//   SetVertexDeclaration @n, SetFVF <fvf>
//   CreateVertexShader -> @n, SetVertexShader @n
//   SetVertexShaderConstantF <start> <count>
//   SetStreamSource <stream> @n <offset> <stride>, SetIndices @n
//   CreatePixelShader -> @n, SetPixelShader @n
namespace D3D9
{
    // What the recording device and the recording Direct3D object share:
    // the log, the labels and the injected results.
    class CCallRecorder
    {
    public:
        void Record(const Base::CString& _strCall) { m_vCalls.push_back(_strCall); }
        const std::vector<Base::CString>& GetCalls() const { return m_vCalls; }
        void ClearCalls() { m_vCalls.clear(); }
        // How many logged calls begin with the text.
        std::uint32_t CountCalls(const Base::CString& _strPrefix) const;
        // The calls that begin with the text, in order.
        std::vector<Base::CString> FindCalls(const Base::CString& _strPrefix) const;

        // The next call of the method answers _hr (several queue up).
        void InjectResult(const Base::CString& _strMethod, HRESULT _hr);
        // Whether a result waits for the method; takes it out when it does.
        bool TakeInjectedResult(const Base::CString& _strMethod, HRESULT& _hr);

        // "null", or the object's "@n".
        Base::CString GetLabel(const void* _pObject);
        // A new label for an object just created.
        Base::CString Relabel(const void* _pObject);

    private:
        std::vector<Base::CString> m_vCalls;
        std::map<Base::CString, std::deque<HRESULT>> m_Injected;
        std::map<const void*, std::uint32_t> m_Labels;
        std::uint32_t m_uNextLabel = 1;
    };

    class CRecordingDevice : public IDirect3DDevice9
    {
        BASE_DECLARE_TYPE(CRecordingDevice, IDirect3DDevice9)
    public:
        // Takes over one reference to the inner device, which it releases
        // when it goes; the recorder must outlive the device.
        CRecordingDevice(IDirect3DDevice9* _pInner, CCallRecorder& _recorder);

        ULONG AddRef() override { return ++m_uReferences; }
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

        IDirect3DDevice9* GetInner() const { return m_pInner; }
        CCallRecorder& GetRecorder() const { return m_Recorder; }

    protected:
        ~CRecordingDevice() override;

    private:
        IDirect3DDevice9* m_pInner;
        CCallRecorder& m_Recorder;
        ULONG m_uReferences = 1;
    };

    // The Direct3D object whose devices record: it wraps another Direct3D
    // object and every device that one creates.
    class CRecordingDirect3D : public IDirect3D9
    {
        BASE_DECLARE_TYPE(CRecordingDirect3D, IDirect3D9)
    public:
        // Takes over one reference to the inner object; the recorder must
        // outlive it and its devices.
        CRecordingDirect3D(IDirect3D9* _pInner, CCallRecorder& _recorder);

        ULONG AddRef() override { return ++m_uReferences; }
        ULONG Release() override;
        HRESULT CreateDevice(UINT _uAdapter, D3DDEVTYPE _eDeviceType, HWND _hFocusWindow, DWORD _uBehaviorFlags,
                             D3DPRESENT_PARAMETERS* _pPresentationParameters,
                             IDirect3DDevice9** _ppReturnedDeviceInterface) override;

    protected:
        ~CRecordingDirect3D() override;

    private:
        IDirect3D9* m_pInner;
        CCallRecorder& m_Recorder;
        ULONG m_uReferences = 1;
    };
}
