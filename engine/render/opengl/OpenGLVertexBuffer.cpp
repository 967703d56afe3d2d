/*
 * Backs the vertex buffer with an ARB array-buffer object; Lock hands only the byte count to that
 * object, and Unlock (in the header) replaces its store.
 */
#include "engine/render/opengl/OpenGLVertexBuffer.h"

#include "engine/render/opengl/OpenGLFunctions.h"

namespace Engine
{
    COpenGLVertexBuffer::COpenGLVertexBuffer(std::uint32_t _uSize)
        : CVertexBuffer(_uSize), m_Buffer(GL_ARRAY_BUFFER_ARB)
    {
    }

    void* COpenGLVertexBuffer::Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags)
    {
        (void)_uOffset;
        (void)_uFlags;
        return m_Buffer.Lock(_uCount);
    }
}
