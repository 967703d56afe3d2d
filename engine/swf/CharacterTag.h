#pragma once

#include "engine/swf/Tag.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        // A tag that defines a character: a shape, a sprite or a bitmap.
        class CCharacterTag : public CTag
        {
            BASE_DECLARE_TYPE(CCharacterTag, CTag)
        public:
            explicit CCharacterTag(const STagHeader& _header) : CTag(_header) {}
            // The character id; the derived tags read the rest.
            void Read(CSwfStreamReader& _reader) override;

            std::uint16_t GetCharacterID() const { return m_CharacterID; }

        protected:
            std::uint16_t m_CharacterID = 0;
        };
    }
}
