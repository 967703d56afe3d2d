#pragma once

#include "engine/render/Renderer.h"

namespace Engine
{
    // The renderer without a device, for runs without a window and for
    // tests: textures, images and geometry buffers live in memory, render
    // lists are built and walked in full, and nothing is shown. It keeps no
    // render-target surfaces (GetTargetCount is -1).
    class CNullRenderer : public CRenderer
    {
        BASE_DECLARE_TYPE(CNullRenderer, CRenderer)
    public:
        CNullRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                      const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen);
        // Shuts the renderer down when its owner has not.
        ~CNullRenderer() override;

        void BeginScene() override {}
        void EndScene() override {}
        // A CMemoryTexture.
        CTexture* CreateTexture() override;
        void DestroyTexture(CTexture* _pTexture) override;
        // A CMemoryTextureData.
        CTextureData* CreateTextureData() override;
        void DestroyTextureData(CTextureData* _pTextureData) override;
        // No shaders: always null.
        CLibShaderWrap* CreateVertexShader(const Base::CString& _strSource) override;
        CLibShaderWrap* CreatePixelShader(const Base::CString& _strSource) override;
        void DestroyVertexShader(CLibShaderWrap* _pShader) override;
        void DestroyPixelShader(CLibShaderWrap* _pShader) override;
        void SetVertexShader(CLibShaderWrap* _pShader) override { (void)_pShader; }
        void SetPixelShader(CLibShaderWrap* _pShader) override { (void)_pShader; }
        void SetVertexShaderConstant(const CShaderParameter* _pParameter, const Maths::CMatrix& _mValue) override
        {
            (void)_pParameter;
            (void)_mValue;
        }
        // Buffers in memory.
        CVertexBuffer* CreateVertexBuffer(std::uint32_t _uSize) override;
        void DestroyVertexBuffer(CVertexBuffer* _pBuffer) override;
        CIndexBuffer* CreateIndexBuffer(std::uint32_t _uSize) override;
        void DestroyIndexBuffer(CIndexBuffer* _pBuffer) override;
        void DestroyVertexDeclaration(CVertexDeclaration* _pDeclaration) override;
        std::int32_t Present() override { return 0; }
        void EnableVSync() override {}
        void DisableVSync() override {}
        void ApplyMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial, std::uint32_t _uFlags) override
        {
            (void)_hMaterial;
            (void)_uFlags;
        }
        void SetTexture(const CTypedResourceHandle<CTexture>& _hTexture, std::uint32_t _uStage) override
        {
            (void)_hTexture;
            (void)_uStage;
        }
        void SetStreamSource(CVertexBuffer* _pBuffer, std::uint32_t _uOffset, std::uint32_t _uStride) override
        {
            (void)_pBuffer;
            (void)_uOffset;
            (void)_uStride;
        }
        void SetVertexDeclaration(CVertexDeclaration* _pDeclaration) override { (void)_pDeclaration; }
        void SetIndices(CIndexBuffer* _pBuffer) override { (void)_pBuffer; }
        void SetModelProjMatrix(const Maths::CMatrix& _mMatrix) override { (void)_mMatrix; }
        // Reports an unknown render mode ("Unkown render mode", not fatal);
        // draws nothing in any case. Returns 0.
        std::int32_t DrawIndexed(std::uint32_t _uRenderMode, std::uint32_t _uBaseVertex, std::uint32_t _uMinIndex,
                                 std::uint32_t _uVertexCount, std::uint32_t _uStartIndex,
                                 std::uint32_t _uIndexCount) override;
        void SetViewport(CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor) override
        {
            (void)_pTarget;
            (void)_bClear;
            (void)_clearColor;
        }
        void SetDefaultStates() override {}
        std::int32_t GetTargetCount() const override { return -1; }
        // The plain declaration of the members.
        CVertexDeclaration* CreateVertexDeclaration(const VertexMemberList& _members) override;
    };

    // Reports a render mode that is none of the four ("Unkown render mode",
    // not fatal) and returns false.
    bool CheckRenderMode(std::uint32_t _uRenderMode);
}
