/*
 * Wraps a Direct3D 9 object and its device so that every call passes through a CCallRecorder. Each
 * wrapped method appends one text line naming the call and its arguments, then either returns a
 * result queued for that method name or forwards to the inner object. The recorder holds the log
 * lines, a first-in first-out queue of injected results per method name, and a table that turns
 * object pointers into labels made of "@" and a number instead of raw addresses.
 * CRecordingDirect3D::CreateDevice wraps the device it gets back in a CRecordingDevice fed by the
 * same recorder. Set, draw and scene calls log before the injection check, while Get and Create
 * calls log afterwards so that the line can carry the label of the object returned.
 */
#include "engine/render/d3d9/RecordingDevice.h"

#include "base/Convert.h"

namespace D3D9
{
    namespace
    {
        // Each overload turns one argument into log text; call sites cast enums and byte fields to
        // std::uint32_t so that they print through the unsigned overload.
        Base::CString Number(std::uint32_t _uValue)
        {
            return Base::ConvertToString(_uValue);
        }

        Base::CString Number(std::int32_t _iValue)
        {
            return Base::ConvertToString(_iValue);
        }

        Base::CString Number(float _fValue)
        {
            return Base::ConvertToString(_fValue);
        }

        // Logs a Create call with the label of what it made, or answers an
        // injected result with a null object.
        template <class T, class TCall>
        HRESULT RecordCreate(CCallRecorder& _recorder, const Base::CString& _strMethod, const Base::CString& _strArgs,
                             T** _ppObject, TCall _call)
        {
            HRESULT hr;
            // An injected result stands in for the inner call, which then never runs, so no inner
            // object is made or changed.
            if (_recorder.TakeInjectedResult(_strMethod, hr))
            {
                if (_ppObject)
                    *_ppObject = nullptr;
            }
            else
                hr = _call();
            // The out-pointer is read only after the call so that the line names the new object; a
            // null out-pointer or a null result logs "null".
            const void* pMade = _ppObject ? *_ppObject : nullptr;
            // Relabel rather than GetLabel gives each new object a fresh number even when it
            // reuses the address of an object logged before. For example, CreateTexture(256, 256,
            // 1, 0, D3DFMT_A8R8G8B8, D3DPOOL_MANAGED) logs "CreateTexture 256 256 1 0 21 1 -> @"
            // followed by the next unused label number.
            _recorder.Record(_strMethod + _strArgs + " -> " +
                             (pMade ? _recorder.Relabel(pMade) : Base::CString("null")));
            return hr;
        }
    }

    // Counts by prefix, so "Set" counts every SetRenderState, SetTexture and other Set line, and
    // an empty prefix counts every line.
    std::uint32_t CCallRecorder::CountCalls(const Base::CString& _strPrefix) const
    {
        return static_cast<std::uint32_t>(FindCalls(_strPrefix).size());
    }

    std::vector<Base::CString> CCallRecorder::FindCalls(const Base::CString& _strPrefix) const
    {
        std::vector<Base::CString> vFound;
        for (const Base::CString& strCall : m_vCalls)
        {
            // compare gives non-zero when a line is shorter than the prefix, so such lines are
            // skipped; the prefix "SetTexture" also matches "SetTextureStageState" lines.
            if (strCall.compare(0, _strPrefix.size(), _strPrefix) == 0)
                vFound.push_back(strCall);
        }
        return vFound;
    }

    void CCallRecorder::InjectResult(const Base::CString& _strMethod, HRESULT _hr)
    {
        // Results queue per bare method name, such as "Clear", not per logged line. Injecting two
        // results makes the next two calls of that method return them in order, and later calls
        // forward again.
        m_Injected[_strMethod].push_back(_hr);
    }

    // Each injected result is used once. With no queue, or an empty one, it returns false and
    // leaves _hr as it was.
    bool CCallRecorder::TakeInjectedResult(const Base::CString& _strMethod, HRESULT& _hr)
    {
        auto it = m_Injected.find(_strMethod);
        if (it == m_Injected.end() || it->second.empty())
            return false;
        _hr = it->second.front();
        it->second.pop_front();
        return true;
    }

    // A pointer gets the next number the first time it is seen and keeps it on every later lookup;
    // null never takes a number.
    Base::CString CCallRecorder::GetLabel(const void* _pObject)
    {
        if (!_pObject)
            return "null";
        auto it = m_Labels.find(_pObject);
        if (it == m_Labels.end())
            it = m_Labels.emplace(_pObject, m_uNextLabel++).first;
        return "@" + Number(it->second);
    }

    // Dropping the old entry first makes GetLabel hand out the next number. If that number is 5,
    // an object at an address labelled "@2" before now logs as "@5".
    Base::CString CCallRecorder::Relabel(const void* _pObject)
    {
        m_Labels.erase(_pObject);
        return GetLabel(_pObject);
    }

    // Keeps _pInner and releases it in the destructor, so the wrapper takes over the caller's
    // reference; the forwarding methods expect m_pInner to be non-null.
    CRecordingDevice::CRecordingDevice(IDirect3DDevice9* _pInner, CCallRecorder& _recorder)
        : m_pInner(_pInner), m_Recorder(_recorder)
    {
    }

    CRecordingDevice::~CRecordingDevice()
    {
        if (m_pInner)
            m_pInner->Release();
    }

    // When the count reaches zero the wrapper deletes itself, and its destructor releases the
    // inner device; the count is copied into uLeft first because members are gone after delete. A
    // call at a count of zero returns 0 and does nothing.
    ULONG CRecordingDevice::Release()
    {
        if (m_uReferences == 0)
            return 0;
        const ULONG uLeft = --m_uReferences;
        if (uLeft == 0)
            delete this;
        return uLeft;
    }

    HRESULT CRecordingDevice::TestCooperativeLevel()
    {
        // Logged before the injection check, so the line appears whether the result is injected or
        // comes from the inner device; injecting D3DERR_DEVICELOST here makes the next call report
        // a lost device without asking the inner one.
        m_Recorder.Record("TestCooperativeLevel");
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("TestCooperativeLevel", hr))
            return hr;
        return m_pInner->TestCooperativeLevel();
    }

    HRESULT CRecordingDevice::Reset(D3DPRESENT_PARAMETERS* _pPresentationParameters)
    {
        // PresentationInterval is logged in hex so that D3DPRESENT_INTERVAL_IMMEDIATE shows its
        // top bit; a null pointer is logged as "Reset null" and still forwarded.
        if (_pPresentationParameters)
            m_Recorder.Record("Reset " + Number(_pPresentationParameters->BackBufferWidth) + " " +
                              Number(_pPresentationParameters->BackBufferHeight) +
                              " Windowed=" + Number(_pPresentationParameters->Windowed) +
                              " Interval=" + Base::ConvertToHexString(_pPresentationParameters->PresentationInterval));
        else
            m_Recorder.Record("Reset null");
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("Reset", hr))
            return hr;
        return m_pInner->Reset(_pPresentationParameters);
    }

    HRESULT CRecordingDevice::Present(const RECT* _pSourceRect, const RECT* _pDestRect, HWND _hDestWindowOverride,
                                      const void* _pDirtyRegion)
    {
        // Only the name is logged; rectangles, window and dirty region pass to the inner device
        // unlogged.
        m_Recorder.Record("Present");
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("Present", hr))
            return hr;
        return m_pInner->Present(_pSourceRect, _pDestRect, _hDestWindowOverride, _pDirtyRegion);
    }

    HRESULT CRecordingDevice::GetBackBuffer(UINT _uSwapChain, UINT _uBackBuffer, D3DBACKBUFFER_TYPE _eType,
                                            IDirect3DSurface9** _ppBackBuffer)
    {
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("GetBackBuffer", hr))
        {
            if (_ppBackBuffer)
                *_ppBackBuffer = nullptr;
        }
        else
            hr = m_pInner->GetBackBuffer(_uSwapChain, _uBackBuffer, _eType, _ppBackBuffer);
        // Logged after the call with GetLabel, not Relabel, so fetching the same back buffer twice
        // gives the same label, and a later SetRenderTarget line can be matched to the surface
        // fetched here.
        m_Recorder.Record("GetBackBuffer -> " + m_Recorder.GetLabel(_ppBackBuffer ? *_ppBackBuffer : nullptr));
        return hr;
    }

    HRESULT CRecordingDevice::CreateTexture(UINT _uWidth, UINT _uHeight, UINT _uLevels, DWORD _uUsage,
                                            D3DFORMAT _eFormat, D3DPOOL _ePool, IDirect3DTexture9** _ppTexture,
                                            void* _pSharedHandle)
    {
        // The six numbers follow the parameter order; the shared handle is forwarded but not
        // logged.
        return RecordCreate(m_Recorder, "CreateTexture",
                            " " + Number(_uWidth) + " " + Number(_uHeight) + " " + Number(_uLevels) + " " +
                                Number(_uUsage) + " " + Number(static_cast<std::uint32_t>(_eFormat)) + " " +
                                Number(static_cast<std::uint32_t>(_ePool)),
                            _ppTexture, [&] {
                                return m_pInner->CreateTexture(_uWidth, _uHeight, _uLevels, _uUsage, _eFormat, _ePool,
                                                               _ppTexture, _pSharedHandle);
                            });
    }

    HRESULT CRecordingDevice::CreateVertexBuffer(UINT _uLength, DWORD _uUsage, DWORD _uFVF, D3DPOOL _ePool,
                                                 IDirect3DVertexBuffer9** _ppVertexBuffer, void* _pSharedHandle)
    {
        return RecordCreate(m_Recorder, "CreateVertexBuffer",
                            " " + Number(_uLength) + " " + Number(_uUsage) + " " + Number(_uFVF) + " " +
                                Number(static_cast<std::uint32_t>(_ePool)),
                            _ppVertexBuffer, [&] {
                                return m_pInner->CreateVertexBuffer(_uLength, _uUsage, _uFVF, _ePool, _ppVertexBuffer,
                                                                    _pSharedHandle);
                            });
    }

    HRESULT CRecordingDevice::CreateIndexBuffer(UINT _uLength, DWORD _uUsage, D3DFORMAT _eFormat, D3DPOOL _ePool,
                                                IDirect3DIndexBuffer9** _ppIndexBuffer, void* _pSharedHandle)
    {
        return RecordCreate(m_Recorder, "CreateIndexBuffer",
                            " " + Number(_uLength) + " " + Number(_uUsage) + " " +
                                Number(static_cast<std::uint32_t>(_eFormat)) + " " +
                                Number(static_cast<std::uint32_t>(_ePool)),
                            _ppIndexBuffer, [&] {
                                return m_pInner->CreateIndexBuffer(_uLength, _uUsage, _eFormat, _ePool, _ppIndexBuffer,
                                                                   _pSharedHandle);
                            });
    }

    HRESULT CRecordingDevice::CreateOffscreenPlainSurface(UINT _uWidth, UINT _uHeight, D3DFORMAT _eFormat,
                                                          D3DPOOL _ePool, IDirect3DSurface9** _ppSurface,
                                                          void* _pSharedHandle)
    {
        return RecordCreate(m_Recorder, "CreateOffscreenPlainSurface",
                            " " + Number(_uWidth) + " " + Number(_uHeight) + " " +
                                Number(static_cast<std::uint32_t>(_eFormat)) + " " +
                                Number(static_cast<std::uint32_t>(_ePool)),
                            _ppSurface, [&] {
                                return m_pInner->CreateOffscreenPlainSurface(_uWidth, _uHeight, _eFormat, _ePool,
                                                                             _ppSurface, _pSharedHandle);
                            });
    }

    HRESULT CRecordingDevice::SetRenderTarget(DWORD _uRenderTargetIndex, IDirect3DSurface9* _pRenderTarget)
    {
        m_Recorder.Record("SetRenderTarget " + Number(_uRenderTargetIndex) + " " + m_Recorder.GetLabel(_pRenderTarget));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetRenderTarget", hr))
            return hr;
        return m_pInner->SetRenderTarget(_uRenderTargetIndex, _pRenderTarget);
    }

    HRESULT CRecordingDevice::GetRenderTarget(DWORD _uRenderTargetIndex, IDirect3DSurface9** _ppRenderTarget)
    {
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("GetRenderTarget", hr))
        {
            if (_ppRenderTarget)
                *_ppRenderTarget = nullptr;
        }
        else
            hr = m_pInner->GetRenderTarget(_uRenderTargetIndex, _ppRenderTarget);
        // As with GetBackBuffer, the label is kept, so a surface fetched here and later set again
        // shows the same label in both lines.
        m_Recorder.Record("GetRenderTarget " + Number(_uRenderTargetIndex) + " -> " +
                          m_Recorder.GetLabel(_ppRenderTarget ? *_ppRenderTarget : nullptr));
        return hr;
    }

    HRESULT CRecordingDevice::SetDepthStencilSurface(IDirect3DSurface9* _pNewZStencil)
    {
        m_Recorder.Record("SetDepthStencilSurface " + m_Recorder.GetLabel(_pNewZStencil));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetDepthStencilSurface", hr))
            return hr;
        return m_pInner->SetDepthStencilSurface(_pNewZStencil);
    }

    HRESULT CRecordingDevice::BeginScene()
    {
        m_Recorder.Record("BeginScene");
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("BeginScene", hr))
            return hr;
        return m_pInner->BeginScene();
    }

    HRESULT CRecordingDevice::EndScene()
    {
        m_Recorder.Record("EndScene");
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("EndScene", hr))
            return hr;
        return m_pInner->EndScene();
    }

    HRESULT CRecordingDevice::Clear(DWORD _uCount, const D3DRECT* _pRects, DWORD _uFlags, D3DCOLOR _uColor, float _fZ,
                                    DWORD _uStencil)
    {
        Base::CString strCall = "Clear " + Number(_uCount);
        // Rectangles are logged only when the pointer is non-null, though the count is logged
        // either way. For example, Clear(1, {0, 0, 640, 480}, D3DCLEAR_TARGET | D3DCLEAR_ZBUFFER,
        // ...) logs "Clear 1 0 0 640 480 3", followed by the colour in hex, Z and stencil.
        for (DWORD i = 0; _pRects && i < _uCount; ++i)
            strCall += " " + Number(_pRects[i].x1) + " " + Number(_pRects[i].y1) + " " + Number(_pRects[i].x2) + " " +
                       Number(_pRects[i].y2);
        strCall += " " + Number(_uFlags) + " " + Base::ConvertToHexString(_uColor) + " " + Number(_fZ) + " " +
                   Number(_uStencil);
        m_Recorder.Record(strCall);
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("Clear", hr))
            return hr;
        return m_pInner->Clear(_uCount, _pRects, _uFlags, _uColor, _fZ, _uStencil);
    }

    HRESULT CRecordingDevice::SetTransform(D3DTRANSFORMSTATETYPE _eState, const D3DMATRIX* _pMatrix)
    {
        Base::CString strCall = "SetTransform " + Number(static_cast<std::uint32_t>(_eState));
        if (_pMatrix)
        {
            // All sixteen entries are logged row by row after the state number (256 for
            // D3DTS_WORLD), so the translation row comes last; a null matrix logs " null" and is
            // still forwarded.
            for (int iRow = 0; iRow < 4; ++iRow)
                for (int iColumn = 0; iColumn < 4; ++iColumn)
                    strCall += " " + Number(_pMatrix->m[iRow][iColumn]);
        }
        else
            strCall += " null";
        m_Recorder.Record(strCall);
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetTransform", hr))
            return hr;
        return m_pInner->SetTransform(_eState, _pMatrix);
    }

    HRESULT CRecordingDevice::SetViewport(const D3DVIEWPORT9* _pViewport)
    {
        // A null viewport is logged as such and still forwarded.
        if (_pViewport)
            m_Recorder.Record("SetViewport " + Number(_pViewport->X) + " " + Number(_pViewport->Y) + " " +
                              Number(_pViewport->Width) + " " + Number(_pViewport->Height) + " " +
                              Number(_pViewport->MinZ) + " " + Number(_pViewport->MaxZ));
        else
            m_Recorder.Record("SetViewport null");
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetViewport", hr))
            return hr;
        return m_pInner->SetViewport(_pViewport);
    }

    HRESULT CRecordingDevice::SetRenderState(D3DRENDERSTATETYPE _eState, DWORD _uValue)
    {
        // Enum and value print as numbers: SetRenderState(D3DRS_ZENABLE, D3DZB_TRUE) logs
        // "SetRenderState 7 1".
        m_Recorder.Record("SetRenderState " + Number(static_cast<std::uint32_t>(_eState)) + " " + Number(_uValue));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetRenderState", hr))
            return hr;
        return m_pInner->SetRenderState(_eState, _uValue);
    }

    HRESULT CRecordingDevice::SetTexture(DWORD _uStage, IDirect3DTexture9* _pTexture)
    {
        // Unbinding with a null texture logs "null" and uses no label number.
        m_Recorder.Record("SetTexture " + Number(_uStage) + " " + m_Recorder.GetLabel(_pTexture));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetTexture", hr))
            return hr;
        return m_pInner->SetTexture(_uStage, _pTexture);
    }

    HRESULT CRecordingDevice::SetTextureStageState(DWORD _uStage, D3DTEXTURESTAGESTATETYPE _eType, DWORD _uValue)
    {
        m_Recorder.Record("SetTextureStageState " + Number(_uStage) + " " +
                          Number(static_cast<std::uint32_t>(_eType)) + " " + Number(_uValue));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetTextureStageState", hr))
            return hr;
        return m_pInner->SetTextureStageState(_uStage, _eType, _uValue);
    }

    HRESULT CRecordingDevice::SetSamplerState(DWORD _uSampler, D3DSAMPLERSTATETYPE _eType, DWORD _uValue)
    {
        m_Recorder.Record("SetSamplerState " + Number(_uSampler) + " " + Number(static_cast<std::uint32_t>(_eType)) +
                          " " + Number(_uValue));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetSamplerState", hr))
            return hr;
        return m_pInner->SetSamplerState(_uSampler, _eType, _uValue);
    }

    HRESULT CRecordingDevice::DrawIndexedPrimitive(D3DPRIMITIVETYPE _eType, INT _iBaseVertexIndex,
                                                   UINT _uMinVertexIndex, UINT _uNumVertices, UINT _uStartIndex,
                                                   UINT _uPrimitiveCount)
    {
        m_Recorder.Record("DrawIndexedPrimitive " + Number(static_cast<std::uint32_t>(_eType)) + " " +
                          Number(_iBaseVertexIndex) + " " + Number(_uMinVertexIndex) + " " + Number(_uNumVertices) +
                          " " + Number(_uStartIndex) + " " + Number(_uPrimitiveCount));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("DrawIndexedPrimitive", hr))
            return hr;
        return m_pInner->DrawIndexedPrimitive(_eType, _iBaseVertexIndex, _uMinVertexIndex, _uNumVertices, _uStartIndex,
                                              _uPrimitiveCount);
    }

    HRESULT CRecordingDevice::CreateVertexDeclaration(const D3DVERTEXELEMENT9* _pVertexElements,
                                                      IDirect3DVertexDeclaration9** _ppDecl)
    {
        Base::CString strArgs;
        // Walks the array up to and including the element whose Stream is 0xFF, so the terminator
        // appears in the log and the array must end with D3DDECL_END. The pointer test only skips
        // a null array, which logs no elements. A FLOAT3 position at offset 0 followed by the
        // terminator logs " 0 0 2 0 0 0 255 0 17 0 0 0".
        for (const D3DVERTEXELEMENT9* pElement = _pVertexElements; pElement; ++pElement)
        {
            strArgs += " " + Number(static_cast<std::uint32_t>(pElement->Stream)) + " " +
                       Number(static_cast<std::uint32_t>(pElement->Offset)) + " " +
                       Number(static_cast<std::uint32_t>(pElement->Type)) + " " +
                       Number(static_cast<std::uint32_t>(pElement->Method)) + " " +
                       Number(static_cast<std::uint32_t>(pElement->Usage)) + " " +
                       Number(static_cast<std::uint32_t>(pElement->UsageIndex));
            if (pElement->Stream == 0xFF)
                break;
        }
        // The elements are read before RecordCreate, so the argument text is built even when the
        // creation result is injected.
        return RecordCreate(m_Recorder, "CreateVertexDeclaration", strArgs, _ppDecl,
                            [&] { return m_pInner->CreateVertexDeclaration(_pVertexElements, _ppDecl); });
    }

    HRESULT CRecordingDevice::SetVertexDeclaration(IDirect3DVertexDeclaration9* _pDecl)
    {
        m_Recorder.Record("SetVertexDeclaration " + m_Recorder.GetLabel(_pDecl));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetVertexDeclaration", hr))
            return hr;
        return m_pInner->SetVertexDeclaration(_pDecl);
    }

    HRESULT CRecordingDevice::SetFVF(DWORD _uFVF)
    {
        m_Recorder.Record("SetFVF " + Number(_uFVF));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetFVF", hr))
            return hr;
        return m_pInner->SetFVF(_uFVF);
    }

    HRESULT CRecordingDevice::CreateVertexShader(const DWORD* _pFunction, IDirect3DVertexShader9** _ppShader)
    {
        // Shader code is neither logged nor checked here; the line shows only the label of the
        // created shader.
        return RecordCreate(m_Recorder, "CreateVertexShader", "", _ppShader,
                            [&] { return m_pInner->CreateVertexShader(_pFunction, _ppShader); });
    }

    HRESULT CRecordingDevice::SetVertexShader(IDirect3DVertexShader9* _pShader)
    {
        m_Recorder.Record("SetVertexShader " + m_Recorder.GetLabel(_pShader));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetVertexShader", hr))
            return hr;
        return m_pInner->SetVertexShader(_pShader);
    }

    HRESULT CRecordingDevice::SetVertexShaderConstantF(UINT _uStartRegister, const float* _pConstantData,
                                                       UINT _uVector4fCount)
    {
        // Only the start register and the count of four-float vectors are logged, not the constant
        // values.
        m_Recorder.Record("SetVertexShaderConstantF " + Number(_uStartRegister) + " " + Number(_uVector4fCount));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetVertexShaderConstantF", hr))
            return hr;
        return m_pInner->SetVertexShaderConstantF(_uStartRegister, _pConstantData, _uVector4fCount);
    }

    HRESULT CRecordingDevice::SetStreamSource(UINT _uStreamNumber, IDirect3DVertexBuffer9* _pStreamData,
                                              UINT _uOffsetInBytes, UINT _uStride)
    {
        // The buffer label matches the one logged when CreateVertexBuffer made it, which ties each
        // stream binding to its creation line.
        m_Recorder.Record("SetStreamSource " + Number(_uStreamNumber) + " " + m_Recorder.GetLabel(_pStreamData) + " " +
                          Number(_uOffsetInBytes) + " " + Number(_uStride));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetStreamSource", hr))
            return hr;
        return m_pInner->SetStreamSource(_uStreamNumber, _pStreamData, _uOffsetInBytes, _uStride);
    }

    HRESULT CRecordingDevice::SetIndices(IDirect3DIndexBuffer9* _pIndexData)
    {
        m_Recorder.Record("SetIndices " + m_Recorder.GetLabel(_pIndexData));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetIndices", hr))
            return hr;
        return m_pInner->SetIndices(_pIndexData);
    }

    HRESULT CRecordingDevice::CreatePixelShader(const DWORD* _pFunction, IDirect3DPixelShader9** _ppShader)
    {
        return RecordCreate(m_Recorder, "CreatePixelShader", "", _ppShader,
                            [&] { return m_pInner->CreatePixelShader(_pFunction, _ppShader); });
    }

    HRESULT CRecordingDevice::SetPixelShader(IDirect3DPixelShader9* _pShader)
    {
        m_Recorder.Record("SetPixelShader " + m_Recorder.GetLabel(_pShader));
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("SetPixelShader", hr))
            return hr;
        return m_pInner->SetPixelShader(_pShader);
    }

    CRecordingDirect3D::CRecordingDirect3D(IDirect3D9* _pInner, CCallRecorder& _recorder)
        : m_pInner(_pInner), m_Recorder(_recorder)
    {
    }

    CRecordingDirect3D::~CRecordingDirect3D()
    {
        if (m_pInner)
            m_pInner->Release();
    }

    // Same rule as the device wrapper: deleting itself at zero releases the inner object.
    ULONG CRecordingDirect3D::Release()
    {
        if (m_uReferences == 0)
            return 0;
        const ULONG uLeft = --m_uReferences;
        if (uLeft == 0)
            delete this;
        return uLeft;
    }

    // An injected result, or the inner object's failure, gives a null
    // device.
    HRESULT CRecordingDirect3D::CreateDevice(UINT _uAdapter, D3DDEVTYPE _eDeviceType, HWND _hFocusWindow,
                                             DWORD _uBehaviorFlags, D3DPRESENT_PARAMETERS* _pPresentationParameters,
                                             IDirect3DDevice9** _ppReturnedDeviceInterface)
    {
        // Logged before any check, so even a call with a null out-pointer leaves a line; the focus
        // window and presentation parameters are not logged.
        m_Recorder.Record("CreateDevice " + Number(_uAdapter) + " " + Number(static_cast<std::uint32_t>(_eDeviceType)) +
                          " " + Number(_uBehaviorFlags));
        if (!_ppReturnedDeviceInterface)
            return D3DERR_INVALIDCALL;
        *_ppReturnedDeviceInterface = nullptr;
        HRESULT hr;
        if (m_Recorder.TakeInjectedResult("CreateDevice", hr))
            return hr;
        // The inner device goes to a local so that the caller only ever receives the wrapper.
        IDirect3DDevice9* pInner = nullptr;
        hr = m_pInner->CreateDevice(_uAdapter, _eDeviceType, _hFocusWindow, _uBehaviorFlags, _pPresentationParameters,
                                    &pInner);
        // A wrapper is made whenever the inner object returned a device, whatever hr says, and it
        // takes over that device's reference; hr is returned unchanged.
        if (pInner)
            *_ppReturnedDeviceInterface = new CRecordingDevice(pInner, m_Recorder);
        return hr;
    }
}
