/*
 * Keeps at most one selected radio button among the children of one parent; the selected state is
 * a window state flag, not a field.
 */
#include "gui/widgets/RadioButton.h"

#include "gui/core/WindowState.h"

namespace GUI
{
    bool CRadioButton::IsSelected() const
    {
        return (GetStateFlags() & WindowState::Selected) != 0;
    }

    void CRadioButton::Select()
    {
        if (IsSelected())
            return;
        if (CWindow* pParent = GetParent())
        {
            // Siblings are unselected before this button is flagged, so a sibling's unselected
            // subscribers see no selected button in the group.
            for (CWindow* pChild = pParent->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                if (pChild == this || !pChild->IsTypeOf(CRadioButton::GetStaticType()))
                    continue;
                CRadioButton* pSibling = static_cast<CRadioButton*>(pChild);
                if (pSibling->IsSelected())
                    pSibling->Unselect();
            }
        }
        AddStateFlags(WindowState::Selected);
        m_EventSelected.Raise(this);
    }

    void CRadioButton::Unselect()
    {
        if (!IsSelected())
            return;
        RemoveStateFlags(WindowState::Selected);
        m_EventUnselected.Raise(this);
    }
}
