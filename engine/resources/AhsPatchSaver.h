#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    // The saver of patches: "Size" (width and height) and "Material", the
    // material's full file name, empty without a material.
    class CAhsPatchSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsPatchSaver, CResourceSaver)
    public:
        CAhsPatchSaver() = default;
        ~CAhsPatchSaver() override = default;

        // A handle that is not of a CPatchData is reported and nothing is written.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
