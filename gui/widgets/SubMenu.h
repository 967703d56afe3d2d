#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    // A pop-up menu of items.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CSubMenu : public CForm
    {
        BASE_DECLARE_TYPE(CSubMenu, CForm)
    public:
        explicit CSubMenu(const Base::CCRCString& _name) : CForm(_name) {}
        ~CSubMenu() override = default;
    };
}
