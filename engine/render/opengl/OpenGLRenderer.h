#pragma once

#include "engine/render/Renderer.h"
#include "engine/render/opengl/OpenGLFunctions.h"

#include <cstdint>

namespace Engine
{
    class COpenGLIndexBuffer;
    class COpenGLVertexBuffer;

    // The OpenGL renderer without its window system: every render list is
    // drawn with OpenGL 1.x fixed-function state and client-side vertex
    // arrays over ARB buffer objects, in the context the window-system half
    // (CSdlOpenGLRenderer) made current. No shaders, no render-to-texture
    // (GetTargetCount is -1, so render textures and atlases get no content),
    // no texture-data saving; every texture is filtered linearly, NoFilter
    // or not.
    class COpenGLRenderer : public CRenderer
    {
        BASE_DECLARE_TYPE(COpenGLRenderer, CRenderer)
    public:
        COpenGLRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                        const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen);
        // Shuts the renderer down when its owner has not.
        ~COpenGLRenderer() override;

        void BeginScene() override {}
        void EndScene() override {}
        // A COpenGLTexture.
        CTexture* CreateTexture() override;
        // Null passes; a texture of another back-end ends the program.
        void DestroyTexture(CTexture* _pTexture) override;
        // A COpenGLTextureData.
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
        CVertexBuffer* CreateVertexBuffer(std::uint32_t _uSize) override;
        void DestroyVertexBuffer(CVertexBuffer* _pBuffer) override;
        CIndexBuffer* CreateIndexBuffer(std::uint32_t _uSize) override;
        void DestroyIndexBuffer(CIndexBuffer* _pBuffer) override;
        void DestroyVertexDeclaration(CVertexDeclaration* _pDeclaration) override;
        // Nothing is shown without a window system.
        std::int32_t Present() override { return 0; }
        // Vertical synchronisation stays off: both do nothing.
        void EnableVSync() override {}
        void DisableVSync() override {}
        // An invalid handle turns texturing off. Otherwise texturing on,
        // blending ONE/ONE with Additive, else source alpha/inverse source
        // alpha, the material's texture bound, filtered linearly and
        // clamped at its edges.
        void ApplyMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial, std::uint32_t _uFlags) override;
        // Binds the texture (the stage is not used) unless it is bound
        // already; an invalid handle, or a texture without a GL name, binds
        // none. A texture of another class ends the program.
        void SetTexture(const CTypedResourceHandle<CTexture>& _hTexture, std::uint32_t _uStage) override;
        // Kept for the next draw; a buffer of another back-end ends the
        // program.
        void SetStreamSource(CVertexBuffer* _pBuffer, std::uint32_t _uOffset, std::uint32_t _uStride) override;
        // Takes the offsets of the position, colour and texture-coordinate
        // members; positions are read as three floats, colours as blue,
        // green, red, alpha bytes, texture coordinates as two floats,
        // whatever the member types say.
        void SetVertexDeclaration(CVertexDeclaration* _pDeclaration) override;
        // Kept for the next draw; a buffer of another back-end ends the
        // program.
        void SetIndices(CIndexBuffer* _pBuffer) override;
        // The whole transformation goes into the model-view matrix; the
        // projection only moves it by (nearly) half a pixel of the viewport
        // right and down, where the Direct3D 9 renderer has pixel centres.
        void SetModelProjMatrix(const Maths::CMatrix& _mMatrix) override;
        // Draws _uIndexCount 16-bit indices from _uStartIndex of the current
        // index buffer, the vertices taken from the stream offset. Another
        // render mode is reported ("Unkown render mode", not fatal) and drawn
        // as points. Nothing is drawn without a vertex and an index buffer.
        // Returns 0.
        std::int32_t DrawIndexed(std::uint32_t _uRenderMode, std::uint32_t _uBaseVertex, std::uint32_t _uMinIndex,
                                 std::uint32_t _uVertexCount, std::uint32_t _uStartIndex,
                                 std::uint32_t _uIndexCount) override;
        // Draws into the target's rectangle of the back buffer (y down from
        // its top), placed where the back buffer is shown in the drawable
        // (ComputePresentRect); with the flag, clears the whole frame buffer
        // with the colour first, the bars beside the picture to black.
        void SetViewport(CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor) override;
        // Texturing and blending (source alpha/inverse source alpha) on, no
        // depth test, positions from the vertex array.
        void SetDefaultStates() override;
        // No render-target surfaces.
        std::int32_t GetTargetCount() const override { return -1; }
        // The plain declaration of the members.
        CVertexDeclaration* CreateVertexDeclaration(const VertexMemberList& _members) override;

        // A frame drawn off screen (SetViewport) scaled onto the drawable's
        // picture rectangle, filtered linearly, and drawing turned back to
        // the drawable; nothing for a frame drawn on the drawable itself.
        // Present does it first.
        void ShowOffscreenFrame();

        bool UsesTextureCoordinates() const { return m_bUseTextureCoordinates; }
        bool UsesColours() const { return m_bUseColours; }

    protected:
        // The size of the frame buffer drawn into; the back buffer's own
        // size without a window system.
        virtual Maths::C2DSize<std::uint32_t> GetDrawableSize() const { return m_BackBufferSize; }
        // Clears the drawable outside the picture (ComputePresentRect) to
        // black; nothing when the picture fills it.
        void PaintBars();
        // The off-screen frame's buffers deleted; the context must be
        // current.
        void ReleaseOffscreenFrame();

    private:
        // Draws into the off-screen frame of the back buffer's size, made
        // or remade at that size; false without the frame-buffer functions
        // or when the driver refuses the frame.
        bool BindOffscreenFrame();

        // The frame drawn at the back buffer's size when the drawable shows
        // it at another size.
        GLuint m_uFramebuffer = 0;
        GLuint m_uRenderbuffer = 0;
        Maths::C2DSize<std::uint32_t> m_OffscreenSize;
        bool m_bDrawnOffscreen = false;
        // The pixel size of the last viewport set, for the half-pixel shift.
        std::int32_t m_iViewportWidth = 0;
        std::int32_t m_iViewportHeight = 0;
        COpenGLIndexBuffer* m_pIndexBuffer = nullptr;
        COpenGLVertexBuffer* m_pVertexBuffer = nullptr;
        std::uint32_t m_uStride = 0;
        std::uint32_t m_uPositionOffset = 0;
        std::uint32_t m_uColourOffset = 0;
        std::uint32_t m_uTextureCoordinateOffset = 0;
        std::uint32_t m_uStreamOffset = 0;
        bool m_bUseTextureCoordinates = false;
        bool m_bUseColours = false;
    };
}
