#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Component.h"

namespace GUI
{
    // What buttons, check boxes and radio buttons share: a component that can be pressed.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CButtonBase : public CComponent
    {
        BASE_DECLARE_TYPE(CButtonBase, CComponent)
    public:
        explicit CButtonBase(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CButtonBase() override = default;
    };
}
