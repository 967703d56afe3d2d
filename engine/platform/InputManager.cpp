/*
 * Owns a mouse, a keyboard and at most one joystick, and keeps focus and controller listeners by
 * pointer without deleting them. Controller listeners end up on the joystick whichever comes
 * first. AddControllerListener adds a listener to an existing joystick, and CreateJoystick adds
 * every stored listener to a new one.
 */
#include "engine/platform/InputManager.h"

#include "engine/platform/Joystick.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"

namespace Engine
{
    CInputManager::CInputManager() : m_pMouse(new CMouse()), m_pKeyboard(new CKeyboard())
    {
    }

    CInputManager::~CInputManager()
    {
        delete m_pMouse;
        delete m_pKeyboard;
        // Deleting a null joystick does nothing, so no check is needed.
        delete m_pJoystick;
    }

    bool CInputManager::Update(float _fDt)
    {
        if (!Base::CActor::Update(_fDt))
            return false;
        Poll();
        return true;
    }

    void CInputManager::AddCharacter(std::uint32_t _uCharacter)
    {
        // Only the low byte is kept: 0x1E9 is stored as 0xE9.
        m_Characters.push_back(static_cast<std::uint8_t>(_uCharacter & 0xFFu));
    }

    void CInputManager::AddFocusListener(IHandlesFocusEvents* _pListener)
    {
        m_FocusListeners.push_back(_pListener);
    }

    void CInputManager::AddControllerListener(IHandlesJoystickEvents* _pListener)
    {
        m_ControllerListeners.push_back(_pListener);
        // A listener added twice is stored and registered twice, and so is told twice.
        if (m_pJoystick)
            m_pJoystick->AddListener(_pListener);
    }

    void CInputManager::CreateJoystick(std::int32_t _iId, const Base::CString& _strName, std::uint32_t _uAxisCount,
                                       std::uint32_t _uButtonCount)
    {
        // A second joystick would leave the first one unowned.
        DestroyJoystick();
        m_pJoystick = new CJoystick(_iId, _strName, _uAxisCount, _uButtonCount);
        for (std::size_t i = 0; i < m_ControllerListeners.size(); ++i)
        {
            m_pJoystick->AddListener(m_ControllerListeners[i]);
            // Each listener is added before it is told, so it is already on the joystick's list
            // during OnJoystickConnected.
            m_ControllerListeners[i]->OnJoystickConnected(m_pJoystick);
        }
    }

    void CInputManager::DestroyJoystick()
    {
        if (!m_pJoystick)
            return;
        for (std::size_t i = 0; i < m_ControllerListeners.size(); ++i)
            m_ControllerListeners[i]->OnJoystickDisconnected(m_pJoystick);
        delete m_pJoystick;
        // Reset so that the destructor and the next CreateJoystick do not delete it again.
        m_pJoystick = nullptr;
    }

    void CInputManager::NotifyFocusLost()
    {
        for (std::size_t i = 0; i < m_FocusListeners.size(); ++i)
            m_FocusListeners[i]->OnFocusLost();
    }

    void CInputManager::NotifyFocusGained()
    {
        for (std::size_t i = 0; i < m_FocusListeners.size(); ++i)
            m_FocusListeners[i]->OnFocusGained();
    }
}
