/*
 * Keeps a viewport fitted to the window when the window changes size. On each resize the size mode
 * picks the new size, subscribers hear of a change, and the position mode then places the viewport
 * in the new window size.
 */
#include "engine/render/Viewport.h"

#include "engine/render/Renderer.h"
#include "maths/MathUtils.h"

namespace Engine
{
    CViewport::CViewport(std::int32_t _iTargetIndex, CRenderer* _pRenderer, const Maths::CRect<std::uint32_t>& _rect)
        : CRenderTarget(_iTargetIndex, _pRenderer, _rect)
    {
    }

    void CViewport::OnWindowResized(const Size& _newSize)
    {
        const Size oldSize = GetSize();
        Size newSize = oldSize;
        if (m_iSizeMode == 0)
        {
            const Size& reference = GetRenderer()->GetWindowSize();
            // The renderer's window size is the reference aspect ratio the viewport keeps.
            const float fReferenceAspect = static_cast<float>(reference.width) / static_cast<float>(reference.height);
            const float fNewAspect = static_cast<float>(_newSize.width) / static_cast<float>(_newSize.height);
            // Example: reference 800x600 (1.333). A new size of 1000x600 (1.667) is not narrower,
            // so the height stays 600 and the width becomes round(1.333 * 600) = 800. A new size
            // of 800x800 (1.0) is narrower, so the width stays 800 and the height becomes
            // round(800 / 1.333) = 600.
            if (fNewAspect < fReferenceAspect)
                newSize = Size(_newSize.width, static_cast<std::uint32_t>(Maths::Round(
                                                   static_cast<float>(_newSize.width) / fReferenceAspect)));
            else
                newSize = Size(static_cast<std::uint32_t>(Maths::Round(fReferenceAspect *
                                                                        static_cast<float>(_newSize.height))),
                               _newSize.height);
        }
        else if (m_iSizeMode == 1)
            newSize = _newSize;
        SetSize(newSize);

        // The event is raised after SetSize, so a subscriber that reads the viewport sees the new
        // size.
        if (newSize != oldSize)
            m_ResizedEvent.Raise(oldSize, newSize);

        if (m_iPositionMode == 1)
        {
            // A viewport larger than the window cannot be centred in unsigned
            // pixels; it stays at 0 on that axis.
            const std::uint32_t uX = _newSize.width > newSize.width ? (_newSize.width - newSize.width) >> 1 : 0;
            // Example: window 1000x600, viewport 800x600: x = 100, y = 0.
            const std::uint32_t uY = _newSize.height > newSize.height ? (_newSize.height - newSize.height) >> 1 : 0;
            SetPosition(uX, uY);
        }
        else if (m_iPositionMode == 0)
            SetPosition(0, 0);
    }
}
