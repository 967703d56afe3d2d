#pragma once

#include "base/CRCString.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    // One page of a chain: after its delay, or when the chosen button is
    // released on it while it is active, it hides and shows the next page.
    // A delay turns the button off; the button form of SetNext clears the
    // delay. Each page is timed from its own showing.
    class CLinkedForm : public CForm
    {
        BASE_DECLARE_TYPE(CLinkedForm, CForm)
    public:
        // No next page, no delay, no skip button.
        explicit CLinkedForm(const Base::CCRCString& _name);
        ~CLinkedForm() override = default;

        void SetNext(CLinkedForm* _pNextForm, float _fDelay);
        void SetNext(CLinkedForm* _pNextForm, Engine::MouseButton::Type _eButtonToClickToSkip);
        CLinkedForm* GetNext() const { return m_pNext; }

        void Update(float _fDt) override;
        // Restarts the page's time.
        void OnShow() override;
        bool OnMouseButtonReleasedHook(const Engine::CMouse& _mouse, Engine::MouseButton::Type _eButton) override;

    private:
        void MoveOn();

        CLinkedForm* m_pNext = nullptr;
        float m_fDelay = -1.0f;
        float m_fElapsed = 0.0f;
        // 0 matches none of the buttons, so a release never skips a page
        // whose button was never chosen.
        std::uint32_t m_uSkipButton = 0;
    };
}
