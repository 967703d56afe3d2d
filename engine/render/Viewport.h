#pragma once

#include "base/String.h"
#include "engine/render/RenderTarget.h"

namespace Engine
{
    // A named rectangle of the window's back buffer. Made only by the
    // renderer's CreateViewport, which owns it.
    class CViewport : public CRenderTarget
    {
        BASE_DECLARE_TYPE(CViewport, CRenderTarget)
    public:
        CViewport(std::int32_t _iTargetIndex, CRenderer* _pRenderer, const Maths::CRect<std::uint32_t>& _rect);
        ~CViewport() override = default;

        // Takes the new size. The position and aspect policies come with the
        // viewports themselves.
        void OnWindowResized(const Maths::C2DSize<std::uint32_t>& _newSize) override;

        const Base::CString& GetName() const { return m_strName; }
        void SetName(const Base::CString& _strName) { m_strName = _strName; }
        // A viewport whose clearing is disabled is drawn over what the
        // viewports before it drew.
        bool IsClearDisabled() const { return m_bClearDisabled; }
        void SetClearDisabled(bool _bDisabled) { m_bClearDisabled = _bDisabled; }

    private:
        Base::CString m_strName;
        bool m_bClearDisabled = false;
    };
}
