/*
 * Builds, wires and closes a one-line text prompt. As parts are attached, OnChildAdded caches them
 * by name and subscribes to the Ok and Cancel clicks; OnChildRemoving drops them again. Open
 * creates the box through the component factory, checks the parts it needs, fills them, adds the
 * box to the system module and shows it. A click calls Close, which stores the result and hides
 * the box. OnHide then raises the result once and hands the form to its module for destruction.
 */
#include "gui/widgets/InputBox.h"

#include "base/Assert.h"
#include "gui/core/ComponentFactory.h"
#include "gui/core/GuiManager.h"
#include "gui/core/GuiModule.h"
#include "gui/core/SystemModule.h"
#include "gui/widgets/Button.h"
#include "gui/widgets/Text.h"
#include "gui/widgets/TextBox.h"

namespace GUI
{
    CInputBox::CInputBox(const Base::CCRCString& _name)
        : CForm(_name), m_OkSubscriber(this, &CInputBox::OnOk), m_CancelSubscriber(this, &CInputBox::OnCancel)
    {
    }

    CInputBox::~CInputBox()
    {
        // The parts go before the subscribers they hold.
        DestroyAllComponents();
    }

    void CInputBox::OnChildAdded(CWindow* _pChild)
    {
        CForm::OnChildAdded(_pChild);
        if (!_pChild)
            return;
        const Base::CCRCString& name = _pChild->GetName();
        if (name == Base::CCRCString("Title"))
            m_pTitle = Base::DynamicCast<CText>(_pChild, true);
        else if (name == Base::CCRCString("Text"))
            m_pText = Base::DynamicCast<CText>(_pChild, true);
        else if (name == Base::CCRCString("Input"))
            m_pInputText = Base::DynamicCast<CTextBox>(_pChild, true);
        else if (name == Base::CCRCString("Ok"))
        {
            m_pOkButton = Base::DynamicCast<CButton>(_pChild, true);
            // The subscriber is a member of the box. OnChildRemoving unregisters it, so no removed
            // button keeps a pointer to it.
            m_pOkButton->RegisterToEventClick(&m_OkSubscriber);
        }
        else if (name == Base::CCRCString("Cancel"))
        {
            m_pCancelButton = Base::DynamicCast<CButton>(_pChild, true);
            m_pCancelButton->RegisterToEventClick(&m_CancelSubscriber);
        }
    }

    void CInputBox::OnChildRemoving(CWindow* _pChild)
    {
        // Cached pointers are cleared before the base handler runs, so none outlives its child.
        if (_pChild && _pChild == m_pTitle)
            m_pTitle = nullptr;
        if (_pChild && _pChild == m_pText)
            m_pText = nullptr;
        if (_pChild && _pChild == m_pInputText)
            m_pInputText = nullptr;
        if (_pChild && _pChild == m_pOkButton)
        {
            m_pOkButton->UnregisterFromEventClick(&m_OkSubscriber);
            m_pOkButton = nullptr;
        }
        if (_pChild && _pChild == m_pCancelButton)
        {
            m_pCancelButton->UnregisterFromEventClick(&m_CancelSubscriber);
            m_pCancelButton = nullptr;
        }
        CForm::OnChildRemoving(_pChild);
    }

    void CInputBox::Close(InputBox::Result::Type _eResult)
    {
        // The result must be set before Hide because OnHide reads it. Hiding by any other path
        // keeps the default, Cancel.
        m_eResult = _eResult;
        Hide();
    }

    void CInputBox::OnHide()
    {
        CForm::OnHide();
        // CForm::OnHide still runs on every hide. The flag makes sure the result is raised and
        // destruction is queued only once.
        if (m_bClosed)
            return;
        m_bClosed = true;
        // The whole text typed: the text part shows only its visible tail.
        const Base::CString strText = m_pInputText ? m_pInputText->GetEditText() : Base::CString();
        m_EventResult.Raise(m_eResult, strText);
        // Subscribers are dropped right after the one raise, so none stays registered with a box
        // about to be destroyed.
        m_EventResult.Clear();
        // A box with no module is hidden but not destroyed here.
        if (CGuiModule* pModule = GetModule())
            pModule->DestroyForm(this);
    }

    CInputBox* CInputBox::Open(const Base::CString& _strType, const Base::CString& _strTitle,
                               const Base::CString& _strMessage, const Base::CString& _strDefaultValue,
                               const Base::CString& _strOkText, const Base::CString& _strCancelText,
                               ResultSubscriber* _pSubscriber)
    {
        CGuiManager* pManager = GetGuiManager();
        CSystemModule* pModule = pManager ? pManager->GetSystemModule() : nullptr;
        // Without a system module or a component factory, nothing is created.
        if (!pModule || !pManager->GetComponentFactory())
            return nullptr;
        // The chosen type also serves as the component's name in CreateComponent.
        const Base::CString strType = _strType.empty() ? Base::CString("InputBox") : _strType;
        CWindow* pWindow = pManager->GetComponentFactory()->CreateComponent(Base::CCRCString(strType),
                                                                            Base::CCRCString("InputBox"), strType);
        if (!Base::Verify(pWindow != nullptr, "pWindow", Base::CString("Unknown input box type '") + strType + "'"))
            return nullptr;
        // Null when the created window is not an input box.
        CInputBox* pThis = CComponentFactory::CastOrDestroy<CInputBox>(pWindow);
        if (!pThis)
            return nullptr;
        // A missing part is reported and opens nothing.
        const bool bParts =
            Base::Verify(pThis->m_pInputText != nullptr, "pThis->m_pInputText",
                         "InputText texbox is not defined. Please define it in the KVCCI with 'Input' as name") &&
            Base::Verify(pThis->m_pOkButton != nullptr, "pThis->m_pOkButton",
                         "InputText Ok button is not defined. Please define it in the KVCCI with 'Ok' as name") &&
            Base::Verify(_strCancelText.empty() || pThis->m_pCancelButton != nullptr, "pThis->m_pCancelButton",
                         "InputText Cancel button is not defined. Please define it in the KVCCI with 'Cancel' "
                         "as name, or use another button combination");
        // The && chain stops at the first missing part, so only that part is reported. The box is
        // then destroyed before null is returned.
        if (!bParts)
        {
            CComponentFactory::DestroyComponent(pThis);
            return nullptr;
        }
        if (pThis->m_pTitle)
            pThis->m_pTitle->SetText(_strTitle);
        if (pThis->m_pText)
            pThis->m_pText->SetText(_strMessage);
        // Ok and Input are used without null checks because they were verified above. Cancel is
        // used only under the same non-empty condition that was verified.
        pThis->m_pOkButton->SetText(_strOkText);
        pThis->m_pInputText->SetText(_strDefaultValue);
        // Editing starts after SetText, so it begins with the default value.
        pThis->m_pInputText->BeginEdit();
        if (!_strCancelText.empty())
            pThis->m_pCancelButton->SetText(_strCancelText);
        // With no subscriber, no one hears the result unless RegisterToEventResult is called
        // later.
        if (_pSubscriber)
            pThis->m_EventResult.Subscribe(_pSubscriber);
        // The box is added before Show so that GetModule is set when a later hide queues its
        // destruction.
        pModule->AddForm(pThis);
        pThis->Show();
        return pThis;
    }

    CInputBox* ShowInputBox(const Base::CString& _strType, const Base::CString& _strTitle,
                            const Base::CString& _strMessage, const Base::CString& _strDefaultValue,
                            const Base::CString& _strOkText, const Base::CString& _strCancelText,
                            CInputBox::ResultSubscriber* _pSubscriber)
    {
        // Forwards every argument unchanged.
        return CInputBox::Open(_strType, _strTitle, _strMessage, _strDefaultValue, _strOkText, _strCancelText,
                               _pSubscriber);
    }
}
