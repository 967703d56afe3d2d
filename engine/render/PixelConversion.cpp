/*
 * Converts buffers of 4-byte pixels in place. Every conversion runs through ForEachPixel, which
 * visits each whole pixel from the start of the buffer. The two alpha conversions take byte 0 as
 * alpha.
 */
#include "engine/render/PixelConversion.h"

#include <algorithm>
#include <cstdint>
#include <utility>

namespace Engine
{
    namespace
    {
        template <class TFunction>
        void ForEachPixel(Base::CBuffer& _pixels, TFunction _function)
        {
            std::uint8_t* pBytes = _pixels.GetData();
            // Integer division drops a trailing partial pixel: a 10-byte buffer is 2 pixels, and
            // its last 2 bytes are left alone.
            const std::uint32_t uPixelCount = _pixels.GetSize() / 4;
            for (std::uint32_t i = 0; i < uPixelCount; ++i)
                _function(pBytes + 4 * i);
        }
    }

    void SwapRedBlue(Base::CBuffer& _pixels)
    {
        ForEachPixel(_pixels, [](std::uint8_t* _pPixel) { std::swap(_pPixel[0], _pPixel[2]); });
    }

    void ReversePixelBytes(Base::CBuffer& _pixels)
    {
        ForEachPixel(_pixels, [](std::uint8_t* _pPixel) {
            std::swap(_pPixel[0], _pPixel[3]);
            std::swap(_pPixel[1], _pPixel[2]);
        });
    }

    void UnpremultiplyAlpha(Base::CBuffer& _pixels)
    {
        ForEachPixel(_pixels, [](std::uint8_t* _pPixel) {
            const std::uint8_t uAlpha = _pPixel[0];
            // Zero alpha is skipped, which also avoids a division by zero.
            if (uAlpha == 0)
                return;
            const float fFactor = 255.0f / static_cast<float>(uAlpha);
            for (int i = 1; i < 4; ++i)
            {
                // Example: with alpha 128, a byte of 64 becomes 64 x 1.9921875 + 0.5 = 128. A byte
                // of 200 would go past 255 and is clamped.
                const float fValue = static_cast<float>(_pPixel[i]) * fFactor + 0.5f;
                _pPixel[i] = static_cast<std::uint8_t>(std::min(255.0f, fValue));
            }
        });
    }

    void AlphaToWhite(Base::CBuffer& _pixels)
    {
        ForEachPixel(_pixels, [](std::uint8_t* _pPixel) {
            // Byte 0 is copied into byte 3 before it is overwritten.
            _pPixel[3] = _pPixel[0];
            _pPixel[0] = 255;
            _pPixel[1] = 255;
            _pPixel[2] = 255;
        });
    }
}
