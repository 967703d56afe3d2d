#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "engine/render/RenderTarget.h"
#include "maths/Size2D.h"

#include <cstdint>

namespace Engine
{
    // A named rectangle of the window's back buffer with a resize policy.
    // Made only by the renderer's CreateViewport, which owns it.
    class CViewport : public CRenderTarget
    {
        BASE_DECLARE_TYPE(CViewport, CRenderTarget)
    public:
        using Size = Maths::C2DSize<std::uint32_t>;
        using ResizedSubscriber = Base::CEventSubscriber<void(const Size&, const Size&)>;

        // Position mode 1 (centred after a resize), size mode 0 (keeps the
        // reference aspect ratio), no name, cleared before it is drawn.
        CViewport(std::int32_t _iTargetIndex, CRenderer* _pRenderer, const Maths::CRect<std::uint32_t>& _rect);
        ~CViewport() override = default;

        // Applies the size mode (0: the renderer's window aspect ratio fitted
        // into the new size, 1: the new size, others: unchanged), raises the
        // resize event with the old and new size when the size changed, then
        // applies the position mode (1: centred in the new size, or at 0 on
        // an axis where the viewport is the larger, 0: at the origin,
        // others: unchanged).
        void OnWindowResized(const Size& _newSize) override;

        std::int32_t GetSizeMode() const { return m_iSizeMode; }
        void SetSizeMode(std::int32_t _iSizeMode) { m_iSizeMode = _iSizeMode; }
        std::int32_t GetPositionMode() const { return m_iPositionMode; }
        void SetCentered(std::int32_t _iPositionMode) { m_iPositionMode = _iPositionMode; }
        const Base::CString& GetName() const { return m_strName; }
        void SetName(const Base::CString& _strName) { m_strName = _strName; }
        // A viewport whose clearing is disabled is drawn over what the
        // viewports before it drew.
        bool IsClearDisabled() const { return m_bClearDisabled; }
        void SetClearDisabled(bool _bDisabled) { m_bClearDisabled = _bDisabled; }

        // The subscriber is called with the old and the new size.
        void SubscribeResized(ResizedSubscriber* _pSubscriber) { m_ResizedEvent.Subscribe(_pSubscriber); }
        void UnsubscribeResized(ResizedSubscriber* _pSubscriber) { m_ResizedEvent.Unsubscribe(_pSubscriber); }

    private:
        Base::CEvent<void(const Size&, const Size&)> m_ResizedEvent;
        std::int32_t m_iPositionMode = 1;
        std::int32_t m_iSizeMode = 0;
        Base::CString m_strName;
        bool m_bClearDisabled = false;
    };
}
