#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/widgets/Component.h"
#include "maths/Vector2D.h"

namespace GUI
{
    // What buttons, check boxes and radio buttons share: a component that
    // hovers (Over), presses (Down), can be disabled and locked, and turns a
    // left press and release on it into OnClick. Its look follows the state
    // flags through the style variants. A press is not cancelled by leaving
    // the button: coming back and releasing still clicks. The keyboard never
    // clicks it. A button that came under a still pointer when the screen
    // changed takes the next press there, but for a double-click's second
    // (CGuiManager::IsPressForThePreviousScreen), which was aimed at what
    // lay there before.
    class CButtonBase : public CComponent, public Engine::IHandlesMouseEvents, public Engine::IHandlesKeyboardEvents
    {
        BASE_DECLARE_TYPE(CButtonBase, CComponent, Engine::IHandlesMouseEvents)
    public:
        explicit CButtonBase(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CButtonBase() override = default;

        bool IsEnabled() const;
        // Re-hovers at once when the last pointer position lies on it.
        void Enable();
        void Disable();
        bool IsLocked() const;
        // Clicks still work on a locked button; only its look changes.
        void Lock();
        void Unlock();
        void SetLocked(bool _bLocked);

        virtual void OnClick() {}

        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        // Swallowed over an enabled button.
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

        // A hidden button is no longer hovered (no move reaches it to say
        // so); a press in progress stays. Where the pointer now is, the GUI
        // manager's move of no movement tells a shown one.
        void OnPlacementChanged() override;

        bool OnKeyPressed(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override { return false; }
        bool OnKeyReleased(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override { return false; }
        bool OnKeyHeld(const Engine::CKeyboard*, Engine::KeyScanCode::Value) override { return false; }
        bool OnCharacter(const Engine::CKeyboard*, std::uint8_t) override { return false; }

    private:
        bool HasFlag(std::uint32_t _uFlag) const { return (GetStateFlags() & _uFlag) != 0; }
        void Press();
        void Lift();
        // Sets Over when the last pointer position lies on an idle button.
        void Rehover();
        // Clears Over, then Down, when hovered.
        void Unhover();

        Maths::C2DVector<float> m_vLastMousePosition{0.0f, 0.0f};
        // Whether Over was set while the pointer was still: by the GUI's
        // move of no movement, which tells a button that came under it, or
        // by a move within the double-click radius of the last press.
        bool m_bOverUnderStillPointer = false;
    };
}
