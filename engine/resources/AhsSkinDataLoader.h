#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahsskin" files: the mesh, the material, the skeleton
    // and the joint each vertex follows. A missing required key, a vertex
    // text of fewer than five parts, or fewer joint names than vertices is
    // logged as an error and leaves the skin data as it was.
    class CAhsSkinDataLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsSkinDataLoader, CResourceLoader)
    public:
        CAhsSkinDataLoader() = default;
        ~CAhsSkinDataLoader() override = default;

        // A handle that is not of a CSkinData is reported and nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CSkinData of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
