/*
 * Supplies the shared harness the fuzz targets run on: one application for the process with a null
 * renderer, a fresh resource manager per input (CEngine), a GUI manager with a module made and
 * dropped per frame (CGui), a temporary folder for inputs that must come from a file, and
 * functions that feed input bytes to a registered loader. Prepare turns the base library's fatal
 * endings into a thrown CFatalEnd, which the destructors along the way let unwind and which
 * CEngine's destructor and LoadGameData catch. LoadGameData instead works through a global game
 * object whose resource manager points, for one call, at a manager made on the stack.
 */
#include "fuzz/FuzzSupport.h"

#include "base/Assert.h"
#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/Logger.h"
#include "base/StreamReader.h"
#include "engine/animation/AnimationMessageHandler.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/application/Application.h"
#include "engine/render/NullRenderer.h"
#include "engine/render/Viewport.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceCheck.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/sound/SoundDecoder.h"
#include "game/Game.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/Window.h"
#include "gui/widgets/Form.h"

#include <stdlib.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <vector>

namespace Fuzz
{
    namespace
    {
        // Throwing lets the stack unwind through the destructors of handles, CRemoval, COwner and
        // CEngine, so what the input made is released on the way out.
        void ThrowFatalEnd()
        {
            throw CFatalEnd();
        }

        // The one application of the process and its renderer.
        class CFuzzApplication : public Engine::CApplication
        {
        public:
            // Registers itself as the application instance and exposes its member renderer through
            // the base's m_pRenderer; the 1024x768 size matches the viewport CGui makes.
            CFuzzApplication()
                : m_Renderer(Maths::C2DSize<std::uint32_t>(1024, 768), Maths::C2DSize<std::uint32_t>(1024, 768),
                             false)
            {
                SetInstance(this);
                m_pRenderer = &m_Renderer;
            }
            // Clears the base's pointers to the member renderer and to a manager that CEngine
            // owns, so neither is reached through the base once they go.
            ~CFuzzApplication() override
            {
                m_pRenderer = nullptr;
                m_pResourceManager = nullptr;
            }

            // Set by CEngine for its lifetime and set back to null before its manager is deleted.
            void SetResourceManager(Engine::CResourceManager* _pManager) { m_pResourceManager = _pManager; }

        private:
            Engine::CNullRenderer m_Renderer;
        };

        CFuzzApplication& Application()
        {
            // Made on first use and never deleted, so it stays the instance for the whole process
            // and outlives every CEngine.
            static CFuzzApplication* s_pApplication = new CFuzzApplication();
            return *s_pApplication;
        }
    }

    void Prepare()
    {
        // Has to run before any input, or a fatal ending would not become CFatalEnd.
        Base::SetFatalEndFunction(&ThrowFatalEnd);
    }

    void Finish()
    {
        // Drops the logged entries so they do not pile up from input to input.
        Base::CLogger::GetInstance().ClearEntries();
    }

    Base::CBuffer BufferOf(const std::uint8_t* _pData, std::size_t _uSize)
    {
        // An empty input gives a default buffer rather than one built over zero bytes.
        return _uSize ? Base::CBuffer(_pData, static_cast<std::uint32_t>(_uSize)) : Base::CBuffer();
    }

    CEngine::CEngine() : m_pManager(new Engine::CResourceManager())
    {
        // Each CEngine owns a new manager; the application points at it until the destructor, and
        // loading is deferred unless a caller turns that off, as LoadHeadedFile does.
        Application().SetResourceManager(m_pManager);
        m_pManager->Init();
        m_pManager->SetDeferredLoading(true);
    }

    CEngine::~CEngine()
    {
        // A CFatalEnd out of Release means the input left resources referenced; a destructor
        // cannot pass it on, so it ends the process as a finding.
        try
        {
            m_pManager->Release();
        }
        catch (const CFatalEnd&)
        {
            std::fprintf(stderr, "finding: the input left resources referenced after its load\n");
            std::abort();
        }
        // The application stops pointing at the manager before it is deleted.
        Application().SetResourceManager(nullptr);
        delete m_pManager;
    }

    void CGui::Prepare()
    {
        // Builds and drops one GUI, which also creates the static viewport of the process's
        // renderer.
        Run([] { CGui gui; });
    }

    CGui::CGui() : m_pManager(new GUI::CGuiManager())
    {
        // One viewport of the process's renderer, as the game's interface has.
        static Engine::CViewport* s_pViewport =
            Engine::CApplication::GetInstance()->GetRenderer()->CreateViewport(
                Maths::CRect<std::uint32_t>(0, 0, 1024, 768));
        m_pManager->SetDefaultRenderTarget(s_pViewport);
        // Without a started manager no input can use the GUI, so this ends the process.
        if (!m_pManager->Init())
        {
            std::fprintf(stderr, "the GUI manager did not start\n");
            std::abort();
        }
        m_pManager->Activate();
    }

    CGui::~CGui()
    {
        // A fatal ending in the middle of a frame leaves its windows here.
        DropFrame();
        delete m_pManager;
    }

    void CGui::Show(GUI::CWindow* _pWindow)
    {
        // The module and its full-screen holder form are made on the first Show after a frame is
        // dropped; Show(nullptr) only makes sure they exist.
        if (!m_pModule)
        {
            m_pModule = m_pManager->CreateModule("Fuzz");
            m_pHolder = new GUI::CForm(Base::CCRCString("FuzzForm"));
            m_pHolder->SetSize(Maths::C2DSize<float>(1024.0f, 768.0f));
            m_pModule->AddForm(m_pHolder);
        }
        // Forms go into the module itself; any other window is appended under the holder form.
        if (GUI::CForm* pForm = Base::DynamicCast<GUI::CForm>(_pWindow))
            m_pModule->AddForm(pForm);
        else if (_pWindow)
            m_pHolder->AddChildOnEnd(_pWindow);
    }

    void CGui::ShowFrame()
    {
        Show(nullptr);
        // One update of 1/60 s, a render into the default target, then the renderer renders its
        // targets; the frame's windows are dropped, so the next frame starts a new module.
        m_pManager->Update(1.0f / 60.0f);
        Engine::CRenderTarget* pTarget = m_pManager->GetDefaultRenderTarget();
        m_pManager->Render(pTarget);
        Engine::CApplication::GetInstance()->GetRenderer()->RenderTargets();
        DropFrame();
    }

    void CGui::DropFrame()
    {
        if (!m_pModule)
            return;
        m_pModule->Clear(true);
        m_pManager->DestroyModule(m_pModule);
        m_pModule = nullptr;
        // The holder is forgotten with its module; the next Show makes a new one.
        m_pHolder = nullptr;
    }

    const std::string& TempFolder()
    {
        // Made once per process under HM_FUZZ_TMP, or /tmp when that is unset or empty; mkdtemp
        // fills in the X's with a fresh name, and a failure aborts.
        static const std::string s_strFolder = [] {
            const char* szRoot = std::getenv("HM_FUZZ_TMP");
            std::string strPattern = std::string(szRoot && *szRoot ? szRoot : "/tmp") + "/hm-fuzz-XXXXXX";
            if (!::mkdtemp(strPattern.data()))
                std::abort();
            // The trailing slash lets callers append a bare file name.
            return strPattern + "/";
        }();
        // The removal is registered once, at the first call; the error_code overload keeps a
        // failed removal from throwing at exit.
        static const bool s_bRemoval = [] {
            std::atexit([] {
                std::error_code error;
                std::filesystem::remove_all(TempFolder(), error);
            });
            return true;
        }();
        (void)s_bRemoval;
        return s_strFolder;
    }

    void WriteWholeFile(const std::string& _strPath, const std::uint8_t* _pData, std::size_t _uSize)
    {
        std::FILE* pFile = std::fopen(_strPath.c_str(), "wb");
        // A failed open, write or close aborts; an empty input makes an empty file without calling
        // fwrite.
        if (!pFile || (_uSize && std::fwrite(_pData, 1, _uSize, pFile) != _uSize) || std::fclose(pFile) != 0)
        {
            std::fprintf(stderr, "cannot write %s\n", _strPath.c_str());
            std::abort();
        }
    }

    namespace
    {
        // A resource that keeps the data bytes it was given.
        class CBytes : public Engine::IResource
        {
            BASE_DECLARE_TYPE(CBytes, Engine::IResource)
        public:
            static CBytes* Create() { return new CBytes(); }
            Base::CString m_strData;
        };

        class CBytesLoader : public Engine::CResourceLoader
        {
            BASE_DECLARE_TYPE(CBytesLoader, Engine::CResourceLoader)
        public:
            explicit CBytesLoader(Engine::CResourceManager* _pManager) : m_pManager(_pManager) {}

            void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override
            {
                // Reuses the resource of that name if the manager has one, else makes it.
                _handle = m_pManager->GetOrCreateResource<CBytes>(_strName);
            }
            void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader,
                      std::uint32_t _uSize) override
            {
                // Keeps exactly _uSize bytes from the reader as the resource's data.
                Engine::CTypedResourceHandle<CBytes>::CastUnchecked(_handle)->m_strData = _reader.Read(_uSize);
            }

        private:
            Engine::CResourceManager* m_pManager;
        };
    }

    void LoadHeadedFile(const std::uint8_t* _pData, std::size_t _uSize, bool _bReporting)
    {
        // The size picks the variant: bit 1 chooses binary or text, bit 0 the data CRC check; size
        // 6 gives 6/2 = 3, odd, so binary, and 6 % 2 = 0, so no check.
        const bool bBinary = (_uSize / 2) % 2 == 1;
        const std::string strPath = TempFolder() + (bBinary ? "file.kvsfuzz" : "file.ahsfuzz");
        WriteWholeFile(strPath, _pData, _uSize);

        Run([&] {
            CEngine engine;
            Engine::CResourceManager& manager = engine.Manager();
            // Loading happens inside LoadResource rather than being queued, so the load runs in
            // this call.
            manager.SetDeferredLoading(false);
            manager.SetCheckLevel(_uSize % 2 ? Engine::ResourceCheck::DataCRC : Engine::ResourceCheck::None);
            const Base::CCRCString extension(bBinary ? "kvsfuzz" : "ahsfuzz");
            manager.GetLoaderManager()->AddLoader(
                extension, new Engine::CResourceInfo(bBinary ? 1 : 0, bBinary ? "kvs" : "ahs", "fuzz", 1, true,
                                                     new CBytesLoader(&manager), nullptr));
            // The manager only removes its own types; this one goes after the
            // handle, however the load ends.
            struct CRemoval
            {
                Engine::CResourceManager& m_Manager;
                const Base::CCRCString& m_Extension;
                ~CRemoval() { m_Manager.GetLoaderManager()->RemoveLoader(m_Extension); }
            } removal{manager, extension};
            Engine::CResourceHandle handle;
            // Reporting goes through TryLoadResource, which hands the error back in a string
            // instead of the plain LoadResource path.
            if (_bReporting)
            {
                Base::CString strError;
                handle = manager.TryLoadResource(Base::CFileName(strPath), &strError);
            }
            else
            {
                handle = manager.LoadResource(Base::CFileName(strPath));
            }
        });
    }

    void LoadFromMemory(Engine::CResourceManager& _manager, const char* _szExtension, Engine::CResourceHandle& _handle,
                        const std::uint8_t* _pData, std::size_t _uSize)
    {
        // A target naming an extension with no loader is a harness error, so it aborts rather than
        // passing.
        const Engine::CResourceInfo* pInfo =
            _manager.GetLoaderManager()->FindResourceInfo(Base::CCRCString(_szExtension));
        if (!pInfo || !pInfo->m_pLoader)
        {
            std::fprintf(stderr, "no loader for %s\n", _szExtension);
            std::abort();
        }

        Base::CBuffer file = BufferOf(_pData, _uSize);
        std::uint32_t uStart = 0;
        {
            // The header is tried on its own reader; if it reads, the loader gets only the bytes
            // after it, otherwise the whole input.
            Base::CStreamReader headerReader(&file);
            Engine::CResourceFileHeader header(true);
            Base::CString strError;
            if (header.TryRead(headerReader, strError))
                uStart = headerReader.GetPosition();
        }
        // A header that reads but ends at position 0 is treated as no header.
        Base::CBuffer data = uStart ? Base::CBuffer(file.GetData() + uStart, file.GetSize() - uStart) : file;

        pInfo->m_pLoader->CreateResource(_handle, Base::CString("fuzz.") + _szExtension);
        Base::CStreamReader reader(&data);
        // The error bound covers the load on this handle's resource only.
        const Engine::CDataErrorBound bound(_handle.GetResource());
        pInfo->m_pLoader->Load(_handle, reader, data.GetSize());
    }

    void LoadThroughLoader(const char* _szExtension, const std::uint8_t* _pData, std::size_t _uSize)
    {
        Run([&] {
            CEngine engine;
            // The handle goes before the engine, however the load ends.
            Engine::CResourceHandle handle;
            LoadFromMemory(engine.Manager(), _szExtension, handle, _pData, _uSize);
        });
    }

    void CInputStream::Read(Base::CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength)
    {
        // Clamps to the data: with size 10, offset 8 and length 4 the count is min(4, 2) = 2 and
        // the position becomes 10; an offset at or past the end gives an empty buffer.
        const std::size_t uCount = _uOffset < m_uSize ? std::min<std::size_t>(_uLength, m_uSize - _uOffset) : 0;
        _buffer = uCount ? Base::CBuffer(m_pData + _uOffset, static_cast<std::uint32_t>(uCount)) : Base::CBuffer();
        m_uPosition = _uOffset + static_cast<std::uint32_t>(uCount);
    }

    namespace
    {
        // Reaches the application's animation player slot.
        struct CPlayerSlot : Engine::CApplication
        {
            // The protected member can be named from the derived scope, and the pointer it gives
            // is a member pointer of CApplication, usable on any application.
            static Engine::CAnimationPlayer* Engine::CApplication::*Slot() { return &CPlayerSlot::m_pAnimationPlayer; }
        };
    }

    Engine::CAnimationPlayer& ProgramPlayer()
    {
        // One player for the process with the standard message handlers, never deleted.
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
        // Writes through the slot; null clears the application's player.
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
        // The header reader fills the owner's pointer directly, so COwner deletes whatever it
        // made, also when an exception ends the input.
        Engine::CSoundInfo*& pInfo = owner.m_pInfo;
        // A failed header and a header that gives no description both end the input.
        if (!_decoder.ReadHeader(reader, pInfo) || !pInfo)
            return;
        Base::CBuffer samples;
        // Every decode that delivers moves on, so the input bounds the loop;
        // the cap only keeps a fault from hanging the run.
        for (int i = 0; i < 100000; ++i)
        {
            samples.Clear();
            // Each pass asks for up to 4096 into a cleared buffer; a result of zero or below ends
            // decoding.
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
            // Registers itself as the game instance once; the object is never deleted.
            CFuzzGame() { SetInstance(this); }
            ~CFuzzGame() override
            {
                m_pResourceManager = nullptr;
                SetInstance(nullptr);
            }
            void UseResourceManager(Engine::CResourceManager* _pManager) { m_pResourceManager = _pManager; }
        };
    }

    std::size_t LoadGameData(const CGameDataType* _pTypes, std::size_t _uTypeCount, std::size_t _uLoadedCount,
                             const std::uint8_t* _pData, std::size_t _uSize)
    {
        // Made on first call and kept; its manager pointer is set only while this call runs.
        static CFuzzGame* s_pGame = new CFuzzGame();
        Engine::CResourceManager manager;
        manager.Init();
        manager.SetDeferredLoading(true);
        s_pGame->UseResourceManager(&manager);
        // A new loader is made from each entry's factory on every call and registered under its
        // extension.
        for (std::size_t i = 0; i < _uTypeCount; ++i)
            manager.GetLoaderManager()->AddLoader(
                Base::CCRCString(_pTypes[i].m_szExtension),
                new Engine::CResourceInfo(0, "ahs", _pTypes[i].m_szTypeName, _pTypes[i].m_uVersion, true,
                                          _pTypes[i].m_pCreate(), nullptr));
        // A fatal ending of the input still leaves the manager emptied and
        // released before it goes on to Run.
        bool bFatal = false;
        // The same input is loaded by the first _uLoadedCount types, capped by the table: with 3
        // types and a count of 5, three loads run.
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
                const Engine::CDataErrorBound bound(handle.GetResource());
                pLoader->Load(handle, reader, static_cast<std::uint32_t>(_uSize));
            }
            catch (const Base::CException&)
            {
            }
            catch (const CFatalEnd&)
            {
                bFatal = true;
            }
            // Released before the next load so no handle of this input outlives the loop.
            handle.Release();
            if (bFatal)
                break;
        }
        // Taken before the loaders go and the manager releases its resources.
        const std::size_t uQueued = manager.GetQueueSize();
        for (std::size_t i = 0; i < _uTypeCount; ++i)
            manager.GetLoaderManager()->RemoveLoader(Base::CCRCString(_pTypes[i].m_szExtension));
        s_pGame->UseResourceManager(nullptr);
        manager.Release();
        if (bFatal)
            throw CFatalEnd();
        return uQueued;
    }

    std::size_t CountWindows(const GUI::CWindow* _pWindow)
    {
        // Walks the tree with its own stack instead of recursion, so a deep tree does not deepen
        // the call stack; the window itself counts, and null gives 0.
        std::size_t uCount = 0;
        std::vector<const GUI::CWindow*> vecPending;
        if (_pWindow)
            vecPending.push_back(_pWindow);
        while (!vecPending.empty())
        {
            const GUI::CWindow* pWindow = vecPending.back();
            vecPending.pop_back();
            ++uCount;
            for (const GUI::CWindow* pChild = pWindow->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                vecPending.push_back(pChild);
        }
        return uCount;
    }
}
