#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/Window.h"

namespace GUI
{
    // A window showing an animated skin.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CSkinDisplay : public CWindow
    {
        BASE_DECLARE_TYPE(CSkinDisplay, CWindow)
    public:
        explicit CSkinDisplay(const Base::CCRCString& _name) : CWindow(_name) {}
        ~CSkinDisplay() override = default;
    };
}
