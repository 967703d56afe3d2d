/*
 * Chains forms into a sequence. SetNext picks the next form and either a delay or a skip button.
 * Update counts the time this form has been visible since OnShow and moves on once the delay is
 * reached, while releasing the skip button moves on at once. Both paths hide this form and show
 * the next one.
 */
#include "gui/widgets/LinkedForm.h"

namespace GUI
{
    // Its delay runs on every update.
    CLinkedForm::CLinkedForm(const Base::CCRCString& _name) : CForm(_name)
    {
        SetTicking(true);
    }

    void CLinkedForm::SetNext(CLinkedForm* _pNextForm, float _fDelay)
    {
        m_pNext = _pNextForm;
        m_fDelay = _fDelay;
    }

    void CLinkedForm::SetNext(CLinkedForm* _pNextForm, Engine::MouseButton::Type _eButtonToClickToSkip)
    {
        m_pNext = _pNextForm;
        m_fDelay = -1.0f;
        m_uSkipButton = static_cast<std::uint32_t>(_eButtonToClickToSkip);
    }

    void CLinkedForm::MoveOn()
    {
        Hide();
        if (m_pNext)
            m_pNext->Show();
    }

    void CLinkedForm::Update(float _fDt)
    {
        CForm::Update(_fDt);
        if (!IsVisible())
            return;
        m_fElapsed += _fDt;
        // A delay of -1 marks button mode. A delay of 0 moves on at the first visible update.
        if (m_fDelay != -1.0f && m_fDelay <= m_fElapsed)
            MoveOn();
    }

    void CLinkedForm::OnShow()
    {
        CForm::OnShow();
        m_fElapsed = 0.0f;
    }

    bool CLinkedForm::OnMouseButtonReleasedHook(const Engine::CMouse& _mouse, Engine::MouseButton::Type _eButton)
    {
        (void)_mouse;
        if (m_fDelay == -1.0f && static_cast<std::uint32_t>(_eButton) == m_uSkipButton)
        {
            MoveOn();
            return true;
        }
        return false;
    }
}
