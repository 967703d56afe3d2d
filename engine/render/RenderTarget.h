#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "maths/Rect.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

#include <cstdint>

namespace Engine
{
    class CRenderer;

    // A drawing surface that renderables submit their geometry to during a
    // frame. Here only its place on its surface; the render list and the
    // matrices come with the render targets themselves.
    class CRenderTarget : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CRenderTarget, Base::IUncopyable)
    public:
        // The rectangle's minimum corner is the position, its extent the size.
        CRenderTarget(std::int32_t _iTargetIndex, CRenderer* _pRenderer, const Maths::CRect<std::uint32_t>& _rect);
        ~CRenderTarget() override = default;

        // An empty hook here; the viewport applies its resize policy.
        virtual void OnWindowResized(const Maths::C2DSize<std::uint32_t>& _newSize) { (void)_newSize; }

        CRenderer* GetRenderer() const { return m_pRenderer; }
        const Maths::C2DSize<std::uint32_t>& GetSize() const { return m_Size; }
        const Maths::C2DVector<std::uint32_t>& GetPosition() const { return m_Position; }
        void SetPosition(std::uint32_t _uX, std::uint32_t _uY) { m_Position = Maths::C2DVector<std::uint32_t>(_uX, _uY); }
        std::int32_t GetTargetIndex() const { return m_iTargetIndex; }

    protected:
        void SetSize(const Maths::C2DSize<std::uint32_t>& _size) { m_Size = _size; }

    private:
        Maths::C2DSize<std::uint32_t> m_Size;
        Maths::C2DVector<std::uint32_t> m_Position;
        std::int32_t m_iTargetIndex;
        CRenderer* m_pRenderer;
    };
}
