#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahsmaterial" files: the texture named by "Diffuse",
    // the "UV" rectangle (minimum u, v, maximum u, v) and the "Flags".
    // A missing "UV" or "Diffuse", and a "UV" of fewer than four numbers,
    // are logged as errors and leave those fields at their defaults.
    class CAhsMaterialLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsMaterialLoader, CResourceLoader)
    public:
        CAhsMaterialLoader() = default;
        ~CAhsMaterialLoader() override = default;

        // A handle that is not of a CMaterial is reported and nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CMaterial of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
