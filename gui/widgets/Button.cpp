/*
 * OnClick runs the base class's handling first, then raises EventClick.
 */
#include "gui/widgets/Button.h"

namespace GUI
{
    void CButton::OnClick()
    {
        CButtonBase::OnClick();
        m_EventClick.Raise(this);
    }
}
