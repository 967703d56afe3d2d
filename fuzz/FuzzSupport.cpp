#include "fuzz/FuzzSupport.h"

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/Logger.h"
#include "base/StreamReader.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/application/Application.h"
#include "engine/render/NullRenderer.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundDecoder.h"
#include "game/Game.h"

#include <algorithm>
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

    void CInputStream::Read(Base::CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength)
    {
        const std::size_t uCount = _uOffset < m_uSize ? std::min<std::size_t>(_uLength, m_uSize - _uOffset) : 0;
        _buffer = uCount ? Base::CBuffer(m_pData + _uOffset, static_cast<std::uint32_t>(uCount)) : Base::CBuffer();
        m_uPosition = _uOffset + static_cast<std::uint32_t>(uCount);
    }

    namespace
    {
        // Reaches the application's animation player slot.
        struct CPlayerSlot : Engine::CApplication
        {
            static Engine::CAnimationPlayer* Engine::CApplication::*Slot() { return &CPlayerSlot::m_pAnimationPlayer; }
        };
    }

    Engine::CAnimationPlayer& ProgramPlayer()
    {
        static Engine::CAnimationPlayer* s_pPlayer = []
        {
            Engine::CAnimationPlayer* pPlayer = new Engine::CAnimationPlayer();
            Engine::AddStandardHandlers(*pPlayer);
            return pPlayer;
        }();
        return *s_pPlayer;
    }

    void SetApplicationPlayer(Engine::CAnimationPlayer* _pPlayer)
    {
        Engine::CApplication::GetInstance()->*CPlayerSlot::Slot() = _pPlayer;
    }

    void DecodeSound(Engine::CSoundDecoder& _decoder, const std::uint8_t* _pData, std::size_t _uSize)
    {
        Base::CBuffer input = BufferOf(_pData, _uSize);
        Base::CStreamReader reader(&input);
        // The caller owns the description, also when the header ends the
        // input part-way.
        struct COwner
        {
            Engine::CSoundInfo* m_pInfo = nullptr;
            ~COwner() { delete m_pInfo; }
        } owner;
        Engine::CSoundInfo*& pInfo = owner.m_pInfo;
        if (!_decoder.ReadHeader(reader, pInfo) || !pInfo)
            return;
        Base::CBuffer samples;
        // Every decode that delivers moves on, so the input bounds the loop;
        // the cap only keeps a fault from hanging the run.
        for (int i = 0; i < 100000; ++i)
        {
            samples.Clear();
            if (_decoder.Decode(samples, 4096, reader, pInfo) <= 0)
                break;
        }
    }
}

namespace Fuzz
{
    namespace
    {
        // The global game application the game's loaders reach their
        // resource manager and the object factories through.
        class CFuzzGame : public Game::CGame
        {
        public:
            CFuzzGame() { SetInstance(this); }
            ~CFuzzGame() override
            {
                m_pResourceManager = nullptr;
                SetInstance(nullptr);
            }
            void UseResourceManager(Engine::CResourceManager* _pManager) { m_pResourceManager = _pManager; }
        };
    }

    void LoadGameData(const CGameDataType* _pTypes, std::size_t _uTypeCount, std::size_t _uLoadedCount,
                      const std::uint8_t* _pData, std::size_t _uSize)
    {
        static CFuzzGame* s_pGame = new CFuzzGame();
        Engine::CResourceManager manager;
        manager.Init();
        manager.SetDeferredLoading(true);
        s_pGame->UseResourceManager(&manager);
        for (std::size_t i = 0; i < _uTypeCount; ++i)
            manager.GetLoaderManager()->AddLoader(
                Base::CCRCString(_pTypes[i].m_szExtension),
                new Engine::CResourceInfo(0, "ahs", _pTypes[i].m_szTypeName, _pTypes[i].m_uVersion, true,
                                          _pTypes[i].m_pCreate(), nullptr));
        // A fatal ending of the input still leaves the manager emptied and
        // released before it goes on to Run.
        bool bFatal = false;
        for (std::size_t i = 0; i < _uLoadedCount && i < _uTypeCount; ++i)
        {
            Engine::CResourceLoader* pLoader =
                manager.GetLoaderManager()->FindResourceInfo(Base::CCRCString(_pTypes[i].m_szExtension))->m_pLoader;
            Engine::CResourceHandle handle;
            pLoader->CreateResource(handle, Base::CString("fuzz.") + _pTypes[i].m_szExtension);
            Base::CBuffer data(_pData, static_cast<std::uint32_t>(_uSize));
            Base::CStreamReader reader(&data);
            try
            {
                pLoader->Load(handle, reader, static_cast<std::uint32_t>(_uSize));
            }
            catch (const Base::CException&)
            {
            }
            catch (const CFatalEnd&)
            {
                bFatal = true;
            }
            handle.Release();
            if (bFatal)
                break;
        }
        for (std::size_t i = 0; i < _uTypeCount; ++i)
            manager.GetLoaderManager()->RemoveLoader(Base::CCRCString(_pTypes[i].m_szExtension));
        s_pGame->UseResourceManager(nullptr);
        manager.Release();
        if (bFatal)
            throw CFatalEnd();
    }
}
