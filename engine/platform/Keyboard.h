#pragma once

#include "engine/platform/InputListeners.h"

#include <vector>

namespace Engine
{
    // The keyboard as far as the application needs it: the list of its
    // listeners, in registration order. The input devices fill in the rest.
    class CKeyboard
    {
        BASE_DECLARE_ROOT_TYPE(CKeyboard)
    public:
        CKeyboard() = default;
        virtual ~CKeyboard() = default;

        void AddListener(IHandlesKeyboardEvents* _pListener);
        // Removes the first entry of the listener; nothing when it is absent.
        void RemoveListener(IHandlesKeyboardEvents* _pListener);
        const std::vector<IHandlesKeyboardEvents*>& GetListeners() const { return m_Listeners; }

    private:
        std::vector<IHandlesKeyboardEvents*> m_Listeners;
    };
}
