#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Component.h"

namespace GUI
{
    // One node of a tree view.
    // So far templates can create it and property lines can check its
    // class; its own behaviour comes with the widget itself.
    class CTreeViewNode : public CComponent
    {
        BASE_DECLARE_TYPE(CTreeViewNode, CComponent)
    public:
        explicit CTreeViewNode(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CTreeViewNode() override = default;
    };
}
