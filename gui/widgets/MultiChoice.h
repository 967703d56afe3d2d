#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/Window.h"

namespace GUI
{
    // A selector that steps through a list of choices.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CMultiChoice : public CWindow
    {
        BASE_DECLARE_TYPE(CMultiChoice, CWindow)
    public:
        explicit CMultiChoice(const Base::CCRCString& _name) : CWindow(_name) {}
        ~CMultiChoice() override = default;
    };
}
