/*
 * Builds a message box from a factory type and binds its title, text and buttons by child name as
 * they are added. Clicking a button stores the result and hides the box. OnHide then tells the
 * result subscribers once, drops them and asks the owning module to destroy the form. Open checks
 * that every button given a text exists before filling and showing the box.
 */
#include "gui/widgets/MessageBox.h"

#include "base/Assert.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Text.h"

namespace GUI
{
    // Each click subscriber is bound to the handler that closes with its result; a subscriber is
    // attached to a button only when that button is added.
    CMessageBox::CMessageBox(const Base::CCRCString& _name)
        : CForm(_name),
          m_OkSubscriber(this, &CMessageBox::OnOk),
          m_CancelSubscriber(this, &CMessageBox::OnCancel),
          m_YesSubscriber(this, &CMessageBox::OnYes),
          m_NoSubscriber(this, &CMessageBox::OnNo)
    {
    }

    CMessageBox::~CMessageBox()
    {
        // The parts go before the subscribers they hold.
        DestroyAllComponents();
    }

    void CMessageBox::OnChildAdded(CWindow* _pChild)
    {
        CForm::OnChildAdded(_pChild);
        if (!_pChild)
            return;
        const Base::CCRCString& name = _pChild->GetName();
        // Binds the part and subscribes its click; the child's name decides which result a click
        // gives.
        auto button = [&](CButton*& _pButton, ClickSubscriber& _subscriber) {
            _pButton = Base::DynamicCast<CButton>(_pChild, true);
            _pButton->RegisterToEventClick(&_subscriber);
        };
        // Names must match exactly; other children are left to the form.
        if (name == Base::CCRCString("Title"))
            m_pTitle = Base::DynamicCast<CText>(_pChild, true);
        else if (name == Base::CCRCString("Text"))
            m_pText = Base::DynamicCast<CText>(_pChild, true);
        else if (name == Base::CCRCString("Yes"))
            button(m_pYesButton, m_YesSubscriber);
        else if (name == Base::CCRCString("No"))
            button(m_pNoButton, m_NoSubscriber);
        else if (name == Base::CCRCString("Ok"))
            button(m_pOkButton, m_OkSubscriber);
        else if (name == Base::CCRCString("Cancel"))
            button(m_pCancelButton, m_CancelSubscriber);
    }

    void CMessageBox::OnChildRemoving(CWindow* _pChild)
    {
        // Each button is checked, so whichever one is leaving loses its subscription before the
        // base class removes it.
        auto forget = [&](CButton*& _pButton, ClickSubscriber& _subscriber) {
            if (_pButton && _pChild == _pButton)
            {
                _pButton->UnregisterFromEventClick(&_subscriber);
                _pButton = nullptr;
            }
        };
        if (_pChild && _pChild == m_pTitle)
            m_pTitle = nullptr;
        if (_pChild && _pChild == m_pText)
            m_pText = nullptr;
        forget(m_pOkButton, m_OkSubscriber);
        forget(m_pYesButton, m_YesSubscriber);
        forget(m_pNoButton, m_NoSubscriber);
        forget(m_pCancelButton, m_CancelSubscriber);
        CForm::OnChildRemoving(_pChild);
    }

    // The result is stored before hiding because OnHide reads it to raise the event.
    void CMessageBox::Close(MessageBox::Result::Type _eResult)
    {
        m_eResult = _eResult;
        Hide();
    }

    void CMessageBox::OnHide()
    {
        CForm::OnHide();
        // Hidden again before the module deleted it: the result is told once.
        if (m_bClosed)
            return;
        m_bClosed = true;
        // A box hidden without a button reports the default result, Ok. Clearing after raising
        // drops the subscriber given to Open, so it is told only once.
        m_EventResult.Raise(m_eResult);
        m_EventResult.Clear();
        // Without a module the box is not destroyed and stays hidden.
        if (CGuiModule* pModule = GetModule())
            pModule->DestroyForm(this);
    }

    CMessageBox* CMessageBox::Open(const Base::CString& _strType, const Base::CString& _strTitle,
                                   const Base::CString& _strMessage, const Base::CString& _strOkText,
                                   const Base::CString& _strYesText, const Base::CString& _strNoText,
                                   const Base::CString& _strCancelText, ResultSubscriber* _pSubscriber)
    {
        CGuiManager* pManager = GetGuiManager();
        CSystemModule* pModule = pManager ? pManager->GetSystemModule() : nullptr;
        // A missing manager, system module or factory gives null without a report.
        if (!pModule || !pManager->GetComponentFactory())
            return nullptr;
        const Base::CString strType = _strType.empty() ? Base::CString("MessageBox") : _strType;
        CWindow* pWindow = pManager->GetComponentFactory()->CreateComponent(Base::CCRCString(strType),
                                                                            Base::CCRCString("MessageBox"), strType);
        if (!Base::Verify(pWindow != nullptr, "pWindow", Base::CString("Unknown message box type '") + strType + "'"))
            return nullptr;
        // A null cast result ends the call with null.
        CMessageBox* pThis = CComponentFactory::CastOrDestroy<CMessageBox>(pWindow);
        if (!pThis)
            return nullptr;

        // A text for a button the type lacks is reported and opens nothing.
        auto hasButton = [](CButton* _pButton, const Base::CString& _strText, const char* _szExpression,
                            const char* _szName) {
            return Base::Verify(_strText.empty() || _pButton != nullptr, _szExpression,
                                Base::CString("MessageBox ") + _szName +
                                    " button is not defined. Please define it in the KVCCI with '" + _szName +
                                    "' as name, or use another button combination");
        };
        // The && stops at the first missing button, so one fault is reported at a time, checked in
        // the order Ok, Yes, Cancel, No. For example, a Yes text of "Sure" on a type without a Yes
        // button is reported and the box is destroyed.
        const bool bButtons = hasButton(pThis->m_pOkButton, _strOkText, "pThis->m_pOkButton", "Ok") &&
                              hasButton(pThis->m_pYesButton, _strYesText, "pThis->m_pYesButton", "Yes") &&
                              hasButton(pThis->m_pCancelButton, _strCancelText, "pThis->m_pCancelButton", "Cancel") &&
                              hasButton(pThis->m_pNoButton, _strNoText, "pThis->m_pNoButton", "No");
        if (!bButtons)
        {
            CComponentFactory::DestroyComponent(pThis);
            return nullptr;
        }

        // The title and text parts are optional; without them the strings are dropped.
        if (pThis->m_pTitle)
            pThis->m_pTitle->SetText(_strTitle);
        if (pThis->m_pText)
            pThis->m_pText->SetText(_strMessage);
        // The subscriber is added before the box is shown, so the result of any later hide reaches
        // it.
        if (_pSubscriber)
            pThis->m_EventResult.Subscribe(_pSubscriber);
        // After the check, a missing button can only have an empty text, so skipping it loses
        // nothing.
        auto fill = [](CButton* _pButton, const Base::CString& _strText) {
            if (!_pButton)
                return;
            if (_strText.empty())
                _pButton->Hide();
            else
            {
                _pButton->SetText(_strText);
                _pButton->Show();
            }
        };
        fill(pThis->m_pOkButton, _strOkText);
        fill(pThis->m_pYesButton, _strYesText);
        fill(pThis->m_pCancelButton, _strCancelText);
        fill(pThis->m_pNoButton, _strNoText);

        pModule->AddForm(pThis);
        pThis->Show();
        return pThis;
    }

    CMessageBox* ShowMessageBox(const Base::CString& _strType, const Base::CString& _strTitle,
                                const Base::CString& _strMessage, const Base::CString& _strOkText,
                                const Base::CString& _strYesText, const Base::CString& _strNoText,
                                const Base::CString& _strCancelText, CMessageBox::ResultSubscriber* _pSubscriber)
    {
        // Forwards every argument unchanged.
        return CMessageBox::Open(_strType, _strTitle, _strMessage, _strOkText, _strYesText, _strNoText,
                                 _strCancelText, _pSubscriber);
    }
}
