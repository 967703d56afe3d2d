/*
 * Implements the fixed-function OpenGL renderer. The factory methods create and delete the
 * back-end's textures, buffers and declarations. The setters only record the current vertex
 * buffer, index buffer, stride and member offsets, which DrawIndexed later turns into client array
 * pointers over the bound buffer objects. SetViewport maps a target rectangle of the back buffer
 * into the drawable; when the picture is shown at another size, it sends drawing to an off-screen
 * frame buffer that ShowOffscreenFrame later blits onto the drawable. SetModelProjMatrix reads the
 * viewport size that SetViewport records, so the viewport must be set before the matrix for the
 * half-pixel shift to match it.
 */
#include "engine/render/opengl/OpenGLRenderer.h"

#include "base/Assert.h"
#include "engine/render/LibShaderWrap.h"
#include "engine/render/Material.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/PresentRect.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/opengl/OpenGLFunctions.h"
#include "engine/render/opengl/OpenGLIndexBuffer.h"
#include "engine/render/opengl/OpenGLTexture.h"
#include "engine/render/opengl/OpenGLTextureData.h"
#include "engine/render/opengl/OpenGLVertexBuffer.h"

#include <cstdint>

namespace Engine
{
    namespace
    {
        // A byte offset into the bound buffer, as the array pointers take it.
        const void* BufferOffset(std::uint64_t _uOffset)
        {
            // The result is a pointer value, not an address. While a buffer is bound to the array
            // or element array target, the array-pointer and draw calls read their pointer
            // argument as a byte offset into that buffer.
            return reinterpret_cast<const void*>(static_cast<std::uintptr_t>(_uOffset));
        }
    }

    COpenGLRenderer::COpenGLRenderer(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                     const Maths::C2DSize<std::uint32_t>& _backBufferSize, bool _bFullscreen)
        : CRenderer(_windowSize, _backBufferSize, _bFullscreen)
    {
    }

    COpenGLRenderer::~COpenGLRenderer()
    {
        // The qualified call names the version visible from this class and does not dispatch
        // virtually, which a destructor could not do to a derived class anyway.
        COpenGLRenderer::Shutdown();
    }

    CTexture* COpenGLRenderer::CreateTexture()
    {
        return new COpenGLTexture();
    }

    // Ends the program for a texture of another back-end.
    void COpenGLRenderer::DestroyTexture(CTexture* _pTexture)
    {
        delete Base::DynamicCast<COpenGLTexture>(_pTexture, _pTexture != nullptr);
    }

    CTextureData* COpenGLRenderer::CreateTextureData()
    {
        return new COpenGLTextureData();
    }

    void COpenGLRenderer::DestroyTextureData(CTextureData* _pTextureData)
    {
        delete _pTextureData;
    }

    CLibShaderWrap* COpenGLRenderer::CreateVertexShader(const Base::CString& _strSource)
    {
        (void)_strSource;
        return nullptr;
    }

    CLibShaderWrap* COpenGLRenderer::CreatePixelShader(const Base::CString& _strSource)
    {
        (void)_strSource;
        return nullptr;
    }

    void COpenGLRenderer::DestroyVertexShader(CLibShaderWrap* _pShader)
    {
        delete _pShader;
    }

    void COpenGLRenderer::DestroyPixelShader(CLibShaderWrap* _pShader)
    {
        delete _pShader;
    }

    CVertexBuffer* COpenGLRenderer::CreateVertexBuffer(std::uint32_t _uSize)
    {
        return new COpenGLVertexBuffer(_uSize);
    }

    void COpenGLRenderer::DestroyVertexBuffer(CVertexBuffer* _pBuffer)
    {
        // The current buffer is forgotten before it is deleted, so DrawIndexed never binds a
        // deleted object; it returns without drawing until SetStreamSource supplies another
        // buffer.
        if (_pBuffer == m_pVertexBuffer)
            m_pVertexBuffer = nullptr;
        delete _pBuffer;
    }

    CIndexBuffer* COpenGLRenderer::CreateIndexBuffer(std::uint32_t _uSize)
    {
        return new COpenGLIndexBuffer(_uSize);
    }

    void COpenGLRenderer::DestroyIndexBuffer(CIndexBuffer* _pBuffer)
    {
        // As with vertex buffers: while no index buffer is set, DrawIndexed skips drawing.
        if (_pBuffer == m_pIndexBuffer)
            m_pIndexBuffer = nullptr;
        delete _pBuffer;
    }

    void COpenGLRenderer::DestroyVertexDeclaration(CVertexDeclaration* _pDeclaration)
    {
        delete _pDeclaration;
    }

    void COpenGLRenderer::ApplyMaterial(const CTypedResourceHandle<CMaterial>& _hMaterial, std::uint32_t _uFlags)
    {
        // The invalid-handle path also clears the texture-coordinate flag that
        // SetVertexDeclaration set, so untextured draws leave the texture-coordinate array
        // disabled.
        if (!_hMaterial.IsValidHandle())
        {
            GL::glDisable(GL_TEXTURE_2D);
            m_bUseTextureCoordinates = false;
            return;
        }
        GL::glEnable(GL_TEXTURE_2D);
        // The flag is set whatever the declaration said. The draw then reads coordinates at
        // m_uTextureCoordinateOffset, which keeps the value from the last declaration that had
        // such a member (0 before any).
        m_bUseTextureCoordinates = true;
        if (_uFlags & MaterialFlag::Additive)
            GL::glBlendFunc(GL_ONE, GL_ONE);
        else
            GL::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        // The texture is bound before the parameters below because glTexParameter changes the
        // texture currently bound to GL_TEXTURE_2D.
        SetTexture(_hMaterial->GetTexture(), 0);
        GL::glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
        GL::glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
        // Clamped at the edges, as the Direct3D 9 renderer has them: the
        // default repeat would filter an image's top row with its bottom one.
        GL::glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
        GL::glTexParameterf(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, static_cast<GLfloat>(GL_CLAMP_TO_EDGE));
    }

    // Ends the program for a valid handle of another texture class.
    void COpenGLRenderer::SetTexture(const CTypedResourceHandle<CTexture>& _hTexture, std::uint32_t _uStage)
    {
        (void)_uStage;
        // Name 0 is OpenGL's default texture object, so binding it leaves no created texture
        // bound.
        GLuint uName = 0;
        if (_hTexture.IsValidHandle())
        {
            const CTypedResourceHandle<COpenGLTexture> hTexture = _hTexture.StaticCast<COpenGLTexture>();
            if (hTexture->HasTextureName())
                uName = hTexture->GetTextureName();
        }
        GLint iBound = 0;
        // The binding is queried so that an unchanged texture costs a query rather than a rebind.
        GL::glGetIntegerv(GL_TEXTURE_BINDING_2D, &iBound);
        if (static_cast<GLuint>(iBound) != uName)
            GL::glBindTexture(GL_TEXTURE_2D, uName);
    }

    // Ends the program for a buffer of another back-end.
    void COpenGLRenderer::SetStreamSource(CVertexBuffer* _pBuffer, std::uint32_t _uOffset, std::uint32_t _uStride)
    {
        // Only recorded here. DrawIndexed binds the buffer and adds the stream offset to each
        // member offset.
        m_pVertexBuffer = Base::DynamicCast<COpenGLVertexBuffer>(_pBuffer, _pBuffer != nullptr);
        m_uStreamOffset = _uOffset;
        m_uStride = _uStride;
    }

    void COpenGLRenderer::SetVertexDeclaration(CVertexDeclaration* _pDeclaration)
    {
        // Both flags are reset first, so a null declaration, or one without colour or
        // texture-coordinate members, leaves those arrays off. Offsets of absent members keep
        // their previous values; for a repeated usage, the later member wins.
        m_bUseColours = false;
        m_bUseTextureCoordinates = false;
        if (!_pDeclaration)
            return;
        // Example: position at 0, colour at 12 and texture coordinates at 16, with a 24-byte
        // stride, give three floats at byte 0, four colour bytes at 12 and two floats at 16 of
        // each vertex.
        for (const CVertexMember& member : _pDeclaration->GetMembers())
        {
            switch (member.m_uUsage)
            {
            case VertexUsage::Color:
                m_uColourOffset = member.m_uOffset;
                m_bUseColours = true;
                break;
            case VertexUsage::TexCoord:
                m_uTextureCoordinateOffset = member.m_uOffset;
                m_bUseTextureCoordinates = true;
                break;
            case VertexUsage::Position:
                m_uPositionOffset = member.m_uOffset;
                break;
            default:
                break;
            }
        }
    }

    // Ends the program for a buffer of another back-end.
    void COpenGLRenderer::SetIndices(CIndexBuffer* _pBuffer)
    {
        m_pIndexBuffer = Base::DynamicCast<COpenGLIndexBuffer>(_pBuffer, _pBuffer != nullptr);
    }

    void COpenGLRenderer::SetModelProjMatrix(const Maths::CMatrix& _mMatrix)
    {
        // Rows of a matrix for row vectors are the columns OpenGL reads.
        const GLfloat afElements[16] = {_mMatrix.m0,  _mMatrix.m1,  _mMatrix.m2,  _mMatrix.m3,
                                        _mMatrix.m4,  _mMatrix.m5,  _mMatrix.m6,  _mMatrix.m7,
                                        _mMatrix.m8,  _mMatrix.m9,  _mMatrix.m10, _mMatrix.m11,
                                        _mMatrix.m12, _mMatrix.m13, _mMatrix.m14, _mMatrix.m15};
        // Pixel centres lie on whole coordinates for the frame's geometry and
        // its textures' half-texel offsets, where OpenGL has them half a
        // pixel further: without the shift a glyph magnified from a packed
        // font texture reaches the next glyph's texels at its right and
        // bottom edges. The shift stops 1/256 of a pixel short of a half, so
        // that edges on whole coordinates cover the same pixels as before.
        const GLfloat fShift = 127.0f / 128.0f;
        // Elements 12 and 13 are the x and y translation in column order. For an 800x600 viewport
        // they are 127/128/800 and -127/128/600; clip space spans two units across the viewport,
        // so each shift is 127/256 of a pixel. A zero-sized viewport gets no shift.
        const GLfloat afShift[16] = {1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 0.0f,
                                     m_iViewportWidth > 0 ? fShift / static_cast<GLfloat>(m_iViewportWidth) : 0.0f,
                                     m_iViewportHeight > 0 ? -fShift / static_cast<GLfloat>(m_iViewportHeight) : 0.0f,
                                     0.0f, 1.0f};
        // Each matrix is reset before its multiply, so repeated calls replace the previous
        // transform instead of composing with it.
        GL::glMatrixMode(GL_PROJECTION);
        GL::glLoadIdentity();
        GL::glMultMatrixf(afShift);
        GL::glMatrixMode(GL_MODELVIEW);
        GL::glLoadIdentity();
        GL::glMultMatrixf(afElements);
    }

    // Reports an unknown render mode (not fatal) and draws points.
    std::int32_t COpenGLRenderer::DrawIndexed(std::uint32_t _uRenderMode, std::uint32_t _uBaseVertex,
                                              std::uint32_t _uMinIndex, std::uint32_t _uVertexCount,
                                              std::uint32_t _uStartIndex, std::uint32_t _uIndexCount)
    {
        // The render list places the vertices through the stream offset.
        (void)_uBaseVertex;
        (void)_uMinIndex;
        (void)_uVertexCount;
        GLenum eMode = GL_POINTS;
        switch (_uRenderMode)
        {
        case RenderMode::TriangleList:
            eMode = GL_TRIANGLES;
            break;
        case RenderMode::TriangleStrip:
            eMode = GL_TRIANGLE_STRIP;
            break;
        case RenderMode::PointList:
            eMode = GL_POINTS;
            break;
        case RenderMode::LineList:
            eMode = GL_LINES;
            break;
        default:
            CheckRenderMode(_uRenderMode);
            break;
        }
        // The mode is resolved before this check, so an unknown mode is reported even when nothing
        // is drawn.
        if (!m_pVertexBuffer || !m_pIndexBuffer)
            return 0;

        GL::ClearErrors();
        // Both buffers are bound on every draw because the offsets passed below are read relative
        // to whatever is bound to each target at the time of the call.
        GL::glBindBufferARB(GL_ARRAY_BUFFER_ARB, m_pVertexBuffer->GetName());
        GL::glBindBufferARB(GL_ELEMENT_ARRAY_BUFFER_ARB, m_pIndexBuffer->GetName());
        const GLsizei iStride = static_cast<GLsizei>(m_uStride);
        if (m_bUseColours)
        {
            GL::glEnableClientState(GL_COLOR_ARRAY);
            // Example: with a stream offset of 96 and a colour member at 12, the colour array
            // starts at byte 108 of the vertex buffer. The sum is taken in 64 bits so it cannot
            // wrap before it becomes a pointer.
            GL::glColorPointer(GL_BGRA, GL_UNSIGNED_BYTE, iStride,
                               BufferOffset(static_cast<std::uint64_t>(m_uStreamOffset) + m_uColourOffset));
        }
        if (m_bUseTextureCoordinates)
        {
            GL::glEnableClientState(GL_TEXTURE_COORD_ARRAY);
            GL::glTexCoordPointer(2, GL_FLOAT, iStride,
                                  BufferOffset(static_cast<std::uint64_t>(m_uStreamOffset) + m_uTextureCoordinateOffset));
        }
        // Positions are enabled on every draw, whatever the declaration holds; their offset is the
        // last one a declaration set, or 0.
        GL::glEnableClientState(GL_VERTEX_ARRAY);
        GL::glVertexPointer(3, GL_FLOAT, iStride,
                            BufferOffset(static_cast<std::uint64_t>(m_uStreamOffset) + m_uPositionOffset));
        GL::glDrawElements(eMode, static_cast<GLsizei>(_uIndexCount), GL_UNSIGNED_SHORT,
                           BufferOffset(static_cast<std::uint64_t>(_uStartIndex) * 2));
        // All three arrays are disabled after each draw, so the next draw enables only the ones
        // its own flags ask for. This also turns off the vertex array that SetDefaultStates
        // enabled; each draw enables it again.
        GL::glDisableClientState(GL_VERTEX_ARRAY);
        GL::glDisableClientState(GL_TEXTURE_COORD_ARRAY);
        GL::glDisableClientState(GL_COLOR_ARRAY);
        GL::ClearErrors();
        return 0;
    }

    void COpenGLRenderer::SetViewport(CRenderTarget* _pTarget, bool _bClear, const Base::CColor& _clearColor)
    {
        // A null target changes nothing: the clear colour, viewport and frame-buffer binding stay
        // as they were.
        if (!_pTarget)
            return;
        GL::glClearColor(_clearColor.r, _clearColor.g, _clearColor.b, _clearColor.a);
        const Maths::C2DVector<std::uint32_t>& position = _pTarget->GetPosition();
        const Maths::C2DSize<std::uint32_t>& size = _pTarget->GetSize();
        const Maths::C2DSize<std::uint32_t> drawable = GetDrawableSize();
        // shown is the rectangle of the drawable, with y down, that displays the back buffer. An
        // empty one leaves the viewport in unscaled back-buffer pixels.
        const Maths::CRect<std::int32_t> shown = ComputePresentRect(drawable, m_BackBufferSize);
        std::int64_t iLeft = position.x;
        std::int64_t iTop = position.y;
        std::int64_t iRight = iLeft + size.width;
        std::int64_t iBottom = iTop + size.height;
        std::int64_t iDrawableHeight = m_BackBufferSize.height;
        // Example: a 640x480 back buffer shown at 1280x960 counts as scaled. Shown at 640x480 with
        // bars around it, it is only offset, and the viewport is moved rather than drawn off
        // screen.
        const bool bScaled = shown.right > shown.left && shown.bottom > shown.top &&
                             (static_cast<std::uint32_t>(shown.right - shown.left) != m_BackBufferSize.width ||
                              static_cast<std::uint32_t>(shown.bottom - shown.top) != m_BackBufferSize.height);
        // A picture shown at another size is drawn at its own size off
        // screen and scaled as a whole when presented: drawn scaled, each
        // quad would be filtered on its own and reach texels beside its
        // rectangle in a packed texture. Without frame buffers the viewport
        // itself is scaled into the part of the drawable that shows it.
        const bool bOffscreen = bScaled && BindOffscreenFrame();
        // This also clears the drawn-off-screen flag, so a frame drawn off screen earlier is not
        // blitted by ShowOffscreenFrame.
        if (!bOffscreen && m_uFramebuffer != 0)
        {
            GL::glBindFramebuffer(GL_FRAMEBUFFER, 0);
            m_bDrawnOffscreen = false;
        }
        if (!bOffscreen && shown.right > shown.left && shown.bottom > shown.top)
        {
            // Example: with a 640-wide back buffer shown from x=160 to x=1120, a target spanning 0
            // to 320 maps to 160 and 160 + 320*960/640 = 640. The 64-bit products keep large sizes
            // from overflowing.
            auto scale = [](std::int64_t _iValue, std::int32_t _iStart, std::int32_t _iEnd, std::uint32_t _uSize) {
                return _iStart + _iValue * (_iEnd - _iStart) / static_cast<std::int64_t>(_uSize);
            };
            iLeft = scale(iLeft, shown.left, shown.right, m_BackBufferSize.width);
            iRight = scale(iRight, shown.left, shown.right, m_BackBufferSize.width);
            iTop = scale(iTop, shown.top, shown.bottom, m_BackBufferSize.height);
            iBottom = scale(iBottom, shown.top, shown.bottom, m_BackBufferSize.height);
            // Once mapped into the drawable, the flip below uses the drawable's height. Off
            // screen, or with an empty shown rectangle, it uses the back buffer's height.
            iDrawableHeight = drawable.height;
        }
        // OpenGL places a viewport by its bottom edge, counted from the
        // bottom of the drawable.
        GL::glViewport(static_cast<GLint>(iLeft), static_cast<GLint>(iDrawableHeight - iBottom),
                       static_cast<GLsizei>(iRight - iLeft), static_cast<GLsizei>(iBottom - iTop));
        // The width and height are in the pixels actually drawn; an 800-wide target shown at twice
        // the size records 1600, and SetModelProjMatrix shifts by a fraction of that.
        m_iViewportWidth = static_cast<std::int32_t>(iRight - iLeft);
        m_iViewportHeight = static_cast<std::int32_t>(iBottom - iTop);
        if (_bClear)
        {
            // glClear ignores the viewport, so a later target cleared with the flag also wipes
            // what earlier targets drew into the same frame buffer.
            GL::glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT | GL_STENCIL_BUFFER_BIT);
            // The clear reached the bars too.
            if (!bOffscreen)
                PaintBars();
        }
    }

    bool COpenGLRenderer::BindOffscreenFrame()
    {
        // A null function pointer means the context has no frame-buffer objects; SetViewport then
        // scales the viewport instead.
        if (!GL::glGenFramebuffers)
            return false;
        // The frame is rebuilt when the back buffer's size changes, since its renderbuffer storage
        // was allocated at the old size.
        if (m_uFramebuffer == 0 || m_OffscreenSize != m_BackBufferSize)
        {
            ReleaseOffscreenFrame();
            // Pending errors are cleared here so the ClearErrors result in the completeness test
            // concerns only the calls below.
            GL::ClearErrors();
            GL::glGenFramebuffers(1, &m_uFramebuffer);
            GL::glGenRenderbuffers(1, &m_uRenderbuffer);
            GL::glBindRenderbuffer(GL_RENDERBUFFER, m_uRenderbuffer);
            GL::glRenderbufferStorage(GL_RENDERBUFFER, GL_RGBA8, static_cast<GLsizei>(m_BackBufferSize.width),
                                      static_cast<GLsizei>(m_BackBufferSize.height));
            GL::glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
            // Only a colour renderbuffer is attached, so the depth and stencil parts of
            // SetViewport's clear have nothing to clear off screen.
            GL::glFramebufferRenderbuffer(GL_FRAMEBUFFER, GL_COLOR_ATTACHMENT0, GL_RENDERBUFFER, m_uRenderbuffer);
            const bool bComplete = GL::glCheckFramebufferStatus(GL_FRAMEBUFFER) == GL_FRAMEBUFFER_COMPLETE &&
                                   GL::ClearErrors() == GL_NO_ERROR;
            if (!bComplete)
            {
                // After a refusal m_uFramebuffer is 0 again, so each later scaled viewport tries
                // to build the frame anew.
                ReleaseOffscreenFrame();
                return false;
            }
            m_OffscreenSize = m_BackBufferSize;
        }
        // Bound on every call, including reuse, because SetViewport or ShowOffscreenFrame may have
        // bound the drawable in the meantime.
        GL::glBindFramebuffer(GL_FRAMEBUFFER, m_uFramebuffer);
        m_bDrawnOffscreen = true;
        return true;
    }

    void COpenGLRenderer::ShowOffscreenFrame()
    {
        // The flag is cleared before the blit, so a second call for the same frame does nothing.
        if (!m_bDrawnOffscreen)
            return;
        m_bDrawnOffscreen = false;
        const Maths::C2DSize<std::uint32_t> drawable = GetDrawableSize();
        const Maths::CRect<std::int32_t> shown = ComputePresentRect(drawable, m_BackBufferSize);
        const GLint iHeight = static_cast<GLint>(drawable.height);
        GL::glBindFramebuffer(GL_READ_FRAMEBUFFER, m_uFramebuffer);
        GL::glBindFramebuffer(GL_DRAW_FRAMEBUFFER, 0);
        // The whole off-screen frame is the source; the destination turns shown's top-down rows
        // into OpenGL's bottom-up ones. Example: rows 0 to 900 of a 1080-high drawable give
        // destination y from 180 to 1080.
        GL::glBlitFramebuffer(0, 0, static_cast<GLint>(m_OffscreenSize.width),
                              static_cast<GLint>(m_OffscreenSize.height), shown.left, iHeight - shown.bottom,
                              shown.right, iHeight - shown.top, GL_COLOR_BUFFER_BIT, GL_LINEAR);
        // Binding 0 to GL_FRAMEBUFFER resets both the read and draw bindings, so later drawing
        // goes to the drawable.
        GL::glBindFramebuffer(GL_FRAMEBUFFER, 0);
        GL::ClearErrors();
    }

    void COpenGLRenderer::ReleaseOffscreenFrame()
    {
        // OpenGL ignores deleting name 0, so either name may be 0 here. The check keeps these
        // calls from running when nothing was made, including when the frame-buffer functions are
        // absent.
        if (m_uFramebuffer != 0 || m_uRenderbuffer != 0)
        {
            GL::glBindFramebuffer(GL_FRAMEBUFFER, 0);
            GL::glDeleteFramebuffers(1, &m_uFramebuffer);
            GL::glDeleteRenderbuffers(1, &m_uRenderbuffer);
        }
        m_uFramebuffer = 0;
        m_uRenderbuffer = 0;
        m_OffscreenSize = Maths::C2DSize<std::uint32_t>();
        m_bDrawnOffscreen = false;
    }

    void COpenGLRenderer::PaintBars()
    {
        const Maths::C2DSize<std::uint32_t> drawable = GetDrawableSize();
        const Maths::CRect<std::int32_t> shown = ComputePresentRect(drawable, m_BackBufferSize);
        const std::int32_t iWidth = static_cast<std::int32_t>(drawable.width);
        const std::int32_t iHeight = static_cast<std::int32_t>(drawable.height);
        if (shown.right <= shown.left || (shown.right - shown.left == iWidth && shown.bottom - shown.top == iHeight))
            return;
        // Scissor boxes count from the bottom of the drawable.
        const GLint aBars[4][4] = {
            {0, iHeight - shown.top, iWidth, shown.top},
            {0, 0, iWidth, iHeight - shown.bottom},
            {0, iHeight - shown.bottom, shown.left, shown.bottom - shown.top},
            {shown.right, iHeight - shown.bottom, iWidth - shown.right, shown.bottom - shown.top},
        };
        // Black replaces the caller's clear colour and stays set afterwards; SetViewport sets its
        // own colour again before each clear.
        GL::glClearColor(0.0f, 0.0f, 0.0f, 1.0f);
        // The scissor test limits each glClear to one bar. It is turned off again so later clears
        // cover the whole frame buffer.
        GL::glEnable(GL_SCISSOR_TEST);
        for (const GLint* pBar : aBars)
        {
            // Example: a 1920x1080 drawable showing 1440x1080 from x=240 gives zero-high top and
            // bottom bars, which are skipped, and left and right bars {0,0,240,1080} and
            // {1680,0,240,1080}.
            if (pBar[2] <= 0 || pBar[3] <= 0)
                continue;
            GL::glScissor(pBar[0], pBar[1], pBar[2], pBar[3]);
            GL::glClear(GL_COLOR_BUFFER_BIT);
        }
        GL::glDisable(GL_SCISSOR_TEST);
        GL::ClearErrors();
    }

    void COpenGLRenderer::SetDefaultStates()
    {
        GL::ClearErrors();
        GL::glEnable(GL_TEXTURE_2D);
        // With depth testing off, later draws cover earlier ones in call order, blended by source
        // alpha.
        GL::glDisable(GL_DEPTH_TEST);
        GL::glEnable(GL_BLEND);
        GL::glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
        GL::glEnableClientState(GL_VERTEX_ARRAY);
        GL::ClearErrors();
    }

    CVertexDeclaration* COpenGLRenderer::CreateVertexDeclaration(const VertexMemberList& _members)
    {
        // The declaration is the base class with no OpenGL object behind it, so
        // DestroyVertexDeclaration simply deletes it.
        return new CVertexDeclaration(_members);
    }
}
