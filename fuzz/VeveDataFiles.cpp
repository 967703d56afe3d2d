// Fuzz target: the farm's level, level-info and product loaders over one AHS
// text, with the types a level names known (their files are only queued).
// A reference to a file of another class than its key expects and a gauge
// colour of fewer than four numbers end the program by design.
#include "fuzz/FuzzSupport.h"

#include "game/AhsWorldLoader.h"
#include "game/TutorialData.h"
#include "veve/actors/ProductData.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"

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
        {"ahslevel", "level", 2, &Make<Orx::CAhsLevelLoader>},
        {"ahslevelinfo", "levelinfo", 2, &Make<Orx::CAhsLevelInfoLoader>},
        {"ahsproduct", "product", 1, &Make<Orx::CAhsProductLoader>},
        {"ahsworld", "world", 2, &Make<Game::CAhsWorldLoader>},
        {"ahstutorial", "tutorial", 1, &Make<Game::CAhsTutorialLoader>},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::LoadGameData(s_aTypes, std::size(s_aTypes), 3, _pData, _uSize); });
    return 0;
}
