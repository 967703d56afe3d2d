/*
 * Tracks which form is active and the order in which forms were activated, kept as a vector with
 * the most recent activation last. Forms report their changes through OnFormActiveChanged, which
 * can be entered again while a form it deactivates or activates reports back.
 */
#include "gui/core/FocusManager.h"

#include "gui/widgets/Form.h"

#include <algorithm>

namespace GUI
{
    void CFocusManager::OnFormActiveChanged(CForm* _pForm)
    {
        if (!_pForm)
            return;
        if (_pForm->IsActive())
        {
            if (_pForm == m_pFocusedForm)
                return;
            if (CForm* pPrevious = m_pFocusedForm)
            {
                // Cleared first: the deactivation comes back here and must
                // see the previous form as an ordinary one.
                m_pFocusedForm = nullptr;
                pPrevious->Deactivate();
            }
            m_pFocusedForm = _pForm;
            EraseFromHistory(_pForm);
            m_History.push_back(_pForm);
            return;
        }
        if (_pForm != m_pFocusedForm && !_pForm->IsVisible())
            EraseFromHistory(_pForm);
    }

    void CFocusManager::FocusPrevious()
    {
        if (m_History.size() < 2)
        {
            m_pFocusedForm = nullptr;
            return;
        }
        // Example: with history [A, B, C] and C focused, removing C activates B, the history
        // becomes [A, C, B], and RemoveForm then erases C to leave [A, B]. m_pFocusedForm is set
        // before Activate, so the activation that reports back returns early.
        CForm* pForm = m_History[m_History.size() - 2];
        m_pFocusedForm = pForm;
        pForm->Activate();
        EraseFromHistory(pForm);
        m_History.push_back(pForm);
    }

    void CFocusManager::RemoveForm(CForm* _pForm)
    {
        if (_pForm && _pForm == m_pFocusedForm)
            FocusPrevious();
        EraseFromHistory(_pForm);
    }

    void CFocusManager::EraseFromHistory(CForm* _pForm)
    {
        m_History.erase(std::remove(m_History.begin(), m_History.end(), _pForm), m_History.end());
    }
}
