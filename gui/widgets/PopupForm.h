#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    // A form shown for a while over the others.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CPopupForm : public CForm
    {
        BASE_DECLARE_TYPE(CPopupForm, CForm)
    public:
        explicit CPopupForm(const Base::CCRCString& _name) : CForm(_name) {}
        ~CPopupForm() override = default;
    };
}
