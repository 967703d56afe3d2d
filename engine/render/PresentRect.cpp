#include "engine/render/PresentRect.h"

#include <algorithm>

namespace Engine
{
    Maths::CRect<std::int32_t> ComputePresentRect(const Maths::C2DSize<std::uint32_t>& _windowSize,
                                                  const Maths::C2DSize<std::uint32_t>& _backBufferSize)
    {
        const std::int64_t iWindowWidth = _windowSize.width;
        const std::int64_t iWindowHeight = _windowSize.height;
        const std::int64_t iWidth = _backBufferSize.width;
        const std::int64_t iHeight = _backBufferSize.height;
        if (iWindowWidth == 0 || iWindowHeight == 0 || iWidth == 0 || iHeight == 0)
            return Maths::CRect<std::int32_t>();
        // Integer arithmetic, rounded to the nearest pixel, so that the same
        // sizes always give the same rectangle wherever it is computed.
        std::int64_t iShownWidth = iWindowWidth;
        std::int64_t iShownHeight = iWindowHeight;
        if (iWindowWidth * iHeight > iWindowHeight * iWidth)
            iShownWidth = std::max<std::int64_t>(1, (iWindowHeight * iWidth * 2 + iHeight) / (iHeight * 2));
        else if (iWindowWidth * iHeight < iWindowHeight * iWidth)
            iShownHeight = std::max<std::int64_t>(1, (iWindowWidth * iHeight * 2 + iWidth) / (iWidth * 2));
        const std::int64_t iLeft = (iWindowWidth - iShownWidth) / 2;
        const std::int64_t iTop = (iWindowHeight - iShownHeight) / 2;
        return Maths::CRect<std::int32_t>(static_cast<std::int32_t>(iLeft), static_cast<std::int32_t>(iTop),
                                          static_cast<std::int32_t>(iLeft + iShownWidth),
                                          static_cast<std::int32_t>(iTop + iShownHeight));
    }

    Maths::C2DVector<std::int32_t> WindowToBackBuffer(const Maths::C2DVector<std::int32_t>& _windowPosition,
                                                      const Maths::C2DSize<std::uint32_t>& _windowSize,
                                                      const Maths::C2DSize<std::uint32_t>& _backBufferSize)
    {
        const Maths::CRect<std::int32_t> rect = ComputePresentRect(_windowSize, _backBufferSize);
        if (rect.right <= rect.left || rect.bottom <= rect.top)
            return _windowPosition;
        // The back-buffer pixel whose square in the window holds the
        // window pixel's centre.
        auto map = [](std::int32_t _iPosition, std::int32_t _iStart, std::int32_t _iEnd, std::uint32_t _uSize) {
            const std::int64_t iShown = _iEnd - _iStart;
            const std::int64_t iInside = std::min<std::int64_t>(std::max<std::int64_t>(_iPosition - _iStart, 0),
                                                                 iShown - 1);
            return static_cast<std::int32_t>((iInside * 2 + 1) * static_cast<std::int64_t>(_uSize) / (iShown * 2));
        };
        return Maths::C2DVector<std::int32_t>(map(_windowPosition.x, rect.left, rect.right, _backBufferSize.width),
                                              map(_windowPosition.y, rect.top, rect.bottom, _backBufferSize.height));
    }
}
