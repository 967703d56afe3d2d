#pragma once

#include "base/String.h"
#include "engine/resources/ResourceHandle.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    // A timed event of an animation: its type (the id of the handler that
    // serves it), its parameter texts and the resource that the handler's
    // pre-processing loaded from the first parameter.
    class CAnimationMessage
    {
    public:
        // Time -1 (fires as soon as its track starts), type -1, no
        // parameters, no resource.
        CAnimationMessage() = default;

        float m_fTime = -1.0f;
        std::int32_t m_iTypeId = -1;
        std::vector<Base::CString> m_ParamArray;
        CResourceHandle m_ResourceUsed;
    };
}
