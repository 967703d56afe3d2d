/*
 * Reads the character id that opens a character tag's body.
 */
#include "engine/swf/CharacterTag.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CCharacterTag::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_CharacterID;
        }
    }
}
