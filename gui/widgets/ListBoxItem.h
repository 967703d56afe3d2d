#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/core/WindowState.h"
#include "gui/widgets/Component.h"

namespace GUI
{
    // One entry of a list box. Its selection is the Selected state flag,
    // set on the whole subtree so that its text and image show it too.
    class CListBoxItem : public CComponent
    {
        BASE_DECLARE_TYPE(CListBoxItem, CComponent)
    public:
        explicit CListBoxItem(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CListBoxItem() override = default;

        bool IsSelected() const { return (GetStateFlags() & WindowState::Selected) != 0; }
        void Select()
        {
            if (!IsSelected())
                AddStateFlags(WindowState::Selected);
        }
        void Unselect()
        {
            if (IsSelected())
                RemoveStateFlags(WindowState::Selected);
        }

        // The parts are clipped by the entry: scrolled out of the list, none
        // of them would draw anything.
        void Render(Engine::CRenderTarget*& _pTarget) override
        {
            Maths::CRect<float> clipped;
            if (IsVisible() && ComputeClippedRect(clipped))
                CComponent::Render(_pTarget);
        }
    };
}
