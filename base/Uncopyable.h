#pragma once

#include "base/TypeInfo.h"

namespace Base
{
    // Base of classes that must not be copied or assigned.
    class IUncopyable
    {
        BASE_DECLARE_ROOT_TYPE(IUncopyable)
    public:
        IUncopyable() = default;
        virtual ~IUncopyable() = default;
        IUncopyable(const IUncopyable&) = delete;
        IUncopyable& operator=(const IUncopyable&) = delete;
    };
}
