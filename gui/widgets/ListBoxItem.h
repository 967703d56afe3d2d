#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Component.h"

namespace GUI
{
    // One item of a list box.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CListBoxItem : public CComponent
    {
        BASE_DECLARE_TYPE(CListBoxItem, CComponent)
    public:
        explicit CListBoxItem(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CListBoxItem() override = default;
    };
}
