#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    // Writes SWF bit fields (most significant bit first) and little-endian
    // values into a byte string. A byte write first finishes the byte being
    // filled bit by bit, as the format's byte-aligned fields do.
    class CSwfBitWriter
    {
    public:
        void WriteUB(std::uint32_t _uValue, std::uint32_t _uBits);
        void WriteSB(std::int32_t _iValue, std::uint32_t _uBits);
        // A 16.16 fixed-point value.
        void WriteFB(double _dValue, std::uint32_t _uBits);
        // Pads the byte being filled with zero bits.
        void Align();

        void WriteU8(std::uint8_t _uValue);
        void WriteU16(std::uint16_t _uValue);
        void WriteU32(std::uint32_t _uValue);
        // The text and a zero byte.
        void WriteString(const std::string& _strText);
        void WriteBytes(const std::string& _strBytes);

        // The bytes written, the last one padded.
        std::string GetBytes();

        // The fewest bits that hold the values as SB / UB fields.
        static std::uint32_t SignedBits(const std::vector<std::int32_t>& _vecValues);
        static std::uint32_t UnsignedBits(std::uint32_t _uValue);

    private:
        std::string m_strBytes;
        std::uint8_t m_uBitByte = 0;
        std::uint32_t m_uBitsUsed = 0;
    };

    // The SWF writer of the tests: records, tags and whole uncompressed
    // files, byte for byte as the format lays them out. Lengths are given in
    // pixels and written in twips (x 20).
    namespace Swf
    {
        // MATRIX.
        struct SMatrix
        {
            bool m_bScale = false;
            double m_dScaleX = 1.0;
            double m_dScaleY = 1.0;
            bool m_bRotate = false;
            double m_dRotateSkew0 = 0.0;
            double m_dRotateSkew1 = 0.0;
            double m_dTranslateX = 0.0;
            double m_dTranslateY = 0.0;

            static SMatrix Translation(double _dX, double _dY);
        };

        // CXFORMWITHALPHA, terms in 256ths as stored.
        struct SColorTransform
        {
            bool m_bMultiply = false;
            std::int32_t m_Multiply[4] = {256, 256, 256, 256};
            bool m_bAdd = false;
            std::int32_t m_Add[4] = {0, 0, 0, 0};
            // 0 picks the fewest bits.
            std::uint32_t m_uBits = 0;
        };

        void WriteRect(CSwfBitWriter& _writer, double _dXMin, double _dXMax, double _dYMin, double _dYMax);
        void WriteMatrix(CSwfBitWriter& _writer, const SMatrix& _matrix);
        void WriteColorTransform(CSwfBitWriter& _writer, const SColorTransform& _transform);

        // A tag: the short header for bodies under 63 bytes, else (or when
        // asked) the long one.
        std::string Tag(std::uint32_t _uCode, const std::string& _strBody, bool _bLongHeader = false);
        // A long header with any length, whatever the body holds.
        std::string RawTag(std::uint32_t _uCode, std::int32_t _iLength, const std::string& _strBody);

        std::string End();
        std::string ShowFrame();
        std::string FrameLabel(const std::string& _strLabel);
        std::string RemoveObject2(std::uint16_t _uDepth);
        // A sprite whose body holds the given tags (End is added).
        std::string DefineSprite(std::uint16_t _uId, std::uint16_t _uFrameCount, const std::string& _strTags);
        std::string SymbolClass(const std::vector<std::pair<std::uint16_t, std::string>>& _vecSymbols);
        // DefineBitsJPEG3 with that many bytes of image after the id.
        std::string DefineBitsJPEG3(std::uint16_t _uId, std::uint32_t _uImageBytes);
        // DefineBitsLossless (no alpha): refused by every parser.
        std::string DefineBitsLossless(std::uint16_t _uId);

        // PlaceObject2; each part is written when its flag is set.
        struct SPlace
        {
            std::uint16_t m_uDepth = 1;
            bool m_bCharacter = false;
            std::uint16_t m_uCharacter = 0;
            bool m_bMove = false;
            bool m_bMatrix = false;
            SMatrix m_Matrix;
            bool m_bColorTransform = false;
            SColorTransform m_ColorTransform;
            bool m_bRatio = false;
            std::uint16_t m_uRatio = 0;
            bool m_bName = false;
            std::string m_strName;
            bool m_bClipDepth = false;
            std::uint16_t m_uClipDepth = 0;
            // Bytes written after everything else with the clip-actions
            // flag set (the readers do not interpret them).
            std::string m_strClipActions;

            // A new character at a depth, optionally named and moved.
            static SPlace Character(std::uint16_t _uCharacter, std::uint16_t _uDepth, const std::string& _strName = "");
            // The character at a depth moved to a new place.
            static SPlace Move(std::uint16_t _uDepth, const SMatrix& _matrix);
        };
        std::string PlaceObject2(const SPlace& _place);

        // One fill style: solid (0x00), linear gradient (0x10) or bitmap
        // (0x40 to 0x43).
        struct SFill
        {
            std::uint8_t m_uType = 0x00;
            std::uint16_t m_uBitmap = 0;

            static SFill Solid() { return SFill(); }
            static SFill Gradient() { SFill fill; fill.m_uType = 0x10; return fill; }
            static SFill Bitmap(std::uint16_t _uBitmap) { SFill fill; fill.m_uType = 0x41; fill.m_uBitmap = _uBitmap; return fill; }
        };

        // DefineShape: bounds, fill styles, no line style, and a square
        // outline drawn after one style change.
        struct SShape
        {
            std::uint16_t m_uId = 1;
            double m_dXMin = 0.0;
            double m_dYMin = 0.0;
            double m_dXMax = 16.0;
            double m_dYMax = 16.0;
            std::vector<SFill> m_vecFills;
            // Written with the style change when not -1.
            std::int32_t m_iFillStyle0 = -1;
            std::int32_t m_iFillStyle1 = 1;
            // Written as given; 0 picks the fewest bits for the fill count.
            std::uint32_t m_uNumFillBits = 0;
            // A 0xFF count byte and the 16-bit count, whatever the count.
            bool m_bExtendedCount = false;

            // A shape of those bounds filled with one bitmap.
            static SShape Bitmap(std::uint16_t _uId, std::uint16_t _uBitmap, double _dXMin, double _dYMin,
                                 double _dXMax, double _dYMax);
        };
        std::string DefineShape(const SShape& _shape);

        // DefineBitsLossless2 (format 5) of pixels given as alpha, red, green,
        // blue bytes, colour already multiplied by alpha as stored.
        std::string DefineBitsLossless2(std::uint16_t _uId, std::uint16_t _uWidth, std::uint16_t _uHeight,
                                        const std::string& _strPixels);
        // The same with the compressed bytes given as they are.
        std::string DefineBitsLossless2Raw(std::uint16_t _uId, std::uint16_t _uWidth, std::uint16_t _uHeight,
                                           const std::string& _strCompressed);
        // width x height opaque pixels of one colour.
        std::string SolidPixels(std::uint16_t _uWidth, std::uint16_t _uHeight, std::uint32_t _uARGB);

        // A whole file: header, then the tags (End is added when
        // _bAddEnd). The file length is the real one unless given.
        struct SHeader
        {
            std::string m_strSignature = "FWS";
            std::uint8_t m_uVersion = 10;
            // FIXED8: 24.0.
            std::uint16_t m_uFrameRate = 0x1800;
            std::uint16_t m_uFrameCount = 1;
            double m_dWidth = 550.0;
            double m_dHeight = 400.0;
            // 0: the real length.
            std::uint32_t m_uFileLength = 0;
        };
        std::string File(const SHeader& _header, const std::string& _strTags, bool _bAddEnd = true);
        // FIXED8 of a frame rate.
        std::uint16_t FrameRate(double _dRate);
    }
}
