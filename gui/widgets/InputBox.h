#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    class CButton;
    class CText;
    class CTextBox;

    namespace InputBox
    {
        namespace Result
        {
            enum Type
            {
                Ok = 0,
                Cancel = 1
            };
        }
    }

    // A form that asks for one line of text: a title, a message, a text box
    // "Input", an Ok and an optional Cancel button. Hiding it, by a button
    // or otherwise (then the result is Cancel), raises the result event once
    // with the result and the whole text typed, and queues the box for
    // deletion in its module.
    class CInputBox : public CForm
    {
        BASE_DECLARE_TYPE(CInputBox, CForm)
    public:
        using ResultSubscriber = Base::CEventSubscriber<void(InputBox::Result::Type, const Base::CString&)>;

        explicit CInputBox(const Base::CCRCString& _name);
        ~CInputBox() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        void RegisterToEventResult(ResultSubscriber* _pSubscriber) { m_EventResult.Subscribe(_pSubscriber); }
        CTextBox* GetInputText() const { return m_pInputText; }
        CText* GetTitlePart() const { return m_pTitle; }
        CText* GetTextPart() const { return m_pText; }
        CButton* GetOkButton() const { return m_pOkButton; }
        CButton* GetCancelButton() const { return m_pCancelButton; }

        // Builds a box of the type ("InputBox" when empty), fills it, starts
        // editing the Input part with the default value, puts the box in the
        // system module and shows it. An unknown type, a type of another
        // class, missing Input or Ok parts, or a cancel text without Cancel
        // button, is reported and gives null, leaving nothing behind.
        static CInputBox* Open(const Base::CString& _strType, const Base::CString& _strTitle,
                               const Base::CString& _strMessage, const Base::CString& _strDefaultValue,
                               const Base::CString& _strOkText, const Base::CString& _strCancelText,
                               ResultSubscriber* _pSubscriber);

    protected:
        void OnHide() override;

    private:
        using ClickSubscriber = Base::CEventMemberSubscriber<CInputBox, void(CButton*)>;

        void OnOk(CButton*) { Close(InputBox::Result::Ok); }
        void OnCancel(CButton*) { Close(InputBox::Result::Cancel); }
        void Close(InputBox::Result::Type _eResult);

        Base::CEvent<void(InputBox::Result::Type, const Base::CString&)> m_EventResult;
        InputBox::Result::Type m_eResult = InputBox::Result::Cancel;
        ClickSubscriber m_OkSubscriber;
        ClickSubscriber m_CancelSubscriber;
        CText* m_pTitle = nullptr;
        CText* m_pText = nullptr;
        CTextBox* m_pInputText = nullptr;
        CButton* m_pOkButton = nullptr;
        CButton* m_pCancelButton = nullptr;
        bool m_bClosed = false;
    };

    // The scripts' entry point: CInputBox::Open.
    CInputBox* ShowInputBox(const Base::CString& _strType, const Base::CString& _strTitle,
                            const Base::CString& _strMessage, const Base::CString& _strDefaultValue,
                            const Base::CString& _strOkText, const Base::CString& _strCancelText,
                            CInputBox::ResultSubscriber* _pSubscriber);
}
