/*
 * Gives the default Seek: the offset is stored unchecked and returned.
 */
#include "base/Stream.h"

namespace Base
{
    std::uint32_t CStream::Seek(std::uint32_t _uOffset)
    {
        m_uPosition = _uOffset;
        return m_uPosition;
    }
}
