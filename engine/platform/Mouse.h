#pragma once

#include "engine/platform/InputListeners.h"

#include <vector>

namespace Engine
{
    // The mouse as far as the application needs it: the list of its
    // listeners, in registration order. The input devices fill in the rest.
    class CMouse
    {
        BASE_DECLARE_ROOT_TYPE(CMouse)
    public:
        CMouse() = default;
        virtual ~CMouse() = default;

        void AddListener(IHandlesMouseEvents* _pListener);
        // Removes the first entry of the listener; nothing when it is absent.
        void RemoveListener(IHandlesMouseEvents* _pListener);
        const std::vector<IHandlesMouseEvents*>& GetListeners() const { return m_Listeners; }

    private:
        std::vector<IHandlesMouseEvents*> m_Listeners;
    };
}
