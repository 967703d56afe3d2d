#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahssoundmixdata" files: one entry per child of the
    // root, named by the child's value; absent keys keep the defaults, and
    // a later entry of a sound replaces an earlier one.
    class CAhsSoundMixDataLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsSoundMixDataLoader, CResourceLoader)
    public:
        CAhsSoundMixDataLoader() = default;
        ~CAhsSoundMixDataLoader() override = default;

        // A handle that is not of a CSoundMixData is reported and nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CSoundMixData of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
