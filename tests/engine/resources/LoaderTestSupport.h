#pragma once

#include "base/FileName.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <string>

namespace Test
{
    // The application the engine's own loaders run under: a renderer that
    // keeps textures in memory and a started resource manager, loading at
    // once, with the engine's default file types; files live in a temporary
    // folder.
    class CLoaderFixture : public ::testing::Test
    {
    protected:
        CLoaderFixture()
            : m_pRenderer(new Engine::CNullRenderer(Maths::C2DSize<std::uint32_t>(640, 480),
                                                    Maths::C2DSize<std::uint32_t>(640, 480), false)),
              m_pManager(new Engine::CResourceManager())
        {
            m_Application.SetRenderer(m_pRenderer);
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
        }

        // Every handle of the test must be gone: Release checks it.
        ~CLoaderFixture() override
        {
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetRenderer(nullptr);
            delete m_pRenderer;
        }

        Engine::CResourceManager& Manager() { return *m_pManager; }

        // Writes the bytes into the temporary folder and names the file.
        Base::CFileName Write(const std::string& _strName, const std::string& _strBytes)
        {
            WriteWholeFile(m_Dir.File(_strName), _strBytes);
            return Base::CFileName(m_Dir.File(_strName));
        }

        CTempDir m_Dir;
        CTestApplication<> m_Application;
        Engine::CNullRenderer* m_pRenderer;
        Engine::CResourceManager* m_pManager;
    };
}
