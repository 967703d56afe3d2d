#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    // A form that asks the user for a line of text.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CInputBox : public CForm
    {
        BASE_DECLARE_TYPE(CInputBox, CForm)
    public:
        explicit CInputBox(const Base::CCRCString& _name) : CForm(_name) {}
        ~CInputBox() override = default;
    };
}
