#pragma once

#include "base/Assert.h"
#include "base/Property.h"
#include "engine/render/Font.h"
#include "gui/core/AnchorType.h"
#include "gui/core/Orientation.h"
#include "gui/core/WindowName.h"
#include "maths/PairText.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"

// The text forms of the values GUI property lines carry, beside those of
// the foundation's own types.
namespace Base
{
    // "x y"; a missing or empty piece reads as 0.
    template <>
    struct CPropertyTraits<Maths::C2DVector<float>> : CPropertyTraitsBase
    {
        static CString ToString(const Maths::C2DVector<float>& _vValue) { return Base::ToString(_vValue); }
        static void FromString(const CString& _strText, Maths::C2DVector<float>& _vValue)
        {
            _vValue = Base::FromString<Maths::C2DVector<float>>(_strText);
        }
    };

    // "width height", read as the vector.
    template <>
    struct CPropertyTraits<Maths::C2DSize<float>> : CPropertyTraitsBase
    {
        static CString ToString(const Maths::C2DSize<float>& _value) { return Base::ToString(_value); }
        static void FromString(const CString& _strText, Maths::C2DSize<float>& _value)
        {
            _value = Base::FromString<Maths::C2DSize<float>>(_strText);
        }
    };

    // Only the CRC is kept, so the name has no text to give back: asking
    // for it is reported (not fatal) and gives "".
    template <>
    struct CPropertyTraits<GUI::CWindowName> : CPropertyTraitsBase
    {
        static CString ToString(const GUI::CWindowName&)
        {
            Verify(false, "0", "No way to do this conversion");
            return CString();
        }
        static void FromString(const CString& _strText, GUI::CWindowName& _value) { _value = GUI::CWindowName(_strText); }
    };

    template <>
    struct CPropertyTraits<GUI::CAnchorType> : CPropertyTraitsBase
    {
        static CString ToString(const GUI::CAnchorType& _value) { return GUI::AnchorsToString(_value.GetValue()); }
        static void FromString(const CString& _strText, GUI::CAnchorType& _value)
        {
            _value = GUI::CAnchorType(GUI::AnchorsFromString(_strText));
        }
    };

    template <>
    struct CPropertyTraits<GUI::Orientation::Type> : CPropertyTraitsBase
    {
        static CString ToString(GUI::Orientation::Type _eValue) { return GUI::OrientationToString(_eValue); }
        // An unknown name is reported and gives LeftToRight.
        static void FromString(const CString& _strText, GUI::Orientation::Type& _eValue)
        {
            _eValue = GUI::OrientationFromString(_strText);
        }
    };

    template <>
    struct CPropertyTraits<Engine::TextAlign::Type> : CPropertyTraitsBase
    {
        static CString ToString(Engine::TextAlign::Type _eValue) { return Engine::CTextAlignment::ToString(_eValue); }
        // Any text but the three other names gives LeftAligned, unreported.
        static void FromString(const CString& _strText, Engine::TextAlign::Type& _eValue)
        {
            _eValue = Engine::CTextAlignment::FromString(_strText);
        }
    };
}
