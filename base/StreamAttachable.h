#pragma once

#include "base/TypeInfo.h"

namespace Base
{
    class CStream;

    // The virtual base of every stream reader and writer, so that a class
    // implementing both the text and the binary interface has one attachment.
    class IStreamAttachable
    {
        BASE_DECLARE_ROOT_TYPE(IStreamAttachable)
    public:
        virtual ~IStreamAttachable() = default;

        // The attached stream; null when reading or writing a buffer.
        virtual CStream* GetStream() const = 0;
    };
}
