/*
 * Implements the device-less renderer. Each Create call returns a memory-backed object that the
 * matching Destroy call deletes, shader creation returns null, and DrawIndexed only checks its
 * render mode. CheckRenderMode is a free function that accepts exactly the four RenderMode values.
 */
#include "engine/render/NullRenderer.h"

#include "base/Assert.h"
#include "engine/render/LibShaderWrap.h"
#include "engine/render/MemoryGeometryBuffer.h"
#include "engine/render/Texture.h"
#include "engine/render/TextureData.h"

namespace Engine
{
    // Reports a mode that is none of the four and returns false.
    bool CheckRenderMode(std::uint32_t _uRenderMode)
    {
        // Any value outside 1 to 4, including 0, falls to the default branch.
        switch (_uRenderMode)
        {
        case RenderMode::TriangleList:
        case RenderMode::TriangleStrip:
        case RenderMode::PointList:
        case RenderMode::LineList:
            return true;
        default:
            // Verify with false reports the message, and the function then returns false to its
            // caller.
            Base::Verify(false, "0", "Unkown render mode");
            return false;
        }
    }

    CNullRenderer::CNullRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                 const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
        : CRenderer(_windowSize, _backBufferSize, _bFullscreen)
    {
    }

    CNullRenderer::~CNullRenderer()
    {
        // The qualified name binds the call statically to the Shutdown this class sees, instead of
        // dispatching it virtually.
        CNullRenderer::Shutdown();
    }

    CTexture* CNullRenderer::CreateTexture()
    {
        return new CMemoryTexture();
    }

    void CNullRenderer::DestroyTexture(CTexture* _pTexture)
    {
        // Pairs with CreateTexture; the pointer is freed here and must not be used afterwards.
        delete _pTexture;
    }

    CTextureData* CNullRenderer::CreateTextureData()
    {
        return new CMemoryTextureData();
    }

    void CNullRenderer::DestroyTextureData(CTextureData* _pTextureData)
    {
        delete _pTextureData;
    }

    CLibShaderWrap* CNullRenderer::CreateVertexShader(const Base::CString& _strSource)
    {
        (void)_strSource;
        // Callers receive no shader object. Passing that null back to the Destroy calls deletes
        // nothing.
        return nullptr;
    }

    CLibShaderWrap* CNullRenderer::CreatePixelShader(const Base::CString& _strSource)
    {
        (void)_strSource;
        return nullptr;
    }

    void CNullRenderer::DestroyVertexShader(CLibShaderWrap* _pShader)
    {
        delete _pShader;
    }

    void CNullRenderer::DestroyPixelShader(CLibShaderWrap* _pShader)
    {
        delete _pShader;
    }

    CVertexBuffer* CNullRenderer::CreateVertexBuffer(std::uint32_t _uSize)
    {
        // The memory buffer holds _uSize zeroed bytes, because its byte vector is
        // value-initialised.
        return new CMemoryVertexBuffer(_uSize);
    }

    void CNullRenderer::DestroyVertexBuffer(CVertexBuffer* _pBuffer)
    {
        delete _pBuffer;
    }

    CIndexBuffer* CNullRenderer::CreateIndexBuffer(std::uint32_t _uSize)
    {
        return new CMemoryIndexBuffer(_uSize);
    }

    void CNullRenderer::DestroyIndexBuffer(CIndexBuffer* _pBuffer)
    {
        delete _pBuffer;
    }

    void CNullRenderer::DestroyVertexDeclaration(CVertexDeclaration* _pDeclaration)
    {
        delete _pDeclaration;
    }

    // Reports an unknown mode; draws nothing.
    std::int32_t CNullRenderer::DrawIndexed(std::uint32_t _uRenderMode, std::uint32_t _uBaseVertex,
                                            std::uint32_t _uMinIndex, std::uint32_t _uVertexCount,
                                            std::uint32_t _uStartIndex, std::uint32_t _uIndexCount)
    {
        (void)_uBaseVertex;
        (void)_uMinIndex;
        (void)_uVertexCount;
        (void)_uStartIndex;
        (void)_uIndexCount;
        // The check's result is discarded: a bad mode is reported, but the return value is 0
        // either way.
        CheckRenderMode(_uRenderMode);
        return 0;
    }

    CVertexDeclaration* CNullRenderer::CreateVertexDeclaration(const VertexMemberList& _members)
    {
        // The caller owns the new declaration and frees it through DestroyVertexDeclaration.
        return new CVertexDeclaration(_members);
    }
}
