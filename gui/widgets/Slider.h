#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Gauge.h"

namespace GUI
{
    // A gauge whose value the user moves.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CSlider : public CGauge
    {
        BASE_DECLARE_TYPE(CSlider, CGauge)
    public:
        explicit CSlider(const Base::CCRCString& _name) : CGauge(_name) {}
        ~CSlider() override = default;
    };
}
