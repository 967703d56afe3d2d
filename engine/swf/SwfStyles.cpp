/*
 * Reads the fill and line style arrays of a shape, and the gradients and colours inside them. Each
 * record is built with the shape version, which chooses three- or four-byte colours all the way
 * down to the gradient records. Array loops are capped by the bytes left before the reader's
 * limit, so a huge count in a short body stops early.
 */
#include "engine/swf/SwfStyles.h"

#include "engine/swf/SwfStreamReader.h"

namespace Engine
{
    namespace Swf
    {
        namespace
        {
            // A colour of three bytes below shape version 3 (opaque), of four
            // from version 3 on.
            void ReadVersionColor(CSwfStreamReader& _reader, std::uint8_t _uShapeVersion, CRGBA& _color)
            {
                // From version 3 on, four bytes are read. Older shapes read RGB and get alpha 255,
                // so callers always see RGBA.
                if (_uShapeVersion >= 3)
                {
                    _reader >> _color;
                    return;
                }
                CRGB rgb;
                _reader >> rgb;
                _color.m_Red = rgb.m_Red;
                _color.m_Green = rgb.m_Green;
                _color.m_Blue = rgb.m_Blue;
                _color.m_Alpha = 255;
            }

            // A style array's count: a byte, or 0xFF and a 16-bit count.
            std::uint16_t ReadStyleCount(CSwfStreamReader& _reader)
            {
                std::uint8_t uCount = 0;
                _reader >> uCount;
                if (uCount != 0xFF)
                    return uCount;
                // 0xFF marks an extended count: bytes FF 2C 01 give 300 (little-endian), while a
                // lone 0x2C gives 44.
                std::uint16_t uExtended = 0;
                _reader >> uExtended;
                return uExtended;
            }

            // The number of elements of at least _uMinSize bytes that the
            // bytes before the limit can hold, at most _uCount.
            std::uint32_t BoundCount(const CSwfStreamReader& _reader, std::uint32_t _uCount, std::uint32_t _uMinSize)
            {
                // Division rounds down: 12 bytes left with a 5-byte minimum fit 2, so a count of 7
                // becomes 2.
                const std::uint32_t uFit = _reader.GetRemaining() / _uMinSize;
                return _uCount < uFit ? _uCount : uFit;
            }
        }

        void CGradientRecord::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_Ratio;
            ReadVersionColor(_reader, m_ShapeVersion, m_Color);
        }

        void CGradient::Read(CSwfStreamReader& _reader)
        {
            m_SpreadMode = static_cast<std::int32_t>(_reader.ReadUB(2));
            m_InterpolationMode = static_cast<std::int32_t>(_reader.ReadUB(2));
            m_NumGradients = static_cast<std::uint8_t>(_reader.ReadUB(4));
            // Ends the bit fields before the byte-wise records; the three fields fill exactly one
            // byte.
            _reader.AlignBits();
            for (std::uint32_t i = 0; i < m_NumGradients; ++i)
            {
                // Each record takes the gradient's shape version, so its colour is read with the
                // same width.
                CGradientRecord record(m_ShapeVersion);
                _reader >> record;
                m_Records.push_back(record);
            }
        }

        void CFocalGradient::Read(CSwfStreamReader& _reader)
        {
            CGradient::Read(_reader);
            std::uint8_t uLow = 0;
            std::int8_t iHigh = 0;
            _reader >> uLow >> iHigh;
            // 8.8 fixed point: the low byte is the fraction and the signed high byte is the whole
            // part; low 0x80 and high -1 give -0.5.
            m_FocalPoint = static_cast<float>(uLow) / 256.0f + static_cast<float>(iHigh);
        }

        void CFillStyle::Read(CSwfStreamReader& _reader)
        {
            std::uint8_t uType = 0;
            _reader >> uType;
            // Stored before the switch, so an unknown type still records its code while every Has
            // flag stays false.
            m_FillStyleType = uType;
            switch (uType)
            {
                case 0x00:
                    m_bHasColor = true;
                    // Solid fills read RGBA from version 3 on and RGB before it, into separate
                    // members; no alpha is filled in here.
                    if (m_ShapeVersion > 2)
                        _reader >> m_ColorRGBA;
                    else
                        _reader >> m_ColorRGB;
                    break;
                case 0x10:
                case 0x12:
                    // Linear (0x10) and radial (0x12) gradients share one layout: a matrix, then
                    // the gradient.
                    m_bHasGradientMatrix = true;
                    _reader >> m_GradientMatrix;
                    m_bHasGradient = true;
                    _reader >> m_Gradient;
                    break;
                case 0x13:
                    m_bHasGradientMatrix = true;
                    _reader >> m_GradientMatrix;
                    m_bHasFocalGradient = true;
                    _reader >> m_FocalGradient;
                    break;
                case 0x40:
                case 0x41:
                case 0x42:
                case 0x43:
                {
                    // The four bitmap types share one layout: a 16-bit character id, widened to
                    // int32, then the matrix.
                    m_bHasBitmap = true;
                    std::uint16_t uBitmap = 0;
                    _reader >> uBitmap;
                    m_BitmapID = uBitmap;
                    _reader >> m_BitmapMatrix;
                    break;
                }
                default:
                    break;
            }
        }

        void CFillStyleArray::Read(CSwfStreamReader& _reader)
        {
            m_Count = ReadStyleCount(_reader);
            // A fill style takes at least its type byte.
            const std::uint32_t uCount = BoundCount(_reader, m_Count, 1);
            // Loops to uCount, not m_Count, so m_Count may exceed m_Styles.size() after a short
            // body.
            for (std::uint32_t i = 0; i < uCount; ++i)
            {
                CFillStyle style(m_ShapeVersion);
                _reader >> style;
                m_Styles.push_back(style);
            }
        }

        void CLineStyle::Read(CSwfStreamReader& _reader)
        {
            _reader >> m_Width;
            ReadVersionColor(_reader, m_ShapeVersion, m_Color);
        }

        void CLineStyleArray::Read(CSwfStreamReader& _reader)
        {
            m_Count = ReadStyleCount(_reader);
            // A width and at least three colour bytes.
            const std::uint32_t uCount = BoundCount(_reader, m_Count, 5);
            for (std::uint32_t i = 0; i < uCount; ++i)
            {
                CLineStyle style(m_ShapeVersion);
                _reader >> style;
                m_Styles.push_back(style);
            }
        }
    }
}
