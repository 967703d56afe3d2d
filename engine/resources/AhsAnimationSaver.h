#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    // The saver of animations: "Length", "KeyCount", the keys and, when
    // there are any, the messages with their type names.
    class CAhsAnimationSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsAnimationSaver, CResourceSaver)
    public:
        CAhsAnimationSaver() = default;
        ~CAhsAnimationSaver() override = default;

        // A handle that is not of a CAnimation is reported and nothing is written.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
