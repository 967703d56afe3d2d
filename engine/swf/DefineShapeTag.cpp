/*
 * Reads a DefineShape tag's character part, then its bounds and shape, linking the shape to this
 * tag first.
 */
#include "engine/swf/DefineShapeTag.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CDefineShapeTag::Read(CSwfStreamReader& _reader)
        {
            CCharacterTag::Read(_reader);
            m_Shape.SetShapeTag(this);
            _reader >> m_ShapeBounds >> m_Shape;
        }
    }
}
