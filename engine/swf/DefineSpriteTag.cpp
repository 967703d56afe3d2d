/*
 * Reads a DefineSprite tag's character part and then its 16-bit frame count.
 */
#include "engine/swf/DefineSpriteTag.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CDefineSpriteTag::Read(CSwfStreamReader& _reader)
        {
            CCharacterTag::Read(_reader);
            _reader >> m_FrameCount;
        }
    }
}
