#pragma once

#include "base/Color.h"
#include "base/DirName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/render/MeshGeometry.h"
#include "engine/render/VertexDeclaration.h"
#include "engine/resources/ResourceHandle.h"
#include "maths/Matrix.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CIndexBuffer;
    class CLibShaderWrap;
    class CMaterial;
    class CRenderTarget;
    class CRenderTexture;
    class CShader;
    class CShaderManager;
    class CShaderParameter;
    class CTexture;
    class CTextureAtlas;
    class CTextureData;
    class CVertexBuffer;
    class CViewport;

    // The abstract renderer. The base owns the viewports, the render
    // textures and the atlases behind them, the vertex declarations, and the
    // order in which a frame is drawn; everything that touches the graphics
    // device is an operation each back-end implements. A frame is BeginFrame,
    // then cameras and renderables submit to the targets, then
    // RenderTargets and Present.
    class CRenderer : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CRenderer, Base::IUncopyable)
    public:
        // The side of every square atlas texture.
        static constexpr std::uint32_t AtlasSize = 1024;

        // The window size is the reference for aspect fitting; the back-buffer
        // size is what GetScreenSize answers until the back-end changes it.
        CRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize, const Maths::C2DSize<std::uint32_t>& _backBufferSize,
                  bool _bFullscreen);
        // Deletes what Shutdown has not: targets, atlases, declarations and
        // the shader manager.
        ~CRenderer() override;

        // Creates the viewport "Default" over the requested back buffer; it
        // stays at the origin and takes the new size on a resize.
        virtual void Init();
        // Destroys the vertex declarations, deletes the shader manager, every
        // viewport, render texture and atlas.
        virtual void Shutdown();
        // Sets the default states, empties the unlocked atlases and the render
        // lists of every target, clears the default viewport and resets the
        // viewports' matrices.
        virtual void BeginFrame();
        // Start and end issuing draw calls; every target's DrawRenderList
        // brackets its draws with them.
        virtual void BeginScene() = 0;
        virtual void EndScene() = 0;
        // A new, not yet created texture of the back-end's kind.
        virtual CTexture* CreateTexture() = 0;
        // Deletes a texture of this back-end; null does nothing.
        virtual void DestroyTexture(CTexture* _pTexture) = 0;
        // A new image object of the back-end's kind, owned by the caller, who
        // gives it back through DestroyTextureData (null does nothing).
        virtual CTextureData* CreateTextureData() = 0;
        virtual void DestroyTextureData(CTextureData* _pTextureData) = 0;
        // A back-end shader made from the source text; null when the back-end
        // has no such shaders or the source fails.
        virtual CLibShaderWrap* CreateVertexShader(const Base::CString& _strSource) = 0;
        virtual CLibShaderWrap* CreatePixelShader(const Base::CString& _strSource) = 0;
        // Release and delete the shader; null does nothing.
        virtual void DestroyVertexShader(CLibShaderWrap* _pShader) = 0;
        virtual void DestroyPixelShader(CLibShaderWrap* _pShader) = 0;
        // Bind the shader; nothing when the back-end has no such shaders.
        virtual void SetVertexShader(CLibShaderWrap* _pShader) = 0;
        virtual void SetPixelShader(CLibShaderWrap* _pShader) = 0;
        // Writes the matrix into the four vertex-shader constant registers
        // from the parameter's; nothing without vertex shaders.
        virtual void SetVertexShaderConstant(const CShaderParameter* _pParameter, const Maths::CMatrix& _mValue) = 0;
        // A dynamic buffer of the size in bytes; null when the device refuses it.
        virtual CVertexBuffer* CreateVertexBuffer(std::uint32_t _uSize) = 0;
        // Deletes the buffer; null does nothing.
        virtual void DestroyVertexBuffer(CVertexBuffer* _pBuffer) = 0;
        // A dynamic buffer of 16-bit indices; null when the device refuses it.
        virtual CIndexBuffer* CreateIndexBuffer(std::uint32_t _uSize) = 0;
        virtual void DestroyIndexBuffer(CIndexBuffer* _pBuffer) = 0;
        // Releases and deletes the declaration.
        virtual void DestroyVertexDeclaration(CVertexDeclaration* _pDeclaration) = 0;
        // Shows the frame, applying a pending vsync or window-mode change and
        // recovering a lost device. Callers ignore the result.
        virtual std::int32_t Present() = 0;
        // Present at the display rate, or at once, from the next device reset
        // on; a back-end may do nothing.
        virtual void EnableVSync() = 0;
        virtual void DisableVSync() = 0;
        // The back-buffer size.
        virtual Maths::C2DSize<std::uint32_t> GetScreenSize() const { return m_BackBufferSize; }
        // Switches between windowed and full screen after SetFullscreen
        // changed the flag; the base does nothing.
        virtual void ApplyWindowMode() {}
        // An invalid handle turns texturing off. Otherwise: point sampling
        // with NoFilter (a back-end may ignore it), else linear; blending
        // ONE/ONE with Additive, else source alpha/inverse source alpha;
        // texture colour and alpha times the vertex colour; the material's
        // texture on stage 0.
        virtual void ApplyMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial, std::uint32_t _uFlags) = 0;
        // Binds the texture, or none for an invalid handle, to the stage.
        virtual void SetTexture(const CTypedResourceHandle<CTexture>& _hTexture, std::uint32_t _uStage) = 0;
        // Binds the buffer as stream 0 from the byte offset.
        virtual void SetStreamSource(CVertexBuffer* _pBuffer, std::uint32_t _uOffset, std::uint32_t _uStride) = 0;
        virtual void SetVertexDeclaration(CVertexDeclaration* _pDeclaration) = 0;
        virtual void SetIndices(CIndexBuffer* _pBuffer) = 0;
        // The whole vertex transformation (model and view identity) without
        // shaders; the default shader's "ModelProjMatrix" with them.
        virtual void SetModelProjMatrix(const Maths::CMatrix& _mMatrix) = 0;
        // Draws _uIndexCount indices from _uStartIndex as primitives of the
        // render mode. Another mode is reported ("Unkown render mode", not
        // fatal) and draws nothing.
        virtual std::int32_t DrawIndexed(std::uint32_t _uRenderMode, std::uint32_t _uBaseVertex,
                                         std::uint32_t _uMinIndex, std::uint32_t _uVertexCount,
                                         std::uint32_t _uStartIndex, std::uint32_t _uIndexCount) = 0;
        // Makes the target current (its surface, no depth buffer, its
        // rectangle) and, with the flag, clears its rectangle with the colour.
        virtual void SetViewport(CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor) = 0;
        // No depth test, culling or lighting; alpha blending source alpha /
        // inverse source alpha; clamped texture coordinates; texturing on.
        virtual void SetDefaultStates() = 0;
        // The number of surfaces in the back-end's render-target list, which
        // is the target index the next target receives; -1 without a list.
        virtual std::int32_t GetTargetCount() const = 0;
        // Appends the back buffer to the surface list, after a viewport was
        // made; the base does nothing.
        virtual void PushBackBufferTarget() {}
        // Removes the viewport's surface, before the viewport is destroyed;
        // the base does nothing.
        virtual void ReleaseTarget(CViewport* _pViewport) { (void)_pViewport; }
        // Appends level 0 of the atlas texture as a surface, after a render
        // texture was placed on it; the base does nothing.
        virtual void PushRenderTextureTarget(CTextureAtlas* _pAtlas) { (void)_pAtlas; }
        // The back-end's declaration for the member list.
        virtual CVertexDeclaration* CreateVertexDeclaration(const VertexMemberList& _members) = 0;

        const Maths::C2DSize<std::uint32_t>& GetWindowSize() const { return m_WindowSize; }
        CViewport* GetDefaultViewport() const { return m_pDefaultViewport; }
        CShaderManager* GetShaderManager() const { return m_pShaderManager; }
        CShader* GetDefaultShader() const { return m_pDefaultShader; }
        bool AreVertexShadersSupported() const { return m_bVertexShadersSupported; }
        bool ArePixelShadersSupported() const { return m_bPixelShadersSupported; }
        bool IsFullscreen() const { return m_bFullscreen; }
        // Stores the flag and applies the window mode when it changes.
        void SetFullscreen(bool _bFullscreen);

        // The declaration of the id; null for an id that names none.
        CVertexDeclaration* GetVertexDeclaration(std::int32_t _iId) const;
        // The id of the first declaration made for an equal member list
        // (same members in the same order), or of a new one.
        std::int32_t GetOrCreateVertexDeclaration(const VertexMemberList& _members);
        std::uint32_t GetVertexDeclarationCount() const { return static_cast<std::uint32_t>(m_Declarations.size()); }

        // A new viewport over the rectangle, drawn after those before it. The
        // renderer owns it.
        CViewport* CreateViewport(const Maths::CRect<std::uint32_t>& _rect);
        // Releases the viewport's surface and deletes it; null, and a
        // viewport of another renderer, do nothing.
        void DestroyViewport(CViewport* _pViewport);
        // Draws the viewport last.
        void MoveViewportToEnd(CViewport* _pViewport);
        // A render target over a region of the rectangle's size on a shared
        // atlas of the same locked flag and spacing (a new atlas when none
        // has room), with its material and its matrices set so that
        // submitted coordinates are pixels from the region's top-left
        // corner. Returns null, reporting it (not fatal), for a region that
        // no atlas could hold, and without a resource manager.
        CRenderTexture* CreateRenderTexture(const Maths::CRect<std::uint32_t>& _rect,
                                            const Maths::C2DVector<std::uint32_t>& _spacing, bool _bLocked);
        // Draws every render texture, then every viewport in order, each made
        // current first (viewports cleared unless they disable it).
        void RenderTargets();
        // Saves each atlas texture as "Atlas<i>.png" in the folder, where the
        // back-end can read textures back and save images; the others report.
        void DumpAtlases(const Base::CDirName& _folder);

        const std::vector<CViewport*>& GetViewports() const { return m_Viewports; }
        const std::vector<CRenderTexture*>& GetRenderTextures() const { return m_RenderTextures; }
        const std::vector<CTextureAtlas*>& GetTextureAtlases() const { return m_TextureAtlases; }
        const Maths::C2DSize<std::uint32_t>& GetAtlasSize() const { return m_AtlasSize; }

    protected:
        std::vector<VertexMemberList> m_DeclarationKeys;
        std::vector<CVertexDeclaration*> m_Declarations;
        bool m_bVertexShadersSupported = false;
        bool m_bPixelShadersSupported = false;
        CShaderManager* m_pShaderManager = nullptr;
        CShader* m_pDefaultShader = nullptr;
        CViewport* m_pDefaultViewport = nullptr;
        Maths::C2DSize<std::uint32_t> m_WindowSize;
        Maths::C2DSize<std::uint32_t> m_RequestedBackBufferSize;
        Maths::C2DSize<std::uint32_t> m_BackBufferSize;
        Maths::C2DSize<std::uint32_t> m_AtlasSize;

    private:
        // Deletes every target and atlas the renderer owns.
        void DeleteTargets();

        std::vector<CViewport*> m_Viewports;
        std::vector<CRenderTexture*> m_RenderTextures;
        std::vector<CTextureAtlas*> m_TextureAtlases;
        bool m_bFullscreen;
    };

    // A picture or window size as a person reads it: "1024x768".
    Base::CString SizeText(const Maths::C2DSize<std::uint32_t>& _size);
}
