/*
 * Reads a PlaceObject2 tag: eight flag bits, then the 16-bit depth, then each optional field whose
 * flag is set, in the fixed order the flags are tested below.
 */
#include "engine/swf/PlaceObject2Tag.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CPlaceObject2Tag::Read(CSwfStreamReader& _reader)
        {
            // The flags are read one bit each from clip actions down to move, so this order must
            // match the record's bit layout.
            m_bHasClipActions = _reader.ReadUB(1) != 0;
            m_bHasClipDepth = _reader.ReadUB(1) != 0;
            m_bHasName = _reader.ReadUB(1) != 0;
            m_bHasRatio = _reader.ReadUB(1) != 0;
            m_bHasColorTransform = _reader.ReadUB(1) != 0;
            m_bHasMatrix = _reader.ReadUB(1) != 0;
            m_bHasCharacter = _reader.ReadUB(1) != 0;
            m_bMove = _reader.ReadUB(1) != 0;
            // Leaves bit reading so the depth and the fields after it start on a byte.
            _reader.AlignBits();
            _reader >> m_Depth;
            // A field whose flag is clear keeps its default, such as character id 0 or the
            // identity colour transformation.
            if (m_bHasCharacter)
                _reader >> m_CharacterID;
            if (m_bHasMatrix)
                _reader >> m_Matrix;
            if (m_bHasColorTransform)
                _reader >> m_ColorTransform;
            if (m_bHasRatio)
                _reader >> m_Ratio;
            if (m_bHasName)
                _reader >> m_Name;
            if (m_bHasClipDepth)
                _reader >> m_ClipDepth;
        }
    }
}
