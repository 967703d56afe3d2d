#include "fuzz/FuzzSupport.h"

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/Logger.h"
#include "base/StreamReader.h"
#include "engine/application/Application.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"

#include <cstdio>
#include <cstdlib>

namespace Fuzz
{
    namespace
    {
        void ThrowFatalEnd()
        {
            throw CFatalEnd();
        }

        // The one application of the process and its renderer.
        class CFuzzApplication : public Engine::CApplication
        {
        public:
            CFuzzApplication()
                : m_Renderer(Maths::C2DSize<std::uint32_t>(1024, 768), Maths::C2DSize<std::uint32_t>(1024, 768),
                             false)
            {
                SetInstance(this);
                m_pRenderer = &m_Renderer;
            }
            ~CFuzzApplication() override
            {
                m_pRenderer = nullptr;
                m_pResourceManager = nullptr;
            }

            void SetResourceManager(Engine::CResourceManager* _pManager) { m_pResourceManager = _pManager; }

        private:
            Engine::CNullRenderer m_Renderer;
        };

        CFuzzApplication& Application()
        {
            static CFuzzApplication* s_pApplication = new CFuzzApplication();
            return *s_pApplication;
        }
    }

    void Prepare()
    {
        Base::SetFatalEndFunction(&ThrowFatalEnd);
    }

    void Finish()
    {
        Base::CLogger::GetInstance().ClearEntries();
    }

    Base::CBuffer BufferOf(const std::uint8_t* _pData, std::size_t _uSize)
    {
        return _uSize ? Base::CBuffer(_pData, static_cast<std::uint32_t>(_uSize)) : Base::CBuffer();
    }

    CEngine::CEngine() : m_pManager(new Engine::CResourceManager())
    {
        Application().SetResourceManager(m_pManager);
        m_pManager->Init();
        m_pManager->SetDeferredLoading(true);
    }

    CEngine::~CEngine()
    {
        try
        {
            m_pManager->Release();
        }
        catch (const CFatalEnd&)
        {
            std::fprintf(stderr, "finding: the input left resources referenced after its load\n");
            std::abort();
        }
        Application().SetResourceManager(nullptr);
        delete m_pManager;
    }

    void LoadThroughLoader(const char* _szExtension, const std::uint8_t* _pData, std::size_t _uSize)
    {
        Run([&] {
            CEngine engine;
            const Engine::CResourceInfo* pInfo =
                engine.Manager().GetLoaderManager()->FindResourceInfo(Base::CCRCString(_szExtension));
            if (!pInfo || !pInfo->m_pLoader)
            {
                std::fprintf(stderr, "no loader for %s\n", _szExtension);
                std::abort();
            }

            Base::CBuffer file = BufferOf(_pData, _uSize);
            std::uint32_t uStart = 0;
            {
                Base::CStreamReader headerReader(&file);
                Engine::CResourceFileHeader header(true);
                Base::CString strError;
                if (header.TryRead(headerReader, strError))
                    uStart = headerReader.GetPosition();
            }
            Base::CBuffer data = uStart ? Base::CBuffer(file.GetData() + uStart, file.GetSize() - uStart) : file;

            // The handle goes before the engine, however the load ends.
            Engine::CResourceHandle handle;
            pInfo->m_pLoader->CreateResource(handle, Base::CString("fuzz.") + _szExtension);
            Base::CStreamReader reader(&data);
            pInfo->m_pLoader->Load(handle, reader, data.GetSize());
        });
    }
}
