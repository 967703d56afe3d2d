#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/ButtonBase.h"

namespace GUI
{
    // A button that toggles its checked state.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CCheckBox : public CButtonBase
    {
        BASE_DECLARE_TYPE(CCheckBox, CButtonBase)
    public:
        explicit CCheckBox(const Base::CCRCString& _name) : CButtonBase(_name) {}
        ~CCheckBox() override = default;
    };
}
