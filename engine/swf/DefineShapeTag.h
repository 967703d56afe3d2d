#pragma once

#include "engine/swf/CharacterTag.h"
#include "engine/swf/SwfShape.h"
#include "engine/swf/SwfStyles.h"
#include "engine/swf/SwfType.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        // DefineShape: a shape's bounds, styles and records, and the fill that
        // its style changes last selected as FillStyle1.
        class CDefineShapeTag : public CCharacterTag
        {
            BASE_DECLARE_TYPE(CDefineShapeTag, CCharacterTag)
        public:
            explicit CDefineShapeTag(const STagHeader& _header)
                : CCharacterTag(_header), m_Shape(m_ShapeVersion), m_Fill(m_ShapeVersion)
            {
            }
            void Read(CSwfStreamReader& _reader) override;

            const CSwfRect& GetShapeBounds() const { return m_ShapeBounds; }
            const CFillStyle& GetFill() const { return m_Fill; }

            std::uint8_t m_ShapeVersion = 1;
            CSwfRect m_ShapeBounds;
            CShapeWithStyle m_Shape;
            // A default fill (no bitmap) until a style change selects one.
            CFillStyle m_Fill;
        };
    }
}
