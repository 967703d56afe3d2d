// Fuzz target: the game's data-file loaders (actor, object, world container,
// progression step) over one AHS text, in a resource manager that only
// queues the files the text names.
#include "fuzz/FuzzSupport.h"

#include "game/GameDataLoaders.h"

#include <cstdint>

namespace
{
    const Fuzz::CGameDataType s_aTypes[] = {
        {"ahsgameactor", "gameactor", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameActorLoader()); }},
        {"ahsgameobject", "gameobject", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameObjectLoader()); }},
        {"ahsworldcontainer", "worldcontainer", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsWorldContainerLoader()); }},
        {"ahsprogressionstep", "progressionstep", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsProgressionStepLoader()); }},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::LoadGameData(s_aTypes, 4, 4, _pData, _uSize); });
    return 0;
}
