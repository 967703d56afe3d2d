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

    namespace MessageBox
    {
        namespace Result
        {
            enum Type
            {
                Ok = 0,
                Yes = 1,
                No = 2,
                Cancel = 3
            };
        }
    }

    // A form with a title, a message and up to four buttons (Ok, Yes, No,
    // Cancel) found by name. The button that closes it sets the result;
    // hiding it, by a button or otherwise, raises the result event once and
    // queues the box for deletion in its module.
    class CMessageBox : public CForm
    {
        BASE_DECLARE_TYPE(CMessageBox, CForm)
    public:
        using ResultSubscriber = Base::CEventSubscriber<void(MessageBox::Result::Type)>;

        explicit CMessageBox(const Base::CCRCString& _name);
        ~CMessageBox() override;

        void OnChildAdded(CWindow* _pChild) override;
        void OnChildRemoving(CWindow* _pChild) override;

        void RegisterToEventResult(ResultSubscriber* _pSubscriber) { m_EventResult.Subscribe(_pSubscriber); }
        MessageBox::Result::Type GetResult() const { return m_eResult; }
        CText* GetTitlePart() const { return m_pTitle; }
        CText* GetTextPart() const { return m_pText; }
        CButton* GetOkButton() const { return m_pOkButton; }
        CButton* GetYesButton() const { return m_pYesButton; }
        CButton* GetNoButton() const { return m_pNoButton; }
        CButton* GetCancelButton() const { return m_pCancelButton; }

        // Builds a box of the type ("MessageBox" when empty), fills it, puts
        // it in the system module and shows it. An empty text hides the
        // button. An unknown type, a type of another class or a button text
        // given for a button the type lacks is reported and gives null,
        // leaving nothing behind.
        static CMessageBox* Open(const Base::CString& _strType, const Base::CString& _strTitle,
                                 const Base::CString& _strMessage, const Base::CString& _strOkText,
                                 const Base::CString& _strYesText, const Base::CString& _strNoText,
                                 const Base::CString& _strCancelText, ResultSubscriber* _pSubscriber);

    protected:
        void OnHide() override;

    private:
        using ClickSubscriber = Base::CEventMemberSubscriber<CMessageBox, void(CButton*)>;

        void OnOk(CButton*) { Close(MessageBox::Result::Ok); }
        void OnYes(CButton*) { Close(MessageBox::Result::Yes); }
        void OnNo(CButton*) { Close(MessageBox::Result::No); }
        void OnCancel(CButton*) { Close(MessageBox::Result::Cancel); }
        void Close(MessageBox::Result::Type _eResult);

        Base::CEvent<void(MessageBox::Result::Type)> m_EventResult;
        ClickSubscriber m_OkSubscriber;
        ClickSubscriber m_CancelSubscriber;
        ClickSubscriber m_YesSubscriber;
        ClickSubscriber m_NoSubscriber;
        CText* m_pTitle = nullptr;
        CText* m_pText = nullptr;
        CButton* m_pOkButton = nullptr;
        CButton* m_pCancelButton = nullptr;
        CButton* m_pYesButton = nullptr;
        CButton* m_pNoButton = nullptr;
        MessageBox::Result::Type m_eResult = MessageBox::Result::Ok;
        bool m_bClosed = false;
    };

    // The scripts' entry point: CMessageBox::Open.
    CMessageBox* ShowMessageBox(const Base::CString& _strType, const Base::CString& _strTitle,
                                const Base::CString& _strMessage, const Base::CString& _strOkText,
                                const Base::CString& _strYesText, const Base::CString& _strNoText,
                                const Base::CString& _strCancelText, CMessageBox::ResultSubscriber* _pSubscriber);
}
