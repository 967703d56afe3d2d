/*
 * Drives a Direct3D 9 device for the engine. It creates the device from m_PresentParameters, makes
 * and frees textures, shaders, buffers and declarations of its own back-end, and draws through
 * them. Changes to the window mode and to vsync only edit the parameters and set pending flags;
 * Present applies them after the frame by resetting the device and moving the window. Render
 * targets live in m_vTargets, indexed by each target's index, and each entry holds a surface
 * reference (the back buffer or level 0 of an atlas texture). ResetDevice drops these references
 * before the reset and takes them again after it.
 */
#include "engine/render/d3d9/D3D9Renderer.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/Exception.h"
#include "engine/platform/SdlWindowCalls.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Shader.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Viewport.h"
#include "engine/render/d3d9/D3D9Conversions.h"
#include "engine/render/d3d9/D3D9IndexBuffer.h"
#include "engine/render/d3d9/D3D9ShaderWrap.h"
#include "engine/render/d3d9/D3D9Texture.h"
#include "engine/render/d3d9/D3D9TextureData.h"
#include "engine/render/d3d9/D3D9VertexBuffer.h"
#include "engine/render/d3d9/D3D9VertexDeclaration.h"
#include "engine/render/d3d9/DeviceHelpers.h"
#include "engine/resources/TextureAtlas.h"

namespace Engine
{
    using namespace D3D9;

    namespace
    {
        using VertexShaderWrap = CD3D9ShaderWrap<IDirect3DVertexShader9>;
        using PixelShaderWrap = CD3D9ShaderWrap<IDirect3DPixelShader9>;

        D3DMATRIX ToD3DMatrix(const Maths::CMatrix& _mMatrix)
        {
            // The sixteen elements are copied in order into rows of four, with no transpose.
            // Example: m4 lands in m[1][0] and m15 in m[3][3].
            const float afElements[16] = {_mMatrix.m0,  _mMatrix.m1,  _mMatrix.m2,  _mMatrix.m3,
                                          _mMatrix.m4,  _mMatrix.m5,  _mMatrix.m6,  _mMatrix.m7,
                                          _mMatrix.m8,  _mMatrix.m9,  _mMatrix.m10, _mMatrix.m11,
                                          _mMatrix.m12, _mMatrix.m13, _mMatrix.m14, _mMatrix.m15};
            D3DMATRIX result;
            for (int i = 0; i < 16; ++i)
                result.m[i / 4][i % 4] = afElements[i];
            return result;
        }

        // The extent after taking off what the window's frame needs beyond
        // the desktop, kept at 1 pixel at least. An unknown desktop (0)
        // takes nothing off.
        std::uint32_t FitExtent(std::uint32_t _uExtent, std::uint32_t _uOuterExtent, std::uint32_t _uDesktopExtent)
        {
            // Example: extent 800, outer 820, desktop 810 gives an excess of 10 and a result of
            // 790. An excess of 800 or more gives 1.
            if (_uDesktopExtent == 0 || _uOuterExtent <= _uDesktopExtent)
                return _uExtent;
            const std::uint32_t uExcess = _uOuterExtent - _uDesktopExtent;
            return uExcess < _uExtent ? _uExtent - uExcess : 1;
        }

        // The answers of a device that cannot make the back buffer asked for.
        bool RefusesTheSize(HRESULT _hr)
        {
            return _hr == D3DERR_INVALIDCALL || _hr == E_OUTOFMEMORY || _hr == D3DERR_OUTOFVIDEOMEMORY;
        }

        std::int32_t CentreOnDesktop(std::uint32_t _uDesktopExtent, std::uint32_t _uOuterExtent)
        {
            // The left or top of a window of the outer extent centred on the desktop, or 0 when
            // the window is the larger. Example: desktop 1920, outer 816 gives 552.
            return _uDesktopExtent >= _uOuterExtent ? static_cast<std::int32_t>((_uDesktopExtent - _uOuterExtent) / 2)
                                                    : 0;
        }
    }

    // Throws Base::CException without a Direct3D object or a device.
    CD3D9Renderer::CD3D9Renderer(HWND _hMainWindow, const Maths::C2DSize<std::uint32_t>& _windowSize,
                                 const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
        : CRenderer(_windowSize, _backBufferSize, _bFullscreen), m_hMainWindow(_hMainWindow),
          m_pOwnedWindowCalls(new CSdlWindowCalls(_hMainWindow)), m_pWindowCalls(m_pOwnedWindowCalls.get())
    {
        // Construct calls through m_pWindowCalls (by way of ComputeWindowMode), so it runs only
        // after the initialisers have set it.
        Construct(Direct3DCreate9(D3D_SDK_VERSION));
    }

    // Throws Base::CException without a Direct3D object or a device.
    CD3D9Renderer::CD3D9Renderer(IDirect3D9* _pD3dObj, IWindowCalls* _pWindowCalls, HWND _hMainWindow,
                                 const Maths::C2DSize<std::uint32_t>& _windowSize,
                                 const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
        : CRenderer(_windowSize, _backBufferSize, _bFullscreen), m_hMainWindow(_hMainWindow),
          m_pWindowCalls(_pWindowCalls)
    {
        // The given Direct3D object and window calls are used as they are; m_pOwnedWindowCalls is
        // left empty for them.
        Construct(_pD3dObj);
    }

    // Throws Base::CException without a Direct3D object or a device; the
    // Direct3D object is released first.
    void CD3D9Renderer::Construct(IDirect3D9* _pD3dObj)
    {
        m_pD3dObj = _pD3dObj;
        if (!m_pD3dObj)
            throw Base::CException("m_pD3dObj != NULL", "Unable to create DirectX Object");

        // Value-initialised, so every field not set below is zero.
        m_PresentParameters = D3DPRESENT_PARAMETERS();
        m_PresentParameters.Windowed = IsFullscreen() ? 0 : 1;
        // Sets the back buffer width and height in the parameters, sets the window style and
        // resizes the viewports. It must run before CreateDevice reads the parameters.
        ComputeWindowMode();
        m_PresentParameters.BackBufferFormat = D3DFMT_A8R8G8B8;
        m_PresentParameters.BackBufferCount = 1;
        m_PresentParameters.MultiSampleType = D3DMULTISAMPLE_NONE;
        m_PresentParameters.SwapEffect = D3DSWAPEFFECT_COPY;
        // With no device window given, the device uses the focus window passed to CreateDevice.
        m_PresentParameters.hDeviceWindow = 0;
        m_PresentParameters.EnableAutoDepthStencil = 1;
        m_PresentParameters.AutoDepthStencilFormat = D3DFMT_D16;
        m_PresentParameters.Flags = 0;
        m_PresentParameters.FullScreen_RefreshRateInHz = 0;
        m_PresentParameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;

        // A lambda, so the same call can be made again after the back buffer size falls back.
        auto createDevice = [this]() {
            return m_pD3dObj->CreateDevice(D3DADAPTER_DEFAULT, D3DDEVTYPE_HAL, m_hMainWindow,
                                           D3DCREATE_HARDWARE_VERTEXPROCESSING, &m_PresentParameters, &m_pDevice);
        };
        HRESULT hr = createDevice();
        // Only a refusal of the size (an invalid call or lack of memory) is retried, and only when
        // FallBackToWindowSize has changed the requested size and recomputed the parameters.
        if (RefusesTheSize(hr) && FallBackToWindowSize())
            hr = createDevice();
        // On any failure, the device and the Direct3D object are released here, because a
        // constructor that throws runs no destructor. A Direct3D object given by the caller is
        // released as well.
        if (hr != S_OK || !m_pDevice)
        {
            if (m_pDevice)
                m_pDevice->Release();
            m_pDevice = nullptr;
            m_pD3dObj->Release();
            m_pD3dObj = nullptr;
            throw Base::CException("hr == S_OK",
                                   "Failed to create Direct3D9 Device (" + Base::ConvertToString(hr) + ")");
        }

        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        // Both shader flags start false. Shader creation then returns null, and declarations and
        // matrices take the fixed-function paths (SetFVF, SetTransform).
        m_bVertexShadersSupported = false;
        m_bPixelShadersSupported = false;
        m_pShaderManager = nullptr;
    }

    CD3D9Renderer::~CD3D9Renderer()
    {
        // The targets' buffers and the declarations go back to the device
        // while it is still there.
        Shutdown();
        // Each entry holds its own references, taken in PushBackBufferTarget,
        // PushRenderTextureTarget or ResetDevice; a released entry holds none.
        for (CTargetEntry& entry : m_vTargets)
        {
            if (entry.m_pSurface)
                entry.m_pSurface->Release();
            if (entry.m_pAtlasTexture)
                entry.m_pAtlasTexture->Release();
        }
        m_vTargets.clear();
        // The device is released before the Direct3D object that made it.
        if (m_pDevice)
            m_pDevice->Release();
        if (m_pD3dObj)
            m_pD3dObj->Release();
    }

    void CD3D9Renderer::BeginScene()
    {
        m_pDevice->BeginScene();
    }

    void CD3D9Renderer::EndScene()
    {
        m_pDevice->EndScene();
    }

    CTexture* CD3D9Renderer::CreateTexture()
    {
        // Freed through DestroyTexture, which checks the class.
        return new CD3D9Texture(m_pDevice);
    }

    // Ends the program for a texture of another back-end.
    void CD3D9Renderer::DestroyTexture(CTexture* _pTexture)
    {
        delete Base::DynamicCast<CD3D9Texture>(_pTexture, true);
    }

    CTextureData* CD3D9Renderer::CreateTextureData()
    {
        return new CD3D9TextureData(m_pDevice);
    }

    void CD3D9Renderer::DestroyTextureData(CTextureData* _pTextureData)
    {
        // Unlike DestroyTexture there is no class check; any texture data is deleted through its
        // virtual destructor.
        delete _pTextureData;
    }

    // Null without vertex-shader support and when assembling or creating
    // the shader fails.
    CLibShaderWrap* CD3D9Renderer::CreateVertexShader(const Base::CString& _strSource)
    {
        if (!m_bVertexShadersSupported)
            return nullptr;
        ID3DXBuffer* pCode = nullptr;
        // Assembled from shader assembly text with no defines, no include handler and no flags; no
        // error buffer is asked for.
        if (Failed(D3DXAssembleShader(_strSource.c_str(), _strSource.GetLength(), nullptr, nullptr, 0, &pCode, nullptr)))
            return nullptr;
        IDirect3DVertexShader9* pShader = nullptr;
        const HRESULT hr = m_pDevice->CreateVertexShader(static_cast<const DWORD*>(pCode->GetBufferPointer()), &pShader);
        // The code buffer is released whatever the device answered, before that answer is checked.
        pCode->Release();
        if (Failed(hr) || !pShader)
            return nullptr;
        // The wrapper takes the shader's reference; DestroyVertexShader deletes the wrapper.
        return new VertexShaderWrap(pShader);
    }

    // Null without pixel-shader support and when assembling or creating the
    // shader fails.
    CLibShaderWrap* CD3D9Renderer::CreatePixelShader(const Base::CString& _strSource)
    {
        if (!m_bPixelShadersSupported)
            return nullptr;
        ID3DXBuffer* pCode = nullptr;
        // Assembled in the same way as a vertex shader.
        if (Failed(D3DXAssembleShader(_strSource.c_str(), _strSource.GetLength(), nullptr, nullptr, 0, &pCode, nullptr)))
            return nullptr;
        IDirect3DPixelShader9* pShader = nullptr;
        const HRESULT hr = m_pDevice->CreatePixelShader(static_cast<const DWORD*>(pCode->GetBufferPointer()), &pShader);
        pCode->Release();
        if (Failed(hr) || !pShader)
            return nullptr;
        // The wrapper takes the shader's reference; DestroyPixelShader deletes the wrapper.
        return new PixelShaderWrap(pShader);
    }

    // Ends the program for a wrapper of another kind.
    void CD3D9Renderer::DestroyVertexShader(CLibShaderWrap* _pShader)
    {
        delete Base::DynamicCast<VertexShaderWrap>(_pShader, true);
    }

    // Ends the program for a wrapper of another kind.
    void CD3D9Renderer::DestroyPixelShader(CLibShaderWrap* _pShader)
    {
        delete Base::DynamicCast<PixelShaderWrap>(_pShader, true);
    }

    void CD3D9Renderer::SetVertexShader(CLibShaderWrap* _pShader)
    {
        if (!m_bVertexShadersSupported)
            return;
        VertexShaderWrap* pWrap = Base::DynamicCast<VertexShaderWrap>(_pShader);
        // A null result of the cast unbinds the device's vertex shader.
        m_pDevice->SetVertexShader(pWrap ? pWrap->GetShader() : nullptr);
    }

    void CD3D9Renderer::SetPixelShader(CLibShaderWrap* _pShader)
    {
        if (!m_bPixelShadersSupported)
            return;
        PixelShaderWrap* pWrap = Base::DynamicCast<PixelShaderWrap>(_pShader);
        // A null result of the cast unbinds the device's pixel shader.
        m_pDevice->SetPixelShader(pWrap ? pWrap->GetShader() : nullptr);
    }

    void CD3D9Renderer::SetVertexShaderConstant(const CShaderParameter* _pParameter, const Maths::CMatrix& _mValue)
    {
        if (!m_bVertexShadersSupported || !_pParameter)
            return;
        const D3DMATRIX matrix = ToD3DMatrix(_mValue);
        // The matrix fills four consecutive float4 registers, starting at the parameter's
        // register, one row in each.
        m_pDevice->SetVertexShaderConstantF(_pParameter->GetRegister(), &matrix.m[0][0], 4);
    }

    // Null when the device refuses the buffer.
    CVertexBuffer* CD3D9Renderer::CreateVertexBuffer(std::uint32_t _uSize)
    {
        IDirect3DVertexBuffer9* pBuffer = nullptr;
        // A dynamic buffer in the default pool with no FVF; the layout comes from the declaration
        // set at draw time.
        if (Failed(m_pDevice->CreateVertexBuffer(_uSize, D3DUSAGE_DYNAMIC, 0, D3DPOOL_DEFAULT, &pBuffer, nullptr)) ||
            !pBuffer)
            return nullptr;
        return new CD3D9VertexBuffer(_uSize, pBuffer);
    }

    void CD3D9Renderer::DestroyVertexBuffer(CVertexBuffer* _pBuffer)
    {
        // Deleted without a class check.
        delete _pBuffer;
    }

    // Null when the device refuses the buffer.
    CIndexBuffer* CD3D9Renderer::CreateIndexBuffer(std::uint32_t _uSize)
    {
        IDirect3DIndexBuffer9* pBuffer = nullptr;
        // 16-bit indices, so a buffer of _uSize bytes holds _uSize / 2 indices. Example: 1200
        // bytes hold 600 indices.
        if (Failed(m_pDevice->CreateIndexBuffer(_uSize, D3DUSAGE_DYNAMIC, D3DFMT_INDEX16, D3DPOOL_DEFAULT, &pBuffer,
                                                nullptr)) ||
            !pBuffer)
            return nullptr;
        return new CD3D9IndexBuffer(_uSize, pBuffer);
    }

    void CD3D9Renderer::DestroyIndexBuffer(CIndexBuffer* _pBuffer)
    {
        // The CD3D9IndexBuffer destructor releases the device buffer.
        delete _pBuffer;
    }

    void CD3D9Renderer::DestroyVertexDeclaration(CVertexDeclaration* _pDeclaration)
    {
        // The declaration releases its Direct3D declaration as it goes.
        delete _pDeclaration;
    }

    std::int32_t CD3D9Renderer::Present()
    {
        // The frame is shown before the pending changes are applied, so a reset or a window move
        // takes effect from the next frame.
        const HRESULT hr = m_pDevice->Present(nullptr, nullptr, 0, nullptr);
        // A vsync or window-mode change is applied by a reset. The viewports are resized only when
        // the window mode changed as well.
        if (m_bResetPending)
        {
            m_bResetPending = false;
            ResetDevice(m_bWindowChangePending);
        }
        // Checked after the reset, so a size fallback during the reset, which sets this flag
        // again, also moves the window in this same call.
        if (m_bWindowChangePending)
        {
            m_bWindowChangePending = false;
            if (IsFullscreen())
                m_pWindowCalls->SetWindowPos(m_hMainWindow, 0, 0, 0, static_cast<std::int32_t>(m_pWindowCalls->GetDesktopWidth()),
                                         static_cast<std::int32_t>(m_pWindowCalls->GetDesktopHeight()),
                                             IWindowCalls::SWP_FRAMECHANGED);
            else
            {
                // In a window, the window takes the outer size for the back buffer, centred on the
                // desktop and no longer topmost.
                const Maths::C2DSize<std::uint32_t> outer = GetOuterSize(m_BackBufferSize);
                m_pWindowCalls->SetWindowPos(m_hMainWindow, IWindowCalls::HWND_NOTOPMOST,
                                             CentreOnDesktop(m_pWindowCalls->GetDesktopWidth(), outer.width),
                                             CentreOnDesktop(m_pWindowCalls->GetDesktopHeight(), outer.height),
                                             static_cast<std::int32_t>(outer.width),
                                             static_cast<std::int32_t>(outer.height), IWindowCalls::SWP_FRAMECHANGED);
            }
        }
        // A lost device is reset only once it reports that it can be; until then the lost result
        // is simply returned.
        if (hr == D3DERR_DEVICELOST && m_pDevice->TestCooperativeLevel() == D3DERR_DEVICENOTRESET)
            ResetDevice(false);
        // The result of the device's Present, taken before any reset.
        return hr;
    }

    void CD3D9Renderer::EnableVSync()
    {
        m_PresentParameters.PresentationInterval = D3DPRESENT_INTERVAL_ONE;
        // Takes effect at the next Present, which resets the device with the new interval.
        m_bResetPending = true;
    }

    void CD3D9Renderer::DisableVSync()
    {
        m_PresentParameters.PresentationInterval = D3DPRESENT_INTERVAL_IMMEDIATE;
        // Takes effect at the next Present; frames are then shown without waiting for the vertical
        // retrace.
        m_bResetPending = true;
    }

    void CD3D9Renderer::ApplyWindowMode()
    {
        // Recomputes the back buffer size for the new mode. The flags make the next Present reset
        // the device and move the window.
        ComputeWindowMode();
        m_PresentParameters.Windowed = IsFullscreen() ? 0 : 1;
        m_bResetPending = true;
        m_bWindowChangePending = true;
    }

    Maths::C2DSize<std::uint32_t> CD3D9Renderer::GetOuterSize(const Maths::C2DSize<std::uint32_t>& _clientSize)
    {
        RECT rect = {0, 0, static_cast<std::int32_t>(_clientSize.width), static_cast<std::int32_t>(_clientSize.height)};
        // Grows the client rectangle by the frame of the windowed style, without a menu. A
        // negative extent is clamped to 0.
        m_pWindowCalls->AdjustWindowRect(&rect, IWindowCalls::WindowedStyle, false);
        return Maths::C2DSize<std::uint32_t>(static_cast<std::uint32_t>(std::max(0, rect.right - rect.left)),
                                             static_cast<std::uint32_t>(std::max(0, rect.bottom - rect.top)));
    }

    void CD3D9Renderer::ComputeWindowMode()
    {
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
            // In a window, the requested size is shrunk until the framed window fits on the
            // desktop.
            m_pWindowCalls->SetWindowLong(m_hMainWindow, IWindowCalls::GWL_STYLE, IWindowCalls::WindowedStyle);
            m_BackBufferSize = FitToDesktop(
                m_RequestedBackBufferSize, GetOuterSize(m_RequestedBackBufferSize),
                Maths::C2DSize<std::uint32_t>(m_pWindowCalls->GetDesktopWidth(), m_pWindowCalls->GetDesktopHeight()));
        }
        m_PresentParameters.BackBufferWidth = m_BackBufferSize.width;
        m_PresentParameters.BackBufferHeight = m_BackBufferSize.height;
        // Each viewport applies its size and position modes to the new back buffer size.
        for (CViewport* pViewport : GetViewports())
            pViewport->OnWindowResized(m_BackBufferSize);
        // Set here as well as by callers, so every recomputation leads the next Present to reset
        // the device and move the window.
        m_bWindowChangePending = true;
        m_bResetPending = true;
    }

    Maths::C2DSize<std::uint32_t> CD3D9Renderer::FitToDesktop(const Maths::C2DSize<std::uint32_t>& _clientSize,
                                                              const Maths::C2DSize<std::uint32_t>& _outerSize,
                                                              const Maths::C2DSize<std::uint32_t>& _desktopSize)
    {
        // Each axis is fitted on its own.
        return Maths::C2DSize<std::uint32_t>(FitExtent(_clientSize.width, _outerSize.width, _desktopSize.width),
                                             FitExtent(_clientSize.height, _outerSize.height, _desktopSize.height));
    }

    bool CD3D9Renderer::FallBackToWindowSize()
    {
        const Maths::C2DSize<std::uint32_t>& windowSize = GetWindowSize();
        // No fallback when the window size is already what was asked for, since a retry would be
        // refused the same way, or when a window extent is 0.
        if (m_RequestedBackBufferSize == windowSize || windowSize.width == 0 || windowSize.height == 0)
            return false;
        // m_BackBufferSize is the size the device refused, after it was fitted to the desktop.
        Base::ReportWarning("the renderer cannot make a picture of " + SizeText(m_BackBufferSize) + "; the size " +
                            SizeText(windowSize) + " is used");
        // The window size becomes the request, so later mode changes start from it.
        m_RequestedBackBufferSize = windowSize;
        // Recomputes the parameters and resizes the viewports before the caller tries again.
        ComputeWindowMode();
        return true;
    }

    void CD3D9Renderer::ResetDevice(bool _bResizeViewports)
    {
        // Every surface reference is given up before Reset; the entries are filled again after it.
        for (CTargetEntry& entry : m_vTargets)
        {
            if (entry.m_pSurface)
                entry.m_pSurface->Release();
            entry.m_pSurface = nullptr;
        }
        for (CViewport* pViewport : GetViewports())
        {
            // Each viewport gives back its geometry before the reset.
            pViewport->ReleaseGeometry();
            if (_bResizeViewports)
                pViewport->OnWindowResized(m_BackBufferSize);
        }
        // A refused reset is tried once more at the window size.
        if (RefusesTheSize(m_pDevice->Reset(&m_PresentParameters)) && FallBackToWindowSize())
        {
            // Done here, with the viewports resized to the size now used.
            m_pDevice->Reset(&m_PresentParameters);
            // The fallback's ComputeWindowMode set the reset flag again; clearing it keeps Present
            // from resetting a second time. The window-change flag stays set.
            m_bResetPending = false;
        }

        // Viewports draw on the new back buffer, render textures on their
        // atlas again; given-back entries stay empty.
        IDirect3DSurface9* pBackBuffer = nullptr;
        // After a reset, render target 0 is the back buffer. GetRenderTarget adds a reference,
        // which is given back at the end, and each entry takes its own.
        m_pDevice->GetRenderTarget(0, &pBackBuffer);
        for (CTargetEntry& entry : m_vTargets)
        {
            if (entry.m_bReleased)
                continue;
            if (entry.m_pAtlasTexture)
                entry.m_pAtlasTexture->GetSurfaceLevel(0, &entry.m_pSurface);
            else if (pBackBuffer)
            {
                pBackBuffer->AddRef();
                entry.m_pSurface = pBackBuffer;
            }
        }
        if (pBackBuffer)
            pBackBuffer->Release();
    }

    // Nothing changes for an unknown or empty target.
    void CD3D9Renderer::SetViewport(CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor)
    {
        if (!_pTarget)
            return;
        // The target's index selects its entry in m_vTargets; an index out of range or a released
        // entry gives null.
        IDirect3DSurface9* pSurface = GetTargetSurface(_pTarget->GetTargetIndex());
        if (!Base::Verify(pSurface != nullptr, "pSurface != NULL",
                          "Render target " + Base::ConvertToString(_pTarget->GetTargetIndex()) + " has no surface"))
            return;
        m_pDevice->SetRenderTarget(0, pSurface);
        // No depth buffer is bound while drawing to the target.
        m_pDevice->SetDepthStencilSurface(nullptr);
        const Maths::C2DVector<std::uint32_t>& position = _pTarget->GetPosition();
        const Maths::C2DSize<std::uint32_t>& size = _pTarget->GetSize();
        // The viewport in the target's pixels, with a depth range of 0 to 1.
        const D3DVIEWPORT9 viewport = {position.x, position.y, size.width, size.height, 0.0f, 1.0f};
        m_pDevice->SetViewport(&viewport);
        if (_bClear)
        {
            // Only the viewport's rectangle is cleared, and only its colour. Example: position
            // (100, 0) with size 800x600 clears x 100 to 900 and y 0 to 600, right and bottom
            // exclusive.
            const D3DRECT rect = {static_cast<std::int32_t>(position.x), static_cast<std::int32_t>(position.y),
                                  static_cast<std::int32_t>(position.x + size.width),
                                  static_cast<std::int32_t>(position.y + size.height)};
            m_pDevice->Clear(1, &rect, D3DCLEAR_TARGET, _clearColor.ToARGB(), 1.0f, 0);
        }
    }

    void CD3D9Renderer::SetDefaultStates()
    {
        // Depth test off, no culling, no fixed-function lighting.
        m_pDevice->SetRenderState(D3DRS_ZENABLE, D3DZB_FALSE);
        m_pDevice->SetRenderState(D3DRS_CULLMODE, D3DCULL_NONE);
        m_pDevice->SetRenderState(D3DRS_LIGHTING, 0);
        // Standard alpha blending: result = source * alpha + destination * (1 - alpha).
        m_pDevice->SetRenderState(D3DRS_ALPHABLENDENABLE, 1);
        m_pDevice->SetRenderState(D3DRS_BLENDOP, D3DBLENDOP_ADD);
        m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
        m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
        // Clamped addressing keeps sampling from wrapping round to the texture's far edge.
        m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSU, D3DTADDRESS_CLAMP);
        m_pDevice->SetSamplerState(0, D3DSAMP_ADDRESSV, D3DTADDRESS_CLAMP);
    }

    void CD3D9Renderer::ApplyMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial, std::uint32_t _uFlags)
    {
        // An invalid material unbinds the texture of stage 0 and leaves filters and blending as
        // they were.
        if (!_hMaterial.IsValidHandle())
        {
            SetTexture(CTypedResourceHandle<CTexture>(), 0);
            return;
        }
        // NoFilter gives point sampling, otherwise linear, for both minification and
        // magnification.
        const DWORD uFilter = (_uFlags & MaterialFlag::NoFilter) ? D3DTEXF_POINT : D3DTEXF_LINEAR;
        m_pDevice->SetSamplerState(0, D3DSAMP_MINFILTER, uFilter);
        m_pDevice->SetSamplerState(0, D3DSAMP_MAGFILTER, uFilter);
        // Additive: result = source + destination, with the colour taken as texture times current.
        // The alpha states of the stage stay as they were last set.
        if (_uFlags & MaterialFlag::Additive)
        {
            m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_ONE);
            m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_ONE);
            m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
        }
        else
        {
            // Alpha blending, with both colour and alpha taken as texture times current; on stage
            // 0, current is the vertex colour.
            m_pDevice->SetRenderState(D3DRS_SRCBLEND, D3DBLEND_SRCALPHA);
            m_pDevice->SetRenderState(D3DRS_DESTBLEND, D3DBLEND_INVSRCALPHA);
            m_pDevice->SetTextureStageState(0, D3DTSS_COLOROP, D3DTOP_MODULATE);
            m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG1, D3DTA_TEXTURE);
            m_pDevice->SetTextureStageState(0, D3DTSS_COLORARG2, D3DTA_CURRENT);
            m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAOP, D3DTOP_MODULATE);
            m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG1, D3DTA_TEXTURE);
            m_pDevice->SetTextureStageState(0, D3DTSS_ALPHAARG2, D3DTA_CURRENT);
        }
        SetTexture(_hMaterial->GetTexture(), 0);
    }

    // Ends the program for a valid handle of another texture class.
    void CD3D9Renderer::SetTexture(const CTypedResourceHandle<CTexture>& _hTexture, std::uint32_t _uStage)
    {
        // An invalid handle unbinds the texture of the stage.
        if (!_hTexture.IsValidHandle())
        {
            m_pDevice->SetTexture(_uStage, nullptr);
            return;
        }
        const CTypedResourceHandle<CD3D9Texture> hTexture = _hTexture.StaticCast<CD3D9Texture>();
        m_pDevice->SetTexture(_uStage, hTexture->GetD3DTexture());
    }

    // Ends the program for a buffer of another back-end.
    void CD3D9Renderer::SetStreamSource(CVertexBuffer* _pBuffer, std::uint32_t _uOffset, std::uint32_t _uStride)
    {
        // The class check runs only for a non-null buffer; null unbinds stream 0. The offset and
        // the stride pass through as given.
        CD3D9VertexBuffer* pBuffer = Base::DynamicCast<CD3D9VertexBuffer>(_pBuffer, _pBuffer != nullptr);
        m_pDevice->SetStreamSource(0, pBuffer ? pBuffer->GetD3DBuffer() : nullptr, _uOffset, _uStride);
    }

    // Ends the program for a declaration of another back-end.
    void CD3D9Renderer::SetVertexDeclaration(CVertexDeclaration* _pDeclaration)
    {
        CD3D9VertexDeclaration* pDeclaration =
            Base::DynamicCast<CD3D9VertexDeclaration>(_pDeclaration, _pDeclaration != nullptr);
        // A null declaration leaves the device's declaration as it was.
        if (!pDeclaration)
            return;
        // With vertex shaders the Direct3D declaration is set; otherwise its FVF bits from
        // ComputeFVF are.
        if (m_bVertexShadersSupported)
            m_pDevice->SetVertexDeclaration(pDeclaration->GetD3DDeclaration());
        else
            m_pDevice->SetFVF(pDeclaration->GetFVF());
    }

    // Ends the program for a buffer of another back-end.
    void CD3D9Renderer::SetIndices(CIndexBuffer* _pBuffer)
    {
        // The class check runs only for a non-null buffer; null unbinds the indices.
        CD3D9IndexBuffer* pBuffer = Base::DynamicCast<CD3D9IndexBuffer>(_pBuffer, _pBuffer != nullptr);
        m_pDevice->SetIndices(pBuffer ? pBuffer->GetD3DBuffer() : nullptr);
    }

    void CD3D9Renderer::SetModelProjMatrix(const Maths::CMatrix& _mMatrix)
    {
        // With shaders, the matrix goes to the default shader's parameter, or nowhere when there
        // is no default shader. Without shaders, it becomes the fixed-function projection, and the
        // world and view transforms are left as set.
        if (m_bVertexShadersSupported)
        {
            if (m_pDefaultShader)
                m_pDefaultShader->SetParameter("ModelProjMatrix", _mMatrix);
            return;
        }
        const D3DMATRIX matrix = ToD3DMatrix(_mMatrix);
        m_pDevice->SetTransform(D3DTS_PROJECTION, &matrix);
    }

    // Reports an unknown render mode (not fatal); it draws nothing.
    std::int32_t CD3D9Renderer::DrawIndexed(std::uint32_t _uRenderMode, std::uint32_t _uBaseVertex,
                                            std::uint32_t _uMinIndex, std::uint32_t _uVertexCount,
                                            std::uint32_t _uStartIndex, std::uint32_t _uIndexCount)
    {
        D3DPRIMITIVETYPE eType = D3DPT_TRIANGLELIST;
        UINT uPrimitives = 0;
        // Primitive counts come from the index count. Example: 12 indices give 4 triangles in a
        // list, 10 in a strip, 12 points or 6 lines.
        switch (_uRenderMode)
        {
        case RenderMode::TriangleList:
            uPrimitives = _uIndexCount / 3;
            break;
        case RenderMode::TriangleStrip:
            eType = D3DPT_TRIANGLESTRIP;
            // Fewer than 2 indices give 0 triangles instead of wrapping below zero.
            uPrimitives = _uIndexCount >= 2 ? _uIndexCount - 2 : 0;
            break;
        case RenderMode::PointList:
            eType = D3DPT_POINTLIST;
            uPrimitives = _uIndexCount;
            break;
        case RenderMode::LineList:
            eType = D3DPT_LINELIST;
            uPrimitives = _uIndexCount / 2;
            break;
        default:
            // For an unknown mode, 0 primitives of a triangle list are passed to the device.
            CheckRenderMode(_uRenderMode);
            break;
        }
        // The device's result is returned unchanged.
        return m_pDevice->DrawIndexedPrimitive(eType, static_cast<INT>(_uBaseVertex), _uMinIndex, _uVertexCount,
                                               _uStartIndex, uPrimitives);
    }

    std::int32_t CD3D9Renderer::GetTargetCount() const
    {
        return static_cast<std::int32_t>(m_vTargets.size());
    }

    IDirect3DSurface9* CD3D9Renderer::GetTargetSurface(std::int32_t _iIndex) const
    {
        if (_iIndex < 0 || static_cast<std::size_t>(_iIndex) >= m_vTargets.size())
            return nullptr;
        return m_vTargets[static_cast<std::size_t>(_iIndex)].m_pSurface;
    }

    void CD3D9Renderer::PushBackBufferTarget()
    {
        // The back buffer itself: render target 0 may be an atlas surface
        // when a render texture was made current last.
        CTargetEntry entry;
        // GetBackBuffer adds the reference the entry holds. The entry's index is the number of
        // targets before the push.
        m_pDevice->GetBackBuffer(0, 0, D3DBACKBUFFER_TYPE_MONO, &entry.m_pSurface);
        m_vTargets.push_back(entry);
        // While a window change is pending, the last viewport is fitted to the recomputed back
        // buffer size at once.
        if (m_bWindowChangePending && !GetViewports().empty())
            GetViewports().back()->OnWindowResized(m_BackBufferSize);
    }

    void CD3D9Renderer::ReleaseTarget(CViewport* _pViewport)
    {
        if (!_pViewport)
            return;
        const std::int32_t iIndex = _pViewport->GetTargetIndex();
        if (iIndex < 0 || static_cast<std::size_t>(iIndex) >= m_vTargets.size())
            return;
        CTargetEntry& entry = m_vTargets[static_cast<std::size_t>(iIndex)];
        if (entry.m_pSurface)
            entry.m_pSurface->Release();
        if (entry.m_pAtlasTexture)
            entry.m_pAtlasTexture->Release();
        // The entry stays in place, empty and marked, so later targets keep their indices and
        // ResetDevice does not fill it again.
        entry = CTargetEntry();
        entry.m_bReleased = true;
    }

    // Reports an atlas texture that was not created (not fatal) and keeps
    // an empty entry for it; ends the program for another texture class.
    void CD3D9Renderer::PushRenderTextureTarget(CTextureAtlas* _pAtlas)
    {
        CTargetEntry entry;
        if (_pAtlas)
        {
            // The atlas's texture handle is cast to a Direct3D 9 texture.
            const CTypedResourceHandle<CD3D9Texture> hTexture = _pAtlas->GetTexture().StaticCast<CD3D9Texture>();
            IDirect3DTexture9* pTexture = hTexture->GetD3DTexture();
            if (Base::Verify(pTexture != nullptr, "pTexture != NULL", "The atlas texture " + hTexture->GetName() +
                                                                          " has no Direct3D texture"))
            {
                // The entry owns one reference to the texture and one to its level-0 surface;
                // ReleaseTarget or the destructor releases both.
                pTexture->AddRef();
                entry.m_pAtlasTexture = pTexture;
                pTexture->GetSurfaceLevel(0, &entry.m_pSurface);
            }
        }
        // Pushed even when it stays empty, so the indices still match; a null atlas also gives an
        // empty entry.
        m_vTargets.push_back(entry);
    }

    // Reports a declaration the device refuses (not fatal).
    CVertexDeclaration* CD3D9Renderer::CreateVertexDeclaration(const VertexMemberList& _members)
    {
        std::vector<D3DVERTEXELEMENT9> vElements;
        for (const CVertexMember& member : _members)
            vElements.push_back(ConvertVertexMember(member));
        // Direct3D needs D3DDECL_END to end the list of elements.
        vElements.push_back(D3DDECL_END);
        IDirect3DVertexDeclaration9* pDeclaration = nullptr;
        CheckDirectXResult(m_pDevice->CreateVertexDeclaration(vElements.data(), &pDeclaration),
                           "CreateVertexDeclaration DirectX error ");
        // The FVF bits are kept beside the Direct3D declaration for the fixed-function path.
        return new CD3D9VertexDeclaration(_members, pDeclaration, ComputeFVF(_members));
    }
}
