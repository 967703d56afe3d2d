/*
 * Builds SWF test data byte by byte. CSwfBitWriter packs bit fields (most significant bit first)
 * and little-endian integers into one growing string, and the Swf functions use it to lay out
 * records, tags and whole files. Each tag builder fills a fresh writer with its body, takes the
 * padded bytes with GetBytes, and passes them to Tag, which puts the short or long header in
 * front. Tags are plain strings that callers concatenate, nest into DefineSprite, or hand to File.
 * Field widths of variable-size records come from SignedBits and UnsignedBits, and positions given
 * in pixels become twips through Twips before they are written.
 */
#include "support/SwfWriter.h"

#include "base/Buffer.h"
#include "base/CompressionBuffer.h"

#include <algorithm>
#include <cmath>

namespace Test
{
    // Takes the low _uBits bits of the value from the highest down and ORs each into the pending
    // byte at the next free position from the top; a full byte is appended and the pending state
    // cleared. Example on an empty writer: WriteUB(5, 3) leaves 101 in the top three bits, so the
    // pending byte is 0xA0 with three bits used. Bits of the value above _uBits are dropped.
    void CSwfBitWriter::WriteUB(std::uint32_t _uValue, std::uint32_t _uBits)
    {
        for (std::uint32_t i = _uBits; i > 0; --i)
        {
            const std::uint32_t uBit = (_uValue >> (i - 1)) & 1u;
            m_uBitByte = static_cast<std::uint8_t>(m_uBitByte | (uBit << (7 - m_uBitsUsed)));
            if (++m_uBitsUsed == 8)
            {
                m_strBytes += static_cast<char>(m_uBitByte);
                m_uBitByte = 0;
                m_uBitsUsed = 0;
            }
        }
    }

    // Two's complement makes the low bits of the cast the signed field: -1 in 3 bits writes 111,
    // and 3 in 3 bits writes 011.
    void CSwfBitWriter::WriteSB(std::int32_t _iValue, std::uint32_t _uBits)
    {
        WriteUB(static_cast<std::uint32_t>(_iValue), _uBits);
    }

    // Rounds to the nearest 1/65536, so 1.5 becomes 98304, which SignedBits says needs 18 bits.
    void CSwfBitWriter::WriteFB(double _dValue, std::uint32_t _uBits)
    {
        WriteSB(static_cast<std::int32_t>(std::lround(_dValue * 65536.0)), _uBits);
    }

    // Nothing is padded when no bit is pending, so aligned writes add no empty byte; otherwise the
    // pending byte is appended with its unused low bits already zero, because each cleared byte
    // starts at 0.
    void CSwfBitWriter::Align()
    {
        if (m_uBitsUsed == 0)
            return;
        m_strBytes += static_cast<char>(m_uBitByte);
        m_uBitByte = 0;
        m_uBitsUsed = 0;
    }

    // Aligns first, so a byte written after bit fields starts on a fresh byte boundary.
    void CSwfBitWriter::WriteU8(std::uint8_t _uValue)
    {
        Align();
        m_strBytes += static_cast<char>(_uValue);
    }

    // Little-endian: 0x1234 is written as 0x34, then 0x12.
    void CSwfBitWriter::WriteU16(std::uint16_t _uValue)
    {
        WriteU8(static_cast<std::uint8_t>(_uValue & 0xFF));
        WriteU8(static_cast<std::uint8_t>(_uValue >> 8));
    }

    // Low byte first, one WriteU8 for each shift of 0, 8, 16 and 24.
    void CSwfBitWriter::WriteU32(std::uint32_t _uValue)
    {
        for (int i = 0; i < 4; ++i)
            WriteU8(static_cast<std::uint8_t>((_uValue >> (8 * i)) & 0xFF));
    }

    void CSwfBitWriter::WriteString(const std::string& _strText)
    {
        WriteBytes(_strText);
        WriteU8(0);
    }

    // Copies the bytes as they are after aligning; this is how finished records and tags are
    // spliced into a larger body.
    void CSwfBitWriter::WriteBytes(const std::string& _strBytes)
    {
        Align();
        m_strBytes += _strBytes;
    }

    // Aligns before copying, so it changes state: bits written afterwards start on a new byte.
    std::string CSwfBitWriter::GetBytes()
    {
        Align();
        return m_strBytes;
    }

    // For each non-zero value, grows n from 1 until the value fits the n-bit range -2^(n-1) to
    // 2^(n-1)-1, stopping at 32, and keeps the largest n. Zeros are skipped, so a list of only
    // zeros gives 0 bits and each value is then written with no bits. Example: {0, 320, 0, -1}
    // gives 10, since 320 is above 255 but fits within 511.
    std::uint32_t CSwfBitWriter::SignedBits(const std::vector<std::int32_t>& _vecValues)
    {
        std::uint32_t uBits = 0;
        for (std::int32_t iValue : _vecValues)
        {
            std::uint32_t uNeeded = 1;
            while (uNeeded < 32 && (iValue < -(1LL << (uNeeded - 1)) || iValue > (1LL << (uNeeded - 1)) - 1))
                ++uNeeded;
            if (iValue != 0 && uNeeded > uBits)
                uBits = uNeeded;
        }
        return uBits;
    }

    // Counts bits up to the highest set one: 0 gives 0, 1 gives 1, 5 gives 3.
    std::uint32_t CSwfBitWriter::UnsignedBits(std::uint32_t _uValue)
    {
        std::uint32_t uBits = 0;
        while (uBits < 32 && (_uValue >> uBits) != 0)
            ++uBits;
        return uBits;
    }

    namespace Swf
    {
        namespace
        {
            // Twenty twips per pixel, rounded to the nearest: 16 px gives 320, and 0.03 px gives
            // 1.
            std::int32_t Twips(double _dPixels)
            {
                return static_cast<std::int32_t>(std::lround(_dPixels * 20.0));
            }

            // The two little-endian bytes of a value, used to build tag bodies by concatenation.
            std::string U16(std::uint16_t _uValue)
            {
                CSwfBitWriter writer;
                writer.WriteU16(_uValue);
                return writer.GetBytes();
            }
        }

        // Only the translation is set; scale and rotate stay off, so WriteMatrix writes just the
        // translate part.
        SMatrix SMatrix::Translation(double _dX, double _dY)
        {
            SMatrix matrix;
            matrix.m_dTranslateX = _dX;
            matrix.m_dTranslateY = _dY;
            return matrix;
        }

        // RECT is a 5-bit width shared by four SB fields in the order xmin, xmax, ymin, ymax,
        // followed by padding. For the default 550 x 400 header, the twips 0, 11000, 0, 8000 need
        // 15 bits, so 5 + 4 x 15 = 65 bits, padded to 9 bytes.
        void WriteRect(CSwfBitWriter& _writer, double _dXMin, double _dXMax, double _dYMin, double _dYMax)
        {
            const std::vector<std::int32_t> vecValues = {Twips(_dXMin), Twips(_dXMax), Twips(_dYMin), Twips(_dYMax)};
            const std::uint32_t uBits = CSwfBitWriter::SignedBits(vecValues);
            _writer.WriteUB(uBits, 5);
            for (std::int32_t iValue : vecValues)
                _writer.WriteSB(iValue, uBits);
            _writer.Align();
        }

        // Scale and rotate are each a one-bit flag followed, when set, by their own 5-bit width
        // and two 16.16 values; the translate part has no flag, is always written, and is in
        // twips. A zero translation gives width 0 and writes only five zero bits. A scale of 1.0
        // is 65536 and needs 18 bits.
        void WriteMatrix(CSwfBitWriter& _writer, const SMatrix& _matrix)
        {
            _writer.WriteUB(_matrix.m_bScale ? 1 : 0, 1);
            if (_matrix.m_bScale)
            {
                const std::vector<std::int32_t> vecValues = {
                    static_cast<std::int32_t>(std::lround(_matrix.m_dScaleX * 65536.0)),
                    static_cast<std::int32_t>(std::lround(_matrix.m_dScaleY * 65536.0))};
                const std::uint32_t uBits = CSwfBitWriter::SignedBits(vecValues);
                _writer.WriteUB(uBits, 5);
                _writer.WriteSB(vecValues[0], uBits);
                _writer.WriteSB(vecValues[1], uBits);
            }
            _writer.WriteUB(_matrix.m_bRotate ? 1 : 0, 1);
            if (_matrix.m_bRotate)
            {
                const std::vector<std::int32_t> vecValues = {
                    static_cast<std::int32_t>(std::lround(_matrix.m_dRotateSkew0 * 65536.0)),
                    static_cast<std::int32_t>(std::lround(_matrix.m_dRotateSkew1 * 65536.0))};
                const std::uint32_t uBits = CSwfBitWriter::SignedBits(vecValues);
                _writer.WriteUB(uBits, 5);
                _writer.WriteSB(vecValues[0], uBits);
                _writer.WriteSB(vecValues[1], uBits);
            }
            const std::vector<std::int32_t> vecTranslation = {Twips(_matrix.m_dTranslateX),
                                                              Twips(_matrix.m_dTranslateY)};
            const std::uint32_t uBits = CSwfBitWriter::SignedBits(vecTranslation);
            _writer.WriteUB(uBits, 5);
            _writer.WriteSB(vecTranslation[0], uBits);
            _writer.WriteSB(vecTranslation[1], uBits);
            _writer.Align();
        }

        // Terms are collected multiply first, then add, which is the order they are written in,
        // while the two flags are written add first. A non-zero m_uBits is used as given instead
        // of the computed width, and only its low four bits reach the width field. The default
        // multiply terms of 256 need 10 bits.
        void WriteColorTransform(CSwfBitWriter& _writer, const SColorTransform& _transform)
        {
            std::vector<std::int32_t> vecValues;
            if (_transform.m_bMultiply)
                vecValues.insert(vecValues.end(), _transform.m_Multiply, _transform.m_Multiply + 4);
            if (_transform.m_bAdd)
                vecValues.insert(vecValues.end(), _transform.m_Add, _transform.m_Add + 4);
            const std::uint32_t uBits = _transform.m_uBits != 0 ? _transform.m_uBits : CSwfBitWriter::SignedBits(vecValues);
            _writer.WriteUB(_transform.m_bAdd ? 1 : 0, 1);
            _writer.WriteUB(_transform.m_bMultiply ? 1 : 0, 1);
            _writer.WriteUB(uBits, 4);
            for (std::int32_t iValue : vecValues)
                _writer.WriteSB(iValue, uBits);
            _writer.Align();
        }

        // The short header packs the code into the top ten bits and the length into the low six.
        // The value 63 (0x3F) in those six bits marks the long form, so a body of 63 or more bytes
        // goes through RawTag. Example: ShowFrame, code 1 with no body, is 0x0040, written as 40
        // 00.
        std::string Tag(std::uint32_t _uCode, const std::string& _strBody, bool _bLongHeader)
        {
            if (!_bLongHeader && _strBody.size() < 63)
                return U16(static_cast<std::uint16_t>((_uCode << 6) | _strBody.size())) + _strBody;
            return RawTag(_uCode, static_cast<std::int32_t>(_strBody.size()), _strBody);
        }

        // The length is written as given and may differ from the body's size, so tests can build
        // tags whose declared length disagrees with their body. A negative length is stored as its
        // unsigned 32-bit pattern.
        std::string RawTag(std::uint32_t _uCode, std::int32_t _iLength, const std::string& _strBody)
        {
            CSwfBitWriter writer;
            writer.WriteU16(static_cast<std::uint16_t>((_uCode << 6) | 0x3F));
            writer.WriteU32(static_cast<std::uint32_t>(_iLength));
            writer.WriteBytes(_strBody);
            return writer.GetBytes();
        }

        // End is code 0 with no body: two zero bytes.
        std::string End() { return Tag(0, ""); }
        std::string ShowFrame() { return Tag(1, ""); }

        std::string FrameLabel(const std::string& _strLabel)
        {
            CSwfBitWriter writer;
            writer.WriteString(_strLabel);
            return Tag(43, writer.GetBytes());
        }

        std::string RemoveObject2(std::uint16_t _uDepth) { return Tag(28, U16(_uDepth)); }

        // End is appended inside the body, so the sprite's tag list is closed even when _strTags
        // has none. The frame count is written as given and is not checked against the ShowFrame
        // tags.
        std::string DefineSprite(std::uint16_t _uId, std::uint16_t _uFrameCount, const std::string& _strTags)
        {
            return Tag(39, U16(_uId) + U16(_uFrameCount) + _strTags + End());
        }

        // The count is the list size cut to a 16-bit field, followed by each symbol's id and its
        // zero-terminated name.
        std::string SymbolClass(const std::vector<std::pair<std::uint16_t, std::string>>& _vecSymbols)
        {
            CSwfBitWriter writer;
            writer.WriteU16(static_cast<std::uint16_t>(_vecSymbols.size()));
            for (const auto& symbol : _vecSymbols)
            {
                writer.WriteU16(symbol.first);
                writer.WriteString(symbol.second);
            }
            return Tag(76, writer.GetBytes());
        }

        // The body is the id followed by that many copies of one filler byte, so its size is 2 +
        // _uImageBytes; 61 or more image bytes reach 63 and switch to the long header.
        std::string DefineBitsJPEG3(std::uint16_t _uId, std::uint32_t _uImageBytes)
        {
            return Tag(35, U16(_uId) + std::string(_uImageBytes, '\xAB'));
        }

        // The explicit length of 5 keeps the embedded zero bytes, which the constructor taking
        // only a C string would stop at.
        std::string DefineBitsLossless(std::uint16_t _uId)
        {
            return Tag(20, U16(_uId) + std::string("\x05\x01\x00\x01\x00", 5));
        }

        // The name flag follows the string, so an empty name writes no name field; no matrix is
        // set.
        SPlace SPlace::Character(std::uint16_t _uCharacter, std::uint16_t _uDepth, const std::string& _strName)
        {
            SPlace place;
            place.m_bCharacter = true;
            place.m_uCharacter = _uCharacter;
            place.m_uDepth = _uDepth;
            place.m_bName = !_strName.empty();
            place.m_strName = _strName;
            return place;
        }

        // Sets move and matrix but no character, so the tag changes the object already placed at
        // that depth.
        SPlace SPlace::Move(std::uint16_t _uDepth, const SMatrix& _matrix)
        {
            SPlace place;
            place.m_uDepth = _uDepth;
            place.m_bMove = true;
            place.m_bMatrix = true;
            place.m_Matrix = _matrix;
            return place;
        }

        // The eight flags fill exactly one byte, highest first: clip actions, clip depth, name,
        // ratio, colour transform, matrix, character, move. The fields then follow in the format's
        // order. Example: Character(3, 1, "a") gives flags 0x22, then 01 00, 03 00, 'a' 00, a
        // 7-byte body under the short header 87 06.
        std::string PlaceObject2(const SPlace& _place)
        {
            CSwfBitWriter writer;
            // The clip-actions flag comes from whether m_strClipActions is non-empty, not from a
            // separate bool.
            writer.WriteUB(_place.m_strClipActions.empty() ? 0 : 1, 1);
            writer.WriteUB(_place.m_bClipDepth ? 1 : 0, 1);
            writer.WriteUB(_place.m_bName ? 1 : 0, 1);
            writer.WriteUB(_place.m_bRatio ? 1 : 0, 1);
            writer.WriteUB(_place.m_bColorTransform ? 1 : 0, 1);
            writer.WriteUB(_place.m_bMatrix ? 1 : 0, 1);
            writer.WriteUB(_place.m_bCharacter ? 1 : 0, 1);
            writer.WriteUB(_place.m_bMove ? 1 : 0, 1);
            writer.WriteU16(_place.m_uDepth);
            if (_place.m_bCharacter)
                writer.WriteU16(_place.m_uCharacter);
            if (_place.m_bMatrix)
                WriteMatrix(writer, _place.m_Matrix);
            if (_place.m_bColorTransform)
                WriteColorTransform(writer, _place.m_ColorTransform);
            if (_place.m_bRatio)
                writer.WriteU16(_place.m_uRatio);
            if (_place.m_bName)
                writer.WriteString(_place.m_strName);
            if (_place.m_bClipDepth)
                writer.WriteU16(_place.m_uClipDepth);
            // Written last and raw; when there are no clip actions it is empty and adds nothing.
            writer.WriteBytes(_place.m_strClipActions);
            return Tag(26, writer.GetBytes());
        }

        // One fill of type 0x41 pointing at the bitmap. The other fields keep their defaults, so
        // fill style 1 (that fill) is selected as FillStyle1 and FillStyle0 stays unset.
        SShape SShape::Bitmap(std::uint16_t _uId, std::uint16_t _uBitmap, double _dXMin, double _dYMin, double _dXMax,
                              double _dYMax)
        {
            SShape shape;
            shape.m_uId = _uId;
            shape.m_dXMin = _dXMin;
            shape.m_dYMin = _dYMin;
            shape.m_dXMax = _dXMax;
            shape.m_dYMax = _dYMax;
            shape.m_vecFills.push_back(SFill::Bitmap(_uBitmap));
            return shape;
        }

        // The tag 2 body holds the id, the bounds, the fill styles, an empty line-style list and
        // the 4-bit index widths. Then come the shape records (one style change, four edges and
        // the end record), all packed as one bit stream and padded by GetBytes.
        std::string DefineShape(const SShape& _shape)
        {
            CSwfBitWriter writer;
            writer.WriteU16(_shape.m_uId);
            WriteRect(writer, _shape.m_dXMin, _shape.m_dXMax, _shape.m_dYMin, _shape.m_dYMax);

            // Fill styles, then no line style.
            const std::size_t uCount = _shape.m_vecFills.size();
            // A count byte of 0xFF means a 16-bit count follows, so 255 or more fills, or
            // m_bExtendedCount, take that form.
            if (_shape.m_bExtendedCount || uCount >= 0xFF)
            {
                writer.WriteU8(0xFF);
                writer.WriteU16(static_cast<std::uint16_t>(uCount));
            }
            else
                writer.WriteU8(static_cast<std::uint8_t>(uCount));
            for (const SFill& fill : _shape.m_vecFills)
            {
                // Types other than solid, gradient (0x10, 0x12) and bitmap (0x40 to 0x43) write
                // only their type byte.
                writer.WriteU8(fill.m_uType);
                if (fill.m_uType == 0x00)
                {
                    writer.WriteU8(0x10);
                    writer.WriteU8(0x20);
                    writer.WriteU8(0x30);
                }
                else if (fill.m_uType == 0x10 || fill.m_uType == 0x12)
                {
                    // Gradient: a scaled matrix, then one byte of 2-bit spread mode 0, 2-bit
                    // interpolation 0 and 4-bit count 2, then two 4-byte records. Each record is a
                    // ratio (0, then 255) and three colour bytes.
                    SMatrix gradientMatrix;
                    gradientMatrix.m_bScale = true;
                    gradientMatrix.m_dScaleX = 0.5;
                    gradientMatrix.m_dScaleY = 0.25;
                    WriteMatrix(writer, gradientMatrix);
                    writer.WriteUB(0, 2);
                    writer.WriteUB(0, 2);
                    writer.WriteUB(2, 4);
                    writer.Align();
                    for (int i = 0; i < 2; ++i)
                    {
                        writer.WriteU8(static_cast<std::uint8_t>(i * 255));
                        writer.WriteU8(0xFF);
                        writer.WriteU8(0x00);
                        writer.WriteU8(static_cast<std::uint8_t>(i * 128));
                    }
                }
                else if (fill.m_uType >= 0x40 && fill.m_uType <= 0x43)
                {
                    // Bitmap: its id and a matrix scaling by 20, so one bitmap pixel spans 20
                    // twips, which is one pixel. The matrix is moved to the shape's top-left
                    // corner, given in pixels and turned into twips by WriteMatrix. A scale of 20
                    // is 1310720 in 16.16 and needs 22 bits.
                    writer.WriteU16(fill.m_uBitmap);
                    SMatrix bitmapMatrix;
                    bitmapMatrix.m_bScale = true;
                    bitmapMatrix.m_dScaleX = 20.0;
                    bitmapMatrix.m_dScaleY = 20.0;
                    bitmapMatrix.m_dTranslateX = _shape.m_dXMin;
                    bitmapMatrix.m_dTranslateY = _shape.m_dYMin;
                    WriteMatrix(writer, bitmapMatrix);
                }
            }
            // Line-style count 0.
            writer.WriteU8(0);

            // When not given, the width must hold both the fill count and any larger selected
            // index, so a test can select an index beyond the list and still have it written in
            // full. Example: one fill with FillStyle1 = 1 gives UnsignedBits(1) = 1 bit.
            std::uint32_t uFillBits = _shape.m_uNumFillBits;
            if (uFillBits == 0)
            {
                std::uint32_t uLargest = static_cast<std::uint32_t>(uCount);
                for (std::int32_t iSelected : {_shape.m_iFillStyle0, _shape.m_iFillStyle1})
                    if (iSelected > 0 && static_cast<std::uint32_t>(iSelected) > uLargest)
                        uLargest = static_cast<std::uint32_t>(iSelected);
                uFillBits = CSwfBitWriter::UnsignedBits(uLargest);
            }
            // These eight bits (fill width, then a zero line width) start on a byte boundary,
            // because the field before them was a whole byte.
            writer.WriteUB(uFillBits, 4);
            writer.WriteUB(0, 4);

            // A style change: move to the top-left corner and select fills.
            const double dWidth = _shape.m_dXMax - _shape.m_dXMin;
            const double dHeight = _shape.m_dYMax - _shape.m_dYMin;
            // TypeFlag 0, then five state flags from new styles down to move-to. Here 0x01 is
            // move-to, 0x02 is FillStyle0 and 0x04 is FillStyle1, so a shape selecting only
            // FillStyle1 writes 0x05 as 00101.
            writer.WriteUB(0, 1);
            std::uint32_t uFlags = 0x01;
            if (_shape.m_iFillStyle1 >= 0)
                uFlags |= 0x04;
            if (_shape.m_iFillStyle0 >= 0)
                uFlags |= 0x02;
            writer.WriteUB(uFlags, 5);
            // Move-to is absolute and in twips; a shape at 0, 0 gets width 0 and writes only the
            // five width bits.
            const std::vector<std::int32_t> vecMove = {Twips(_shape.m_dXMin), Twips(_shape.m_dYMin)};
            const std::uint32_t uMoveBits = CSwfBitWriter::SignedBits(vecMove);
            writer.WriteUB(uMoveBits, 5);
            writer.WriteSB(vecMove[0], uMoveBits);
            writer.WriteSB(vecMove[1], uMoveBits);
            // FillStyle0 is written before FillStyle1, each in uFillBits bits; when m_uNumFillBits
            // is given, an index needing more bits keeps only its low bits.
            if (_shape.m_iFillStyle0 >= 0)
                writer.WriteUB(static_cast<std::uint32_t>(_shape.m_iFillStyle0), uFillBits);
            if (_shape.m_iFillStyle1 >= 0)
                writer.WriteUB(static_cast<std::uint32_t>(_shape.m_iFillStyle1), uFillBits);

            // The outline: a horizontal, a vertical and a general line, then
            // a curve back to the start.
            const std::int32_t iWidth = Twips(dWidth);
            const std::int32_t iHeight = Twips(dHeight);
            // The width covers the width, the height and their negatives. The floor of 2 exists
            // because each edge stores its width minus 2 in four bits. For 16 x 16 pixels, 320 and
            // -320 need 10 bits, stored as 8.
            const std::uint32_t uEdgeBits = std::max<std::uint32_t>(2, CSwfBitWriter::SignedBits({iWidth, iHeight, -iWidth, -iHeight}));
            // Straight horizontal edge: TypeFlag 1, StraightFlag 1, width, GeneralLine 0, VertLine
            // 0, then DeltaX = +width, taking the outline from the top-left to the top-right
            // corner.
            writer.WriteUB(1, 1);
            writer.WriteUB(1, 1);
            writer.WriteUB(uEdgeBits - 2, 4);
            writer.WriteUB(0, 1);
            writer.WriteUB(0, 1);
            writer.WriteSB(iWidth, uEdgeBits);
            // Vertical edge: VertLine 1 and DeltaY = +height, down to the bottom-right corner.
            writer.WriteUB(1, 1);
            writer.WriteUB(1, 1);
            writer.WriteUB(uEdgeBits - 2, 4);
            writer.WriteUB(0, 1);
            writer.WriteUB(1, 1);
            writer.WriteSB(iHeight, uEdgeBits);
            // General line: GeneralLine 1 and both deltas, each half the size and pointing back,
            // to the middle of the bounds.
            writer.WriteUB(1, 1);
            writer.WriteUB(1, 1);
            writer.WriteUB(uEdgeBits - 2, 4);
            writer.WriteUB(1, 1);
            writer.WriteSB(-iWidth / 2, uEdgeBits);
            writer.WriteSB(-iHeight / 2, uEdgeBits);
            // Curve: StraightFlag 0, a control delta of a quarter back, and an anchor delta of
            // what is left, so the four edges sum to zero and the outline ends where it began.
            // Integer division puts the remainder in the last delta: a width of 321 twips gives
            // 321, -160, -80, -81.
            writer.WriteUB(1, 1);
            writer.WriteUB(0, 1);
            writer.WriteUB(uEdgeBits - 2, 4);
            writer.WriteSB(-iWidth / 4, uEdgeBits);
            writer.WriteSB(-iHeight / 4, uEdgeBits);
            writer.WriteSB(-(iWidth - iWidth / 2 - iWidth / 4), uEdgeBits);
            writer.WriteSB(-(iHeight - iHeight / 2 - iHeight / 4), uEdgeBits);
            // The end record.
            writer.WriteUB(0, 6);
            // The six zero bits just written are the end record (TypeFlag 0 and no state flag);
            // GetBytes pads the final byte.
            return Tag(2, writer.GetBytes());
        }

        // The pixels are compressed through Base::CCompressionBuffer, and the resulting bytes are
        // copied into a string for the Raw form.
        std::string DefineBitsLossless2(std::uint16_t _uId, std::uint16_t _uWidth, std::uint16_t _uHeight,
                                        const std::string& _strPixels)
        {
            Base::CCompressionBuffer buffer;
            buffer.SetPlain(Base::CBuffer(_strPixels.data(), static_cast<std::uint32_t>(_strPixels.size())));
            buffer.Compress();
            const Base::CBuffer& compressed = buffer.GetData();
            return DefineBitsLossless2Raw(
                _uId, _uWidth, _uHeight,
                std::string(reinterpret_cast<const char*>(compressed.GetData()), compressed.GetSize()));
        }

        // Id, format 5, width and height, then the compressed bytes as given; nothing here checks
        // them against the width and height.
        std::string DefineBitsLossless2Raw(std::uint16_t _uId, std::uint16_t _uWidth, std::uint16_t _uHeight,
                                           const std::string& _strCompressed)
        {
            CSwfBitWriter writer;
            writer.WriteU16(_uId);
            writer.WriteU8(5);
            writer.WriteU16(_uWidth);
            writer.WriteU16(_uHeight);
            writer.WriteBytes(_strCompressed);
            return Tag(36, writer.GetBytes());
        }

        // Each pixel is the four bytes of _uARGB from the top byte down, so 0xFF102030 gives FF 10
        // 20 30. The pixel count is computed after casting to 32 bits, since two 16-bit values
        // multiplied as int could exceed its range.
        std::string SolidPixels(std::uint16_t _uWidth, std::uint16_t _uHeight, std::uint32_t _uARGB)
        {
            std::string strPixel;
            for (int i = 3; i >= 0; --i)
                strPixel += static_cast<char>((_uARGB >> (8 * i)) & 0xFF);
            std::string strPixels;
            strPixels.reserve(static_cast<std::size_t>(_uWidth) * _uHeight * 4);
            for (std::uint32_t i = 0; i < static_cast<std::uint32_t>(_uWidth) * _uHeight; ++i)
                strPixels += strPixel;
            return strPixels;
        }

        // The part after the length field is built first so its size is known. The length then
        // adds the 8 bytes before it: 3 of signature, 1 of version and 4 of length. With the
        // default header and no tags, 9 rect bytes, 2 rate, 2 count and 2 for End make 15, so the
        // length is 23.
        std::string File(const SHeader& _header, const std::string& _strTags, bool _bAddEnd)
        {
            CSwfBitWriter rest;
            WriteRect(rest, 0.0, _header.m_dWidth, 0.0, _header.m_dHeight);
            rest.WriteU16(_header.m_uFrameRate);
            rest.WriteU16(_header.m_uFrameCount);
            rest.WriteBytes(_strTags);
            if (_bAddEnd)
                rest.WriteBytes(End());
            const std::string strRest = rest.GetBytes();

            CSwfBitWriter file;
            file.WriteBytes(_header.m_strSignature.substr(0, 3));
            file.WriteU8(_header.m_uVersion);
            const std::uint32_t uLength = static_cast<std::uint32_t>(8 + strRest.size());
            // A non-zero m_uFileLength is written instead of the real length, for files whose
            // header disagrees with their size.
            file.WriteU32(_header.m_uFileLength != 0 ? _header.m_uFileLength : uLength);
            file.WriteBytes(strRest);
            return file.GetBytes();
        }

        // FIXED8 is 8.8 fixed point: 24 gives 6144 (0x1800), and 29.97 rounds to 7672.
        std::uint16_t FrameRate(double _dRate)
        {
            return static_cast<std::uint16_t>(std::lround(_dRate * 256.0));
        }
    }
}
