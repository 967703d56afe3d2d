/*
 * Gives a form an active state and input events of its own. A form starts hidden; showing it
 * activates it, hiding it deactivates it, and a mouse press inside it activates it too, each
 * change raising the active-changed event. Each input handler first lets the frame or the children
 * take the input, then calls the matching overridable hook, whose result is ignored, and raises
 * the form's own event. What each handler returns differs by input, as the handlers below show.
 */
#include "gui/widgets/Form.h"

#include "gui/core/GuiModule.h"

namespace GUI
{
    CForm::CForm(const Base::CCRCString& _name) : CFrame(_name)
    {
        // Hidden from the start, so the first Show is what activates it.
        Hide();
    }

    CForm::~CForm()
    {
        // Deleted by someone else while queued (a script destroying a box
        // that has just closed): the module must not delete it again.
        if (m_pDeletingModule)
            m_pDeletingModule->ForgetQueuedForm(this);
        // The children go before the events, so that parts which reach the
        // form while they leave still find it whole.
        CFrame::DestroyAllComponents();
    }

    void CForm::OnShow()
    {
        CFrame::OnShow();
        Activate();
    }

    void CForm::OnHide()
    {
        Deactivate();
    }

    // The defaults do nothing; the handlers below call these and ignore what they return.
    bool CForm::OnKeyPressedHook(const Engine::CKeyboard&, unsigned char) { return false; }
    bool CForm::OnKeyReleasedHook(const Engine::CKeyboard&, unsigned char) { return false; }
    bool CForm::OnKeyHeldHook(const Engine::CKeyboard&, unsigned char) { return false; }
    bool CForm::OnCharacterHook(const Engine::CKeyboard&, unsigned char) { return false; }
    bool CForm::OnMouseButtonPressedHook(const Engine::CMouse&, Engine::MouseButton::Type) { return false; }
    bool CForm::OnMouseButtonReleasedHook(const Engine::CMouse&, Engine::MouseButton::Type) { return false; }
    bool CForm::OnMouseMovedHook(const Engine::CMouse&, const Maths::C2DVector<float>&) { return false; }
    bool CForm::OnMouseWheelHook(const Engine::CMouse&, float) { return false; }

    void CForm::Activate()
    {
        // Returns early so the event and OnActivated fire only on a real change; the event is
        // raised before the hook.
        if (m_bActive)
            return;
        m_bActive = true;
        m_EventActiveChanged.Raise(this);
        OnActivated();
    }

    void CForm::Deactivate()
    {
        if (!m_bActive)
            return;
        m_bActive = false;
        m_EventActiveChanged.Raise(this);
        OnDeactivated();
    }

    void CForm::SetModule(CGuiModule* _pModule)
    {
        // OnModuleChanged gets both the old and the new module, and only on a change.
        if (_pModule == m_pModule)
            return;
        CGuiModule* pOld = m_pModule;
        m_pModule = _pModule;
        OnModuleChanged(pOld, _pModule);
    }

    bool CForm::OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        if (!TakesKeys())
            return false;
        if (CFrame::OnKeyPressed(_pKeyboard, _eKey))
            return true;
        // The scan code is narrowed to unsigned char for the hooks and events.
        const unsigned char uKey = static_cast<unsigned char>(_eKey);
        OnKeyPressedHook(*_pKeyboard, uKey);
        m_EventKeyPressed.Raise(*_pKeyboard, uKey);
        // The key counts as handled exactly when the event has subscribers, whether or not the
        // hook acted.
        return m_EventKeyPressed.HasSubscribers();
    }

    bool CForm::OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        if (!TakesKeys())
            return false;
        if (CFrame::OnKeyReleased(_pKeyboard, _eKey))
            return true;
        const unsigned char uKey = static_cast<unsigned char>(_eKey);
        OnKeyReleasedHook(*_pKeyboard, uKey);
        m_EventKeyReleased.Raise(*_pKeyboard, uKey);
        return m_EventKeyReleased.HasSubscribers();
    }

    bool CForm::OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        if (!TakesKeys())
            return false;
        if (CFrame::OnKeyHeld(_pKeyboard, _eKey))
            return true;
        const unsigned char uKey = static_cast<unsigned char>(_eKey);
        OnKeyHeldHook(*_pKeyboard, uKey);
        m_EventKeyHeld.Raise(*_pKeyboard, uKey);
        return m_EventKeyHeld.HasSubscribers();
    }

    bool CForm::OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter)
    {
        if (!TakesKeys())
            return false;
        // Unlike a plain frame, a form offers characters first to last.
        if (OfferToKeyboardChildren(true, [&](Engine::IHandlesKeyboardEvents& _child) {
                return _child.OnCharacter(_pKeyboard, _uCharacter);
            }))
            return true;
        OnCharacterHook(*_pKeyboard, _uCharacter);
        // A character the children leave is never reported handled, even after the hook.
        return false;
    }

    bool CForm::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        const Maths::C2DVector<float> vPosition = _pMouse->GetPosition();
        // Presses need the pointer inside and m_bCatchInputs set; the form activates before its
        // children see the press.
        if (!ContainsPoint(vPosition) || !m_bCatchInputs)
            return false;
        Activate();
        if (OfferToMouseChildren(&vPosition, [&](Engine::IHandlesMouseEvents& _child) {
                return _child.OnMouseButtonPressed(_pMouse, _eButton);
            }))
            return true;
        OnMouseButtonPressedHook(*_pMouse, _eButton);
        m_EventMouseButtonDown.Raise(*_pMouse, _eButton);
        // Any press inside the form is reported handled, with or without subscribers.
        return true;
    }

    bool CForm::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        // Releases are gated by TakesKeys rather than m_bCatchInputs, and children are offered
        // them wherever the pointer is; the form itself reports handled only when the pointer is
        // inside.
        if (!TakesKeys())
            return false;
        const Maths::C2DVector<float> vPosition = _pMouse->GetPosition();
        if (OfferToMouseChildren(&vPosition, [&](Engine::IHandlesMouseEvents& _child) {
                return _child.OnMouseButtonReleased(_pMouse, _eButton);
            }))
            return true;
        OnMouseButtonReleasedHook(*_pMouse, _eButton);
        m_EventMouseButtonUp.Raise(*_pMouse, _eButton);
        return ContainsPoint(vPosition);
    }

    bool CForm::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        if (!m_bCatchInputs)
            return false;
        if (CFrame::OnMouseMoved(_pMouse, _vMovement))
            return true;
        // A move the frame did not take belongs to the form only when the pointer is inside it.
        if (!ContainsPoint(_pMouse->GetPosition()))
            return false;
        OnMouseMovedHook(*_pMouse, _vMovement);
        m_EventMouseMoved.Raise(*_pMouse, _vMovement);
        return true;
    }

    bool CForm::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        // Wheel turns reach only an active form, which then reports them handled even without
        // subscribers.
        if (!m_bActive)
            return false;
        if (CFrame::OnMouseWheel(_pMouse, _fDelta))
            return true;
        OnMouseWheelHook(*_pMouse, _fDelta);
        m_EventMouseWheel.Raise(*_pMouse, _fDelta);
        return true;
    }
}
