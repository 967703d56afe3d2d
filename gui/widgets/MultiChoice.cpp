/*
 * Lets the user step through a list of texts one at a time. The child named Text shows the
 * selected text, and the children NextButton and PreviousButton step forward and back, each click
 * going to OnNextClicked or OnPreviousClicked. Every change keeps the selected index and the text
 * list in step, and UpdateButtons then hides a button at the end it would step past. Changes of
 * selection raise the selection event with the new text. Keyboard and mouse input is passed on to
 * visible children that handle it.
 */
#include "gui/widgets/MultiChoice.h"

#include "base/Assert.h"
#include "engine/platform/Mouse.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Text.h"

#include <algorithm>

namespace GUI
{
    // The subscribers route button clicks to the step handlers; they are attached only when the
    // named buttons are added.
    CMultiChoice::CMultiChoice(const Base::CCRCString& _name)
        : CWindow(_name),
          m_NextSubscriber(this, &CMultiChoice::OnNextClicked),
          m_PreviousSubscriber(this, &CMultiChoice::OnPreviousClicked)
    {
    }

    CMultiChoice::~CMultiChoice()
    {
        // Buttons still attached outlive this part of the selector.
        if (m_pNextButton)
            m_pNextButton->UnregisterFromEventClick(&m_NextSubscriber);
        if (m_pPreviousButton)
            m_pPreviousButton->UnregisterFromEventClick(&m_PreviousSubscriber);
        m_pNextButton = nullptr;
        m_pPreviousButton = nullptr;
        m_pText = nullptr;
    }

    void CMultiChoice::OnChildAdded(CWindow* _pChild)
    {
        CWindow::OnChildAdded(_pChild);
        if (!_pChild)
            return;
        // Both buttons start hidden; UpdateButtons shows them once there are two or more texts.
        if (_pChild->GetName() == Base::CCRCString("NextButton"))
        {
            m_pNextButton = Base::DynamicCast<CButton>(_pChild, true);
            m_pNextButton->RegisterToEventClick(&m_NextSubscriber);
            m_pNextButton->Hide();
        }
        else if (_pChild->GetName() == Base::CCRCString("PreviousButton"))
        {
            m_pPreviousButton = Base::DynamicCast<CButton>(_pChild, true);
            m_pPreviousButton->RegisterToEventClick(&m_PreviousSubscriber);
            m_pPreviousButton->Hide();
        }
        else if (_pChild->GetName() == Base::CCRCString("Text"))
            m_pText = Base::DynamicCast<CText>(_pChild, true);
    }

    void CMultiChoice::OnChildRemoving(CWindow* _pChild)
    {
        // The leaving button loses its subscription before the base class removes it, and its
        // pointer is cleared so later calls skip it.
        if (_pChild && _pChild == m_pNextButton)
        {
            m_pNextButton->UnregisterFromEventClick(&m_NextSubscriber);
            m_pNextButton = nullptr;
        }
        else if (_pChild && _pChild == m_pPreviousButton)
        {
            m_pPreviousButton->UnregisterFromEventClick(&m_PreviousSubscriber);
            m_pPreviousButton = nullptr;
        }
        else if (_pChild && _pChild == m_pText)
            m_pText = nullptr;
        CWindow::OnChildRemoving(_pChild);
    }

    // Each missing part is reported separately and nothing stops; the methods that use the parts
    // check them for null.
    void CMultiChoice::CheckParts() const
    {
        Base::Verify(m_pText != nullptr, "m_pText", "Specify the text component in the kvcci with 'Text' as name");
        Base::Verify(m_pNextButton != nullptr, "m_pNextButton",
                     "Specify the next button component in the kvcci with 'NextButton' as name");
        Base::Verify(m_pPreviousButton != nullptr, "m_pPreviousButton",
                     "Specify the previous button component in the kvcci with 'PreviousButton' as name");
    }

    void CMultiChoice::ShowText(const Base::CString& _strText)
    {
        if (m_pText)
            m_pText->SetText(_strText);
    }

    void CMultiChoice::UpdateButtons()
    {
        CheckParts();
        // With fewer than two texts both buttons are hidden. With three texts, index 0 shows only
        // Next, index 1 shows both, and index 2 shows only Previous, since 2 < 3 - 1 fails.
        const std::uint32_t uCount = GetTextCount();
        const auto uIndex = static_cast<std::uint32_t>(m_iSelectedIndex);
        if (uCount < 2)
        {
            if (m_pNextButton)
                m_pNextButton->Hide();
            if (m_pPreviousButton)
                m_pPreviousButton->Hide();
            return;
        }
        if (m_pPreviousButton)
            m_pPreviousButton->SetVisible(uIndex != 0);
        if (m_pNextButton)
            m_pNextButton->SetVisible(uIndex < uCount - 1);
    }

    void CMultiChoice::AddText(const Base::CString& _strText)
    {
        CheckParts();
        // A text already in the list is reported.
        Base::Verify(std::find(m_Texts.begin(), m_Texts.end(), _strText) == m_Texts.end(),
                     "!m_Texts.DoesContain(_strText)", "Text already exists in multichoice");
        m_Texts.push_back(_strText);
        // The first text added becomes the selection and is shown. Later texts leave the selection
        // where it is, and no event is raised.
        if (m_Texts.size() == 1)
        {
            ShowText(_strText);
            m_iSelectedIndex = 0;
        }
        UpdateButtons();
    }

    void CMultiChoice::RemoveText(const Base::CString& _strText)
    {
        CheckParts();
        auto it = std::find(m_Texts.begin(), m_Texts.end(), _strText);
        // A text not in the list is ignored, but the rest of the method still runs.
        if (it != m_Texts.end())
            m_Texts.erase(it);
        // Removing the last text empties the display and sets the index to -1, with no event.
        if (m_Texts.empty())
        {
            m_iSelectedIndex = -1;
            ShowText(Base::CString::Empty());
            UpdateButtons();
            return;
        }
        // An index past the end is clamped to the new last one. Removing C from A, B, C with C at
        // index 2 selects B at index 1.
        if (m_iSelectedIndex < 0 || static_cast<std::size_t>(m_iSelectedIndex) >= m_Texts.size())
            m_iSelectedIndex = static_cast<std::int32_t>(m_Texts.size()) - 1;
        const Base::CString strShown = m_Texts[static_cast<std::size_t>(m_iSelectedIndex)];
        ShowText(strShown);
        UpdateButtons();
        // The event is raised with the shown text even when the selection stays on the same text.
        m_EventSelectionChanged.Raise(this, strShown);
    }

    void CMultiChoice::Clear()
    {
        // Unlike RemoveText, clearing raises no event.
        m_Texts.clear();
        m_iSelectedIndex = -1;
        CheckParts();
        ShowText(Base::CString::Empty());
        if (m_pPreviousButton)
            m_pPreviousButton->Hide();
        if (m_pNextButton)
            m_pNextButton->Hide();
    }

    void CMultiChoice::SelectText(const Base::CString& _strText)
    {
        // Selecting the text already shown does nothing and raises no event.
        if (m_pText && m_pText->GetText() == _strText)
            return;
        auto it = std::find(m_Texts.begin(), m_Texts.end(), _strText);
        if (it == m_Texts.end())
            return;
        // A copy: a subscriber may change the list.
        const Base::CString strText = _strText;
        ShowText(strText);
        // The index comes from the first match in the list.
        m_iSelectedIndex = static_cast<std::int32_t>(it - m_Texts.begin());
        UpdateButtons();
        m_EventSelectionChanged.Raise(this, strText);
    }

    const Base::CString& CMultiChoice::GetSelectedText() const
    {
        // An index of -1, or any index past the end, gives the empty string.
        if (m_iSelectedIndex < 0 || static_cast<std::size_t>(m_iSelectedIndex) >= m_Texts.size())
            return Base::CString::Empty();
        return m_Texts[static_cast<std::size_t>(m_iSelectedIndex)];
    }

    void CMultiChoice::Next()
    {
        // Next and Previous behave like a click, with the same wrapping and event.
        OnNextClicked(m_pNextButton);
    }

    void CMultiChoice::Previous()
    {
        OnPreviousClicked(m_pPreviousButton);
    }

    void CMultiChoice::OnNextClicked(CButton*)
    {
        if (m_Texts.empty())
            return;
        // Stepping past the end wraps: with three texts, index 2 becomes 3 and then 0.
        ++m_iSelectedIndex;
        if (m_iSelectedIndex < 0 || static_cast<std::size_t>(m_iSelectedIndex) >= m_Texts.size())
            m_iSelectedIndex = 0;
        UpdateButtons();
        const Base::CString strShown = m_Texts[static_cast<std::size_t>(m_iSelectedIndex)];
        ShowText(strShown);
        m_EventSelectionChanged.Raise(this, strShown);
    }

    void CMultiChoice::OnPreviousClicked(CButton*)
    {
        if (m_Texts.empty())
            return;
        --m_iSelectedIndex;
        // Stepping back from 0 gives -1, which wraps to the last index, 2 with three texts.
        if (m_iSelectedIndex < 0 || static_cast<std::size_t>(m_iSelectedIndex) >= m_Texts.size())
            m_iSelectedIndex = static_cast<std::int32_t>(m_Texts.size()) - 1;
        UpdateButtons();
        const Base::CString strShown = m_Texts[static_cast<std::size_t>(m_iSelectedIndex)];
        ShowText(strShown);
        m_EventSelectionChanged.Raise(this, strShown);
    }

    template <class TListener, class TFunction>
    bool CMultiChoice::OfferToChildren(bool _bFirstToLast, TFunction _function)
    {
        // Children are walked in the chosen direction. Hidden children and those without the
        // listener interface are skipped, and the first child that returns true ends the walk.
        for (CWindow* pChild = _bFirstToLast ? GetFirstChild() : GetLastChild(); pChild;
             pChild = _bFirstToLast ? pChild->GetNextSibling() : pChild->GetPreviousSibling())
        {
            if (!pChild->IsVisible())
                continue;
            auto* pListener = dynamic_cast<TListener*>(pChild);
            if (pListener && _function(*pListener))
                return true;
        }
        return false;
    }

    bool CMultiChoice::OnKeyPressed(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        // Key presses, releases and holds go to children first to last; characters go last to
        // first.
        return OfferToChildren<Engine::IHandlesKeyboardEvents>(
            true, [&](Engine::IHandlesKeyboardEvents& _child) { return _child.OnKeyPressed(_pKeyboard, _eKey); });
    }

    bool CMultiChoice::OnKeyReleased(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferToChildren<Engine::IHandlesKeyboardEvents>(
            true, [&](Engine::IHandlesKeyboardEvents& _child) { return _child.OnKeyReleased(_pKeyboard, _eKey); });
    }

    bool CMultiChoice::OnKeyHeld(const Engine::CKeyboard* _pKeyboard, Engine::KeyScanCode::Value _eKey)
    {
        return OfferToChildren<Engine::IHandlesKeyboardEvents>(
            true, [&](Engine::IHandlesKeyboardEvents& _child) { return _child.OnKeyHeld(_pKeyboard, _eKey); });
    }

    bool CMultiChoice::OnCharacter(const Engine::CKeyboard* _pKeyboard, std::uint8_t _uCharacter)
    {
        return OfferToChildren<Engine::IHandlesKeyboardEvents>(
            false, [&](Engine::IHandlesKeyboardEvents& _child) { return _child.OnCharacter(_pKeyboard, _uCharacter); });
    }

    bool CMultiChoice::OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        // Button presses and releases are passed on only when the pointer is over the selector,
        // last child first.
        if (!ContainsPoint(_pMouse->GetPosition()))
            return false;
        return OfferToChildren<Engine::IHandlesMouseEvents>(
            false, [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseButtonPressed(_pMouse, _eButton); });
    }

    bool CMultiChoice::OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton)
    {
        if (!ContainsPoint(_pMouse->GetPosition()))
            return false;
        return OfferToChildren<Engine::IHandlesMouseEvents>(
            false, [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseButtonReleased(_pMouse, _eButton); });
    }

    bool CMultiChoice::OnMouseMoved(const Engine::CMouse* _pMouse, const Maths::C2DVector<float>& _vMovement)
    {
        // Movement and wheel go to the children wherever the pointer is.
        return OfferToChildren<Engine::IHandlesMouseEvents>(
            false, [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseMoved(_pMouse, _vMovement); });
    }

    bool CMultiChoice::OnMouseWheel(const Engine::CMouse* _pMouse, float _fDelta)
    {
        return OfferToChildren<Engine::IHandlesMouseEvents>(
            false, [&](Engine::IHandlesMouseEvents& _child) { return _child.OnMouseWheel(_pMouse, _fDelta); });
    }
}
