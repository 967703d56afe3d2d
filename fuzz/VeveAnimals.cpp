// Fuzz target: the farm's trough, animal, animal-complex and incubator
// loaders over one AHS text, with the product, animal and world types their
// keys name known (their files are only queued).
#include "fuzz/FuzzSupport.h"

#include "game/AhsWorldLoader.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/AnimalData.h"
#include "veve/actors/IncubatorData.h"
#include "veve/actors/ProductData.h"
#include "veve/actors/TroughData.h"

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
        {"ahswatertrough", "watertrough", 1, &Make<Orx::CAhsWaterTroughLoader>},
        {"ahsfoodtrough", "foodtrough", 1, &Make<Orx::CAhsFoodTroughLoader>},
        {"ahsanimal", "animal", 1, &Make<Orx::CAhsAnimalLoader>},
        {"ahsanimalcomplex", "animalcomplex", 1, &Make<Orx::CAhsAnimalComplexLoader>},
        {"ahsincubator", "incubator", 1, &Make<Orx::CAhsIncubatorLoader>},
        {"ahsproduct", "product", 1, &Make<Orx::CAhsProductLoader>},
        {"ahsworld", "world", 2, &Make<Game::CAhsWorldLoader>},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::LoadGameData(s_aTypes, std::size(s_aTypes), 5, _pData, _uSize); });
    return 0;
}
