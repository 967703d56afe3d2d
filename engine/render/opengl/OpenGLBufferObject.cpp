/*
 * Keeps one buffer name and, between Lock and Unlock, a CPU array; each Unlock uploads that array
 * as the whole store with glBufferDataARB.
 */
#include "engine/render/opengl/OpenGLBufferObject.h"

#include "engine/render/opengl/OpenGLFunctions.h"

namespace Engine
{
    COpenGLBufferObject::COpenGLBufferObject(std::uint32_t _uTarget) : m_uTarget(_uTarget)
    {
        GLuint uName = 0;
        GL::glGenBuffersARB(1, &uName);
        m_uName = uName;
    }

    COpenGLBufferObject::~COpenGLBufferObject()
    {
        const GLuint uName = m_uName;
        // Skipped while the entry point is null, as it is before the buffer functions are fetched.
        if (GL::glDeleteBuffersARB)
            GL::glDeleteBuffersARB(1, &uName);
    }

    void* COpenGLBufferObject::Lock(std::uint32_t _uCount)
    {
        m_uLockCount = _uCount;
        // reset frees any array left by an earlier Lock without Unlock.
        m_pArray.reset(new std::uint8_t[_uCount]);
        GL::glBindBufferARB(m_uTarget, m_uName);
        return m_pArray.get();
    }

    void COpenGLBufferObject::Unlock()
    {
        if (!m_pArray)
            return;
        // Uploads to whatever is bound on m_uTarget; this is the buffer only if nothing rebound it
        // since Lock.
        GL::glBufferDataARB(m_uTarget, static_cast<GLsizeiptrARB>(m_uLockCount), m_pArray.get(), GL_STREAM_DRAW_ARB);
        m_pArray.reset();
    }
}
