/*
 * Implements the renderer's shared bookkeeping: it owns the viewports, the render textures, their
 * texture atlases and the vertex declarations, and leaves device work to back-end overrides.
 * Creating a target pairs the new object with a surface the back-end appends, so a target's index
 * is the back-end's surface count just before that push. Render textures are packed into square
 * atlases matched by locked flag and spacing, each given a material whose UVs cover its region. A
 * frame runs BeginFrame to empty and clear targets, then RenderTargets to draw render textures
 * before viewports; Shutdown or the destructor frees everything.
 */
#include "engine/render/Renderer.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "base/FileName.h"
#include "engine/application/Application.h"
#include "engine/render/GeomertryBufferManager.h"
#include "engine/render/Material.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderManager.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureData.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextureAtlas.h"

#include <algorithm>

namespace Engine
{
    namespace
    {
        // The default viewport's clear colour at frame start, and the colour passed without
        // clearing when RenderTargets makes a render texture current.
        const Base::CColor s_OpaqueBlack(0.0f, 0.0f, 0.0f, 1.0f);

        Base::CString DescribeTooLarge(const Maths::C2DSize<std::uint32_t>& _size)
        {
            return "A render texture of " + Base::ConvertToString(_size.width) + " x " +
                   Base::ConvertToString(_size.height) + " does not fit a texture atlas";
        }
    }

    CRenderer::CRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                         const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
        : m_WindowSize(_windowSize), m_RequestedBackBufferSize(_backBufferSize), m_BackBufferSize(_backBufferSize),
          m_AtlasSize(AtlasSize, AtlasSize), m_bFullscreen(_bFullscreen)
    {
    }

    CRenderer::~CRenderer()
    {
        // Shutdown has not run: the back-end is already gone, so the targets'
        // device buffers can no longer be destroyed through it and are let go.
        for (CViewport* pViewport : m_Viewports)
            pViewport->GetGeometryBufferManager()->AbandonBuffers();
        for (CRenderTexture* pRenderTexture : m_RenderTextures)
            pRenderTexture->GetGeometryBufferManager()->AbandonBuffers();
        // Targets are deleted only after their buffers are abandoned; after Shutdown every list is
        // already empty and the shader manager null, so nothing here is freed twice.
        DeleteTargets();
        // Deleted directly rather than through DestroyVertexDeclaration, since the back-end can no
        // longer release them.
        for (CVertexDeclaration* pDeclaration : m_Declarations)
            delete pDeclaration;
        delete m_pShaderManager;
    }

    void CRenderer::Init()
    {
        const Maths::CRect<std::uint32_t> rect(0, 0, m_RequestedBackBufferSize.width,
                                               m_RequestedBackBufferSize.height);
        m_pDefaultViewport = CreateViewport(rect);
        m_pDefaultViewport->SetName("Default");
        m_pDefaultViewport->SetCentered(0);
        m_pDefaultViewport->SetSizeMode(1);
    }

    void CRenderer::Shutdown()
    {
        for (CVertexDeclaration* pDeclaration : m_Declarations)
            DestroyVertexDeclaration(pDeclaration);
        // Keys and declarations are emptied together so ids stay in step and the destructor finds
        // none left to delete.
        m_Declarations.clear();
        m_DeclarationKeys.clear();

        delete m_pShaderManager;
        // Nulled so the destructor's delete does nothing.
        m_pShaderManager = nullptr;

        DeleteTargets();
    }

    void CRenderer::DeleteTargets()
    {
        for (CViewport* pViewport : m_Viewports)
            delete pViewport;
        m_Viewports.clear();
        m_pDefaultViewport = nullptr;
        for (CRenderTexture* pRenderTexture : m_RenderTextures)
            delete pRenderTexture;
        m_RenderTextures.clear();
        for (CTextureAtlas* pAtlas : m_TextureAtlases)
            delete pAtlas;
        m_TextureAtlases.clear();
    }

    void CRenderer::BeginFrame()
    {
        SetDefaultStates();
        for (CTextureAtlas* pAtlas : m_TextureAtlases)
            pAtlas->Reset();
        // Every render texture, including those beyond the number of atlases:
        // a list kept from an earlier frame would be drawn again, over a
        // region that may now belong to another render texture.
        for (CRenderTexture* pRenderTexture : m_RenderTextures)
            pRenderTexture->ClearRenderList();
        for (CViewport* pViewport : m_Viewports)
            pViewport->ClearRenderList();
        // Cleared only after every render list is emptied, always with opaque black whatever the
        // viewport's own clear colour; skipped once the default viewport was destroyed.
        if (m_pDefaultViewport)
            SetViewport(m_pDefaultViewport, true, s_OpaqueBlack);
        for (CViewport* pViewport : m_Viewports)
            pViewport->ResetStacks();
    }

    void CRenderer::SetFullscreen(bool _bFullscreen)
    {
        if (_bFullscreen == m_bFullscreen)
            return;
        m_bFullscreen = _bFullscreen;
        ApplyWindowMode();
    }

    CVertexDeclaration* CRenderer::GetVertexDeclaration(std::int32_t _iId) const
    {
        // The sign is tested before the cast so that -1 cannot wrap into a huge unsigned index.
        if (_iId < 0 || static_cast<std::size_t>(_iId) >= m_Declarations.size())
            return nullptr;
        return m_Declarations[_iId];
    }

    std::int32_t CRenderer::GetOrCreateVertexDeclaration(const VertexMemberList& _members)
    {
        // A linear search; an id is a position in both parallel lists, so the first equal list
        // wins and ids stay fixed while declarations are only appended.
        for (std::size_t i = 0; i < m_DeclarationKeys.size(); ++i)
        {
            if (m_DeclarationKeys[i] == _members)
                return static_cast<std::int32_t>(i);
        }
        m_Declarations.push_back(CreateVertexDeclaration(_members));
        m_DeclarationKeys.push_back(_members);
        return static_cast<std::int32_t>(m_Declarations.size() - 1);
    }

    CViewport* CRenderer::CreateViewport(const Maths::CRect<std::uint32_t>& _rect)
    {
        // The index is the surface count before PushBackBufferTarget appends this viewport's
        // surface, so index and surface position agree; e.g. with two surfaces the new viewport
        // gets index 2.
        CViewport* pViewport = new CViewport(GetTargetCount(), this, _rect);
        m_Viewports.push_back(pViewport);
        PushBackBufferTarget();
        return pViewport;
    }

    void CRenderer::DestroyViewport(CViewport* _pViewport)
    {
        if (!_pViewport || std::find(m_Viewports.begin(), m_Viewports.end(), _pViewport) == m_Viewports.end())
            return;
        // The back-end finds the viewport's surface by its place in the list.
        ReleaseTarget(_pViewport);
        m_Viewports.erase(std::find(m_Viewports.begin(), m_Viewports.end(), _pViewport));
        // Forgetting the default viewport keeps BeginFrame from clearing a deleted object.
        if (m_pDefaultViewport == _pViewport)
            m_pDefaultViewport = nullptr;
        delete _pViewport;
    }

    void CRenderer::MoveViewportToEnd(CViewport* _pViewport)
    {
        // An unknown viewport is ignored; otherwise it goes last in the list RenderTargets walks,
        // so it is drawn after every other viewport.
        const auto it = std::find(m_Viewports.begin(), m_Viewports.end(), _pViewport);
        if (it == m_Viewports.end())
            return;
        m_Viewports.erase(it);
        m_Viewports.push_back(_pViewport);
    }

    // Null, reported, without a resource manager and for a region no atlas
    // can hold.
    CRenderTexture* CRenderer::CreateRenderTexture(const Maths::CRect<std::uint32_t>& _rect,
                                                   const Maths::C2DVector<std::uint32_t>& _spacing, bool _bLocked)
    {
        CApplication* pApplication = CApplication::GetInstance();
        CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        if (!Base::Verify(pManager != nullptr, "pResourceManager",
                          "A render texture was asked for before the resource manager exists"))
            return nullptr;

        // A mutable copy: AddImage receives it, and the UVs, the target's rectangle and the
        // matrices are all taken from it afterwards.
        Maths::CRect<std::uint32_t> rect = _rect;
        const Maths::C2DSize<std::uint32_t> size = rect.GetSize();
        // The packer ends the program for an image that cannot fit an empty
        // atlas; refuse it here instead.
        const std::uint64_t uPaddedWidth = static_cast<std::uint64_t>(size.width) + _spacing.x;
        const std::uint64_t uPaddedHeight = static_cast<std::uint64_t>(size.height) + _spacing.y;
        // The sums are 64-bit so a size near the 32-bit limit plus spacing cannot wrap below the
        // atlas size; e.g. width 1000 with spacing 30 gives 1030, over 1024, and is refused.
        if (uPaddedWidth > m_AtlasSize.width || uPaddedHeight > m_AtlasSize.height)
        {
            Base::Verify(false, "size + spacing <= atlas size", DescribeTooLarge(size));
            return nullptr;
        }

        CTextureAtlas* pAtlas = nullptr;
        // AddImage is tested last, so only an atlas with the same locked flag and equal spacing is
        // asked to take the region, and the first that accepts it wins.
        for (CTextureAtlas* pCandidate : m_TextureAtlases)
        {
            if (pCandidate->IsLocked() == _bLocked && pCandidate->GetSpacing() == _spacing &&
                pCandidate->AddImage(rect))
            {
                pAtlas = pCandidate;
                break;
            }
        }
        if (!pAtlas)
        {
            // Named by the atlas count before this one is added, so with two atlases the new
            // texture is "Atlas2".
            const Base::CString strName =
                "Atlas" + Base::ConvertToString(static_cast<std::uint32_t>(m_TextureAtlases.size()));
            CTypedResourceHandle<CTexture> hTexture = pManager->GetOrCreateResource<CTexture>(strName);
            hTexture->Create(CTextureDesc(m_AtlasSize.width, m_AtlasSize.height, TextureFormat::R8G8B8A8),
                             TextureUsage::RenderTarget);
            pAtlas = new CTextureAtlas(hTexture);
            pAtlas->SetLocked(_bLocked);
            pAtlas->SetSpacing(_spacing.x, _spacing.y);
            m_TextureAtlases.push_back(pAtlas);
            // An empty atlas that still refuses the region (its spacing from the
            // edges) would otherwise leave the region unplaced and shared.
            if (!pAtlas->AddImage(rect))
            {
                Base::Verify(false, "pAtlas->AddImage(rect)", DescribeTooLarge(size));
                return nullptr;
            }
        }

        // As with viewports, the index is taken before PushRenderTextureTarget appends the atlas
        // surface; the material starts empty and is set once the region is known.
        const std::int32_t iTargetIndex = GetTargetCount();
        CRenderTexture* pRenderTexture =
            new CRenderTexture(iTargetIndex, CTypedResourceHandle<CMaterial>(), this, rect);
        m_RenderTextures.push_back(pRenderTexture);
        PushRenderTextureTarget(pAtlas);

        // E.g. target index 3 on an atlas now holding 2 images gives "RenderMaterial3Material2".
        const Base::CString strMaterialName = "RenderMaterial" + Base::ConvertToString(iTargetIndex) + "Material" +
                                              Base::ConvertToString(pAtlas->GetImageCount());
        CTypedResourceHandle<CMaterial> hMaterial = pManager->GetOrCreateResource<CMaterial>(strMaterialName);
        const float fAtlasWidth = static_cast<float>(m_AtlasSize.width);
        const float fAtlasHeight = static_cast<float>(m_AtlasSize.height);
        // UVs are the region's edges over the atlas size; on a 1024 atlas, left 256, top 0, right
        // 512, bottom 128 gives min (0.25, 0) and max (0.5, 0.125).
        hMaterial->SetUVMin(Maths::C2DVector<float>(static_cast<float>(rect.left) / fAtlasWidth,
                                                    static_cast<float>(rect.top) / fAtlasHeight));
        hMaterial->SetUVMax(Maths::C2DVector<float>(static_cast<float>(rect.right) / fAtlasWidth,
                                                    static_cast<float>(rect.bottom) / fAtlasHeight));
        hMaterial->SetTexture(pAtlas->GetTexture());
        pRenderTexture->SetMaterial(hMaterial);

        pRenderTexture->SetRect(rect);
        pRenderTexture->ResetStacks();
        const float fWidth = static_cast<float>(rect.right - rect.left);
        const float fHeight = static_cast<float>(rect.bottom - rect.top);
        Maths::CMatrix mProjection;
        // The negative height flips the vertical axis so y grows downward, and the view moves the
        // region's centre to the origin; e.g. for 256 x 128, pixel (128, 64) lands at (0, 0).
        mProjection.SetOrthographic(fWidth, -fHeight, -1.0f, 1.0f);
        Maths::CMatrix mView;
        mView.SetTranslation(Maths::C3DVector(-fWidth / 2.0f, -fHeight / 2.0f, 0.0f));
        pRenderTexture->SetProjectionMatrix(mProjection);
        pRenderTexture->SetViewMatrix(mView);
        return pRenderTexture;
    }

    void CRenderer::RenderTargets()
    {
        // Render textures come first and are made current without a clear, any clear having
        // happened in BeginFrame, so their contents are drawn before any viewport.
        for (CRenderTexture* pRenderTexture : m_RenderTextures)
        {
            SetViewport(pRenderTexture, false, s_OpaqueBlack);
            pRenderTexture->DrawRenderList();
        }
        for (CViewport* pViewport : m_Viewports)
        {
            SetViewport(pViewport, !pViewport->IsClearDisabled(), pViewport->GetClearColor());
            pViewport->DrawRenderList();
        }
    }

    // Atlases the back-end cannot read back are skipped; what cannot be saved
    // is reported by the back-end.
    void CRenderer::DumpAtlases(const Base::CDirName& _folder)
    {
        for (std::size_t i = 0; i < m_TextureAtlases.size(); ++i)
        {
            // A fresh image per atlas: a back-end may refuse to read a second
            // texture into an image that already holds one.
            CTextureData* pData = CreateTextureData();
            if (!pData)
                continue;
            CTexture* pTexture = m_TextureAtlases[i]->GetTexture().Get();
            // A missing texture or a failed read-back skips the save; the image is still destroyed
            // below.
            if (pTexture && pTexture->ReadBack(0, *pData))
            {
                // The name uses the atlas's position, e.g. the third atlas becomes "Atlas2.png".
                const Base::CFileName fileName = Base::CFileName::Combine(
                    _folder,
                    Base::CFileName("Atlas" + Base::ConvertToString(static_cast<std::uint32_t>(i)) + ".png"));
                pData->SaveToFile(fileName);
            }
            DestroyTextureData(pData);
        }
    }

    // Width then height, joined by a lowercase x with no spaces.
    Base::CString SizeText(const Maths::C2DSize<std::uint32_t>& _size)
    {
        return Base::ConvertToString(_size.width) + "x" + Base::ConvertToString(_size.height);
    }
}
