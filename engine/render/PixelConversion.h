#pragma once

#include "base/Buffer.h"

namespace Engine
{
    // In-place conversions of buffers of 4-byte pixels, pixel by pixel from
    // the start; bytes after the last whole pixel are left as they are.

    // Exchanges bytes 0 and 2 of every pixel (RGBA and BGRA).
    void SwapRedBlue(Base::CBuffer& _pixels);
    // Reverses the 4 bytes of every pixel.
    void ReversePixelBytes(Base::CBuffer& _pixels);
    // For every pixel whose first byte (alpha) A is above 0, each other byte
    // c becomes min(255, c x (255 / A) + 0.5), truncated.
    void UnpremultiplyAlpha(Base::CBuffer& _pixels);
    // The last byte takes the first byte's value; the first three become 255.
    void AlphaToWhite(Base::CBuffer& _pixels);
}
