#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/ButtonBase.h"

namespace GUI
{
    // The clickable button.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CButton : public CButtonBase
    {
        BASE_DECLARE_TYPE(CButton, CButtonBase)
    public:
        explicit CButton(const Base::CCRCString& _name) : CButtonBase(_name) {}
        ~CButton() override = default;
    };
}
