#pragma once

#include "base/Assert.h"
#include "base/String.h"

#include <cstdint>
#include <vector>

namespace Game
{
    // Names with a value each, in the order added; a name may stand several
    // times. An index at or past the count is reported ("Index out of
    // bounds") and answered with the missing value given at construction.
    template <class TValue>
    class CNamedValueList
    {
    public:
        explicit CNamedValueList(const TValue& _missing) : m_Missing(_missing) {}

        void Add(const Base::CString& _strName, const TValue& _value)
        {
            m_Names.push_back(_strName);
            m_Values.push_back(_value);
        }
        std::uint32_t GetCount() const { return static_cast<std::uint32_t>(m_Values.size()); }

        // Past the count: the empty text.
        const Base::CString& GetName(std::uint32_t _uIndex) const
        {
            return CheckIndex(_uIndex) ? m_Names[_uIndex] : Base::CString::Empty();
        }
        // Past the count: the missing value.
        const TValue& GetValue(std::uint32_t _uIndex) const
        {
            return CheckIndex(_uIndex) ? m_Values[_uIndex] : m_Missing;
        }
        // Past the count: nothing changes.
        void SetValue(std::uint32_t _uIndex, const TValue& _value)
        {
            if (CheckIndex(_uIndex))
                m_Values[_uIndex] = _value;
        }

        // The value of the first entry of exactly that name (case counts);
        // the missing value, without a report, when none has it.
        const TValue& Find(const Base::CString& _strName) const
        {
            for (std::size_t i = 0; i < m_Names.size(); ++i)
            {
                if (m_Names[i] == _strName)
                    return m_Values[i];
            }
            return m_Missing;
        }

        const TValue& GetMissing() const { return m_Missing; }

    private:
        bool CheckIndex(std::uint32_t _uIndex) const
        {
            return Base::Verify(_uIndex < GetCount(), "_uIndex < GetCount()", "Index out of bounds");
        }

        std::vector<Base::CString> m_Names;
        std::vector<TValue> m_Values;
        TValue m_Missing;
    };
}
