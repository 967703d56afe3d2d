// Fuzz target: the loaders of Marvin's data and of his tools over one AHS
// text, with the product type a tool may name known (its files are only
// queued). A key naming a file of another class is reported, not fatal.
#include "fuzz/FuzzSupport.h"

#include "veve/actors/MarvinData.h"
#include "veve/actors/MarvinToolData.h"
#include "veve/actors/ProductData.h"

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
        {"ahsmarvin", "marvin", 1, &Make<Orx::CAhsMarvinLoader>},
        {"ahsmarvintool", "marvintool", 1, &Make<Orx::CAhsMarvinToolLoader>},
        {"ahsproduct", "product", 1, &Make<Orx::CAhsProductLoader>},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::LoadGameData(s_aTypes, std::size(s_aTypes), 2, _pData, _uSize); });
    return 0;
}
