// Fuzz target: the loaders of the crop loop's data (crops, farm plots,
// stock pads and the buyer) over one AHS text, with the product and
// material types their keys may name known (those files are only queued).
// A key naming a file of another class is reported, not fatal.
#include "fuzz/FuzzSupport.h"

#include "veve/actors/ProductData.h"
#include "veve/actors/SeedData.h"
#include "veve/actors/StockPadData.h"
#include "veve/actors/TobrinData.h"
#include "veve/actors/VeveLandData.h"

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
        {"ahsseed", "seed", 1, &Make<Orx::CAhsSeedLoader>},
        {"ahsfarmland", "farmland", 1, &Make<Orx::CAhsVeveLandLoader>},
        {"ahsstockpad", "stockpad", 1, &Make<Orx::CAhsStockPadLoader>},
        {"ahstobrin", "tobrin", 1, &Make<Orx::CAhsTobrinLoader>},
        {"ahsproduct", "product", 1, &Make<Orx::CAhsProductLoader>},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::LoadGameData(s_aTypes, std::size(s_aTypes), 4, _pData, _uSize); });
    return 0;
}
