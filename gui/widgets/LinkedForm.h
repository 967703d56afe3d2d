#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    // A form that follows another form.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CLinkedForm : public CForm
    {
        BASE_DECLARE_TYPE(CLinkedForm, CForm)
    public:
        explicit CLinkedForm(const Base::CCRCString& _name) : CForm(_name) {}
        ~CLinkedForm() override = default;
    };
}
