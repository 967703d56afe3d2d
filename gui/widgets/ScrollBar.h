#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/Window.h"

namespace GUI
{
    // A bar that scrolls a range.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CScrollBar : public CWindow
    {
        BASE_DECLARE_TYPE(CScrollBar, CWindow)
    public:
        explicit CScrollBar(const Base::CCRCString& _name) : CWindow(_name) {}
        ~CScrollBar() override = default;
    };
}
