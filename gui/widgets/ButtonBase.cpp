/*
 * Drives a button's hover, press and click from mouse events through its state flags. Moves set or
 * clear Over. A left press on a hovered button trades Over for Down. A left release while Down
 * trades it back and clicks. Enable, Disable, Lock and Unlock change their flag, then re-hover or
 * un-hover from the last pointer position seen by OnMouseMoved. Every flag change goes through
 * AddStateFlags or RemoveStateFlags, so the style variant follows it.
 */
#include "gui/widgets/ButtonBase.h"

#include "engine/platform/Mouse.h"
#include "gui/core/GuiManager.h"
#include "gui/core/WindowState.h"

namespace GUI
{
    bool CButtonBase::IsEnabled() const
    {
        return !HasFlag(WindowState::Disabled);
    }

    void CButtonBase::Enable()
    {
        // The early returns keep repeated calls from sending notifications again or re-hovering.
        if (!HasFlag(WindowState::Disabled))
            return;
        RemoveStateFlags(WindowState::Disabled);
        Rehover();
    }

    void CButtonBase::Disable()
    {
        if (HasFlag(WindowState::Disabled))
            return;
        AddStateFlags(WindowState::Disabled);
        // Disabling also drops Over and a hovered press. Any release after that returns before it
        // can click, because the release handler checks Disabled.
        Unhover();
    }

    bool CButtonBase::IsLocked() const
    {
        return HasFlag(WindowState::Locked);
    }

    void CButtonBase::Lock()
    {
        if (HasFlag(WindowState::Locked))
            return;
        AddStateFlags(WindowState::Locked);
        // Locking un-hovers as well, but only Disabled blocks input in the handlers here.
        Unhover();
    }

    void CButtonBase::Unlock()
    {
        if (!HasFlag(WindowState::Locked))
            return;
        RemoveStateFlags(WindowState::Locked);
        Rehover();
    }

    void CButtonBase::SetLocked(bool _bLocked)
    {
        if (_bLocked)
            Lock();
        else
            Unlock();
    }

    bool CButtonBase::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (HasFlag(WindowState::Disabled) || !ContainsPoint(_pMouse->GetPosition()))
            return false;
        // A press with another mouse button, or on a button that is not hovered, lifts a press in
        // progress and is not consumed. For example, a right press during a left press turns Down
        // back into Over.
        if (_eButton == Engine::MouseButton::LeftButton && HasFlag(WindowState::Over))
        {
            // Under a still pointer, the only press refused is one the manager marks as meant for
            // the previous screen.
            if (m_bOverUnderStillPointer)
            {
                const CGuiManager* pManager = GetGuiManager();
                if (pManager && pManager->IsPressForThePreviousScreen())
                    return false;
            }
            Press();
            return true;
        }
        Lift();
        return false;
    }

    bool CButtonBase::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        // Down is required, so a release whose press began elsewhere does nothing. Moving out does
        // not clear Down, because Press removed Over and Unhover returns early, so a press dragged
        // off and back still clicks.
        if (HasFlag(WindowState::Disabled) || !ContainsPoint(_pMouse->GetPosition()) ||
            _eButton != Engine::MouseButton::LeftButton || !HasFlag(WindowState::Down))
            return false;
        // Lift runs before OnClick, so the click handler sees the button in Over rather than Down.
        Lift();
        OnClick();
        return true;
    }

    bool CButtonBase::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        m_vLastMousePosition = _pMouse->GetPosition();
        if (HasFlag(WindowState::Disabled))
            return false;
        if (!ContainsPoint(m_vLastMousePosition))
        {
            Unhover();
            return false;
        }
        // While Down, moving back in does not restore Over.
        if (!HasFlag(WindowState::Over) && !HasFlag(WindowState::Down))
        {
            const CGuiManager* pManager = GetGuiManager();
            // A zero movement vector, the manager's move of no movement, always sets the mark. A
            // real move sets it only when the manager reports the pointer still where it was
            // pressed.
            m_bOverUnderStillPointer = (_vMovement.x == 0.0f && _vMovement.y == 0.0f) ||
                                       (pManager && pManager->IsPointerWherePressed());
            AddStateFlags(WindowState::Over);
        }
        return false;
    }

    bool CButtonBase::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        (void)_fDelta;
        if (HasFlag(WindowState::Disabled))
            return false;
        // The wheel is consumed only when the pointer lies on the button.
        return ContainsPoint(_pMouse->GetPosition());
    }

    void CButtonBase::Press()
    {
        if (HasFlag(WindowState::Down))
            return;
        // Over is removed before Down is added, so no press leaves both flags set.
        RemoveStateFlags(WindowState::Over);
        AddStateFlags(WindowState::Down);
    }

    void CButtonBase::Lift()
    {
        if (!HasFlag(WindowState::Down))
            return;
        RemoveStateFlags(WindowState::Down);
        // Lifting clears the still-pointer mark, so the next press is not checked against the
        // previous screen.
        m_bOverUnderStillPointer = false;
        AddStateFlags(WindowState::Over);
    }

    void CButtonBase::OnPlacementChanged()
    {
        if (HasFlag(WindowState::Over) && !IsShownInTree())
            RemoveStateFlags(WindowState::Over);
        // CComponent's handling runs after Over is cleared.
        CComponent::OnPlacementChanged();
    }

    void CButtonBase::Rehover()
    {
        if (ContainsPoint(m_vLastMousePosition) && !HasFlag(WindowState::Over) && !HasFlag(WindowState::Down))
        {
            // A hover restored this way is never treated as one under a still pointer.
            m_bOverUnderStillPointer = false;
            AddStateFlags(WindowState::Over);
        }
    }

    void CButtonBase::Unhover()
    {
        if (!HasFlag(WindowState::Over))
            return;
        // These are two separate calls, so the subtree is notified once for each flag.
        RemoveStateFlags(WindowState::Over);
        RemoveStateFlags(WindowState::Down);
    }
}
