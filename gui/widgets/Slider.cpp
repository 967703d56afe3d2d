/*
 * A gauge whose child named "Cursor" is kept centred on the point of the track that matches the
 * current value. The track is the slider's length along its orientation, less m_fMinOffset and
 * m_fMaxOffset at the ends. ValueToPosition maps a value to a point relative to the slider, and
 * PositionToValue maps an absolute pointer position back to a value, clamped to the range. A left
 * press on the cursor starts a drag that moves pointer motion into the value, while a press
 * elsewhere jumps the value straight to the pointer. SetValue snaps values to multiples of a
 * non-zero step, and the disabled state blocks all input and ends any drag.
 */
#include "gui/widgets/Slider.h"

#include "base/Assert.h"
#include "engine/platform/Mouse.h"
#include "gui/core/WindowState.h"
#include "maths/MathUtils.h"

#include <cmath>

namespace GUI
{
    CSlider::CSlider(const Base::CCRCString& _name) : CGauge(_name)
    {
        // With a step of 0, SetValue stores values unrounded, and the wheel moves the value by
        // nothing until a step is set.
        SetStep(0.0f);
    }

    void CSlider::OnChildAdded(CWindow* _pChild)
    {
        CGauge::OnChildAdded(_pChild);
        // A later child with the same name replaces the current cursor.
        static const Base::CCRCString s_cursorName("Cursor");
        if (_pChild && _pChild->GetName() == s_cursorName)
        {
            m_pCursor = _pChild;
            UpdateLayout();
        }
    }

    void CSlider::OnChildRemoving(CWindow* _pChild)
    {
        // Cleared before the base handles the removal, so m_pCursor never refers to a leaving
        // child.
        if (_pChild && _pChild == m_pCursor)
            m_pCursor = nullptr;
        CGauge::OnChildRemoving(_pChild);
    }

    void CSlider::SetValue(float _fValue)
    {
        const float fStep = GetStep();
        float fValue = _fValue;
        // For example, with a step of 0.25 and a value of 0.6, the quotient 2.4 rounds to 2, which
        // gives 0.5.
        if (fStep != 0.0f)
        {
            // Rounding goes through a 32-bit whole number: a quotient it
            // cannot hold (or no number at all) stays as it is.
            const float fQuotient = fValue / fStep;
            // The bounds keep the quotient inside what a signed 32-bit integer holds.
            if (std::isfinite(fQuotient) && fQuotient > -2147483520.0f && fQuotient < 2147483520.0f)
                fValue = fStep * Maths::Round(fQuotient);
        }
        CGauge::SetValue(fValue);
    }

    bool CSlider::IsEnabled() const
    {
        return (GetStateFlags() & WindowState::Disabled) == 0;
    }

    void CSlider::Enable()
    {
        if (!IsEnabled())
            RemoveStateFlags(WindowState::Disabled);
    }

    void CSlider::Disable()
    {
        if (!IsEnabled())
            return;
        AddStateFlags(WindowState::Disabled);
        // Ends any drag in progress, so re-enabling the slider does not resume it.
        m_bDragging = false;
    }

    Maths::C2DVector<float> CSlider::ValueToPosition(float _fValue) const
    {
        const float fRange = GetMaxValue() - GetMinValue();
        // An empty range puts the cursor's centre at the slider's corner.
        if (fRange == 0.0f)
            return Maths::C2DVector<float>(0.0f, 0.0f);
        const float fWidth = GetWidth();
        const float fHeight = GetHeight();
        // Example: min 0, max 10, value 2.5, width 100 and both offsets 10 give a track of 80 and
        // fFromMin 0.25. LeftToRight puts x at 0.25*80+10 = 30, and RightToLeft uses fFromMax 0.75
        // to give 70. Reversed orientations start from m_fMaxOffset.
        const float fFromMin = (_fValue - GetMinValue()) / fRange;
        const float fFromMax = (GetMaxValue() - _fValue) / fRange;
        const float fVerticalTrack = fHeight - m_fMinOffset - m_fMaxOffset;
        const float fHorizontalTrack = fWidth - m_fMinOffset - m_fMaxOffset;
        switch (GetOrientation())
        {
        case Orientation::TopToBottom:
            return Maths::C2DVector<float>(fWidth / 2.0f, fFromMin * fVerticalTrack + m_fMinOffset);
        case Orientation::BottomToTop:
            return Maths::C2DVector<float>(fWidth / 2.0f, fFromMax * fVerticalTrack + m_fMaxOffset);
        case Orientation::LeftToRight:
            return Maths::C2DVector<float>(fFromMin * fHorizontalTrack + m_fMinOffset, fHeight / 2.0f);
        case Orientation::RightToLeft:
            return Maths::C2DVector<float>(fFromMax * fHorizontalTrack + m_fMaxOffset, fHeight / 2.0f);
        default:
            Base::Verify(false, "0", "UnHandled orientation");
            return Maths::C2DVector<float>(0.0f, 0.0f);
        }
    }

    float CSlider::PositionToValue(const Maths::C2DVector<float>& _vPointer) const
    {
        const Maths::C2DVector<float> vOrigin = GetAbsolutePosition();
        const float fMin = GetMinValue();
        const float fMax = GetMaxValue();
        const Orientation::Type eOrientation = GetOrientation();
        float fAlong = 0.0f;
        float fTrack = 0.0f;
        switch (eOrientation)
        {
        case Orientation::TopToBottom:
        case Orientation::BottomToTop:
            // Measured from the absolute origin plus m_fMinOffset for both directions along an
            // axis; only the mapping below differs.
            fAlong = _vPointer.y - vOrigin.y - m_fMinOffset;
            fTrack = GetHeight() - m_fMinOffset - m_fMaxOffset;
            break;
        case Orientation::LeftToRight:
        case Orientation::RightToLeft:
            fAlong = _vPointer.x - vOrigin.x - m_fMinOffset;
            fTrack = GetWidth() - m_fMinOffset - m_fMaxOffset;
            break;
        default:
            Base::Verify(false, "0", "UnHandled orientation");
            return fMin;
        }
        // Pointers before the track start clamp to the minimum, and pointers past its end clamp to
        // the maximum.
        if (eOrientation == Orientation::TopToBottom || eOrientation == Orientation::LeftToRight)
        {
            if (fAlong <= 0.0f)
                return fMin;
            if (fAlong >= fTrack)
                return fMax;
            if (fTrack == 0.0f)
                return fMin;
            return fMin + (fMax - fMin) * fAlong / fTrack;
        }
        // Reversed: the start of the track is the maximum. For example, with range 0 to 10, a
        // track of 80 and fAlong 20, the value is 10 - 10*20/80 = 7.5.
        if (fAlong <= 0.0f)
            return fMax;
        if (fAlong >= fTrack)
            return fMin;
        return fMax - (fMax - fMin) * fAlong / fTrack;
    }

    void CSlider::OnLayoutUpdated()
    {
        if (!m_pCursor)
            return;
        const Maths::C2DVector<float> vCentre = ValueToPosition(GetValue());
        m_pCursor->SetPosition(Maths::C2DVector<float>(vCentre.x - m_pCursor->GetWidth() / 2.0f,
                                                       vCentre.y - m_pCursor->GetHeight() / 2.0f));
    }

    bool CSlider::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        const Maths::C2DVector<float> vPointer = _pMouse->GetPosition();
        if (!IsEnabled() || _eButton != Engine::MouseButton::LeftButton || !ContainsPoint(vPointer))
            return false;
        // A press on the cursor starts a drag without changing the value. A press elsewhere on the
        // slider jumps the value to the pointer, and the event is handled either way.
        m_bDragging = m_pCursor && m_pCursor->ContainsPoint(vPointer);
        if (!m_bDragging)
            SetValue(PositionToValue(vPointer));
        return true;
    }

    bool CSlider::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!IsEnabled() || _eButton != Engine::MouseButton::LeftButton || !m_bDragging)
            return false;
        m_bDragging = false;
        // If the cursor was removed during the drag, the drag ends without setting a value.
        if (!m_pCursor)
            return false;
        SetValue(PositionToValue(_pMouse->GetPosition()));
        return true;
    }

    bool CSlider::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        (void)_vMovement;
        if (!IsEnabled())
            return false;
        const Maths::C2DVector<float> vPointer = _pMouse->GetPosition();
        // Leaving the slider's rectangle ends the drag, so the later release is not handled.
        if (!ContainsPoint(vPointer))
        {
            m_bDragging = false;
            return false;
        }
        if (m_bDragging)
            SetValue(PositionToValue(vPointer));
        // Moves are handled only while dragging.
        return m_bDragging;
    }

    bool CSlider::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        if (!IsEnabled() || m_bDragging || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        // Each unit of wheel delta moves the value one step, and SetValue then snaps the result.
        SetValue(GetValue() + GetStep() * _fDelta);
        return true;
    }
}
