/*
 * Defines the entry-point pointers declared in the header and fills them through
 * SDL_GL_GetProcAddress, with one macro expansion per group. Each loader fetches every name even
 * after a miss and reports whether all were found. The framebuffer group is all or nothing, so
 * testing any one of its pointers tells whether the whole group is there.
 */
#include "engine/render/opengl/OpenGLFunctions.h"

#include <SDL.h>

namespace Engine
{
    namespace GL
    {
// Core pointers take the type of the gl.h declaration through decltype; the extension pointers
// name their glext.h typedef.
#define HM_OPENGL_DEFINE_CORE(name) decltype(&::name) name = nullptr;
#define HM_OPENGL_DEFINE_BUFFER(name, type) type name = nullptr;
        HM_OPENGL_CORE_FUNCTIONS(HM_OPENGL_DEFINE_CORE)
        HM_OPENGL_BUFFER_FUNCTIONS(HM_OPENGL_DEFINE_BUFFER)
        HM_OPENGL_FRAMEBUFFER_FUNCTIONS(HM_OPENGL_DEFINE_BUFFER)
#undef HM_OPENGL_DEFINE_CORE
#undef HM_OPENGL_DEFINE_BUFFER

        namespace
        {
            template <typename Function>
            bool Fetch(Function& _pFunction, const char* _szName)
            {
                // Casts SDL's untyped address to the pointer's type; a name the context lacks
                // leaves it null.
                _pFunction = reinterpret_cast<Function>(SDL_GL_GetProcAddress(_szName));
                return _pFunction != nullptr;
            }
        }

        // False when a function is missing; the others are still fetched.
        bool LoadCoreFunctions()
        {
            bool bAll = true;
// &= rather than && so that a miss does not skip the remaining fetches.
#define HM_OPENGL_FETCH_CORE(name) bAll &= Fetch(name, #name);
            HM_OPENGL_CORE_FUNCTIONS(HM_OPENGL_FETCH_CORE)
#undef HM_OPENGL_FETCH_CORE
            return bAll;
        }

        // False when a function is missing; the others are still fetched.
        bool LoadBufferFunctions()
        {
            bool bAll = true;
#define HM_OPENGL_FETCH_BUFFER(name, type) bAll &= Fetch(name, #name);
            HM_OPENGL_BUFFER_FUNCTIONS(HM_OPENGL_FETCH_BUFFER)
#undef HM_OPENGL_FETCH_BUFFER
            return bAll;
        }

        bool LoadFramebufferFunctions()
        {
            bool bAll = true;
#define HM_OPENGL_FETCH_FRAMEBUFFER(name, type) bAll &= Fetch(name, #name);
            HM_OPENGL_FRAMEBUFFER_FUNCTIONS(HM_OPENGL_FETCH_FRAMEBUFFER)
#undef HM_OPENGL_FETCH_FRAMEBUFFER
            if (!bAll)
            {
// Cleared so that a non-null pointer in this group means the whole group is present.
#define HM_OPENGL_CLEAR_FRAMEBUFFER(name, type) name = nullptr;
                HM_OPENGL_FRAMEBUFFER_FUNCTIONS(HM_OPENGL_CLEAR_FRAMEBUFFER)
#undef HM_OPENGL_CLEAR_FRAMEBUFFER
            }
            return bAll;
        }

        GLenum ClearErrors()
        {
            // Before LoadCoreFunctions has run, glGetError is null and no error is reported.
            if (!glGetError)
                return GL_NO_ERROR;
            const GLenum eFirst = glGetError();
            // A lost context keeps answering an error; the bound keeps this
            // from spinning.
            GLenum eError = eFirst;
            // At most 33 reads in all; an error still pending after them is left for the next
            // check.
            for (int i = 0; eError != GL_NO_ERROR && i < 32; ++i)
                eError = glGetError();
            return eFirst;
        }
    }
}
