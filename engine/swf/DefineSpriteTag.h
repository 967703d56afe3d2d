#pragma once

#include "engine/swf/CharacterTag.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        // DefineSprite: a movie clip. Only the id and the frame count are read
        // here: the clip's own tags follow in its body and are read by the
        // tag loop like the main timeline's.
        class CDefineSpriteTag : public CCharacterTag
        {
            BASE_DECLARE_TYPE(CDefineSpriteTag, CCharacterTag)
        public:
            explicit CDefineSpriteTag(const STagHeader& _header) : CCharacterTag(_header) {}
            void Read(CSwfStreamReader& _reader) override;

            std::uint16_t GetFrameCount() const { return m_FrameCount; }

            std::uint16_t m_FrameCount = 0;
        };
    }
}
