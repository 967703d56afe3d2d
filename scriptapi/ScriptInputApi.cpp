// Index of this file: the section of the script interface's input, 17 of
// the interface's order: "MouseButton", "ScanCode", "CMouseInfo",
// "CKeyboardInfo", "CKeyEventHandler" and "CMouseButtonEventHandler"
// (RegisterInputSection).
#include "engine/platform/InputListeners.h"
#include "engine/platform/Keyboard.h"
#include "engine/platform/Mouse.h"
#include "scriptapi/ScriptApiSections.h"

#include <cstdint>

namespace Scripting
{
    namespace
    {
        using Engine::CKeyboard;
        using Engine::CMouse;
        namespace KeyScanCode = Engine::KeyScanCode;
        namespace MouseButton = Engine::MouseButton;

        // One row of the scan code table: a name for the script enum "ScanCode" and the engine
        // value registered under it. RegisterInputSection walks the table row by row, so a key
        // joins or leaves the script interface by editing its row alone.
        struct CScanCodeValue
        {
            // The value's name as scripts write it. It points at a string literal, so the table
            // owns no memory and frees nothing.
            const char* m_szName;
            // The engine's scan code for that key, the number scripts receive and compare against;
            // the row's name and value must describe the same key.
            KeyScanCode::Value m_eValue;
        };

        // Every key the keyboard reports, in rising order of value.
        const CScanCodeValue s_aScanCodes[] = {
            {"Error", KeyScanCode::Error},
            {"Escape", KeyScanCode::Escape},
            {"One", KeyScanCode::One},
            {"Two", KeyScanCode::Two},
            {"Three", KeyScanCode::Three},
            {"Four", KeyScanCode::Four},
            {"Five", KeyScanCode::Five},
            {"Six", KeyScanCode::Six},
            {"Seven", KeyScanCode::Seven},
            {"Eight", KeyScanCode::Eight},
            {"Nine", KeyScanCode::Nine},
            {"Zero", KeyScanCode::Zero},
            {"Minus", KeyScanCode::Minus},
            {"Equal", KeyScanCode::Equal},
            {"BackSpace", KeyScanCode::BackSpace},
            {"Tabulation", KeyScanCode::Tabulation},
            {"Q", KeyScanCode::Q},
            {"W", KeyScanCode::W},
            {"E", KeyScanCode::E},
            {"R", KeyScanCode::R},
            {"T", KeyScanCode::T},
            {"Y", KeyScanCode::Y},
            {"U", KeyScanCode::U},
            {"I", KeyScanCode::I},
            {"O", KeyScanCode::O},
            {"P", KeyScanCode::P},
            {"LeftBracket", KeyScanCode::LeftBracket},
            {"RightBracket", KeyScanCode::RightBracket},
            {"Return", KeyScanCode::Return},
            {"LeftControl", KeyScanCode::LeftControl},
            {"A", KeyScanCode::A},
            {"S", KeyScanCode::S},
            {"D", KeyScanCode::D},
            {"F", KeyScanCode::F},
            {"G", KeyScanCode::G},
            {"H", KeyScanCode::H},
            {"J", KeyScanCode::J},
            {"K", KeyScanCode::K},
            {"L", KeyScanCode::L},
            {"SemiColon", KeyScanCode::SemiColon},
            {"Quote", KeyScanCode::Quote},
            {"Tild", KeyScanCode::Tild},
            {"LeftShift", KeyScanCode::LeftShift},
            {"BackSlash", KeyScanCode::BackSlash},
            {"Z", KeyScanCode::Z},
            {"X", KeyScanCode::X},
            {"C", KeyScanCode::C},
            {"V", KeyScanCode::V},
            {"B", KeyScanCode::B},
            {"N", KeyScanCode::N},
            {"M", KeyScanCode::M},
            {"Comma", KeyScanCode::Comma},
            {"Dot", KeyScanCode::Dot},
            {"Slash", KeyScanCode::Slash},
            {"RightShift", KeyScanCode::RightShift},
            {"Multiply", KeyScanCode::Multiply},
            {"LeftAlt", KeyScanCode::LeftAlt},
            {"Space", KeyScanCode::Space},
            {"CapsLock", KeyScanCode::CapsLock},
            {"F1", KeyScanCode::F1},
            {"F2", KeyScanCode::F2},
            {"F3", KeyScanCode::F3},
            {"F4", KeyScanCode::F4},
            {"F5", KeyScanCode::F5},
            {"F6", KeyScanCode::F6},
            {"F7", KeyScanCode::F7},
            {"F8", KeyScanCode::F8},
            {"F9", KeyScanCode::F9},
            {"F10", KeyScanCode::F10},
            {"Pause", KeyScanCode::Pause},
            {"ScrollLock", KeyScanCode::ScrollLock},
            {"NumPad7", KeyScanCode::NumPad7},
            {"NumPad8", KeyScanCode::NumPad8},
            {"NumPad9", KeyScanCode::NumPad9},
            {"NumPadMinus", KeyScanCode::NumPadMinus},
            {"NumPad4", KeyScanCode::NumPad4},
            {"NumPad5", KeyScanCode::NumPad5},
            {"NumPad6", KeyScanCode::NumPad6},
            {"NumPadPlus", KeyScanCode::NumPadPlus},
            {"NumPad1", KeyScanCode::NumPad1},
            {"NumPad2", KeyScanCode::NumPad2},
            {"NumPad3", KeyScanCode::NumPad3},
            {"NumPad0", KeyScanCode::NumPad0},
            {"NumPadDot", KeyScanCode::NumPadDot},
            {"SysRQ", KeyScanCode::SysRQ},
            {"Key102", KeyScanCode::Key102},
            {"F11", KeyScanCode::F11},
            {"F12", KeyScanCode::F12},
            {"F13", KeyScanCode::F13},
            {"F14", KeyScanCode::F14},
            {"F15", KeyScanCode::F15},
            {"Kana", KeyScanCode::Kana},
            {"ABNT_C1", KeyScanCode::ABNT_C1},
            {"Convert", KeyScanCode::Convert},
            {"NoConvert", KeyScanCode::NoConvert},
            {"Yen", KeyScanCode::Yen},
            {"ABNT_C2", KeyScanCode::ABNT_C2},
            {"NumpadEquals", KeyScanCode::NumpadEquals},
            {"PrevTrack", KeyScanCode::PrevTrack},
            {"At", KeyScanCode::At},
            {"Colon", KeyScanCode::Colon},
            {"Underline", KeyScanCode::Underline},
            {"Kanji", KeyScanCode::Kanji},
            {"Stop", KeyScanCode::Stop},
            {"AX", KeyScanCode::AX},
            {"Unlabeled", KeyScanCode::Unlabeled},
            {"NextTrack", KeyScanCode::NextTrack},
            {"NumpadEnter", KeyScanCode::NumpadEnter},
            {"RightControl", KeyScanCode::RightControl},
            {"Mute", KeyScanCode::Mute},
            {"Calculator", KeyScanCode::Calculator},
            {"PlayPause", KeyScanCode::PlayPause},
            {"MediaStop", KeyScanCode::MediaStop},
            {"VolumeDown", KeyScanCode::VolumeDown},
            {"VolumeUp", KeyScanCode::VolumeUp},
            {"WebHome", KeyScanCode::WebHome},
            {"NumpadComma", KeyScanCode::NumpadComma},
            {"Divide", KeyScanCode::Divide},
            {"PrintScreen", KeyScanCode::PrintScreen},
            {"RightAlt", KeyScanCode::RightAlt},
            {"NumLock", KeyScanCode::NumLock},
            {"Home", KeyScanCode::Home},
            {"UpArrow", KeyScanCode::UpArrow},
            {"PageUp", KeyScanCode::PageUp},
            {"LeftArrow", KeyScanCode::LeftArrow},
            {"RightArrow", KeyScanCode::RightArrow},
            {"End", KeyScanCode::End},
            {"DownArrow", KeyScanCode::DownArrow},
            {"PageDown", KeyScanCode::PageDown},
            {"Insert", KeyScanCode::Insert},
            {"Suppr", KeyScanCode::Suppr},
            {"LeftWindows", KeyScanCode::LeftWindows},
            {"RightWindows", KeyScanCode::RightWindows},
            {"AppMenu", KeyScanCode::AppMenu},
            {"Power", KeyScanCode::Power},
            {"Sleep", KeyScanCode::Sleep},
            {"Wake", KeyScanCode::Wake},
            {"WebSearch", KeyScanCode::WebSearch},
            {"WebFavorites", KeyScanCode::WebFavorites},
            {"WebRefresh", KeyScanCode::WebRefresh},
            {"WebStop", KeyScanCode::WebStop},
            {"WebForward", KeyScanCode::WebForward},
            {"WebBack", KeyScanCode::WebBack},
            {"MyComputer", KeyScanCode::MyComputer},
            {"Mail", KeyScanCode::Mail},
            {"MediaSelect", KeyScanCode::MediaSelect},
        };
    }

    // Registers the two enums first, then the mouse and keyboard types, then the two handler
    // types. Every type a handler declaration names (CKeyboardInfo, CMouseInfo, MouseButton) is
    // therefore registered above it in this function.
    void RegisterInputSection(CScriptApiRegistry& _registry)
    {
        // The enum is declared before any EnumValue names it. EnumValue finds the enum by its
        // string alone, so "MouseButton" must be spelt the same in every call.
        _registry.Enum("MouseButton");
        // Only these three buttons reach scripts, and each keeps its engine value. A script's
        // MouseButton is thus the same number as the engine's MouseButton::Type passed to the
        // mouse handler below.
        _registry.EnumValue("MouseButton", "LeftButton", MouseButton::LeftButton);
        _registry.EnumValue("MouseButton", "MiddleButton", MouseButton::MiddleButton);
        _registry.EnumValue("MouseButton", "RightButton", MouseButton::RightButton);
        // "ScanCode" gets one value per table row, in table order. The script names come from
        // m_szName and could differ from the C++ enumerator spelling, though in this table every
        // one matches.
        _registry.Enum("ScanCode");
        for (const CScanCodeValue& scanCode : s_aScanCodes)
            _registry.EnumValue("ScanCode", scanCode.m_szName, scanCode.m_eValue);

        // Scripts see CMouse as "CMouseInfo", and its position is the only method registered on it
        // here. The returned CFloat2 reference needs the CFloat2 type, which section 6 registers
        // before this section.
        _registry.ReferenceType<CMouse>("CMouseInfo").Method("const CFloat2& GetPosition()const", &CMouse::GetPosition);
        // Scripts only receive the keyboard with key events and pass it on.
        _registry.ReferenceType<CKeyboard>("CKeyboardInfo");
        // Scripts know this handler type as "CKeyEventHandler". Its declaration passes the
        // keyboard as a const CKeyboardInfo handle and the key as a uint8, the script counterpart
        // of the std::uint8_t in the native signature.
        _registry.EventHandler<bool(const CKeyboard&, std::uint8_t)>(
            "void KeyEvent (const CKeyboardInfo@, uint8, bool)", "CKeyEventHandler");
        // Scripts know this handler type as "CMouseButtonEventHandler". It receives the mouse as a
        // const CMouseInfo handle and the button as the MouseButton enum registered at the top,
        // and it returns a bool like its native signature.
        _registry.EventHandler<bool(const CMouse&, MouseButton::Type)>(
            "bool MouseButtonEvent (const CMouseInfo@, MouseButton)", "CMouseButtonEventHandler");
    }
}
