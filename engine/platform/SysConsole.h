#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"

#include <cstdint>

namespace Engine
{
    // A text console for developer output next to the game window. Colours
    // are the 16 console colours: bit 0 blue, bit 1 green, bit 2 red, bit 3
    // intensity (7 grey, 10 bright green, 12 bright red).
    class CSysConsole : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CSysConsole, Base::IUncopyable)
    public:
        CSysConsole() = default;
        ~CSysConsole() override = default;

        virtual void SetTextColor(std::int32_t _iColor) = 0;
        virtual void SetBackgroundColor(std::int32_t _iColor) = 0;
        // The text as it is, never read as a format.
        virtual void Write(const Base::CString& _strText) = 0;
        // The text, then a line feed.
        virtual void WriteLine(const Base::CString& _strText) = 0;
        // Grey on black again.
        virtual void ResetColor() = 0;
    };
}
