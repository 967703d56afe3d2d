#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Component.h"

namespace GUI
{
    // A component that drops a list of choices down.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CComboBox : public CComponent
    {
        BASE_DECLARE_TYPE(CComboBox, CComponent)
    public:
        explicit CComboBox(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CComboBox() override = default;
    };
}
