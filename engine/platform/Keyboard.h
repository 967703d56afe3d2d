#pragma once

#include "base/StaticArray.h"
#include "engine/platform/Controller.h"
#include "engine/platform/InputListeners.h"

#include <vector>

namespace Engine
{
    // The keyboard: the state and the auto-repeat flag of each of the 256
    // key codes. The platform records presses, releases and repeats while
    // the window messages are pumped; Dispatch then tells the listeners, in
    // registration order, until one of them takes the change. Key codes lie
    // in 0 to 255; a code past them ends the program.
    //
    // A key recorded going down and then up within one pump (or up and down
    // again) would keep only its last state, and a key let go after another
    // key's press would show up to that press. The record of the frame's key
    // states is then closed as it stands (a round) and the next one opened,
    // aged as a new frame would be; Dispatch tells the rounds in recorded
    // order, the keyboard showing each round's states while it is told. Held
    // keys are told once a frame, in the last round, and not in the frame
    // their press is told in. Repeat flags belong to the whole frame.
    class CKeyboard : public IController
    {
        BASE_DECLARE_TYPE(CKeyboard, IController)
    public:
        static constexpr std::uint32_t s_uKeyCount = 256;

        // Every key up, no repeat flag.
        CKeyboard();
        ~CKeyboard() override = default;

        // Ages every key and clears every repeat flag.
        void BeginFrame() override;
        // Each round in recorded order, keys 0 to 255 in order: Pressed,
        // Released and Held keys reach the listeners; an up key nothing.
        // Repeat flags are not dispatched.
        void Dispatch() override;
        // Offers the character to the listeners until one takes it.
        virtual void DispatchCharacter(std::uint8_t _uCharacter);

        void OnKeyPressed(KeyScanCode::Value _eKey) { Record(_eKey, ButtonState::Pressed); }
        void OnKeyReleased(KeyScanCode::Value _eKey) { Record(_eKey, ButtonState::Released); }
        void OnKeyRepeat(KeyScanCode::Value _eKey) { m_RepeatFlags[_eKey] = true; }

        // Pressed this frame or held.
        bool IsKeyDown(KeyScanCode::Value _eKey) const;
        bool IsKeyUp(KeyScanCode::Value _eKey) const { return GetKeyState(_eKey) == ButtonState::Up; }
        // Released this frame or up.
        bool IsKeyUpOrReleased(KeyScanCode::Value _eKey) const;
        ButtonState::Type GetKeyState(KeyScanCode::Value _eKey) const { return m_KeyStates.GetAt(_eKey); }
        // Whether the platform reported an auto-repeat of the key this frame.
        bool IsKeyRepeated(KeyScanCode::Value _eKey) const { return m_RepeatFlags.GetAt(_eKey); }

        // Every key up, no repeat flag; rounds not yet told are dropped.
        void Reset();

        void AddListener(IHandlesKeyboardEvents* _pListener);
        // Removes every entry of the listener; nothing when it is absent.
        void RemoveListener(IHandlesKeyboardEvents* _pListener);
        const std::vector<IHandlesKeyboardEvents*>& GetListeners() const { return m_Listeners; }

    private:
        using KeyStates = Base::CStaticArray<ButtonState::Type, s_uKeyCount>;

        void AgeKeys();
        void Record(KeyScanCode::Value _eKey, ButtonState::Type _eState);
        // Held keys are told only when _bTellHeld; a key pressed in a closed
        // round is not held yet.
        void DispatchRound(bool _bTellHeld) const;
        bool WasPressedInClosedRound(std::uint32_t _uKey) const;
        // Whether a key other than this one is Pressed in the open round.
        bool IsAnotherKeyPressed(std::uint32_t _uKey) const;

        KeyStates m_KeyStates;
        Base::CStaticArray<bool, s_uKeyCount> m_RepeatFlags;
        // Rounds closed during the pump, oldest first, not yet told.
        std::vector<KeyStates> m_ClosedRounds;
        std::vector<IHandlesKeyboardEvents*> m_Listeners;
    };
}
