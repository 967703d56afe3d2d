#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/ButtonBase.h"

namespace GUI
{
    // A button checked alone among its group.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CRadioButton : public CButtonBase
    {
        BASE_DECLARE_TYPE(CRadioButton, CButtonBase)
    public:
        explicit CRadioButton(const Base::CCRCString& _name) : CButtonBase(_name) {}
        ~CRadioButton() override = default;
    };
}
