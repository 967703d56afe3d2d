#pragma once

#include "base/String.h"
#include "engine/swf/SwfColor.h"
#include "engine/swf/SwfMatrix.h"
#include "engine/swf/SwfType.h"
#include "engine/swf/Tag.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        // PlaceObject2: places a character at a depth, or moves the character
        // standing there, with an optional matrix, colour transformation,
        // ratio, name and clip depth. Clip actions are not read.
        class CPlaceObject2Tag : public CTag
        {
            BASE_DECLARE_TYPE(CPlaceObject2Tag, CTag)
        public:
            explicit CPlaceObject2Tag(const STagHeader& _header) : CTag(_header) {}
            void Read(CSwfStreamReader& _reader) override;

            std::uint16_t GetCharacterID() const { return m_CharacterID; }
            bool HasCharacter() const { return m_bHasCharacter; }
            bool HasName() const { return m_bHasName; }
            const Base::CString& GetName() const { return m_Name.m_strString; }

            bool m_bHasClipActions = false;
            bool m_bHasClipDepth = false;
            bool m_bHasName = false;
            bool m_bHasRatio = false;
            bool m_bHasColorTransform = false;
            bool m_bHasMatrix = false;
            bool m_bHasCharacter = false;
            bool m_bMove = false;
            std::uint16_t m_Depth = 0;
            std::uint16_t m_CharacterID = 0;
            CMatrix m_Matrix;
            CColorTransformA m_ColorTransform;
            std::uint16_t m_Ratio = 0;
            CSwfString m_Name;
            std::uint16_t m_ClipDepth = 0;
        };
    }
}
