#pragma once

#include "base/Uncopyable.h"

#include <vector>

namespace GUI
{
    class CForm;

    // Keeps at most one form active across every module of the GUI and
    // remembers the order of activations, so that taking the active form
    // away hands the activation back to the one active before it.
    class CFocusManager : public Base::IUncopyable
    {
    public:
        CFocusManager() = default;

        // Every form's active-changed event ends here: a newly active form
        // deactivates the focused one and moves to the top of the history; a
        // hidden inactive form leaves the history.
        void OnFormActiveChanged(CForm* _pForm);
        // The form below the top of the history takes the activation; with
        // fewer than two forms nobody is focused any more.
        void FocusPrevious();
        // Forgets a form that leaves its module, first handing the
        // activation back when it held it.
        void RemoveForm(CForm* _pForm);

        CForm* GetFocusedForm() const { return m_pFocusedForm; }
        const std::vector<CForm*>& GetHistory() const { return m_History; }

    private:
        void EraseFromHistory(CForm* _pForm);

        std::vector<CForm*> m_History;
        CForm* m_pFocusedForm = nullptr;
    };
}
