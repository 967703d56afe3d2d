/*
 * Declares the GUI's built-in byte arrays, each paired with its length: the system font image and
 * description, the default style texture, the creation instructions and the style.
 */
#pragma once

#include <cstdint>

// The GUI's built-in data, made by tools/GuiDataMaker.cpp.
namespace GUI
{
    namespace BuiltInData
    {
        // The arrays have no bound here, so each matching Size value is their only length.
        extern const std::uint8_t g_SystemFontImage[];
        extern const std::uint32_t g_SystemFontImageSize;
        extern const std::uint8_t g_SystemFontDescription[];
        extern const std::uint32_t g_SystemFontDescriptionSize;
        extern const std::uint8_t g_DefaultStyleTexture[];
        extern const std::uint32_t g_DefaultStyleTextureSize;
        extern const std::uint8_t g_DefaultCreationInstructions[];
        extern const std::uint32_t g_DefaultCreationInstructionsSize;
        extern const std::uint8_t g_DefaultStyle[];
        extern const std::uint32_t g_DefaultStyleSize;
    }
}
