#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Frame.h"

namespace GUI
{
    // A frame whose children scroll.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CScrollableFrame : public CFrame
    {
        BASE_DECLARE_TYPE(CScrollableFrame, CFrame)
    public:
        explicit CScrollableFrame(const Base::CCRCString& _name) : CFrame(_name) {}
        ~CScrollableFrame() override = default;
    };
}
