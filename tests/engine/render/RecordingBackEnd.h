/*
 * A test renderer built on the null renderer. Overridden calls append text lines to m_Calls while
 * buffer and declaration creation still go through the base. DrawIndexed snapshots the state left
 * by SetStreamSource, SetIndices, ApplyMaterial, SetViewport and SetModelProjMatrix into a
 * CRecordedDraw along with the bytes it draws. CRenderFixture installs one in a test application
 * with a started resource manager and offers texture and material helpers. Tests read the calls,
 * draws, surfaces and buffer counters, and call Forget to clear calls and draws between phases.
 */
#pragma once

#include "base/Convert.h"
#include "engine/render/GeometryBuffer.h"
#include "engine/render/Material.h"
#include "engine/render/MemoryGeometryBuffer.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/RenderTexture.h"
#include "engine/render/ShaderProgram.h"
#include "engine/render/Texture.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/TextureAtlas.h"
#include "engine/support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

namespace Test
{
    // One draw call as the back-end received it, with the vertices and
    // indices it drew read from the bound buffers.
    struct CRecordedDraw
    {
        // Copied from the back-end's state at the moment of the draw. m_Vertices and m_Indices
        // stay empty when the bound buffers are not memory buffers or are too small for the draw.
        std::uint32_t m_uRenderMode = 0;
        std::uint32_t m_uVertexCount = 0;
        std::uint32_t m_uStartIndex = 0;
        std::uint32_t m_uIndexCount = 0;
        std::uint32_t m_uStride = 0;
        std::uint32_t m_uStreamOffset = 0;
        std::string m_strTarget;
        std::string m_strMaterial;
        std::uint32_t m_uMaterialFlags = 0;
        Maths::CMatrix m_mMatrix = Maths::CMatrix::Identity();
        std::vector<std::uint8_t> m_Vertices;
        std::vector<std::uint16_t> m_Indices;

        // Member of vertex i at the byte offset.
        const float* FloatsAt(std::uint32_t _uVertex, std::uint32_t _uOffset) const
        {
            // Vertex i starts at i × stride; with a 24-byte stride, vertex 2's member at offset 8
            // is read from byte 56.
            return reinterpret_cast<const float*>(m_Vertices.data() + _uVertex * m_uStride + _uOffset);
        }
        std::uint32_t ColourAt(std::uint32_t _uVertex, std::uint32_t _uOffset) const
        {
            // Read with memcpy, so the offset need not be aligned for a 32-bit value.
            std::uint32_t uColour = 0;
            std::memcpy(&uColour, m_Vertices.data() + _uVertex * m_uStride + _uOffset, 4);
            return uColour;
        }
    };

    // A renderer back-end that records what it is asked to do: every call
    // as a line of text, every draw with the geometry it would draw, and a
    // list of render-target surfaces kept as the Direct3D 9 back-end keeps
    // its own (one per viewport and render texture). It can be told to
    // refuse geometry buffers after a number of them.
    class CRecordingBackEnd : public Engine::CNullRenderer
    {
    public:
        // Window and back-buffer sizes both start at the given size, 1024 x 768 by default.
        explicit CRecordingBackEnd(std::uint32_t _uWidth = 1024, std::uint32_t _uHeight = 768)
            : CNullRenderer(Maths::C2DSize<std::uint32_t>(_uWidth, _uHeight),
                            Maths::C2DSize<std::uint32_t>(_uWidth, _uHeight), false)
        {
        }
        // Qualified, so the destructor calls Shutdown as this class has it rather than through
        // virtual dispatch.
        ~CRecordingBackEnd() override { CRecordingBackEnd::Shutdown(); }

        // The back buffer of another window mode, as GetScreenSize answers it.
        void SetScreenSize(const Maths::C2DSize<std::uint32_t>& _size) { m_BackBufferSize = _size; }

        // A call's name followed by its arguments, such as "CreateVertexBuffer 262144".
        std::vector<std::string> m_Calls;
        std::vector<CRecordedDraw> m_Draws;
        // Surface names in target order, "back buffer" or a render texture's name; GetTargetCount
        // reports the length.
        std::vector<std::string> m_Surfaces;
        // Geometry buffers still to be made; -1 for no limit.
        std::int32_t m_iBuffersLeft = -1;
        // Counts buffers granted by TakeBuffer; refused requests are not counted.
        std::uint32_t m_uBuffersMade = 0;
        // Counts vertex and index buffer destructions together.
        std::uint32_t m_uBuffersDestroyed = 0;

        // The calls recorded whose text begins with the prefix.
        std::vector<std::string> CallsStartingWith(const std::string& _strPrefix) const
        {
            std::vector<std::string> result;
            for (const std::string& strCall : m_Calls)
                if (strCall.compare(0, _strPrefix.size(), _strPrefix) == 0)
                    result.push_back(strCall);
            return result;
        }
        // Only calls and draws are cleared; surfaces and buffer counters keep their values.
        void Forget()
        {
            m_Calls.clear();
            m_Draws.clear();
        }

        // Names a target for call text and draws: a viewport by its name, a render texture by
        // "texture" and its target index, any other target as "null".
        static std::string NameOf(const Engine::CRenderTarget* _pTarget)
        {
            if (const Engine::CViewport* pViewport = Base::DynamicCast<Engine::CViewport>(_pTarget))
                return pViewport->GetName();
            if (Base::DynamicCast<Engine::CRenderTexture>(_pTarget))
                return "texture " + std::to_string(_pTarget->GetTargetIndex());
            return "null";
        }

        void BeginScene() override { m_Calls.push_back("BeginScene"); }
        Engine::CLibShaderWrap* CreateVertexShader(const Base::CString& _strSource) override
        {
            m_Calls.push_back("CreateVertexShader " + _strSource);
            // No shader object is made; callers receive null.
            return nullptr;
        }
        Engine::CLibShaderWrap* CreatePixelShader(const Base::CString& _strSource) override
        {
            m_Calls.push_back("CreatePixelShader " + _strSource);
            return nullptr;
        }
        void SetVertexShaderConstant(const Engine::CShaderParameter* _pParameter, const Maths::CMatrix&) override
        {
            m_Calls.push_back("SetVertexShaderConstant " + std::to_string(_pParameter->GetRegister()));
        }
        void EndScene() override { m_Calls.push_back("EndScene"); }
        Engine::CVertexBuffer* CreateVertexBuffer(std::uint32_t _uSize) override
        {
            // A refused buffer records no call and returns null.
            if (!TakeBuffer())
                return nullptr;
            m_Calls.push_back("CreateVertexBuffer " + std::to_string(_uSize));
            return CNullRenderer::CreateVertexBuffer(_uSize);
        }
        Engine::CIndexBuffer* CreateIndexBuffer(std::uint32_t _uSize) override
        {
            if (!TakeBuffer())
                return nullptr;
            m_Calls.push_back("CreateIndexBuffer " + std::to_string(_uSize));
            return CNullRenderer::CreateIndexBuffer(_uSize);
        }
        void DestroyVertexBuffer(Engine::CVertexBuffer* _pBuffer) override
        {
            ++m_uBuffersDestroyed;
            CNullRenderer::DestroyVertexBuffer(_pBuffer);
        }
        void DestroyIndexBuffer(Engine::CIndexBuffer* _pBuffer) override
        {
            ++m_uBuffersDestroyed;
            CNullRenderer::DestroyIndexBuffer(_pBuffer);
        }
        Engine::CVertexDeclaration* CreateVertexDeclaration(const Engine::VertexMemberList& _members) override
        {
            m_Calls.push_back("CreateVertexDeclaration " + std::to_string(_members.size()));
            return CNullRenderer::CreateVertexDeclaration(_members);
        }
        void DestroyVertexDeclaration(Engine::CVertexDeclaration* _pDeclaration) override
        {
            m_Calls.push_back("DestroyVertexDeclaration");
            CNullRenderer::DestroyVertexDeclaration(_pDeclaration);
        }
        void ApplyMaterial(const Engine::CTypedResourceHandle<Engine::CMaterial>& _hMaterial,
                           std::uint32_t _uFlags) override
        {
            // An invalid handle is recorded as "null". The name and flags are kept for later
            // draws.
            m_strMaterial = _hMaterial.IsValidHandle() ? std::string(_hMaterial->GetName()) : std::string("null");
            m_uMaterialFlags = _uFlags;
            m_Calls.push_back("ApplyMaterial " + m_strMaterial + " " + std::to_string(_uFlags));
        }
        void SetStreamSource(Engine::CVertexBuffer* _pBuffer, std::uint32_t _uOffset, std::uint32_t _uStride) override
        {
            // Kept so DrawIndexed knows which buffer, offset and stride to read vertices from.
            m_pStream = _pBuffer;
            m_uStreamOffset = _uOffset;
            m_uStride = _uStride;
            m_Calls.push_back("SetStreamSource " + std::to_string(_uOffset) + " " + std::to_string(_uStride));
        }
        void SetVertexDeclaration(Engine::CVertexDeclaration* _pDeclaration) override
        {
            // Dereferences the declaration, so it must not be null.
            m_Calls.push_back("SetVertexDeclaration " + std::to_string(_pDeclaration->GetStride()));
        }
        void SetIndices(Engine::CIndexBuffer* _pBuffer) override
        {
            m_pIndices = _pBuffer;
            m_Calls.push_back("SetIndices");
        }
        void SetModelProjMatrix(const Maths::CMatrix& _mMatrix) override { m_mMatrix = _mMatrix; }
        std::int32_t DrawIndexed(std::uint32_t _uRenderMode, std::uint32_t _uBaseVertex, std::uint32_t _uMinIndex,
                                 std::uint32_t _uVertexCount, std::uint32_t _uStartIndex,
                                 std::uint32_t _uIndexCount) override
        {
            // Vertices are copied from the stream offset for vertexCount × stride bytes, and
            // 16-bit indices from byte start × 2. Start 6 and count 3 copy index bytes 12 to 17,
            // but only if the buffer holds at least 18.
            CNullRenderer::DrawIndexed(_uRenderMode, _uBaseVertex, _uMinIndex, _uVertexCount, _uStartIndex,
                                       _uIndexCount);
            m_Calls.push_back("DrawIndexed " + std::to_string(_uRenderMode) + " " + std::to_string(_uStartIndex) +
                              " " + std::to_string(_uIndexCount));
            CRecordedDraw draw;
            draw.m_uRenderMode = _uRenderMode;
            draw.m_uVertexCount = _uVertexCount;
            draw.m_uStartIndex = _uStartIndex;
            draw.m_uIndexCount = _uIndexCount;
            draw.m_uStride = m_uStride;
            draw.m_uStreamOffset = m_uStreamOffset;
            draw.m_strTarget = m_strTarget;
            draw.m_strMaterial = m_strMaterial;
            draw.m_uMaterialFlags = m_uMaterialFlags;
            draw.m_mMatrix = m_mMatrix;
            const auto* pVertices = Base::DynamicCast<Engine::CMemoryVertexBuffer>(m_pStream);
            const auto* pIndices = Base::DynamicCast<Engine::CMemoryIndexBuffer>(m_pIndices);
            if (pVertices && m_uStreamOffset + _uVertexCount * m_uStride <= pVertices->GetSize())
                draw.m_Vertices.assign(pVertices->GetBytes() + m_uStreamOffset,
                                       pVertices->GetBytes() + m_uStreamOffset + _uVertexCount * m_uStride);
            if (pIndices && (_uStartIndex + _uIndexCount) * 2 <= pIndices->GetSize())
            {
                draw.m_Indices.resize(_uIndexCount);
                if (_uIndexCount)
                    std::memcpy(draw.m_Indices.data(), pIndices->GetBytes() + _uStartIndex * 2, _uIndexCount * 2);
            }
            m_Draws.push_back(draw);
            return 0;
        }
        void SetViewport(Engine::CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor) override
        {
            // Later draws record this target's name. The line carries clear or keep and the clear
            // colour as an ARGB number.
            m_strTarget = NameOf(_pTarget);
            m_Calls.push_back("SetViewport " + m_strTarget + (_bClear ? " clear " : " keep ") +
                              std::to_string(_clearColor.ToARGB()));
        }
        void SetDefaultStates() override { m_Calls.push_back("SetDefaultStates"); }
        // Records the mode IsFullscreen reports at the time of the call.
        void ApplyWindowMode() override { m_Calls.push_back(IsFullscreen() ? "FullScreen" : "Windowed"); }
        std::int32_t GetTargetCount() const override { return static_cast<std::int32_t>(m_Surfaces.size()); }
        void PushBackBufferTarget() override { m_Surfaces.push_back("back buffer"); }
        // As the Direct3D 9 back-end: the surface at the viewport's place in
        // the viewport list goes.
        void ReleaseTarget(Engine::CViewport* _pViewport) override
        {
            // Erases the surface at the viewport's position in the viewport list, so surfaces must
            // stay in viewport order. Nothing is erased when that position lies past the surfaces.
            const auto& viewports = GetViewports();
            const std::size_t uPosition =
                std::find(viewports.begin(), viewports.end(), _pViewport) - viewports.begin();
            if (uPosition < m_Surfaces.size())
                m_Surfaces.erase(m_Surfaces.begin() + static_cast<std::ptrdiff_t>(uPosition));
        }
        void PushRenderTextureTarget(Engine::CTextureAtlas* _pAtlas) override
        {
            // Listed under the atlas texture's name.
            m_Surfaces.push_back(_pAtlas->GetTexture()->GetName());
        }

    private:
        bool TakeBuffer()
        {
            // 0 refuses, a positive count is used up one per buffer, and -1 never runs out.
            if (m_iBuffersLeft == 0)
                return false;
            if (m_iBuffersLeft > 0)
                --m_iBuffersLeft;
            ++m_uBuffersMade;
            return true;
        }

        Engine::CVertexBuffer* m_pStream = nullptr;
        Engine::CIndexBuffer* m_pIndices = nullptr;
        std::uint32_t m_uStreamOffset = 0;
        std::uint32_t m_uStride = 0;
        // "null" until SetViewport or ApplyMaterial names one, so earlier draws record "null".
        std::string m_strTarget = "null";
        std::string m_strMaterial = "null";
        std::uint32_t m_uMaterialFlags = 0;
        Maths::CMatrix m_mMatrix = Maths::CMatrix::Identity();
    };

    // The application the render tests run under: the recording back-end
    // as its renderer (not yet through Init) and a started resource manager
    // that loads at once.
    class CRenderFixture : public ::testing::Test
    {
    protected:
        // The renderer and manager are made here and handed to the test application. The manager
        // is started and told not to defer loading, so resources are usable as soon as
        // GetOrCreateResource returns.
        CRenderFixture() : m_pRenderer(new CRecordingBackEnd()), m_pManager(new Engine::CResourceManager())
        {
            m_Application.SetRenderer(m_pRenderer);
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
        }

        // Every handle of the test must be gone: Release checks it.
        ~CRenderFixture() override
        {
            // The renderer shuts down first, then the manager releases, both are detached from the
            // application, and the renderer, which this fixture allocated, is deleted last.
            m_pRenderer->Shutdown();
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetRenderer(nullptr);
            delete m_pRenderer;
        }

        CRecordingBackEnd& Renderer() { return *m_pRenderer; }
        Engine::CResourceManager& Manager() { return *m_pManager; }

        // A created texture of the size, listed under the name.
        Engine::CTypedResourceHandle<Engine::CTexture> MakeTexture(const std::string& _strName, std::uint32_t _uWidth,
                                                                   std::uint32_t _uHeight)
        {
            // GetOrCreateResource returns the texture already listed under a name, so a reused
            // name gives the same texture. It is then created as R8G8B8A8 at the size.
            Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                m_pManager->GetOrCreateResource<Engine::CTexture>(_strName);
            hTexture->Create(Engine::CTextureDesc(_uWidth, _uHeight, Engine::TextureFormat::R8G8B8A8), 0);
            return hTexture;
        }
        // A material over a new texture of the size, with the UV rectangle
        // and flags.
        Engine::CTypedResourceHandle<Engine::CMaterial> MakeMaterial(const std::string& _strName,
                                                                     std::uint32_t _uWidth, std::uint32_t _uHeight,
                                                                     const Maths::CRect<float>& _uv,
                                                                     std::uint32_t _uFlags = 0)
        {
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                m_pManager->GetOrCreateResource<Engine::CMaterial>(_strName);
            // The texture is named after the material plus ".png". The rectangle's left and top
            // become the UV minimum, its right and bottom the maximum.
            hMaterial->SetTexture(MakeTexture(_strName + ".png", _uWidth, _uHeight));
            hMaterial->SetUVMin(Maths::C2DVector<float>(_uv.left, _uv.top));
            hMaterial->SetUVMax(Maths::C2DVector<float>(_uv.right, _uv.bottom));
            hMaterial->SetFlags(_uFlags);
            return hMaterial;
        }

        CTestApplication<> m_Application;
        CRecordingBackEnd* m_pRenderer;
        Engine::CResourceManager* m_pManager;
    };
}
