// Fuzz target: the game's data-file loaders (actor, object, world container,
// progression step and progression, resource, text, tutorial, modifier,
// parameters, resource paths) over one AHS text, in a resource manager that
// only queues the files the text names.
#include "fuzz/FuzzSupport.h"

#include "game/AhsModifierLoader.h"
#include "game/GameDataLoaders.h"
#include "game/GameResourceData.h"
#include "game/GameTextData.h"
#include "game/ProgressionData.h"
#include "game/TutorialData.h"

#include <cstdint>
#include <iterator>

namespace
{
    template <class T>
    Engine::CResourceLoader* Make()
    {
        return new T();
    }

    const Fuzz::CGameDataType s_aTypes[] = {
        {"ahsgameactor", "gameactor", 1, &Make<Game::CAhsGameActorLoader>},
        {"ahsgameobject", "gameobject", 1, &Make<Game::CAhsGameObjectLoader>},
        {"ahsworldcontainer", "worldcontainer", 1, &Make<Game::CAhsWorldContainerLoader>},
        {"ahsprogressionstep", "progressionstep", 1, &Make<Game::CAhsProgressionStepLoader>},
        {"ahsprogression", "progression", 1, &Make<Game::CAhsProgressionDataLoader>},
        {"ahsgameresource", "gameresource", 1, &Make<Game::CAhsGameResourceLoader>},
        {"ahsgametext", "gametext", 1, &Make<Game::CAhsGameTextLoader>},
        {"ahstutorial", "tutorial", 1, &Make<Game::CAhsTutorialLoader>},
        {"ahsmodifier", "modifier", 1, &Make<Game::CAhsModifierLoader>},
        {"ahsgameparams", "gameparams", 1, &Make<Game::CAhsGameParamsLoader>},
        {"ahsgameresourcepaths", "gameresourcepaths", 1, &Make<Game::CAhsGameResourcePathsLoader>},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    const std::size_t uCount = std::size(s_aTypes);
    Fuzz::Run([&] { Fuzz::LoadGameData(s_aTypes, uCount, uCount, _pData, _uSize); });
    return 0;
}
