// Fuzz target: the world and zone loaders over one AHS text, with the types
// a world names known (their files are only queued) and the game's object
// factories making the placed objects' types.
#include "fuzz/FuzzSupport.h"

#include "game/AhsWorldLoader.h"
#include "game/GameDataLoaders.h"

#include <cstddef>
#include <cstdint>

namespace
{
    const Fuzz::CGameDataType s_aTypes[] = {
        {"ahsworld", "world", 2, [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsWorldLoader()); }},
        {"ahsgamezone", "gamezone", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameZoneLoader()); }},
        {"ahsgameobject", "gameobject", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsGameObjectLoader()); }},
        {"ahsworldcontainer", "worldcontainer", 1,
         [] { return static_cast<Engine::CResourceLoader*>(new Game::CAhsWorldContainerLoader()); }},
    };
}

namespace Fuzz
{
    // The target's work, which the reader-cost benchmark measures too:
    // returns the number of loads the world left queued.
    std::size_t LoadWorldFiles(const std::uint8_t* _pData, std::size_t _uSize)
    {
        return LoadGameData(s_aTypes, 4, 2, _pData, _uSize);
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::LoadWorldFiles(_pData, _uSize); });
    return 0;
}
