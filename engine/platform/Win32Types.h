#pragma once

#include <cstdint>

// The window values that the renderers' window calls and the Direct3D 9
// device speak, with Win32's names.
namespace Win32
{
    // A window: the SDL id of the window, 0 for none.
    using HWND = std::uint32_t;

    struct RECT
    {
        std::int32_t left;
        std::int32_t top;
        std::int32_t right;
        std::int32_t bottom;
    };
}
