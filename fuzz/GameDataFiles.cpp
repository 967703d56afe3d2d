// Fuzz target: the game's data-file loaders (actor, object, world container,
// progression step and progression, resource, text, tutorial, modifier,
// parameters, resource paths) over one AHS text, all registered in a fresh
// resource manager that only queues the files the text names. A loader
// refusing the text (Base::CException) leaves the others to run.
#include "fuzz/FuzzSupport.h"

#include "base/Buffer.h"
#include "base/CRCString.h"
#include "base/Exception.h"
#include "base/StreamReader.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "game/AhsModifierLoader.h"
#include "game/GameDataLoaders.h"
#include "game/GameResourceData.h"
#include "game/GameTextData.h"
#include "game/ProgressionData.h"
#include "game/TutorialData.h"

#include <cstdint>
#include <vector>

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

    template <class T>
    Engine::CResourceLoader* Make()
    {
        return new T();
    }

    const CType s_aTypes[] = {
        {"ahsgameactor", "gameactor", [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameActorLoader()); }},
        {"ahsgameobject", "gameobject", [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameObjectLoader()); }},
        {"ahsworldcontainer", "worldcontainer",
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsWorldContainerLoader()); }},
        {"ahsprogressionstep", "progressionstep",
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsProgressionStepLoader()); }},
        {"ahsprogression", "progression", &Make<Game::CAhsProgressionDataLoader>},
        {"ahsgameresource", "gameresource", &Make<Game::CAhsGameResourceLoader>},
        {"ahsgametext", "gametext", &Make<Game::CAhsGameTextLoader>},
        {"ahstutorial", "tutorial", &Make<Game::CAhsTutorialLoader>},
        {"ahsmodifier", "modifier", &Make<Game::CAhsModifierLoader>},
        {"ahsgameparams", "gameparams", &Make<Game::CAhsGameParamsLoader>},
        {"ahsgameresourcepaths", "gameresourcepaths", &Make<Game::CAhsGameResourcePathsLoader>},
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
        std::vector<Engine::CResourceLoader*> loaders;
        for (const CType& type : s_aTypes)
        {
            loaders.push_back(type.m_pCreate());
            manager.GetLoaderManager()->AddLoader(
                Base::CCRCString(type.m_szExtension),
                new Engine::CResourceInfo(0, "ahs", type.m_szTypeName, 1, true, loaders.back(), nullptr));
        }
        for (std::size_t i = 0; i < loaders.size(); ++i)
        {
            Engine::CResourceHandle handle;
            loaders[i]->CreateResource(handle, Base::CString("fuzz.") + s_aTypes[i].m_szExtension);
            Base::CBuffer data(_pData, static_cast<std::uint32_t>(_uSize));
            Base::CStreamReader reader(&data);
            try
            {
                loaders[i]->Load(handle, reader, static_cast<std::uint32_t>(_uSize));
            }
            catch (const Base::CException&)
            {
            }
            handle.Release();
        }
        for (const CType& type : s_aTypes)
            manager.GetLoaderManager()->RemoveLoader(Base::CCRCString(type.m_szExtension));
        s_pApplication->UseResourceManager(nullptr);
        manager.Release();
    });
    return 0;
}
