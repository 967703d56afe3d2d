#pragma once

#include "engine/swf/CharacterTag.h"

namespace Engine
{
    namespace Swf
    {
        // DefineBitsJPEG3: only the id is kept, so that a part filled with a
        // compressed image can be told apart; the image is skipped.
        class CDefineBitsJPEG3 : public CCharacterTag
        {
            BASE_DECLARE_TYPE(CDefineBitsJPEG3, CCharacterTag)
        public:
            explicit CDefineBitsJPEG3(const STagHeader& _header) : CCharacterTag(_header) {}
            // Ends at the end of the body, whatever its length.
            void Read(CSwfStreamReader& _reader) override;
        };
    }
}
