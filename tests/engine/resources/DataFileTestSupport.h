#pragma once

#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "engine/application/Application.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceTestSupport.h"
#include "engine/support/AppTestSupport.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>

namespace Test
{
    // An application whose window size the test chooses.
    class CWindowedApplication : public Engine::CApplication
    {
    public:
        void SetWindowSize(std::int32_t _iWidth, std::int32_t _iHeight)
        {
            m_iWidth = _iWidth;
            m_iHeight = _iHeight;
        }
    };

    // The application the engine's data loaders run under: a 1024 by 768
    // window, a renderer that keeps textures in memory and a started
    // resource manager with the engine's default file types, loading at
    // once. Files live in a temporary folder.
    class CDataFileFixture : public ::testing::Test
    {
    protected:
        CDataFileFixture()
            : m_pRenderer(new Engine::CNullRenderer(Maths::C2DSize<std::uint32_t>(1024, 768),
                                                    Maths::C2DSize<std::uint32_t>(1024, 768), false)),
              m_pManager(new Engine::CResourceManager())
        {
            m_Application.SetWindowSize(1024, 768);
            m_Application.SetRenderer(m_pRenderer);
            m_Application.ReplaceResourceManager(m_pManager);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
        }

        // Every handle of the test must be gone: Release checks it.
        ~CDataFileFixture() override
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

        // Writes an AHS data file: the text header of the type, then the text.
        Base::CFileName WriteAhs(const std::string& _strName, const std::string& _strType, const std::string& _strText)
        {
            return Write(_strName, MakeHeaderFile('A', "ahs", _strType, 1, _strText));
        }

        // Runs the registered loader of the extension on the text, as the
        // resource _strName, without a file, within the bound every load of
        // the manager has (Engine::CDataErrorBound). Loading is deferred meanwhile,
        // so the files the text names are requested but wait in the queue:
        // they need not exist.
        Engine::CResourceHandle LoadText(const std::string& _strExtension, const std::string& _strName,
                                         const std::string& _strText)
        {
            const Engine::CResourceInfo* pInfo =
                m_pManager->GetLoaderManager()->FindResourceInfo(Base::CCRCString(_strExtension));
            EXPECT_TRUE(pInfo && pInfo->m_pLoader) << _strExtension;
            if (!pInfo || !pInfo->m_pLoader)
                return Engine::CResourceHandle();

            Engine::CResourceHandle handle;
            pInfo->m_pLoader->CreateResource(handle, _strName);
            Base::CBuffer data(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
            Base::CStreamReader reader(&data);
            const bool bDeferred = m_pManager->IsDeferredLoading();
            m_pManager->SetDeferredLoading(true);
            {
                const Engine::CDataErrorBound bound(handle.GetResource());
                pInfo->m_pLoader->Load(handle, reader, static_cast<std::uint32_t>(_strText.size()));
            }
            m_pManager->SetDeferredLoading(bDeferred);
            return handle;
        }

        CTempDir m_Dir;
        CTestApplication<CWindowedApplication> m_Application;
        Engine::CNullRenderer* m_pRenderer;
        Engine::CResourceManager* m_pManager;
    };
}
