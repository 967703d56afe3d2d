/*
 * Reads a tag's record header and, for tags with no parser of their own, skips the body.
 */
#include "engine/swf/Tag.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void STagHeader::Read(CSwfStreamReader& _reader)
        {
            std::uint16_t uCodeAndLength = 0;
            _reader >> uCodeAndLength;
            // The upper 10 bits are the code and the lower 6 the length: 0x0088 gives code 2,
            // length 8.
            m_Code = uCodeAndLength >> 6;
            m_Length = uCodeAndLength & 0x3F;
            if (m_Length == 0x3F)
                _reader >> m_Length;
        }

        void CTag::Read(CSwfStreamReader& _reader)
        {
            if (m_Header.m_Length > 0)
                _reader.Skip(static_cast<std::uint32_t>(m_Header.m_Length));
        }
    }
}
