#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Component.h"

namespace GUI
{
    // A bar showing a value between a minimum and a maximum.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CGauge : public CComponent
    {
        BASE_DECLARE_TYPE(CGauge, CComponent)
    public:
        explicit CGauge(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CGauge() override = default;
    };
}
