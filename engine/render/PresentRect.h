#pragma once

#include "maths/Rect.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstddef>
#include <cstdint>

namespace Engine
{
    // Where a frame of the back buffer's size is shown in a window of the
    // given size: the largest rectangle of the back buffer's aspect that
    // fits, centred, in window pixels. The rest of the window is black bars,
    // left and right or above and below. The whole window when both sizes
    // are equal; an empty rectangle when either size is 0. Both renderers
    // present through it and the platform layer maps the pointer through it,
    // so that picture and pointer always agree.
    Maths::CRect<std::int32_t> ComputePresentRect(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                                  const Maths::C2DSize<std::uint32_t>& _backBufferSize);

    // The back-buffer pixel under a window pixel, through ComputePresentRect;
    // a pointer over a bar or outside the window is held at the picture's
    // nearest edge. The position is returned as it is when either size is 0.
    Maths::C2DVector<std::int32_t> WindowToBackBuffer(const Maths::C2DVector<std::int32_t>& _windowPosition,
                                                      const Maths::C2DSize<std::uint32_t>& _windowSize,
                                                      const Maths::C2DSize<std::uint32_t>& _backBufferSize);

    // Scales a finished frame of 32-bit pixels (any channel order: each of
    // the four bytes is filtered alike) onto a destination of another size,
    // filtered bilinearly between the centres of the source pixels, edges
    // clamped. Each destination pixel is made of the two-by-two source
    // pixels around the point its centre maps to, so nothing further than
    // one source pixel from a source pixel's place reaches it: a picture
    // scaled so shows what the 1:1 one shows and nothing else. Equal sizes
    // copy the rows. Pitches are in bytes; nothing happens for an empty
    // size.
    void ScalePicture(const std::uint8_t* _pSource, const Maths::C2DSize<std::uint32_t>& _sourceSize,
                      std::size_t _uSourcePitch, std::uint8_t* _pDestination,
                      const Maths::C2DSize<std::uint32_t>& _destinationSize, std::size_t _uDestinationPitch);
}
