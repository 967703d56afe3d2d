/*
 * Reads one SWF MATRIX record: a scale pair and a rotate-skew pair, each read only when its flag
 * bit is set and sized by a 5-bit field width, then the translation pair, which is always present.
 */
#include "engine/swf/SwfMatrix.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CMatrix::Read(CSwfStreamReader& _reader)
        {
            m_bScale = _reader.ReadUB(1) != 0;
            // A cleared flag leaves the pair with the values it already had.
            if (m_bScale)
            {
                const std::uint32_t uBits = _reader.ReadUB(5);
                m_ScaleX = _reader.ReadFixedBits(uBits);
                m_ScaleY = _reader.ReadFixedBits(uBits);
            }
            m_bRotate = _reader.ReadUB(1) != 0;
            if (m_bRotate)
            {
                const std::uint32_t uBits = _reader.ReadUB(5);
                m_RotateSkew0 = _reader.ReadFixedBits(uBits);
                m_RotateSkew1 = _reader.ReadFixedBits(uBits);
            }
            const std::uint32_t uBits = _reader.ReadUB(5);
            // Translations are in twips, twenty to a pixel: a stored 200 becomes 10.
            m_TranslateX = static_cast<float>(_reader.ReadSB(uBits)) / 20.0f;
            m_TranslateY = static_cast<float>(_reader.ReadSB(uBits)) / 20.0f;
            _reader.AlignBits();
        }
    }
}
