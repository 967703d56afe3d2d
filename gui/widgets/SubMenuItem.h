#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Button.h"

namespace GUI
{
    // One item of a sub-menu.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CSubMenuItem : public CButton
    {
        BASE_DECLARE_TYPE(CSubMenuItem, CButton)
    public:
        explicit CSubMenuItem(const Base::CCRCString& _name) : CButton(_name) {}
        ~CSubMenuItem() override = default;
    };
}
