#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "gui/widgets/Frame.h"

namespace GUI
{
    class CGuiModule;

    // A frame at the top of a GUI module: shown and hidden as a whole,
    // active (holding the GUI's one activation) or not, taking input at all
    // or not, and offering the input its children leave to its hooks and to
    // subscribers of its events. Every form starts hidden and inactive.
    //
    // Keys and characters are taken only while active and catching inputs;
    // a press inside a catching form activates it and is always taken; a
    // release is taken inside an active catching form; moves inside a
    // catching form; the wheel anywhere while active.
    class CForm : public CFrame
    {
        BASE_DECLARE_TYPE(CForm, CFrame)
    public:
        using KeyEvent = Base::CEvent<bool(const Engine::CKeyboard&, unsigned char)>;
        using MouseButtonEvent = Base::CEvent<bool(const Engine::CMouse&, Engine::MouseButton::Type)>;
        using MouseMovedEvent = Base::CEvent<bool(const Engine::CMouse&, const Maths::C2DVector<float>&)>;
        using MouseWheelEvent = Base::CEvent<bool(const Engine::CMouse&, float)>;
        using ActiveChangedEvent = Base::CEvent<void(CForm*)>;
        using KeySubscriber = Base::CEventSubscriber<bool(const Engine::CKeyboard&, unsigned char)>;
        using MouseButtonSubscriber = Base::CEventSubscriber<bool(const Engine::CMouse&, Engine::MouseButton::Type)>;
        using MouseMovedSubscriber = Base::CEventSubscriber<bool(const Engine::CMouse&, const Maths::C2DVector<float>&)>;
        using MouseWheelSubscriber = Base::CEventSubscriber<bool(const Engine::CMouse&, float)>;
        using ActiveChangedSubscriber = Base::CEventSubscriber<void(CForm*)>;

        // Hidden, inactive, catching inputs, without module.
        explicit CForm(const Base::CCRCString& _name);
        ~CForm() override;

        // Showing activates the form, hiding deactivates it.
        void OnShow() override;
        void OnHide() override;

        // Notifications of subclasses; empty here.
        virtual void OnDeactivated() {}
        virtual void OnActivated() {}
        virtual void OnModuleChanged(CGuiModule* _pOldModule, CGuiModule* _pNewModule)
        {
            (void)_pOldModule;
            (void)_pNewModule;
        }
        // Input hooks of subclasses, called when no child took the event;
        // their results are not used.
        virtual bool OnKeyPressedHook(const Engine::CKeyboard& _keyboard, unsigned char _uKey);
        virtual bool OnKeyReleasedHook(const Engine::CKeyboard& _keyboard, unsigned char _uKey);
        virtual bool OnKeyHeldHook(const Engine::CKeyboard& _keyboard, unsigned char _uKey);
        virtual bool OnCharacterHook(const Engine::CKeyboard& _keyboard, unsigned char _uCharacter);
        virtual bool OnMouseButtonPressedHook(const Engine::CMouse& _mouse, Engine::MouseButton::Type _eButton);
        virtual bool OnMouseButtonReleasedHook(const Engine::CMouse& _mouse, Engine::MouseButton::Type _eButton);
        virtual bool OnMouseMovedHook(const Engine::CMouse& _mouse, const Maths::C2DVector<float>& _vMovement);
        virtual bool OnMouseWheelHook(const Engine::CMouse& _mouse, float _fDelta);

        bool IsActive() const { return m_bActive; }
        // Each change raises the active-changed event, then notifies the
        // form; nothing when the flag already has that value.
        void Activate();
        void Deactivate();
        CGuiModule* GetModule() const { return m_pModule; }
        // Only the module calls it, when it adds or removes the form.
        void SetModule(CGuiModule* _pModule);
        // Only the module calls it: the module that will delete the form at
        // its next update, so a form deleted before then leaves its queue.
        void SetDeletingModule(CGuiModule* _pModule) { m_pDeletingModule = _pModule; }
        void SetCatchInputs(bool _bSetting) { m_bCatchInputs = _bSetting; }

        bool OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter) override;
        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

        void RegisterToEventKeyPressed(KeySubscriber* _p) { m_EventKeyPressed.Subscribe(_p); }
        void UnregisterFromEventKeyPressed(KeySubscriber* _p) { m_EventKeyPressed.Unsubscribe(_p); }
        void RegisterToEventKeyReleased(KeySubscriber* _p) { m_EventKeyReleased.Subscribe(_p); }
        void UnregisterFromEventKeyReleased(KeySubscriber* _p) { m_EventKeyReleased.Unsubscribe(_p); }
        void RegisterToEventKeyHeld(KeySubscriber* _p) { m_EventKeyHeld.Subscribe(_p); }
        void UnregisterFromEventKeyHeld(KeySubscriber* _p) { m_EventKeyHeld.Unsubscribe(_p); }
        void RegisterToEventMouseButtonDown(MouseButtonSubscriber* _p) { m_EventMouseButtonDown.Subscribe(_p); }
        void UnregisterFromEventMouseButtonDown(MouseButtonSubscriber* _p) { m_EventMouseButtonDown.Unsubscribe(_p); }
        void RegisterToEventMouseButtonUp(MouseButtonSubscriber* _p) { m_EventMouseButtonUp.Subscribe(_p); }
        void UnregisterFromEventMouseButtonUp(MouseButtonSubscriber* _p) { m_EventMouseButtonUp.Unsubscribe(_p); }
        void RegisterToEventMouseMoved(MouseMovedSubscriber* _p) { m_EventMouseMoved.Subscribe(_p); }
        void UnregisterFromEventMouseMoved(MouseMovedSubscriber* _p) { m_EventMouseMoved.Unsubscribe(_p); }
        void RegisterToEventMouseWheel(MouseWheelSubscriber* _p) { m_EventMouseWheel.Subscribe(_p); }
        void UnregisterFromEventMouseWheel(MouseWheelSubscriber* _p) { m_EventMouseWheel.Unsubscribe(_p); }
        void RegisterToEventActiveChanged(ActiveChangedSubscriber* _p) { m_EventActiveChanged.Subscribe(_p); }
        void UnregisterFromEventActiveChanged(ActiveChangedSubscriber* _p) { m_EventActiveChanged.Unsubscribe(_p); }

    private:
        bool TakesKeys() const { return m_bActive && m_bCatchInputs; }

        KeyEvent m_EventKeyPressed;
        KeyEvent m_EventKeyReleased;
        KeyEvent m_EventKeyHeld;
        MouseButtonEvent m_EventMouseButtonDown;
        MouseButtonEvent m_EventMouseButtonUp;
        MouseMovedEvent m_EventMouseMoved;
        MouseWheelEvent m_EventMouseWheel;
        ActiveChangedEvent m_EventActiveChanged;
        CGuiModule* m_pModule = nullptr;
        CGuiModule* m_pDeletingModule = nullptr;
        bool m_bActive = false;
        bool m_bCatchInputs = true;
    };
}
