#pragma once

#include "scriptapi/ScriptApiRegistry.h"

#include <cstddef>

namespace Scripting
{
    // One value of a script enum.
    struct CScriptEnumValue
    {
        const char* m_szName;
        int m_iValue;
    };

    // The enum with its values, in the order given.
    template <std::size_t N>
    void RegisterEnumWithValues(CScriptApiRegistry& _registry, const char* _szEnum,
                                const CScriptEnumValue (&_aValues)[N])
    {
        _registry.Enum(_szEnum);
        for (const CScriptEnumValue& value : _aValues)
            _registry.EnumValue(_szEnum, value.m_szName, value.m_iValue);
    }
}
