#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Component.h"

namespace GUI
{
    // A component the user types a text into.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CTextBox : public CComponent
    {
        BASE_DECLARE_TYPE(CTextBox, CComponent)
    public:
        explicit CTextBox(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CTextBox() override = default;
    };
}
