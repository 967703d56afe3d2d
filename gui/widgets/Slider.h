#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/widgets/Gauge.h"
#include "maths/Vector2D.h"

namespace GUI
{
    // A gauge the user moves: the child "Cursor" (any window) is centred on
    // the value's place along the track, which runs from the min offset
    // inside the slider's edge at the minimum end to the max offset inside
    // the opposite edge. A press on the track jumps there, a press on the
    // cursor drags it, the wheel moves by the step; values snap to
    // multiples of the step unless the step is 0 (a smooth slider, the
    // default). Leaving the slider ends a drag.
    class CSlider : public CGauge, public Engine::IHandlesMouseEvents
    {
        BASE_DECLARE_TYPE(CSlider, CGauge, Engine::IHandlesMouseEvents)
    public:
        explicit CSlider(const Base::CCRCString& _name);
        ~CSlider() override = default;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        // Snaps to the step, then sets as the gauge does. A quotient that a
        // whole number cannot hold is left unsnapped.
        void SetValue(float _fValue) override;

        bool IsSmooth() const { return GetStep() == 0.0f; }
        // Take effect at the next layout or drag.
        void SetMinOffset(float _fMinOffset) { m_fMinOffset = _fMinOffset; }
        float GetMinOffset() const { return m_fMinOffset; }
        void SetMaxOffset(float _fMaxOffset) { m_fMaxOffset = _fMaxOffset; }
        float GetMaxOffset() const { return m_fMaxOffset; }

        bool IsEnabled() const;
        void Enable();
        // Ends a drag.
        void Disable();
        bool IsDragging() const { return m_bDragging; }
        CWindow* GetCursor() const { return m_pCursor; }

        // The value's place on the track, in the slider's own coordinates.
        Maths::C2DVector<float> ValueToPosition(float _fValue) const;
        // The value under a pointer position given in GUI coordinates.
        float PositionToValue(const Maths::C2DVector<float>& _vPointer) const;

        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    protected:
        void OnLayoutUpdated() override;

    private:
        float m_fMinOffset = 0.0f;
        float m_fMaxOffset = 0.0f;
        CWindow* m_pCursor = nullptr;
        bool m_bDragging = false;
    };
}
