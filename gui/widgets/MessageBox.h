#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    // A form that shows a message with up to four buttons.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CMessageBox : public CForm
    {
        BASE_DECLARE_TYPE(CMessageBox, CForm)
    public:
        explicit CMessageBox(const Base::CCRCString& _name) : CForm(_name) {}
        ~CMessageBox() override = default;
    };
}
