#pragma once

#include "base/Color.h"
#include "base/Convert.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

namespace Base
{
    // A value that converts to and from text. Every property class answers
    // this one identity, so a checked cast cannot tell them apart.
    class CProperty
    {
        BASE_DECLARE_ROOT_TYPE(CProperty)
    public:
        CProperty() = default;
        virtual ~CProperty() = default;

        virtual bool IsNumeric() const = 0;
        virtual CString ToString() const = 0;
        // Never fails: text the value cannot read leaves what the reading
        // made of it (0 for a number without digits, false, ...).
        virtual void FromString(const CString& _strText) = 0;
        virtual bool IsBoolean() const = 0;
        // Appends the texts the value may take, when they can be listed.
        virtual void GetPossibleValues(std::vector<CString>& _vecValues) const = 0;
    };

    class CPropertyValue : public CProperty
    {
    public:
        CPropertyValue() = default;
        ~CPropertyValue() override = default;
    };

    // The text forms of one value type. Specialised for every T a
    // CTypedPropertyValue holds; the GUI adds its own types beside its
    // classes.
    template <class T>
    struct CPropertyTraits;

    // One value of T with its text forms.
    template <class T>
    class CTypedPropertyValue : public CPropertyValue
    {
    public:
        CTypedPropertyValue() = default;
        explicit CTypedPropertyValue(const T& _value) : m_Value(_value) {}
        ~CTypedPropertyValue() override = default;

        bool IsNumeric() const override { return CPropertyTraits<T>::IsNumeric; }
        bool IsBoolean() const override { return CPropertyTraits<T>::IsBoolean; }
        CString ToString() const override { return CPropertyTraits<T>::ToString(m_Value); }
        void FromString(const CString& _strText) override { CPropertyTraits<T>::FromString(_strText, m_Value); }
        void GetPossibleValues(std::vector<CString>& _vecValues) const override
        {
            CPropertyTraits<T>::GetPossibleValues(_vecValues);
        }

        T& GetValue() { return m_Value; }
        const T& GetValue() const { return m_Value; }

    private:
        T m_Value{};
    };

    // Defaults of the traits: neither number nor flag, no listed values.
    struct CPropertyTraitsBase
    {
        static constexpr bool IsNumeric = false;
        static constexpr bool IsBoolean = false;
        static void GetPossibleValues(std::vector<CString>&) {}
    };

    template <>
    struct CPropertyTraits<bool> : CPropertyTraitsBase
    {
        static constexpr bool IsBoolean = true;
        static CString ToString(bool _bValue) { return _bValue ? "true" : "false"; }
        // True exactly for "TRUE" in any letter case.
        static void FromString(const CString& _strText, bool& _bValue) { _bValue = ConvertToBool(_strText); }
        static void GetPossibleValues(std::vector<CString>& _vecValues)
        {
            _vecValues.push_back("true");
            _vecValues.push_back("false");
        }
    };

    template <>
    struct CPropertyTraits<float> : CPropertyTraitsBase
    {
        static constexpr bool IsNumeric = true;
        static CString ToString(float _fValue) { return ConvertToString(_fValue); }
        // The leading number ("25.0f" reads 25); 0 without one.
        static void FromString(const CString& _strText, float& _fValue) { _fValue = ConvertToFloat(_strText); }
    };

    // The data's unsigned long, a 32-bit number.
    template <>
    struct CPropertyTraits<std::uint32_t> : CPropertyTraitsBase
    {
        static constexpr bool IsNumeric = true;
        static CString ToString(std::uint32_t _uValue) { return ConvertToString(_uValue); }
        // The leading decimal number ("42px" reads 42); 0 without one. As
        // with a 32-bit strtoul, a number too large gives the largest value
        // and a negative one counts back from 2^32.
        static void FromString(const CString& _strText, std::uint32_t& _uValue)
        {
            const unsigned long long uRead = std::strtoull(_strText.c_str(), nullptr, 10);
            const bool bTooLarge = uRead > 0xFFFFFFFFull && uRead < 0xFFFFFFFF00000000ull;
            _uValue = bTooLarge ? 0xFFFFFFFFu : static_cast<std::uint32_t>(uRead);
        }
    };

    template <>
    struct CPropertyTraits<CString> : CPropertyTraitsBase
    {
        static CString ToString(const CString& _strValue) { return _strValue; }
        static void FromString(const CString& _strText, CString& _strValue) { _strValue = _strText; }
    };

    template <>
    struct CPropertyTraits<CFileName> : CPropertyTraitsBase
    {
        static CString ToString(const CFileName& _value) { return _value.GetFullFileName(); }
        static void FromString(const CString& _strText, CFileName& _value) { _value = CFileName(_strText); }
    };

    template <>
    struct CPropertyTraits<CColor> : CPropertyTraitsBase
    {
        static CString ToString(const CColor& _value) { return CColor::ToString(_value); }
        // Four numbers r g b a; missing ones read as 0.
        static void FromString(const CString& _strText, CColor& _value) { _value = CColor::FromString(_strText); }
    };
}
