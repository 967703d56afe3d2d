/*
 * Builds the OpenGL index buffer on an ARB element array buffer object; Lock passes only the byte
 * count on to that object, ignoring offset and flags.
 */
#include "engine/render/opengl/OpenGLIndexBuffer.h"

#include "engine/render/opengl/OpenGLFunctions.h"

namespace Engine
{
    COpenGLIndexBuffer::COpenGLIndexBuffer(std::uint32_t _uSize)
        : CIndexBuffer(_uSize), m_Buffer(GL_ELEMENT_ARRAY_BUFFER_ARB)
    {
    }

    void* COpenGLIndexBuffer::Lock(std::uint32_t _uOffset, std::uint32_t _uCount, std::uint32_t _uFlags)
    {
        (void)_uOffset;
        (void)_uFlags;
        return m_Buffer.Lock(_uCount);
    }
}
