/*
 * Reads a DefineBitsLossless2 tag: the id, format and size, then the zlib data filling the rest of
 * the body. Before inflating, the size is checked against MaxSide, MaxImageBytes and what the data
 * could inflate to; each failure is reported and leaves the pixels empty. Inflated pixels must
 * come to exactly width x height x 4 bytes, and are then unpremultiplied in place.
 */
#include "engine/swf/DefineBitsLossLess2Tag.h"

#include "base/Assert.h"
#include "base/CompressionBuffer.h"
#include "base/Convert.h"
#include "engine/render/Texture.h"
#include "engine/swf/SwfStreamReader.h"

#include <array>

namespace Engine
{
    namespace Swf
    {
        namespace
        {
            // Undoes the multiplication of the colour by alpha; a transparent
            // pixel keeps its bytes.
            void Unpremultiply(Base::CBuffer& _pixels)
            {
                // 255 / alpha, in single precision, for every alpha but 0.
                static const std::array<float, 256> s_Factors = []
                {
                    // Index 0 stays 0 and is never read, as alpha 0 is skipped.
                    std::array<float, 256> factors{};
                    for (std::size_t uAlpha = 1; uAlpha < factors.size(); ++uAlpha)
                        factors[uAlpha] = 255.0f / static_cast<float>(uAlpha);
                    return factors;
                }();
                std::uint8_t* pPixel = _pixels.GetData();
                const std::uint32_t uCount = _pixels.GetSize() / 4;
                for (std::uint32_t i = 0; i < uCount; ++i, pPixel += 4)
                {
                    // Alpha is the first byte of each pixel.
                    const std::uint8_t uAlpha = pPixel[0];
                    if (uAlpha == 0)
                        continue;
                    const float fFactor = s_Factors[uAlpha];
                    for (int c = 1; c < 4; ++c)
                    {
                        const float fValue = static_cast<float>(pPixel[c]) * fFactor + 0.5f;
                        // E.g. alpha 128, colour 64: 64 x 255/128 + 0.5 = 128. A colour above its
                        // alpha would pass 255 and is clamped.
                        pPixel[c] = fValue >= 255.0f ? 255 : static_cast<std::uint8_t>(fValue);
                    }
                }
            }
        }

        // Reports a bitmap too large to inflate and leaves its pixels empty.
        void CDefineBitsLossLess2Tag::Read(CSwfStreamReader& _reader)
        {
            const std::uint32_t uStart = _reader.GetPosition();
            CCharacterTag::Read(_reader);
            _reader >> m_BitmapFormat >> m_BitmapWidth >> m_BitmapHeight;
            // 7 bytes for the id, format, width and height; the tag length counts them.
            const std::uint32_t uHeaderSize = _reader.GetPosition() - uStart;
            // A negative length counts as 0.
            const std::uint32_t uLength = m_Header.m_Length > 0 ? static_cast<std::uint32_t>(m_Header.m_Length) : 0;

            Base::CBuffer compressed;
            // With no bytes left, compressed stays empty and the ratio check below reports any
            // non-empty size.
            if (uLength > uHeaderSize)
                _reader.ReadBuffer(compressed, uLength - uHeaderSize);
            // Cleared first so every early return leaves the pixels empty, also on a second Read.
            m_Pixels.Clear();

            // 64-bit: 65535 x 65535 x 4 is about 17 billion, past 32 bits.
            const std::uint64_t uPlainSize = static_cast<std::uint64_t>(m_BitmapWidth) * m_BitmapHeight * 4u;
            // A zero side returns without a report.
            if (uPlainSize == 0)
                return;
            const Base::CString strSize =
                Base::ConvertToString(static_cast<std::uint32_t>(m_BitmapWidth)) + " x " +
                Base::ConvertToString(static_cast<std::uint32_t>(m_BitmapHeight));
            if (m_BitmapWidth > MaxSide || m_BitmapHeight > MaxSide)
            {
                // Built once and reused for each report of this kind.
                static const Base::CEntryCheck s_Side{"m_BitmapWidth <= 16384 && m_BitmapHeight <= 16384",
                                                      "Bitmaps with a side above 16384 are left empty"};
                Base::VerifyEntry(false, s_Side,
                             _reader.GetName() + ": bitmap " + Base::ConvertToString(static_cast<std::uint32_t>(m_CharacterID)) +
                                 " of " + strSize + " pixels has a side above 16384; it is left empty");
                return;
            }
            // A bitmap within MaxSide on both sides can still be larger.
            if (uPlainSize > MaxImageBytes)
            {
                static const Base::CEntryCheck s_Size{"uPlainSize <= 8192 * 8192 * 4",
                                                      "Bitmaps larger than 256 MiB are left empty"};
                Base::VerifyEntry(false, s_Size,
                             _reader.GetName() + ": bitmap " + Base::ConvertToString(static_cast<std::uint32_t>(m_CharacterID)) +
                                 " of " + strSize + " pixels is larger than 256 MiB; it is left empty");
                return;
            }
            // E.g. 100 bytes of data can give at most 103200, so 200 x 200 (160000 bytes) is
            // reported.
            if (uPlainSize > static_cast<std::uint64_t>(compressed.GetSize()) * MaxInflateRatio)
            {
                static const Base::CEntryCheck s_Data{"uPlainSize <= uCompressedSize * 1032",
                                                      "Bitmaps larger than their data can give are left empty"};
                Base::VerifyEntry(false, s_Data,
                             _reader.GetName() + ": bitmap " + Base::ConvertToString(static_cast<std::uint32_t>(m_CharacterID)) +
                                 " of " + strSize + " pixels cannot come from " +
                                 Base::ConvertToString(compressed.GetSize()) + " bytes of data; it is left empty");
                return;
            }

            Base::CCompressionBuffer inflater;
            // The inflater is told the size checked above.
            inflater.SetCompressed(compressed, static_cast<std::uint32_t>(uPlainSize));
            // A failed or short inflation leaves the pixels empty with no report.
            if (!inflater.Uncompress() || inflater.GetPlainSize() != uPlainSize)
                return;
            m_Pixels = inflater.GetData();
            Unpremultiply(m_Pixels);
        }
    }
}
