#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Button.h"

namespace GUI
{
    // A button that also opens a web address or a file when clicked.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CURLButton : public CButton
    {
        BASE_DECLARE_TYPE(CURLButton, CButton)
    public:
        explicit CURLButton(const Base::CCRCString& _name) : CButton(_name) {}
        ~CURLButton() override = default;
    };
}
