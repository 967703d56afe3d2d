/*
 * Keeps fade timing for each GUI manager in a map keyed by the manager's address, with no cover
 * drawn. FadeIn and FadeOut set the remaining time and the running direction and subscribe the end
 * handlers. Update counts the time down, then raises the matching end event once and clears it.
 * IsFading reports a visible cover with time left.
 */
#include "gui/core/GuiManager.h"

#include "base/Event.h"

#include <map>

namespace GUI
{
    namespace
    {
        // The fade of one manager: its timing only, no cover is drawn.
        struct CFade
        {
            Base::CEvent<void()> m_EventFadeInEnded;
            Base::CEvent<void()> m_EventFadeOutEnded;
            float m_fRemaining = -1.0f;
            bool m_bFadingIn = false;
            bool m_bFadingOut = false;
            bool m_bVisible = false;
        };

        CFade& FadeOf(const CGuiManager* _pManager)
        {
            // Entries are made on first lookup by operator[]; none is erased here.
            static std::map<const CGuiManager*, CFade> s_Fades;
            return s_Fades[_pManager];
        }

        // The out-ended handlers run once and are then dropped, and the cover counts as gone.
        void EndFadeOut(CFade& _fade)
        {
            _fade.m_fRemaining = -1.0f;
            _fade.m_EventFadeOutEnded.Raise();
            _fade.m_EventFadeOutEnded.Clear();
            _fade.m_bFadingOut = false;
            _fade.m_bVisible = false;
        }
    }

    void CGuiManager::FadeIn(const Base::CColor& _fadeColor, float _fTimeToFade,
                             FadeEventSubscriber* _pFadeInEndedHandler, FadeEventSubscriber* _pFadeOutEndedHandler)
    {
        (void)_fadeColor;
        CFade& fade = FadeOf(this);
        // A FadeIn while one is already running is ignored, its handlers included.
        if (fade.m_bFadingIn)
            return;
        fade.m_fRemaining = _fTimeToFade;
        fade.m_bFadingIn = true;
        fade.m_bFadingOut = false;
        // Out-ended handlers of an earlier fade are dropped, so only the ones given here hear the
        // next fade out.
        fade.m_EventFadeOutEnded.Clear();
        if (_fTimeToFade > 0.0f)
        {
            if (_pFadeInEndedHandler)
                fade.m_EventFadeInEnded.Subscribe(_pFadeInEndedHandler);
        }
        else
        {
            // With no time, the fade in ends at once: its handler is called directly and never
            // subscribed.
            fade.m_bFadingIn = false;
            fade.m_fRemaining = -1.0f;
            if (_pFadeInEndedHandler)
                _pFadeInEndedHandler->Invoke();
        }
        if (_pFadeOutEndedHandler)
            fade.m_EventFadeOutEnded.Subscribe(_pFadeOutEndedHandler);
        fade.m_bVisible = true;
    }

    void CGuiManager::FadeOut(float _fTimeToFade, FadeEventSubscriber* _pFadeOutEndedHandler)
    {
        CFade& fade = FadeOf(this);
        if (fade.m_bFadingOut)
            return;
        // Fading out during a fade in ends the fade in early; its handlers still hear it before
        // the clear below.
        if (fade.m_bFadingIn)
            fade.m_EventFadeInEnded.Raise();
        fade.m_fRemaining = _fTimeToFade;
        fade.m_bFadingIn = false;
        fade.m_bFadingOut = true;
        fade.m_EventFadeInEnded.Clear();
        if (_pFadeOutEndedHandler)
            fade.m_EventFadeOutEnded.Subscribe(_pFadeOutEndedHandler);
        // A time of zero or less ends the fade out on the spot.
        if (_fTimeToFade <= 0.0f)
            EndFadeOut(fade);
    }

    bool CGuiManager::IsFading() const
    {
        const CFade& fade = FadeOf(this);
        // A fully faded-in cover has -1 remaining, so it is visible but not fading.
        return fade.m_bVisible && fade.m_fRemaining > 0.0f;
    }

    bool CGuiManager::Update(float _fDt)
    {
        CFade& fade = FadeOf(this);
        // -1 marks no running fade; the negated test also skips a NaN time.
        if (!(fade.m_fRemaining > 0.0f))
            return true;
        fade.m_fRemaining -= _fDt;
        if (fade.m_fRemaining > 0.0f)
            return true;
        // Example: 0.5 left and a step of 0.7 gives -0.2, so the fade ends in this update and the
        // time goes back to -1.
        fade.m_fRemaining = -1.0f;
        if (fade.m_bFadingIn)
        {
            fade.m_bFadingIn = false;
            fade.m_EventFadeInEnded.Raise();
            fade.m_EventFadeInEnded.Clear();
        }
        else if (fade.m_bFadingOut)
        {
            EndFadeOut(fade);
        }
        return true;
    }
}
