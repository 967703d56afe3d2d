#pragma once

#include "base/CRCString.h"
#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/TypeInfo.h"
#include "gui/core/Orientation.h"
#include "gui/widgets/Component.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

namespace GUI
{
    // Shows a value within [minimum, maximum] as a bar: the image part is
    // cut along the orientation to the value's fraction of the range,
    // measured against the size and position the image had when the bar's
    // reference was taken, and the text part shows the fraction in percent.
    // The reference is taken at the first layout that finds the image sized;
    // until then every SetValue lays out and reports, changed or not.
    class CGauge : public CComponent
    {
        BASE_DECLARE_TYPE(CGauge, CComponent)
    public:
        using GaugeSubscriber = Base::CEventSubscriber<void(CGauge*)>;

        explicit CGauge(const Base::CCRCString& _name) : CComponent(_name) {}
        ~CGauge() override { m_EventValueChanged.Clear(); }

        float GetValue() const { return m_fValue; }
        // Clamped into the range; a value that is not a number is ignored.
        virtual void SetValue(float _fValue);
        void Increment();
        float GetStep() const { return m_fStep; }
        void SetStep(float _fStep);
        float GetMinValue() const { return m_fMinValue; }
        // The range's ends do not move the value.
        void SetMinValue(float _fMinValue);
        float GetMaxValue() const { return m_fMaxValue; }
        void SetMaxValue(float _fMaxValue);
        Orientation::Type GetOrientation() const { return m_eOrientation; }
        void SetOrientation(Orientation::Type _eOrientation);

        void RegisterToEventValueChanged(GaugeSubscriber* _pSubscriber) { m_EventValueChanged.Subscribe(_pSubscriber); }
        void UnregisterFromEventValueChanged(GaugeSubscriber* _pSubscriber)
        {
            m_EventValueChanged.Unsubscribe(_pSubscriber);
        }

        // The value's place in the range, 0 to 1 inside it; 0 for an empty range.
        float GetFraction() const;

    protected:
        void OnImageAdded(CImage* _pImage) override;
        virtual void OnValueChanged() { UpdateLayout(); }
        virtual void OnMinValueChanged() { UpdateLayout(); }
        virtual void OnMaxValueChanged() { UpdateLayout(); }
        virtual void OnStepChanged() { UpdateLayout(); }
        // After every layout; the slider places its cursor here.
        virtual void OnLayoutUpdated() {}

        void UpdateLayout();

    private:
        Base::CEvent<void(CGauge*)> m_EventValueChanged;
        float m_fValue = 0.0f;
        float m_fMaxValue = 1.0f;
        float m_fMinValue = 0.0f;
        float m_fStep = 0.1f;
        Orientation::Type m_eOrientation = Orientation::LeftToRight;
        Maths::C2DSize<float> m_BarReferenceSize{-1.0f, -1.0f};
        Maths::C2DVector<float> m_vBarReferencePosition{0.0f, 0.0f};
        bool m_bLayoutPending = true;
    };
}
