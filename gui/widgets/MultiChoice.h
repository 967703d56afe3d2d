#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/platform/InputListeners.h"
#include "gui/core/Window.h"

#include <cstdint>
#include <vector>

namespace GUI
{
    class CButton;
    class CText;

    // Shows one text of an ordered list in its "Text" part; its
    // "NextButton" and "PreviousButton" step through the list, wrapping at
    // both ends, and show only where there is a step to take. A missing
    // part is reported whenever the parts are checked and then left out.
    class CMultiChoice : public CWindow, public Engine::IHandlesKeyboardEvents, public Engine::IHandlesMouseEvents
    {
        BASE_DECLARE_TYPE(CMultiChoice, CWindow, Engine::IHandlesKeyboardEvents, Engine::IHandlesMouseEvents)
    public:
        using SelectionChangedSubscriber = Base::CEventSubscriber<void(CMultiChoice*, const Base::CString&)>;

        explicit CMultiChoice(const Base::CCRCString& _name);
        ~CMultiChoice() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        // A duplicate is reported and kept.
        void AddText(const Base::CString& _strText);
        // Shows the text at the selection (the last one when the selection
        // fell off the end) and reports it, also when nothing was removed.
        void RemoveText(const Base::CString& _strText);
        void Clear();
        void SelectText(const Base::CString& _strText);
        const Base::CString& GetSelectedText() const;
        std::uint32_t GetTextCount() const { return static_cast<std::uint32_t>(m_Texts.size()); }
        std::int32_t GetSelectedIndex() const { return m_iSelectedIndex; }
        // Nothing on an empty list.
        void Next();
        void Previous();

        void RegisterToEventSelectionChanged(SelectionChangedSubscriber* _p) { m_EventSelectionChanged.Subscribe(_p); }
        void UnregisterFromEventSelectionChanged(SelectionChangedSubscriber* _p)
        {
            m_EventSelectionChanged.Unsubscribe(_p);
        }

        bool OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey) override;
        bool OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter) override;
        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override;
        bool OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement) override;
        bool OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta) override;

    private:
        void OnNextClicked(CButton* _pButton);
        void OnPreviousClicked(CButton* _pButton);
        void CheckParts() const;
        void UpdateButtons();
        void ShowText(const Base::CString& _strText);
        template <class TListener, class TFunction>
        bool OfferToChildren(bool _bFirstToLast, TFunction _function);

        Base::CEvent<void(CMultiChoice*, const Base::CString&)> m_EventSelectionChanged;
        Base::CEventMemberSubscriber<CMultiChoice, void(CButton*)> m_NextSubscriber;
        Base::CEventMemberSubscriber<CMultiChoice, void(CButton*)> m_PreviousSubscriber;
        CText* m_pText = nullptr;
        CButton* m_pNextButton = nullptr;
        CButton* m_pPreviousButton = nullptr;
        std::vector<Base::CString> m_Texts;
        std::int32_t m_iSelectedIndex = -1;
    };
}
