#pragma once

#include "engine/platform/WindowCalls.h"
#include "engine/render/Renderer.h"
#include "engine/render/d3d9/Device.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace Engine
{
    // The default renderer: draws every render list through a Direct3D 9
    // device (here the software device) on the main window, fixed function
    // only: no depth test, no lighting, alpha blending, one texture stage,
    // vertex colours modulated with the texture. Shaders stay off.
    //
    // Every render target draws into an entry of the target-surface list,
    // chosen by its target index: the back buffer for a viewport, level 0 of
    // its atlas texture for a render texture. A device reset gives each
    // entry its surface back; a released entry stays empty, so that later
    // targets keep their indices.
    //
    // A change of vertical synchronisation or of window mode, and a lost
    // device, are dealt with in Present: the device is reset there, and the
    // window placed, at the end of the frame in which they were asked for.
    class CD3D9Renderer : public CRenderer
    {
        BASE_DECLARE_TYPE(CD3D9Renderer, CRenderer)
    public:
        // The renderer of the SDL main window _hMainWindow, on the software
        // device. A back buffer the device cannot make (in a window, once
        // fitted to the desktop) is reported as a warning and the window
        // size (1024x768) is used instead. Throws Base::CException ("Unable
        // to create DirectX Object", "Failed to create Direct3D9 Device
        // (<code>)") when there is no Direct3D object or no device, at that
        // size too.
        CD3D9Renderer(D3D9::HWND _hMainWindow, const Maths::C2DSize<std::uint32_t>& _windowSize,
                      const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen);
        // The same with the Direct3D object and the window calls given: takes
        // over one reference to _pD3dObj (which may be null, and then throws);
        // the window calls must outlive the renderer.
        CD3D9Renderer(D3D9::IDirect3D9* _pD3dObj, IWindowCalls* _pWindowCalls, D3D9::HWND _hMainWindow,
                      const Maths::C2DSize<std::uint32_t>& _windowSize,
                      const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen);
        // Shuts the renderer down when its owner has not, then releases the
        // device and the Direct3D object.
        ~CD3D9Renderer() override;

        void BeginScene() override;
        void EndScene() override;
        CTexture* CreateTexture() override;
        // Null passes; a texture of another back-end ends the program.
        void DestroyTexture(CTexture* _pTexture) override;
        CTextureData* CreateTextureData() override;
        void DestroyTextureData(CTextureData* _pTextureData) override;
        // Null without shader support (always, in this system) and when the
        // source does not assemble or the device refuses the shader.
        CLibShaderWrap* CreateVertexShader(const Base::CString& _strSource) override;
        CLibShaderWrap* CreatePixelShader(const Base::CString& _strSource) override;
        // Null passes; a wrapper of another kind ends the program.
        void DestroyVertexShader(CLibShaderWrap* _pShader) override;
        void DestroyPixelShader(CLibShaderWrap* _pShader) override;
        void SetVertexShader(CLibShaderWrap* _pShader) override;
        void SetPixelShader(CLibShaderWrap* _pShader) override;
        void SetVertexShaderConstant(const CShaderParameter* _pParameter, const Maths::CMatrix& _mValue) override;
        // Null when the device refuses the buffer.
        CVertexBuffer* CreateVertexBuffer(std::uint32_t _uSize) override;
        void DestroyVertexBuffer(CVertexBuffer* _pBuffer) override;
        CIndexBuffer* CreateIndexBuffer(std::uint32_t _uSize) override;
        void DestroyIndexBuffer(CIndexBuffer* _pBuffer) override;
        void DestroyVertexDeclaration(CVertexDeclaration* _pDeclaration) override;
        // The result of the device's Present.
        std::int32_t Present() override;
        void EnableVSync() override;
        void DisableVSync() override;
        void ApplyWindowMode() override;
        void ApplyMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial, std::uint32_t _uFlags) override;
        // A valid handle of another texture class ends the program.
        void SetTexture(const CTypedResourceHandle<CTexture>& _hTexture, std::uint32_t _uStage) override;
        // Buffers and declarations of another back-end end the program.
        void SetStreamSource(CVertexBuffer* _pBuffer, std::uint32_t _uOffset, std::uint32_t _uStride) override;
        void SetVertexDeclaration(CVertexDeclaration* _pDeclaration) override;
        void SetIndices(CIndexBuffer* _pBuffer) override;
        void SetModelProjMatrix(const Maths::CMatrix& _mMatrix) override;
        // An unknown render mode is reported ("Unkown render mode", not
        // fatal) and draws nothing. Returns the device's result.
        std::int32_t DrawIndexed(std::uint32_t _uRenderMode, std::uint32_t _uBaseVertex, std::uint32_t _uMinIndex,
                                 std::uint32_t _uVertexCount, std::uint32_t _uStartIndex,
                                 std::uint32_t _uIndexCount) override;
        // A target whose index names no surface is reported (not fatal) and
        // nothing changes.
        void SetViewport(CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor) override;
        void SetDefaultStates() override;
        std::int32_t GetTargetCount() const override;
        void PushBackBufferTarget() override;
        void ReleaseTarget(CViewport* _pViewport) override;
        // An atlas whose texture was not created gets an empty entry,
        // reported (not fatal); a texture of another class ends the program.
        void PushRenderTextureTarget(CTextureAtlas* _pAtlas) override;
        // A declaration the device refuses is reported (not fatal); the
        // result still carries its vertex format code.
        CVertexDeclaration* CreateVertexDeclaration(const VertexMemberList& _members) override;

        D3D9::IDirect3DDevice9* GetDevice() const { return m_pDevice; }
        const D3D9::D3DPRESENT_PARAMETERS& GetPresentParameters() const { return m_PresentParameters; }
        // The surface of the entry, null for an empty entry or an index
        // outside the list; no reference is added.
        D3D9::IDirect3DSurface9* GetTargetSurface(std::int32_t _iIndex) const;
        bool IsResetPending() const { return m_bResetPending; }
        bool IsWindowChangePending() const { return m_bWindowChangePending; }

        // The back-buffer size of a window (not full screen) whose client
        // area asked for _clientSize and whose whole window would be
        // _outerSize: each side less what the window needs beyond the
        // desktop, on its own, kept at 1 pixel at least. A side of an
        // unknown desktop (0) keeps its size.
        static Maths::C2DSize<std::uint32_t> FitToDesktop(const Maths::C2DSize<std::uint32_t>& _clientSize,
                                                          const Maths::C2DSize<std::uint32_t>& _outerSize,
                                                          const Maths::C2DSize<std::uint32_t>& _desktopSize);

    private:
        // One entry of the target-surface list.
        struct CTargetEntry
        {
            D3D9::IDirect3DSurface9* m_pSurface = nullptr;
            // The atlas texture of a render texture (one reference held);
            // null for the back buffer.
            D3D9::IDirect3DTexture9* m_pAtlasTexture = nullptr;
            // Given back by its target: stays empty.
            bool m_bReleased = false;
        };

        // Creates the device; throws as the constructors say.
        void Construct(D3D9::IDirect3D9* _pD3dObj);
        // Sets the window style and the back-buffer size for the window
        // mode, resizes every viewport, and asks for a reset and a window
        // change.
        void ComputeWindowMode();
        // Gives back the surfaces, releases the viewports' geometry (and
        // resizes them), resets the device and takes the surfaces again. A
        // back buffer the device cannot make falls back as on construction.
        void ResetDevice(bool _bResizeViewports);
        // For a requested back buffer the device cannot make: reports it
        // once (a warning), asks for the window size (1024x768) from then on
        // and sets the window mode again. False, with nothing done, when the
        // window size is what was asked for.
        bool FallBackToWindowSize();
        // The outer size of a windowed client area of the size.
        Maths::C2DSize<std::uint32_t> GetOuterSize(const Maths::C2DSize<std::uint32_t>& _clientSize);
        void SetTargetSurface(CTargetEntry& _entry);

        D3D9::IDirect3D9* m_pD3dObj = nullptr;
        D3D9::IDirect3DDevice9* m_pDevice = nullptr;
        D3D9::HWND m_hMainWindow;
        D3D9::D3DPRESENT_PARAMETERS m_PresentParameters;
        std::vector<CTargetEntry> m_vTargets;
        bool m_bResetPending = false;
        bool m_bWindowChangePending = false;
        std::unique_ptr<IWindowCalls> m_pOwnedWindowCalls;
        IWindowCalls* m_pWindowCalls;
    };
}
