/*
 * Reads SWF colour records. RGB and RGBA are plain bytes, one per channel. The colour
 * transformation with alpha is a bit-packed record: two flags, a 4-bit term width, then signed
 * terms in 256ths. It is turned into a base colour transformation, which Apply uses on a colour.
 */
#include "engine/swf/SwfColor.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        void CRGB::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_Red >> m_Green >> m_Blue;
        }

        void CRGBA::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_Red >> m_Green >> m_Blue >> m_Alpha;
        }

        // The identity (multiply by 1, add 0), so a group the record leaves out changes no colour.
        CColorTransformA::CColorTransformA() : m_Multiply(1.0f, 1.0f, 1.0f, 1.0f), m_Add(0.0f, 0.0f, 0.0f, 0.0f)
        {
        }

        void CColorTransformA::Read(CSwfStreamReader& _reader)
        {
            // The add flag comes first in the bits, yet the multiply terms are read before the add
            // terms when both are present.
            const bool bHasAdd = _reader.ReadUB(1) != 0;
            const bool bHasMultiply = _reader.ReadUB(1) != 0;
            const std::uint32_t uBits = _reader.ReadUB(4);
            const auto readColor = [&_reader, uBits]()
            {
                Base::CColor color;
                // Terms are signed and in 256ths: 256 reads as 1.0 and -128 as -0.5.
                color.r = static_cast<float>(_reader.ReadSB(uBits)) / 256.0f;
                color.g = static_cast<float>(_reader.ReadSB(uBits)) / 256.0f;
                color.b = static_cast<float>(_reader.ReadSB(uBits)) / 256.0f;
                color.a = static_cast<float>(_reader.ReadSB(uBits)) / 256.0f;
                return color;
            };
            if (bHasMultiply)
            {
                m_Multiply = readColor();
            }
            if (bHasAdd)
            {
                m_Add = readColor();
            }
            _reader.AlignBits();
        }

        Base::CColorTransformation CColorTransformA::GetTransformation() const
        {
            Base::CColorTransformation transformation;
            transformation.SetMultiply(m_Multiply);
            transformation.SetAdd(m_Add);
            return transformation;
        }

        Base::CColor CColorTransformA::Apply(const Base::CColor& _color) const
        {
            Base::CColor result;
            // Writes into a fresh colour, leaving the input as it was.
            GetTransformation().Apply(result, _color);
            return result;
        }
    }
}
