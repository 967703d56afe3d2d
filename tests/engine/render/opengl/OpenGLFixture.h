#pragma once

#include "engine/render/Material.h"
#include "engine/render/RenderTarget.h"
#include "engine/render/Viewport.h"
#include "engine/render/opengl/OpenGLFunctions.h"
#include "engine/render/opengl/SdlOpenGLRenderer.h"
#include "engine/render/PixelCoordinates.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "engine/support/FakeWindowCalls.h"

#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <link.h>
#include <memory>
#include <string>
#include <vector>

namespace Test
{
    // The GL calls only the tests make, fetched from the current context as
    // the renderer fetches its own (the test program links no GL library).
    struct CTestGL
    {
        decltype(&::glGetTexImage) GetTexImage = nullptr;
        decltype(&::glGetTexLevelParameteriv) GetTexLevelParameteriv = nullptr;
        decltype(&::glGetTexParameteriv) GetTexParameteriv = nullptr;
        decltype(&::glReadPixels) ReadPixels = nullptr;
        decltype(&::glIsEnabled) IsEnabled = nullptr;
        decltype(&::glColor4ub) Color4ub = nullptr;
        decltype(&::glFinish) Finish = nullptr;
        PFNGLGETBUFFERPARAMETERIVARBPROC GetBufferParameterivARB = nullptr;

        // False when one is missing.
        bool Load()
        {
            return Fetch(GetTexImage, "glGetTexImage") & Fetch(GetTexLevelParameteriv, "glGetTexLevelParameteriv") &
                   Fetch(GetTexParameteriv, "glGetTexParameteriv") & Fetch(ReadPixels, "glReadPixels") &
                   Fetch(IsEnabled, "glIsEnabled") & Fetch(Color4ub, "glColor4ub") & Fetch(Finish, "glFinish") &
                   Fetch(GetBufferParameterivARB, "glGetBufferParameterivARB");
        }

        GLint GetInteger(GLenum _eName) const
        {
            GLint iValue = 0;
            Engine::GL::glGetIntegerv(_eName, &iValue);
            return iValue;
        }

    private:
        template <typename Function>
        static bool Fetch(Function& _pFunction, const char* _szName)
        {
            _pFunction = reinterpret_cast<Function>(SDL_GL_GetProcAddress(_szName));
            return _pFunction != nullptr;
        }
    };

    // Keeps the OpenGL libraries loaded until the process ends. SDL unloads
    // them when its video stops, and the leak checker, which runs at exit,
    // could then no longer name the library of Mesa's own allocations (so
    // the suppressions by library name would not apply).
    inline void KeepOpenGLLibrariesLoaded()
    {
        dl_iterate_phdr(
            [](dl_phdr_info* _pInfo, std::size_t, void*) {
                static const char* const s_aszLibraries[] = {"libEGL", "libGL", "libOpenGL", "libglapi",
                                                             "_dri.so", "libgallium", "libLLVM"};
                const char* szName = _pInfo->dlpi_name;
                for (const char* szLibrary : s_aszLibraries)
                {
                    if (szName && std::strstr(szName, szLibrary))
                    {
                        // The extra reference is never given back.
                        dlopen(szName, RTLD_NOW | RTLD_NOLOAD | RTLD_NODELETE);
                        break;
                    }
                }
                return 0;
            },
            nullptr);
    }

    // SDL's offscreen video driver (a real Mesa context without a display)
    // for the test, whatever driver the test command chose, and an OpenGL
    // window; the renderer over it with recording window calls, and an
    // application with a resource manager so that textures and materials
    // can be made.
    class COpenGLFixture : public ::testing::Test
    {
    protected:
        COpenGLFixture() : m_pManager(new Engine::CResourceManager())
        {
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
        }

        ~COpenGLFixture() override
        {
            if (m_pRenderer)
                m_pRenderer->Shutdown();
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetRenderer(nullptr);
            m_pRenderer.reset();
            if (m_pWindow)
                SDL_DestroyWindow(m_pWindow);
            if (m_bVideo)
                SDL_QuitSubSystem(SDL_INIT_VIDEO);
            if (m_bHadDriver)
                setenv("SDL_VIDEODRIVER", m_strDriver.c_str(), 1);
            else
                unsetenv("SDL_VIDEODRIVER");
        }

        void SetUp() override
        {
            if (const char* szDriver = std::getenv("SDL_VIDEODRIVER"))
            {
                m_bHadDriver = true;
                m_strDriver = szDriver;
            }
            setenv("SDL_VIDEODRIVER", "offscreen", 1);
            ASSERT_EQ(SDL_InitSubSystem(SDL_INIT_VIDEO), 0) << SDL_GetError();
            m_bVideo = true;
            ASSERT_STREQ(SDL_GetCurrentVideoDriver(), "offscreen");
        }

        // Opens the OpenGL window (or one without OpenGL) of the size.
        void OpenWindow(std::uint32_t _uWidth, std::uint32_t _uHeight, bool _bOpenGL = true)
        {
            Engine::CSdlOpenGLRenderer::RequestPixelFormat();
            m_pWindow = SDL_CreateWindow("OpenGL", 0, 0, static_cast<int>(_uWidth), static_cast<int>(_uHeight),
                                         SDL_WINDOW_HIDDEN | (_bOpenGL ? SDL_WINDOW_OPENGL : 0));
            ASSERT_NE(m_pWindow, nullptr) << SDL_GetError();
            KeepOpenGLLibrariesLoaded();
        }

        // Opens a window of the size (or of its own size, when given: the
        // recording window calls never resize it) and makes the renderer over
        // it, the renderer's window and back buffer of the given size, and
        // runs its Init and first Present (which places the window).
        void Make(std::uint32_t _uWidth, std::uint32_t _uHeight, bool _bFullscreen = false,
                  std::uint32_t _uWindowWidth = 0, std::uint32_t _uWindowHeight = 0)
        {
            OpenWindow(_uWindowWidth != 0 ? _uWindowWidth : _uWidth, _uWindowHeight != 0 ? _uWindowHeight : _uHeight);
            if (!m_pWindow)
                return;
            const Maths::C2DSize<std::uint32_t> size(_uWidth, _uHeight);
            m_pRenderer.reset(
                new Engine::CSdlOpenGLRenderer(&m_Window, SDL_GetWindowID(m_pWindow), size, size, _bFullscreen));
            m_Application.SetRenderer(m_pRenderer.get());
            KeepOpenGLLibrariesLoaded();
            m_pRenderer->Init();
            m_pRenderer->Present();
            ASSERT_TRUE(m_GL.Load());
        }

        Engine::CSdlOpenGLRenderer& Renderer() { return *m_pRenderer; }

        // Submitted coordinates become pixels from the target's top-left
        // corner, y down.
        static void UsePixelCoordinates(Engine::CRenderTarget* _pTarget) { SetPixelCoordinates(_pTarget); }

        // A texture listed under the name with ".png", filled with the
        // bytes in the format.
        Engine::CTypedResourceHandle<Engine::CTexture> MakeTexture(const std::string& _strName, std::uint32_t _uWidth,
                                                                   std::uint32_t _uHeight, std::uint32_t _uFormat,
                                                                   const std::vector<std::uint8_t>& _vBytes)
        {
            Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                m_pManager->GetOrCreateResource<Engine::CTexture>(_strName + ".png");
            hTexture->CreateFromPixels(Engine::CTextureDesc(_uWidth, _uHeight, _uFormat), 0,
                                       Base::CBuffer(_vBytes.data(), static_cast<std::uint32_t>(_vBytes.size())));
            return hTexture;
        }

        Engine::CTypedResourceHandle<Engine::CMaterial> MakeMaterial(
            const std::string& _strName, const Engine::CTypedResourceHandle<Engine::CTexture>& _hTexture,
            std::uint32_t _uFlags = 0)
        {
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                m_pManager->GetOrCreateResource<Engine::CMaterial>(_strName);
            hMaterial->SetTexture(_hTexture);
            hMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
            hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
            hMaterial->SetFlags(_uFlags);
            return hMaterial;
        }

        // The back buffer, top row first, as A8R8G8B8 values.
        std::vector<std::uint32_t> ReadBackBuffer(std::uint32_t _uWidth, std::uint32_t _uHeight)
        {
            std::vector<std::uint32_t> vBottomUp(static_cast<std::size_t>(_uWidth) * _uHeight);
            Engine::GL::glPixelStorei(GL_PACK_ALIGNMENT, 1);
            m_GL.ReadPixels(0, 0, static_cast<GLsizei>(_uWidth), static_cast<GLsizei>(_uHeight), GL_BGRA,
                            GL_UNSIGNED_BYTE, vBottomUp.data());
            std::vector<std::uint32_t> vPixels;
            for (std::uint32_t uRow = 0; uRow < _uHeight; ++uRow)
            {
                const auto itRow = vBottomUp.begin() + static_cast<std::ptrdiff_t>(_uHeight - 1 - uRow) * _uWidth;
                vPixels.insert(vPixels.end(), itRow, itRow + _uWidth);
            }
            return vPixels;
        }

        CFakeWindowCalls m_Window;
        CTestApplication<> m_Application;
        Engine::CResourceManager* m_pManager;
        std::unique_ptr<Engine::CSdlOpenGLRenderer> m_pRenderer;
        SDL_Window* m_pWindow = nullptr;
        CTestGL m_GL;

    private:
        bool m_bVideo = false;
        bool m_bHadDriver = false;
        std::string m_strDriver;
    };
}
