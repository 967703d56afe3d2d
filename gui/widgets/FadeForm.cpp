/*
 * Runs the cover's fade as a countdown read on each Update: m_fRemainingTime above zero means a
 * fade is running, and -1 means idle. FadeIn and FadeOut set the direction flags and the time, and
 * move one-shot handlers into the in- and out-ended events. Update moves the cover's alpha in a
 * straight line and, when time runs out, fires the matching event. A completed fade-out goes
 * through CompleteFadeOut, which also hides the form.
 */
#include "gui/widgets/FadeForm.h"

#include "gui/core/ComponentFactory.h"
#include "gui/core/DefaultStyleManager.h"
#include "gui/core/GuiManager.h"
#include "gui/widgets/Image.h"

namespace GUI
{
    // Its fade runs on every update.
    CFadeForm::CFadeForm(const Base::CCRCString& _name) : CForm(_name)
    {
        SetTicking(true);
        CGuiManager* pManager = GetGuiManager();
        CWindow* pWindow = nullptr;
        // The factory's image is preferred; a plain CImage is made when there is no manager, no
        // factory or no result.
        if (pManager && pManager->GetComponentFactory())
            pWindow = pManager->GetComponentFactory()->CreateComponent(Base::CCRCString("Image"),
                                                                       Base::CCRCString("FadeImage"));
        if (!pWindow)
            pWindow = new CImage(Base::CCRCString("FadeImage"));
        m_pFadeImage = Base::DynamicCast<CImage>(pWindow, true);
        if (pManager && pManager->GetDefaultStyleManager())
            m_pFadeImage->SetImage(pManager->GetDefaultStyleManager()->FindResource("DefaultMaterial"));
        m_pFadeImage->SetAnchors(CAnchorType::All);
        AddChildOnEnd(m_pFadeImage);
    }

    CFadeForm::~CFadeForm()
    {
        DestroyAllComponents();
        m_pFadeImage = nullptr;
    }

    void CFadeForm::FadeIn(const Base::CColor& _color, float _fTime, FadeSubscriber* _pInEnded,
                           FadeSubscriber* _pOutEnded)
    {
        if (m_bFadingIn)
            return;
        // A fade-in always starts from a clear cover, whatever alpha it had.
        Base::CColor color = _color;
        color.a = 0.0f;
        m_fTotalTime = m_fRemainingTime = _fTime;
        m_bFadingIn = true;
        m_bFadingOut = false;
        m_EventFadeOutEnded.Clear();
        // Only timed fades queue the in-handler; the instant path calls it directly, so it is
        // called exactly once.
        if (_pInEnded && _fTime > 0.0f)
            m_EventFadeInEnded.Subscribe(_pInEnded);
        if (_fTime <= 0.0f)
        {
            m_bFadingIn = false;
            m_fTotalTime = m_fRemainingTime = -1.0f;
            color.a = 1.0f;
            if (_pInEnded)
                _pInEnded->Invoke();
        }
        m_pFadeImage->SetForeColor(color);
        // Subscribed after the clear above, so it waits for a later fade-out.
        if (_pOutEnded)
            m_EventFadeOutEnded.Subscribe(_pOutEnded);
        Show();
    }

    void CFadeForm::FadeOut(float _fTime, FadeSubscriber* _pOutEnded)
    {
        if (m_bFadingOut)
            return;
        // Handlers of a cut-short fade-in are raised before being cleared, so they still learn
        // that it ended.
        if (m_bFadingIn)
            m_EventFadeInEnded.Raise();
        m_fTotalTime = m_fRemainingTime = _fTime;
        m_fStartAlpha = m_pFadeImage->GetForeColor().a;
        m_bFadingIn = false;
        m_bFadingOut = true;
        m_EventFadeInEnded.Clear();
        if (_pOutEnded)
            m_EventFadeOutEnded.Subscribe(_pOutEnded);
        // Without a time to run, the fade-out completes now rather than
        // leaving the cover stuck in a fade that never advances.
        if (_fTime <= 0.0f)
        {
            m_fRemainingTime = -1.0f;
            CompleteFadeOut();
        }
    }

    bool CFadeForm::IsFading() const
    {
        return IsVisible() && m_fRemainingTime > 0.0f;
    }

    void CFadeForm::CompleteFadeOut()
    {
        Base::CColor color = m_pFadeImage->GetForeColor();
        color.a = 0.0f;
        m_pFadeImage->SetForeColor(color);
        // Raised then cleared, so each handler is called once.
        m_EventFadeOutEnded.Raise();
        m_EventFadeOutEnded.Clear();
        m_bFadingOut = false;
        Hide();
    }

    void CFadeForm::OnResized(const Maths::C2DSize<float>& _previousSize, const Maths::C2DSize<float>& _newSize)
    {
        CForm::OnResized(_previousSize, _newSize);
        if (m_pFadeImage)
        {
            m_pFadeImage->SetPosition(Maths::C2DVector<float>(0.0f, 0.0f));
            m_pFadeImage->SetSize(_newSize);
        }
    }

    void CFadeForm::Update(float _fDt)
    {
        CForm::Update(_fDt);
        // Idle when the time is -1 or zero; the negated comparison also stops on a NaN time.
        if (!(m_fRemainingTime > 0.0f))
            return;
        m_fRemainingTime -= _fDt;
        Base::CColor color = m_pFadeImage->GetForeColor();
        if (m_fRemainingTime <= 0.0f)
        {
            m_fRemainingTime = -1.0f;
            if (m_bFadingIn)
            {
                color.a = 1.0f;
                m_pFadeImage->SetForeColor(color);
                m_bFadingIn = false;
                m_EventFadeInEnded.Raise();
                m_EventFadeInEnded.Clear();
            }
            else if (m_bFadingOut)
                CompleteFadeOut();
            return;
        }
        // A fade-in of 2 seconds with 0.5 left gives alpha 1 - 0.5 / 2 = 0.75; a fade-out from 0.6
        // over 1 second with 0.25 left gives 0.6 * 0.25 / 1 = 0.15.
        if (m_bFadingIn)
            color.a = 1.0f - m_fRemainingTime / m_fTotalTime;
        else if (m_bFadingOut)
            // From the alpha the cover had, so that a fade-out cutting a
            // fade-in short never darkens the screen again first.
            color.a = m_fStartAlpha * m_fRemainingTime / m_fTotalTime;
        m_pFadeImage->SetForeColor(color);
    }
}
