#include "engine/render/RenderTarget.h"

namespace Engine
{
    CRenderTarget::CRenderTarget(std::int32_t _iTargetIndex, CRenderer* _pRenderer,
                                 const Maths::CRect<std::uint32_t>& _rect)
        : m_Size(_rect.GetSize()), m_Position(_rect.left, _rect.top), m_iTargetIndex(_iTargetIndex),
          m_pRenderer(_pRenderer)
    {
    }
}
