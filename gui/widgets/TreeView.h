#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/Window.h"

namespace GUI
{
    // A tree of expandable nodes.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CTreeView : public CWindow
    {
        BASE_DECLARE_TYPE(CTreeView, CWindow)
    public:
        explicit CTreeView(const Base::CCRCString& _name) : CWindow(_name) {}
        ~CTreeView() override = default;
    };
}
