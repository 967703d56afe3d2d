#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Button.h"

namespace GUI
{
    // One entry of a sub-menu: a button that the menu tells from its other
    // children by its type alone.
    class CSubMenuItem : public CButton
    {
        BASE_DECLARE_TYPE(CSubMenuItem, CButton)
    public:
        explicit CSubMenuItem(const Base::CCRCString& _name) : CButton(_name) {}
        ~CSubMenuItem() override = default;
    };
}
