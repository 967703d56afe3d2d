#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>

namespace Base
{
    // An intrusive reference count. It never deletes its object: the owner
    // asks IsReferenced and deletes the object itself.
    class IManaged : public IUncopyable
    {
        BASE_DECLARE_TYPE(IManaged, IUncopyable)
    public:
        IManaged() = default;
        ~IManaged() override = default;

        // Reports "RefCount pb" and continues when the count wraps to 0.
        void AddRef();
        void ReleaseRef() { --m_RefCounter; }
        bool IsReferenced() const { return m_RefCounter != 0; }
        std::uint32_t GetRefCount() const { return m_RefCounter; }

    private:
        std::uint32_t m_RefCounter = 0;
    };
}
