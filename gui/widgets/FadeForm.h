#pragma once

#include "base/CRCString.h"
#include "base/Color.h"
#include "base/Event.h"
#include "base/TypeInfo.h"
#include "gui/widgets/Form.h"

namespace GUI
{
    class CImage;

    // The screen cover: a full-form image whose colour fades in and out in
    // a straight line over time. Ended handlers are one-shot; a fade-in
    // drops pending fade-out handlers and a fade-out pending fade-in ones.
    // A completed fade-in leaves the cover up; only a completed fade-out
    // hides the form.
    class CFadeForm : public CForm
    {
        BASE_DECLARE_TYPE(CFadeForm, CForm)
    public:
        using FadeSubscriber = Base::CEventSubscriber<void()>;

        // Creates the cover image "FadeImage" over the built-in
        // "DefaultMaterial", anchored to all four sides.
        explicit CFadeForm(const Base::CCRCString& _name);
        ~CFadeForm() override;

        // Ignored while a fade-in runs. A time of zero or less covers at
        // once and calls the in-handler before returning.
        void FadeIn(const Base::CColor& _color, float _fTime, FadeSubscriber* _pInEnded, FadeSubscriber* _pOutEnded);
        // Ignored while a fade-out runs; a running fade-in counts as
        // complete. Fades from the cover's current alpha; a time of zero or
        // less uncovers at once.
        void FadeOut(float _fTime, FadeSubscriber* _pOutEnded);
        bool IsFading() const;

        void Update(float _fDt) override;
        // The cover always fills the form, whatever size the form had
        // before it joined its module.
        void OnResized(const Maths::C2DSize<float>& _previousSize, const Maths::C2DSize<float>& _newSize) override;

        CImage* GetFadeImage() const { return m_pFadeImage; }

    private:
        void CompleteFadeOut();

        Base::CEvent<void()> m_EventFadeInEnded;
        Base::CEvent<void()> m_EventFadeOutEnded;
        CImage* m_pFadeImage = nullptr;
        float m_fTotalTime = -1.0f;
        float m_fRemainingTime = -1.0f;
        // The cover's alpha when the fade-out started.
        float m_fStartAlpha = 1.0f;
        bool m_bFadingIn = false;
        bool m_bFadingOut = false;
    };
}
