/*
 * Checks the PNG encoder against the game's decoder. Encoded pixels must decode back byte for
 * byte, and a pixel buffer whose size is not width × height × channels must be refused.
 */
#include "engine/resources/PngEncoder.h"

#include "base/Buffer.h"
#include "engine/resources/PngLoader.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // The encoder's file, decoded by the game's own decoder, gives back the
    // pixels, for both layouts and for sides that are not square.
    TEST(PngEncoderTest, TheDecoderReadsBackWhatWasEncoded)
    {
        struct CCase
        {
            std::uint32_t m_uWidth;
            std::uint32_t m_uHeight;
            bool m_bAlpha;
        };
        for (const CCase& c : {CCase{4, 4, true}, CCase{8, 2, false}, CCase{1, 16, true}})
        {
            SCOPED_TRACE(std::to_string(c.m_uWidth) + "x" + std::to_string(c.m_uHeight));
            // RGBA has four bytes a pixel and RGB three, and the decoder gives the same layout
            // back, so the sizes compare directly.
            const std::uint32_t uChannels = c.m_bAlpha ? 4 : 3;
            std::vector<std::uint8_t> vPixels(c.m_uWidth * c.m_uHeight * uChannels);
            // Multiplying by 37 wraps within a byte, so neighbouring bytes differ: 11, 48, 85, 122
            // and so on.
            for (std::size_t i = 0; i < vPixels.size(); ++i)
                vPixels[i] = static_cast<std::uint8_t>(i * 37 + 11);
            std::vector<std::uint8_t> vFile;
            ASSERT_TRUE(Engine::EncodePng(vPixels, c.m_uWidth, c.m_uHeight, c.m_bAlpha, vFile));

            Engine::CPngDecoder decoder;
            const Base::CBuffer file(vFile.data(), static_cast<std::uint32_t>(vFile.size()));
            ASSERT_TRUE(decoder.Decode(file, "encoded.png"));
            const Base::CBuffer& pixels = decoder.GetPixels();
            ASSERT_EQ(pixels.GetSize(), vPixels.size());
            EXPECT_TRUE(std::equal(vPixels.begin(), vPixels.end(), pixels.GetData()));
        }
    }

    TEST(PngEncoderTest, PixelsThatDoNotFillTheSidesAreRefused)
    {
        std::vector<std::uint8_t> vFile;
        // First one byte short of 4 × 4 RGBA, then the 48 bytes of RGB for a 64-byte RGBA image.
        // Last, an image with zero sides and no bytes, which is refused even though its size
        // matches.
        EXPECT_FALSE(Engine::EncodePng(std::vector<std::uint8_t>(4 * 4 * 4 - 1), 4, 4, true, vFile));
        EXPECT_FALSE(Engine::EncodePng(std::vector<std::uint8_t>(4 * 4 * 3), 4, 4, true, vFile));
        EXPECT_FALSE(Engine::EncodePng({}, 0, 0, false, vFile));
    }
}
