// Fuzz target: the game's data-file loaders (actor, object, world container,
// progression step) over one AHS text, each into a fresh resource manager
// that only queues the files the text names.
#include "fuzz/FuzzSupport.h"

#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/StreamReader.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "game/GameDataLoaders.h"

#include <cstdint>

namespace
{
    // The global application the loaders reach their resource manager through.
    class CFuzzApplication : public Engine::CApplication
    {
    public:
        CFuzzApplication() { SetInstance(this); }
        ~CFuzzApplication() override
        {
            m_pResourceManager = nullptr;
            SetInstance(nullptr);
        }
        void UseResourceManager(Engine::CResourceManager* _pManager) { m_pResourceManager = _pManager; }
    };

    struct CType
    {
        const char* m_szExtension;
        const char* m_szTypeName;
        Engine::CResourceLoader* (*m_pCreate)();
    };

    const CType s_aTypes[] = {
        {"ahsgameactor", "gameactor", [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameActorLoader()); }},
        {"ahsgameobject", "gameobject", [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameObjectLoader()); }},
        {"ahsworldcontainer", "worldcontainer",
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsWorldContainerLoader()); }},
        {"ahsprogressionstep", "progressionstep",
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsProgressionStepLoader()); }},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    static CFuzzApplication* s_pApplication = new CFuzzApplication();
    Fuzz::Run([&] {
        Engine::CResourceManager manager;
        manager.Init();
        // Named files are only requested: nothing is read from disk.
        manager.SetDeferredLoading(true);
        s_pApplication->UseResourceManager(&manager);
        for (const CType& type : s_aTypes)
        {
            Engine::CResourceLoader* pLoader = type.m_pCreate();
            manager.GetLoaderManager()->AddLoader(
                Base::CCRCString(type.m_szExtension),
                new Engine::CResourceInfo(0, "ahs", type.m_szTypeName, 1, true, pLoader, nullptr));
            Engine::CResourceHandle handle;
            pLoader->CreateResource(handle, Base::CString("fuzz.") + type.m_szExtension);
            Base::CBuffer data(_pData, static_cast<std::uint32_t>(_uSize));
            Base::CStreamReader reader(&data);
            pLoader->Load(handle, reader, static_cast<std::uint32_t>(_uSize));
            handle.Release();
        }
        for (const CType& type : s_aTypes)
            manager.GetLoaderManager()->RemoveLoader(Base::CCRCString(type.m_szExtension));
        s_pApplication->UseResourceManager(nullptr);
        manager.Release();
    });
    return 0;
}
