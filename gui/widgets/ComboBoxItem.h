#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/ListBoxItem.h"

namespace GUI
{
    // One choice of a combo box; the combo box takes no other entries.
    class CComboBoxItem : public CListBoxItem
    {
        BASE_DECLARE_TYPE(CComboBoxItem, CListBoxItem)
    public:
        explicit CComboBoxItem(const Base::CCRCString& _name) : CListBoxItem(_name) {}
        ~CComboBoxItem() override = default;
    };
}
