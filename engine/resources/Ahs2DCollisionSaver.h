#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    // The saver of collision data: every rectangle, then every disk.
    class CAhs2DCollisionSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhs2DCollisionSaver, CResourceSaver)
    public:
        CAhs2DCollisionSaver() = default;
        ~CAhs2DCollisionSaver() override = default;

        // A handle that is not of a C2DCollisionData is reported and nothing is written.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
