/*
 * Keeps the checked state only in the window's Checked state flag. Check and Uncheck return early
 * when the flag already matches, so SetChecked and OnClick, which go through them, raise the
 * change event only on a real change.
 */
#include "gui/widgets/CheckBox.h"

#include "gui/core/WindowState.h"

namespace GUI
{
    bool CCheckBox::IsChecked() const
    {
        return (GetStateFlags() & WindowState::Checked) != 0;
    }

    void CCheckBox::Check()
    {
        if (IsChecked())
            return;
        AddStateFlags(WindowState::Checked);
        m_EventCheckedChanged.Raise(this);
    }

    void CCheckBox::Uncheck()
    {
        if (!IsChecked())
            return;
        RemoveStateFlags(WindowState::Checked);
        m_EventCheckedChanged.Raise(this);
    }

    void CCheckBox::SetChecked(bool _bChecked)
    {
        if (_bChecked)
            Check();
        else
            Uncheck();
    }

    void CCheckBox::OnClick()
    {
        if (IsChecked())
            Uncheck();
        else
            Check();
    }
}
