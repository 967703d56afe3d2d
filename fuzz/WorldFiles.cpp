// Fuzz target: the world and zone loaders over one AHS text, each into a
// fresh resource manager that only queues the files the text names, under
// a game application whose factories make the placed objects' types.
#include "fuzz/FuzzSupport.h"

#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/StreamReader.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "game/AhsWorldLoader.h"
#include "game/Game.h"
#include "game/GameDataLoaders.h"

#include <cstdint>

namespace
{
    // The global game application the loaders reach their resource manager
    // and the object factories through.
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

    struct CType
    {
        const char* m_szExtension;
        const char* m_szTypeName;
        std::uint16_t m_uVersion;
        Engine::CResourceLoader* (*m_pCreate)();
    };

    const CType s_aTypes[] = {
        {"ahsworld", "world", 2, [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsWorldLoader()); }},
        {"ahsgamezone", "gamezone", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameZoneLoader()); }},
        // The files a world names: only queued, never read.
        {"ahsgameobject", "gameobject", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameObjectLoader()); }},
        {"ahsworldcontainer", "worldcontainer", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsWorldContainerLoader()); }},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    static CFuzzGame* s_pGame = new CFuzzGame();
    Fuzz::Run([&] {
        Engine::CResourceManager manager;
        manager.Init();
        manager.SetDeferredLoading(true);
        s_pGame->UseResourceManager(&manager);
        for (const CType& type : s_aTypes)
            manager.GetLoaderManager()->AddLoader(
                Base::CCRCString(type.m_szExtension),
                new Engine::CResourceInfo(0, "ahs", type.m_szTypeName, type.m_uVersion, true, type.m_pCreate(), nullptr));
        for (std::size_t i = 0; i < 2; ++i)
        {
            const CType& type = s_aTypes[i];
            Engine::CResourceLoader* pLoader =
                manager.GetLoaderManager()->FindResourceInfo(Base::CCRCString(type.m_szExtension))->m_pLoader;
            Engine::CResourceHandle handle;
            pLoader->CreateResource(handle, Base::CString("fuzz.") + type.m_szExtension);
            Base::CBuffer data(_pData, static_cast<std::uint32_t>(_uSize));
            Base::CStreamReader reader(&data);
            try
            {
                pLoader->Load(handle, reader, static_cast<std::uint32_t>(_uSize));
            }
            catch (const Base::CException&)
            {
                // A malformed world ends its load; the zone still gets its turn.
            }
            handle.Release();
        }
        for (const CType& type : s_aTypes)
            manager.GetLoaderManager()->RemoveLoader(Base::CCRCString(type.m_szExtension));
        s_pGame->UseResourceManager(nullptr);
        manager.Release();
    });
    return 0;
}
