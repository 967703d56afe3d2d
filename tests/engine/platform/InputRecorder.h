/*
 * Stands in for every kind of input listener in the platform tests, turning each callback into one
 * line appended to a log vector the test owns. Several recorders can share one log, each with its
 * own name as a prefix, so one vector shows both which listeners were told and in what order. Each
 * bool callback returns m_bTake, so a test can make a recorder claim events and check that later
 * listeners are skipped. When m_bWhere is set, mouse lines read the mouse's own position, which
 * shows the state the mouse reports during dispatch.
 */
#pragma once

#include "engine/platform/InputListeners.h"
#include "engine/platform/Joystick.h"
#include "engine/platform/Mouse.h"

#include <cstdint>
#include <string>
#include <vector>

namespace Test
{
    // A listener of every input device that records what it is told as
    // "<name> <what> <argument>" and takes the changes it is told to take.
    // With m_bWhere, mouse buttons also record where the mouse is
    // (" at x,y") and the wheel its delta.
    class CInputRecorder : public Engine::IHandlesMouseEvents,
                           public Engine::IHandlesKeyboardEvents,
                           public Engine::IHandlesJoystickEvents,
                           public Engine::IHandlesFocusEvents
    {
    public:
        // Keeps only a reference to _log, so the vector must outlive the recorder; the fixtures
        // declare their log before their recorders for this reason.
        explicit CInputRecorder(std::vector<std::string>& _log, std::string _strName = "a")
            : m_Log(_log), m_strName(std::move(_strName))
        {
        }

        // This is the answer every bool callback gives; the joystick connect and disconnect
        // callbacks return nothing, so they ignore it.
        bool m_bTake = false;
        // A test sets this before dispatch; it changes only the text of button and wheel lines,
        // never the return value.
        bool m_bWhere = false;

        bool OnMouseButtonPressed(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override
        {
            return Record("pressed " + std::to_string(_eButton) + Where(_pMouse));
        }
        bool OnMouseButtonReleased(const Engine::CMouse* _pMouse, Engine::MouseButton::Type _eButton) override
        {
            return Record("released " + std::to_string(_eButton) + Where(_pMouse));
        }
        bool OnMouseMoved(const Engine::CMouse*, const Maths::C2DVector<float>& _vMovement) override
        {
            // The casts truncate toward zero, so a movement of (40.7, -3.2) prints "40,-3".
            return Record("moved " + std::to_string(static_cast<int>(_vMovement.x)) + "," +
                          std::to_string(static_cast<int>(_vMovement.y)));
        }
        bool OnMouseWheel(const Engine::CMouse*, float _fDelta) override
        {
            // Without m_bWhere the line is the bare "wheel", so tests that ignore the delta need
            // not know its value.
            return Record(m_bWhere ? "wheel " + std::to_string(static_cast<int>(_fDelta)) : std::string("wheel"));
        }
        bool OnKeyPressed(const Engine::CKeyboard*, Engine::KeyScanCode::Value _eKey) override
        {
            return Record("key pressed " + std::to_string(_eKey));
        }
        bool OnKeyReleased(const Engine::CKeyboard*, Engine::KeyScanCode::Value _eKey) override
        {
            return Record("key released " + std::to_string(_eKey));
        }
        bool OnKeyHeld(const Engine::CKeyboard*, Engine::KeyScanCode::Value _eKey) override
        {
            return Record("key held " + std::to_string(_eKey));
        }
        bool OnCharacter(const Engine::CKeyboard*, std::uint8_t _uCharacter) override
        {
            return Record("char " + std::to_string(_uCharacter));
        }
        void OnJoystickConnected(Engine::CJoystick* _pJoystick) override
        {
            // Dereferences the joystick, so connect and disconnect must be given a real one.
            Record("connected " + std::string(_pJoystick->GetName()));
        }
        void OnJoystickDisconnected(Engine::CJoystick* _pJoystick) override
        {
            Record("disconnected " + std::string(_pJoystick->GetName()));
        }
        bool OnJoystickButtonPressed(Engine::CJoystick*, std::uint32_t _uButton) override
        {
            return Record("button pressed " + std::to_string(_uButton));
        }
        bool OnJoystickButtonReleased(Engine::CJoystick*, std::uint32_t _uButton) override
        {
            return Record("button released " + std::to_string(_uButton));
        }
        bool OnJoystickButtonHeld(Engine::CJoystick*, std::uint32_t _uButton) override
        {
            return Record("button held " + std::to_string(_uButton));
        }
        // Only the axis index is logged, not the value, so a test sees which axes were told but
        // not their readings.
        bool OnJoystickAxisMoved(Engine::CJoystick*, std::uint32_t _uAxis, float) override
        {
            return Record("axis " + std::to_string(_uAxis));
        }
        bool OnFocusLost() override { return Record("focus lost"); }
        bool OnFocusGained() override { return Record("focus gained"); }

    private:
        std::string Where(const Engine::CMouse* _pMouse) const
        {
            if (!m_bWhere)
                return std::string();
            // Only reached with m_bWhere set, so a null mouse is allowed only while that flag is
            // off; the position is read at call time, not taken from the event.
            const Maths::C2DVector<float>& vPosition = _pMouse->GetPosition();
            return " at " + std::to_string(static_cast<int>(vPosition.x)) + "," +
                   std::to_string(static_cast<int>(vPosition.y));
        }

        bool Record(const std::string& _strWhat)
        {
            // Every line is the name, a space, then the event text: name "b" and "char 120" give
            // "b char 120".
            m_Log.push_back(m_strName + " " + _strWhat);
            return m_bTake;
        }

        std::vector<std::string>& m_Log;
        std::string m_strName;
    };
}
