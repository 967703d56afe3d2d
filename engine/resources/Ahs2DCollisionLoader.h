#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    // The loader of "ahs2dcollision" files: every "Disk" and "Rect" node
    // directly below the root, in file order; other nodes are ignored and
    // every inner key defaults to 0.
    class CAhs2DCollisionLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhs2DCollisionLoader, CResourceLoader)
    public:
        CAhs2DCollisionLoader() = default;
        ~CAhs2DCollisionLoader() override = default;

        // A handle that is not of a C2DCollisionData is reported and nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The C2DCollisionData of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };
}
