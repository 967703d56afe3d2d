#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/Window.h"

namespace GUI
{
    // A scrolling list of items.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CListBox : public CWindow
    {
        BASE_DECLARE_TYPE(CListBox, CWindow)
    public:
        explicit CListBox(const Base::CCRCString& _name) : CWindow(_name) {}
        ~CListBox() override = default;
    };
}
