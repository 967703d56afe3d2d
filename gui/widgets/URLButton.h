#pragma once

#include "base/CRCString.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Button.h"

namespace GUI
{
    // A button that, after its click event, opens a web address and/or a
    // data file through the system's shell. Only plain "http://" addresses
    // are taken, and never a program or script file: data files may name
    // these, and a click must not run anything.
    class CURLButton : public CButton
    {
        BASE_DECLARE_TYPE(CURLButton, CButton)
    public:
        explicit CURLButton(const Base::CCRCString& _name) : CButton(_name) {}
        ~CURLButton() override = default;

        void OnClick() override;

        // An address that does not start with "http://" (case included)
        // ends the program.
        void SetURL(const Base::CString& _strURL);
        const Base::CString& GetURL() const { return m_strURL; }
        // A valid name of a program or script ends the program; an invalid
        // one with such an extension is ignored.
        void SetFileName(const Base::CFileName& _fileName);
        const Base::CFileName& GetFileName() const { return m_FileName; }
        // Opens the address, when there is one.
        void GoToURL();

    private:
        Base::CString m_strURL;
        Base::CFileName m_FileName;
    };
}
