#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    // The saver of materials: "Diffuse" (the texture's resource name, empty
    // without texture), "UV", and "Flags" only when some flag is set.
    class CAhsMaterialSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsMaterialSaver, CResourceSaver)
    public:
        CAhsMaterialSaver() = default;
        ~CAhsMaterialSaver() override = default;

        // A handle that is not of a CMaterial is reported and nothing is written.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
