#pragma once

#include "base/String.h"

#include <cstdint>

namespace Scripting
{
    // Logs the text unchanged at level Information, without a system.
    void Trace(const Base::CString& _strString);

    // The maths operations of the scripts, defined over every float: what
    // does not fit a 32-bit integer is clamped to its range and a value that
    // is not a number gives 0.
    // The value truncated toward zero, plus 1 when positive and not whole.
    std::int32_t ScriptCeil(float _fNum);
    // The largest whole number not above the value.
    std::int32_t ScriptFloor(float _fNum);
    // The value truncated toward zero through a 32-bit integer.
    float ScriptTrunc(float _fNum);
    // The nearest whole value, halves away from zero.
    float ScriptRound(float _fNum);
    // True for 1, 2, 4 ... (never for 0 or a negative value).
    bool ScriptIsPowerOf2(std::int32_t _num);
    // _min + the next value of the process's generator modulo the range's
    // size; both bounds can come out; _min when max is below it.
    std::int32_t ScriptRand(std::int32_t _min, std::int32_t _max);
}
