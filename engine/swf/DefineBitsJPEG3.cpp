/*
 * Keeps a DefineBitsJPEG3 tag's character id and skips the image data.
 */
#include "engine/swf/DefineBitsJPEG3.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CDefineBitsJPEG3::Read(CSwfStreamReader& _reader)
        {
            CCharacterTag::Read(_reader);
            // The length counts the 2 id bytes.
            if (m_Header.m_Length > 2)
                _reader.Skip(static_cast<std::uint32_t>(m_Header.m_Length - 2));
        }
    }
}
