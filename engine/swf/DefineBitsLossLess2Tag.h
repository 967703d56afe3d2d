#pragma once

#include "base/Buffer.h"
#include "engine/swf/CharacterTag.h"

#include <cstdint>

namespace Engine
{
    namespace Swf
    {
        // DefineBitsLossless2: a zlib-compressed bitmap with alpha. The pixels
        // are kept as 4 bytes each, alpha, red, green, blue, rows from the top,
        // with the colour no longer multiplied by alpha.
        class CDefineBitsLossLess2Tag : public CCharacterTag
        {
            BASE_DECLARE_TYPE(CDefineBitsLossLess2Tag, CCharacterTag)
        public:
            // Sides above this many pixels are not inflated.
            static constexpr std::uint32_t MaxSide = 16384;
            // The most that zlib data can inflate to, per byte held.
            static constexpr std::uint64_t MaxInflateRatio = 1032;

            explicit CDefineBitsLossLess2Tag(const STagHeader& _header) : CCharacterTag(_header) {}
            // The pixels stay empty when the data does not inflate to exactly
            // width x height x 4 bytes. A side above MaxSide, pixels of more
            // than MaxImageBytes (engine/render/Texture.h), or a size the data
            // held cannot inflate to, is reported (not fatal) and nothing is
            // allocated for it.
            void Read(CSwfStreamReader& _reader) override;

            std::uint16_t GetWidth() const { return m_BitmapWidth; }
            std::uint16_t GetHeight() const { return m_BitmapHeight; }
            const Base::CBuffer& GetPixels() const { return m_Pixels; }

            std::uint8_t m_BitmapFormat = 0;
            std::uint16_t m_BitmapWidth = 0;
            std::uint16_t m_BitmapHeight = 0;
            Base::CBuffer m_Pixels;
        };
    }
}
