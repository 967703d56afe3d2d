#include "engine/render/Viewport.h"

namespace Engine
{
    CViewport::CViewport(std::int32_t _iTargetIndex, CRenderer* _pRenderer, const Maths::CRect<std::uint32_t>& _rect)
        : CRenderTarget(_iTargetIndex, _pRenderer, _rect)
    {
    }

    void CViewport::OnWindowResized(const Maths::C2DSize<std::uint32_t>& _newSize)
    {
        SetSize(_newSize);
    }
}
