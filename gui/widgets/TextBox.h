#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/widgets/Component.h"

#include <cstdint>
#include <vector>

namespace GUI
{
    // A single-line text field. A left click inside starts editing; while
    // editing it takes typed characters, editing keys and Ctrl+V pastes,
    // draws a blinking caret and scrolls the shown text so that the caret
    // stays visible. Return, NumpadEnter or any other press ends editing and
    // raises EventValidated. The text part shows the edit text from the
    // first visible character on; the image part is the background.
    class CTextBox : public CComponent, public Engine::IHandlesMouseEvents, public Engine::IHandlesKeyboardEvents
    {
        BASE_DECLARE_TYPE(CTextBox, CComponent, Engine::IHandlesMouseEvents, Engine::IHandlesKeyboardEvents)
    public:
        using ValidatedSubscriber = Base::CEventSubscriber<void(CTextBox*)>;

        // The caret blinks, and a justified text is set back to the left on
        // the next update.
        explicit CTextBox(const Base::CCRCString& _name) : CComponent(_name) { SetTicking(true); }
        ~CTextBox() override;

        void Update(float _fDt) override;
        void Render(Engine::CRenderTarget*& _pTarget) override;

        // The shown text and the edit text become the text; the caret and
        // the first visible index are kept inside it. The display is fitted
        // at the next edit, so until then GetText gives the whole text.
        void SetText(const Base::CString& _strText) override;
        const Base::CString& GetEditText() const { return m_strEditText; }

        void SetMaxLength(std::uint32_t _uMaxLength) { m_uMaxLength = _uMaxLength; }
        std::uint32_t GetMaxLength() const { return m_uMaxLength; }
        bool IsEditing() const { return m_bEditing; }
        // Editing on, display fitted, the application's text input on.
        void BeginEdit();

        std::uint32_t GetCaretIndex() const { return m_uCaretIndex; }
        float GetCaretOffset() const { return m_fCaretOffset; }
        std::uint32_t GetFirstVisible() const { return m_uFirstVisible; }
        // Whether the blink lets the caret show now (editing or not).
        bool IsCaretShown() const { return m_fBlinkTimer >= 0.0f; }

        void RegisterToEventValidated(ValidatedSubscriber* _pSubscriber) { m_EventValidated.Subscribe(_pSubscriber); }
        void UnregisterFromEventValidated(ValidatedSubscriber* _pSubscriber)
        {
            m_EventValidated.Unsubscribe(_pSubscriber);
        }

        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse*, Engine::MouseButton::Type) override { return false; }
        bool OnMouseMoved(const Engine::CMouse*, const Maths::C2DVector<float>&) override { return false; }
        bool OnMouseWheel(const Engine::CMouse*, float) override { return false; }

        bool OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter) override;

    protected:
        void OnTextAdded(CText* _pText) override;

    private:
        // The left and right x of each character placed from the text's
        // start on one line of the rectangle, up to the first that does not
        // fit. Nothing without a usable font.
        struct CPlaced
        {
            float m_fLeft;
            float m_fRight;
        };
        std::vector<CPlaced> Layout(const Base::CString& _strText) const;
        // The text part's font size, or the font's own when it has none.
        float EffectiveFontSize() const;
        // Whether a typed or pasted character may enter the text.
        bool IsAccepted(std::uint8_t _uCharacter) const;
        // Applies an editing key; true when it changed something.
        bool ApplyEditKey(Engine::KeyScanCode::Value _eKey);
        void Paste();
        void EndEdit();
        void UpdateDisplay();
        void SetCaretOffsetFromAlignment();
        static void EnableTextInput(bool _bEnable);

        Base::CEvent<void(CTextBox*)> m_EventValidated;
        float m_fBlinkHalfPeriod = 0.4f;
        float m_fBlinkTimer = 0.4f;
        float m_fCaretOffset = 0.0f;
        std::uint32_t m_uCaretIndex = 0;
        std::uint32_t m_uMaxLength = 65535;
        Base::CString m_strEditText;
        std::uint32_t m_uFirstVisible = 0;
        bool m_bEditing = false;
    };
}
