// Fuzz target: the farm's factory and multibot loaders over one AHS text,
// with the product type their keys name known (its files are only queued).
#include "fuzz/FuzzSupport.h"

#include "veve/actors/FactoryData.h"
#include "veve/actors/MultibotData.h"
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
        {"ahsfactory", "factory", 1, &Make<Orx::CAhsFactoryLoader>},
        {"ahsmultibot", "multibot", 1, &Make<Orx::CAhsMultibotLoader>},
        {"ahsproduct", "product", 1, &Make<Orx::CAhsProductLoader>},
    };
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* _pData, std::size_t _uSize)
{
    Fuzz::Run([&] { Fuzz::LoadGameData(s_aTypes, std::size(s_aTypes), 2, _pData, _uSize); });
    return 0;
}
