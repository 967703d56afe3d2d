/*
 * Reads the two basic SWF records: a bit-packed rectangle converted from twips to pixels, and a
 * zero-terminated string.
 */
#include "engine/swf/SwfType.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CSwfRect::Read(CSwfStreamReader& _reader)
        {
            const std::uint32_t uBits = _reader.ReadUB(5);
            // Twips to pixels: a field value of 200 reads as 10.0.
            m_XMin = static_cast<float>(_reader.ReadSB(uBits)) / 20.0f;
            m_XMax = static_cast<float>(_reader.ReadSB(uBits)) / 20.0f;
            m_YMin = static_cast<float>(_reader.ReadSB(uBits)) / 20.0f;
            m_YMax = static_cast<float>(_reader.ReadSB(uBits)) / 20.0f;
            _reader.AlignBits();
        }

        void CSwfString::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_strString;
        }
    }
}
