/*
 * Keeps a gauge's value clamped to its range and turns it into a bar length and a percentage. Each
 * setter stores its field and calls a virtual hook that by default runs UpdateLayout again;
 * SetValue then also raises the value-changed event. UpdateLayout measures the image part against
 * a reference size and position taken from that image. While the image is still unsized, the
 * layout stays pending and is tried again on the next call.
 */
#include "gui/widgets/Gauge.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "gui/widgets/Image.h"
#include "gui/widgets/Text.h"

#include <cmath>

namespace GUI
{
    void CGauge::SetValue(float _fValue)
    {
        // NaN fails both comparisons below and would pass through the clamp unchanged, so it is
        // rejected here.
        if (std::isnan(_fValue))
            return;
        float fValue = _fValue;
        // Max is tested first, so if min is above max a large value ends at max. Example: range
        // 0..1 and 1.5 gives 1.
        if (fValue > m_fMaxValue)
            fValue = m_fMaxValue;
        else if (fValue < m_fMinValue)
            fValue = m_fMinValue;
        // While the layout is pending, an equal value still lays out and raises the event, so the
        // bar catches up once the image has a size.
        if (fValue == m_fValue && !m_bLayoutPending)
            return;
        m_fValue = fValue;
        OnValueChanged();
        m_EventValueChanged.Raise(this);
    }

    void CGauge::Increment()
    {
        // SetValue does the clamping: value 0.95 with step 0.1 and max 1 gives 1.
        SetValue(m_fValue + m_fStep);
    }

    void CGauge::SetStep(float _fStep)
    {
        m_fStep = _fStep;
        OnStepChanged();
    }

    void CGauge::SetMinValue(float _fMinValue)
    {
        m_fMinValue = _fMinValue;
        OnMinValueChanged();
    }

    void CGauge::SetMaxValue(float _fMaxValue)
    {
        if (_fMaxValue == m_fMaxValue)
            return;
        m_fMaxValue = _fMaxValue;
        OnMaxValueChanged();
    }

    void CGauge::SetOrientation(Orientation::Type _eOrientation)
    {
        m_eOrientation = _eOrientation;
        UpdateLayout();
    }

    float CGauge::GetFraction() const
    {
        // An empty range returns 0 to avoid a division by zero. Example: range 0..200 and value 50
        // gives 0.25.
        if (m_fMaxValue == m_fMinValue)
            return 0.0f;
        return (m_fValue - m_fMinValue) / (m_fMaxValue - m_fMinValue);
    }

    void CGauge::OnImageAdded(CImage* _pImage)
    {
        // The reference is replaced at once. The pending flag is left as it is, so a pending
        // layout takes the reference again.
        m_BarReferenceSize = _pImage->GetSize();
        m_vBarReferencePosition = _pImage->GetPosition();
    }

    void CGauge::UpdateLayout()
    {
        const float fFraction = GetFraction();
        // The text part reads a lone '%' as the start of a colour.
        if (CText* pText = GetTextComponent())
            pText->SetText(Base::ConvertToString(fFraction * 100.0f) + " %%");

        if (CImage* pBar = GetImageComponent())
        {
            // A pending layout always takes the reference again, so a reference read before the
            // image was sized does not stay at -1.
            if (m_BarReferenceSize.width == -1.0f || m_BarReferenceSize.height == -1.0f || m_bLayoutPending)
            {
                m_BarReferenceSize = pBar->GetSize();
                m_vBarReferencePosition = pBar->GetPosition();
                m_bLayoutPending = false;
            }
            // The image is still unsized, so the layout stays pending and OnLayoutUpdated is
            // skipped.
            if (m_BarReferenceSize.width == -1.0f || m_BarReferenceSize.height == -1.0f)
            {
                m_bLayoutPending = true;
                return;
            }
            const float fWidth = m_BarReferenceSize.width;
            const float fHeight = m_BarReferenceSize.height;
            switch (m_eOrientation)
            {
            case Orientation::TopToBottom:
                pBar->SetHeight(fHeight * fFraction);
                break;
            case Orientation::BottomToTop:
                pBar->SetHeight(fHeight * fFraction);
                // The bottom edge stays fixed. Example: y 10, height 100, fraction 0.25 gives
                // height 25 at y 85.
                pBar->SetPosY(m_vBarReferencePosition.y + fHeight - fHeight * fFraction);
                break;
            case Orientation::LeftToRight:
                pBar->SetWidth(fWidth * fFraction);
                break;
            case Orientation::RightToLeft:
                pBar->SetWidth(fWidth * fFraction);
                // The right edge stays fixed. Example: x 0, width 200, fraction 0.5 gives width
                // 100 at x 100.
                pBar->SetPosX(fWidth - fWidth * fFraction + m_vBarReferencePosition.x);
                break;
            default:
                Base::Verify(false, "0", "UnHandled orientation");
                break;
            }
        }
        OnLayoutUpdated();
    }
}
