#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/Window.h"

namespace GUI
{
    // A window with an image part and a text part.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CComponent : public CWindow
    {
        BASE_DECLARE_TYPE(CComponent, CWindow)
    public:
        explicit CComponent(const Base::CCRCString& _name) : CWindow(_name) {}
        ~CComponent() override = default;
    };
}
