/*
 * Native classes that the registrar tests expose to scripts. The window types form
 * single-inheritance chains: CButton to CURLButton, CCheckBox, and CGauge to CSlider, all rooted
 * at CWindow. CGauge's virtual SetValue is overridden by CSlider, so a call made through a gauge
 * must reach the slider's rounding. CGameActor derives from CActor first and CGameObject second.
 * Its game-object part is therefore a separate subobject from its actor part, and any method
 * reached through a game-object pointer must be adjusted to that part.
 */
#pragma once

#include "base/TypeInfo.h"
#include "maths/Vector2D.h"

#include <cmath>
#include <cstdint>

// Small native classes shaped like the engine's: windows with single
// inheritance and a virtual override, game objects whose part does not start
// the actor.
namespace Test
{
    class CWindow
    {
        BASE_DECLARE_ROOT_TYPE(CWindow)
    public:
        virtual ~CWindow() = default;
        void Hide() { m_bVisible = false; }
        bool IsVisible() const { return m_bVisible; }

        bool m_bVisible = true;
    };

    class CButton : public CWindow
    {
        BASE_DECLARE_TYPE(CButton, CWindow)
    };

    class CURLButton : public CButton
    {
        BASE_DECLARE_TYPE(CURLButton, CButton)
    };

    class CCheckBox : public CWindow
    {
        BASE_DECLARE_TYPE(CCheckBox, CWindow)
    };

    class CGauge : public CWindow
    {
        BASE_DECLARE_TYPE(CGauge, CWindow)
    public:
        // Virtual, so a script call bound to this pointer still dispatches to CSlider's override.
        virtual void SetValue(float _fValue) { m_fValue = _fValue; }
        float m_fValue = 0.0f;
    };

    // Rounds to its step.
    class CSlider : public CGauge
    {
        BASE_DECLARE_TYPE(CSlider, CGauge)
    public:
        // Snaps to the nearest multiple of m_fStep: 1.2 / 0.5 = 2.4, which rounds to 2, and 2 *
        // 0.5 gives 1.0.
        void SetValue(float _fValue) override { m_fValue = std::round(_fValue / m_fStep) * m_fStep; }
        // SetValue divides by this value, so it must not be zero.
        float m_fStep = 0.5f;
    };

    class CActor
    {
        BASE_DECLARE_ROOT_TYPE(CActor)
    public:
        virtual ~CActor() = default;
        // Zero-initialised, so the tests can check that no write aimed at the game-object part
        // landed on the actor's own data.
        std::uint32_t m_uActorData[6] = {};
    };

    class CGameObject
    {
        BASE_DECLARE_ROOT_TYPE(CGameObject)
    public:
        virtual ~CGameObject() = default;
        void SetVisible(bool _bVisible) { m_bVisible = _bVisible; }
        bool IsVisible() const { return m_bVisible; }
        const Maths::C2DVector<float>& GetPosition() const { return m_vPosition; }
        void SetPosition(const Maths::C2DVector<float>& _vPosition) { m_vPosition = _vPosition; }

        bool m_bVisible = true;
        Maths::C2DVector<float> m_vPosition;
    };

    // The game-object part comes second.
    class CGameActor : public CActor, public CGameObject
    {
        BASE_DECLARE_TYPE(CGameActor, CActor, CGameObject)
    public:
        int GetActorValue() const { return m_iActorValue; }
        int m_iActorValue = 42;
    };
}
