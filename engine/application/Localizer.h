#pragma once

#include "base/TypeInfo.h"

namespace Engine
{
    // Answers the lookups of localized texts. The texts, the languages and
    // the lookups come with the localizer.
    class CLocalizer
    {
        BASE_DECLARE_ROOT_TYPE(CLocalizer)
    public:
        CLocalizer() = default;
        virtual ~CLocalizer() = default;
        CLocalizer(const CLocalizer&) = delete;
        CLocalizer& operator=(const CLocalizer&) = delete;
    };
}
