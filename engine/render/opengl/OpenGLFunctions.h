#pragma once

// Types and constants only: the program links no OpenGL library. Every entry
// point is fetched from the current context through SDL and called through
// the pointers below, so that a library linked beside the program (OSMesa in
// the benchmarks) can never stand in for the context's own driver.
#include <GL/gl.h>
#include <GL/glext.h>

// The OpenGL 1.1 functions the renderer and its resources call.
#define HM_OPENGL_CORE_FUNCTIONS(X)                                                                                    \
    X(glBindTexture)                                                                                                   \
    X(glBlendFunc)                                                                                                     \
    X(glClear)                                                                                                         \
    X(glClearColor)                                                                                                    \
    X(glColorPointer)                                                                                                  \
    X(glDeleteTextures)                                                                                                \
    X(glDisable)                                                                                                       \
    X(glDisableClientState)                                                                                            \
    X(glDrawElements)                                                                                                  \
    X(glEnable)                                                                                                        \
    X(glEnableClientState)                                                                                             \
    X(glGenTextures)                                                                                                   \
    X(glGetError)                                                                                                      \
    X(glGetIntegerv)                                                                                                   \
    X(glLoadIdentity)                                                                                                  \
    X(glMatrixMode)                                                                                                    \
    X(glMultMatrixf)                                                                                                   \
    X(glPixelStorei)                                                                                                   \
    X(glScissor)                                                                                                       \
    X(glTexCoordPointer)                                                                                               \
    X(glTexImage2D)                                                                                                    \
    X(glTexParameterf)                                                                                                 \
    X(glVertexPointer)                                                                                                 \
    X(glViewport)

// The buffer-object functions of ARB_vertex_buffer_object.
#define HM_OPENGL_BUFFER_FUNCTIONS(X)                                                                                  \
    X(glBindBufferARB, PFNGLBINDBUFFERARBPROC)                                                                         \
    X(glGenBuffersARB, PFNGLGENBUFFERSARBPROC)                                                                         \
    X(glBufferDataARB, PFNGLBUFFERDATAARBPROC)                                                                         \
    X(glDeleteBuffersARB, PFNGLDELETEBUFFERSARBPROC)                                                                   \
    X(glGetBufferSubDataARB, PFNGLGETBUFFERSUBDATAARBPROC)

// The frame-buffer functions of OpenGL 3.0 (ARB_framebuffer_object): a frame
// drawn at its own size off screen and scaled onto the window as a whole.
#define HM_OPENGL_FRAMEBUFFER_FUNCTIONS(X)                                                                             \
    X(glGenFramebuffers, PFNGLGENFRAMEBUFFERSPROC)                                                                     \
    X(glBindFramebuffer, PFNGLBINDFRAMEBUFFERPROC)                                                                     \
    X(glDeleteFramebuffers, PFNGLDELETEFRAMEBUFFERSPROC)                                                               \
    X(glGenRenderbuffers, PFNGLGENRENDERBUFFERSPROC)                                                                   \
    X(glBindRenderbuffer, PFNGLBINDRENDERBUFFERPROC)                                                                   \
    X(glRenderbufferStorage, PFNGLRENDERBUFFERSTORAGEPROC)                                                             \
    X(glDeleteRenderbuffers, PFNGLDELETERENDERBUFFERSPROC)                                                             \
    X(glFramebufferRenderbuffer, PFNGLFRAMEBUFFERRENDERBUFFERPROC)                                                     \
    X(glCheckFramebufferStatus, PFNGLCHECKFRAMEBUFFERSTATUSPROC)                                                       \
    X(glBlitFramebuffer, PFNGLBLITFRAMEBUFFERPROC)

namespace Engine
{
    // The entry points of the current OpenGL context, fetched once a context
    // is current and kept for the process. Null until then.
    namespace GL
    {
#define HM_OPENGL_DECLARE_CORE(name) extern decltype(&::name) name;
#define HM_OPENGL_DECLARE_BUFFER(name, type) extern type name;
        HM_OPENGL_CORE_FUNCTIONS(HM_OPENGL_DECLARE_CORE)
        HM_OPENGL_BUFFER_FUNCTIONS(HM_OPENGL_DECLARE_BUFFER)
        HM_OPENGL_FRAMEBUFFER_FUNCTIONS(HM_OPENGL_DECLARE_BUFFER)
#undef HM_OPENGL_DECLARE_CORE
#undef HM_OPENGL_DECLARE_BUFFER

        // Fetches every entry point from the current context. Returns false
        // when one of the OpenGL 1.1 functions is missing.
        bool LoadCoreFunctions();
        // Fetches the five buffer functions. Returns false when one is missing.
        bool LoadBufferFunctions();
        // Fetches the frame-buffer functions; when one is missing, all are
        // left null and false is returned.
        bool LoadFramebufferFunctions();
        // Reads the pending errors until none is left, so that the next
        // check sees only its own. Returns the first one, GL_NO_ERROR when
        // there was none.
        GLenum ClearErrors();
    }
}
