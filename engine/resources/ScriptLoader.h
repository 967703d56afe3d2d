#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

#include <cstdint>

namespace Engine
{
    // The base of the script and shader loaders: the file's bytes become
    // the script's text. Each concrete loader creates its own script form.
    class CScriptLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CScriptLoader, CResourceLoader)
    public:
        CScriptLoader() = default;
        ~CScriptLoader() override = default;

        // The _uSize bytes of the reader, zero bytes included, become the
        // script's text. A handle that is not a script's is reported (not
        // fatal) and nothing is loaded.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
    };
}
