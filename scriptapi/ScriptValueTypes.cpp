// Index of this file: the sections of the script interface's basic values,
// in their order of registration.
//   1  "CColor" and the named colours          RegisterColorSection
//   2  "CString"                               RegisterStringSection
//   3  "CFileName"                             RegisterFileNameSection
//   4  Trace                                   RegisterTraceSection
//   5  "CSize2f"                               RegisterSize2fSection
//   6  "CFloat2" and the named directions      RegisterFloat2Section
//   7  "CFloat3"                               RegisterFloat3Section
//   8  the maths functions                     RegisterMathsSection
//   10 the conversions (after "GameState")     RegisterConversionSection
#include "scriptapi/ScriptValueTypes.h"

#include "base/Color.h"
#include "base/Convert.h"
#include "base/FileName.h"
#include "base/Logger.h"
#include "base/Random.h"
#include "game/GameState.h"
#include "maths/MathUtils.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"
#include "maths/Vector3D.h"
#include "scriptapi/ScriptApiSections.h"

#include <cmath>
#include <cstddef>
#include <limits>

namespace Scripting
{
    namespace
    {
        using CFloat2 = Maths::C2DVector<float>;
        using CSize2f = Maths::C2DSize<float>;
        using CFloat3 = Maths::C3DVector;

        // The value, whole or not, inside the range of a 32-bit integer:
        // clamped outside, 0 for what is not a number. False when it had to
        // be clamped (or was not a number), so the caller takes _iClamped.
        bool FitsInt32(float _fNum, std::int32_t& _iClamped)
        {
            // NaN is tested first because every comparison with NaN is false. It would slip past
            // both range checks below and reach the caller's integer conversion, which is
            // undefined for NaN.
            if (std::isnan(_fNum))
            {
                // NaN maps to 0, so Ceil, Floor, Trunc and Round all give 0 for it.
                _iClamped = 0;
                return false;
            }
            // 2^31 is exact in float; every float below it truncates into range.
            if (_fNum >= 2147483648.0f)
            {
                // Example: 3e9f is above the limit and gives 2147483647. 2147483648.0f itself also
                // clamps, since it is one past the largest int32.
                _iClamped = std::numeric_limits<std::int32_t>::max();
                return false;
            }
            // The comparison is strict: -2147483648.0f equals the smallest int32 exactly and
            // passes, while -3e9f clamps to -2147483648.
            if (_fNum < -2147483648.0f)
            {
                _iClamped = std::numeric_limits<std::int32_t>::min();
                return false;
            }
            // In range, _iClamped is left untouched and the caller converts _fNum itself.
            return true;
        }

        // Raises a script exception when a script runs the call; native
        // callers get the safe result only.
        void RaiseScriptException(const char* _szText)
        {
            // asGetActiveContext is null when no script is executing, so a native caller gets only
            // the fallback value. Inside a script, SetException stops the script with this text
            // once the native function returns.
            if (asIScriptContext* pContext = asGetActiveContext())
                pContext->SetException(_szText);
        }

        // The character at the index; the index equal to the length is the
        // terminating NUL. Any other index raises a script exception.
        char& StringAt(Base::CString& _str, std::int32_t _index)
        {
            // Valid indices run from 0 to the length inclusive. For "abc", 3 gives the NUL, while
            // 4 or -1 raise. The sign is tested before the unsigned cast, so -1 never becomes
            // 4294967295.
            if (_index < 0 || static_cast<std::uint32_t>(_index) > _str.GetLength())
            {
                RaiseScriptException("CString index out of range");
                // The caller needs a reference even on failure, so one static char is returned. It
                // is reset to 0 each time because an earlier caller may have written through the
                // same reference.
                static char s_cScratch;
                s_cScratch = 0;
                return s_cScratch;
            }
            // Here 0 <= _index <= length, so the cast to unsigned keeps the value.
            return _str.opIndex(static_cast<std::uint32_t>(_index));
        }

        // A start past the length raises a script exception.
        Base::CString SubString(const Base::CString& _str, std::uint32_t _startIndex, std::uint32_t _length)
        {
            // A start equal to the length passes, and _length is handed to GetSubString unchecked.
            if (_startIndex > _str.GetLength())
            {
                RaiseScriptException("CString start index out of range");
                // After the exception is raised, the result is an empty string.
                return Base::CString();
            }
            return _str.GetSubString(_startIndex, _length);
        }

        // Registered as an object function, so scripts call it as a CFileName method, with the
        // file name as the first parameter.
        Base::CString FileNameNoExt(const Base::CFileName& _fileName)
        {
            return _fileName.GetFileNameNoExt();
        }

        // The ratio is not clamped. With source 10 and dest 20, ratio 0.25 gives 12.5 and ratio 2
        // gives 30. The parameters are const references to match the "const float&in" declaration.
        float Lerp(const float& _fRatio, const float& _fSource, const float& _fDest)
        {
            return _fSource + (_fDest - _fSource) * _fRatio;
        }
        // std::sqrt, std::cos and std::sin are overloaded, so these wrappers give the registry one
        // float-to-float function each to take the address of. A negative number gives NaN from
        // Sqrt.
        float Sqrt(float _fNum) { return std::sqrt(_fNum); }
        float Cos(float _fRadianAngle) { return std::cos(_fRadianAngle); }
        float Sin(float _fRadianAngle) { return std::sin(_fRadianAngle); }

        // Each takes a const reference to match its "&in" declaration. The GameState enum reaches
        // native code as an int32.
        Base::CString FloatToString(const float& _fFloat) { return Base::ConvertToString(_fFloat); }
        Base::CString UIntToString(const std::uint32_t& _uint) { return Base::ConvertToString(_uint); }
        Base::CString GameStateToString(const std::int32_t& _gameState) { return Game::ConvertToString(_gameState); }
    }

    // Writes the script's text through the logger singleton, with the two trailing arguments
    // passed as 0 on every call.
    void Trace(const Base::CString& _strString)
    {
        Base::CLogger::GetInstance().Log(_strString, 0, 0);
    }

    // Out-of-range input never reaches Maths::Ceil. For example, 5e9f gives 2147483647, -5e9f
    // gives -2147483648 and NaN gives 0.
    std::int32_t ScriptCeil(float _fNum)
    {
        std::int32_t iClamped;
        return FitsInt32(_fNum, iClamped) ? Maths::Ceil(_fNum) : iClamped;
    }

    // Uses the same clamping as ScriptCeil, with Maths::Floor for values in range.
    std::int32_t ScriptFloor(float _fNum)
    {
        std::int32_t iClamped;
        return FitsInt32(_fNum, iClamped) ? Maths::Floor(_fNum) : iClamped;
    }

    // The int32 cast truncates toward zero, so 2.7 gives 2.0 and -2.7 gives -2.0. The clamped
    // 2147483647 comes back as the float 2147483648.0, the nearest float to it.
    float ScriptTrunc(float _fNum)
    {
        std::int32_t iClamped;
        return static_cast<float>(FitsInt32(_fNum, iClamped) ? static_cast<std::int32_t>(_fNum) : iClamped);
    }

    // Checks both the value and the value moved a half away from zero. If the first check fails,
    // its clamp is returned; otherwise a failing second check supplies the clamp. For example,
    // -3e9f gives -2147483648.0f.
    float ScriptRound(float _fNum)
    {
        std::int32_t iClamped;
        // Round adds a half before truncating; keep that half inside the range.
        if (!FitsInt32(_fNum, iClamped) || !FitsInt32(_fNum >= 0.0f ? _fNum + 0.5f : _fNum - 0.5f, iClamped))
            return static_cast<float>(iClamped);
        // Both checks passed, so the value, shifted by a half, lies inside the int32 range.
        return Maths::Round(_fNum);
    }

    // A power of two has one set bit; _num - 1 clears it and sets the bits below, so the AND is 0.
    // Thus 8 & 7 = 0 gives true and 6 & 5 = 4 gives false. The first test rejects 0 and negatives,
    // including INT32_MIN, whose AND with INT32_MAX is 0. Because && stops at that test, INT32_MIN
    // - 1 is never computed.
    bool ScriptIsPowerOf2(std::int32_t _num)
    {
        return _num >= 1 && (_num & (_num - 1)) == 0;
    }

    // Draws one number from the random singleton on every call, even when the range is reversed.
    std::int32_t ScriptRand(std::int32_t _min, std::int32_t _max)
    {
        const std::int32_t iValue = Base::CRandom::GetInstance().Rand();
        // Reversed bounds return _min. Equal bounds give a size of 1 and also return _min.
        if (_max < _min)
            return _min;
        // The size is computed in 64 bits, so the full range from -2147483648 to 2147483647 gives
        // 4294967296 instead of overflowing.
        const std::int64_t iSize = static_cast<std::int64_t>(_max) - _min + 1;
        // Example: a draw of 17 with _min 3 and _max 5 gives 17 % 3 = 2, so the result is 5.
        return static_cast<std::int32_t>(_min + iValue % iSize);
    }

    // Each field is bound by its byte offset, so scripts read and write the CColor object's
    // members directly. Renaming or retyping a member means changing its line here.
    void RegisterColorSection(CScriptApiRegistry& _registry)
    {
        _registry.ValueType<Base::CColor>("CColor", true)
            .Property("float r", offsetof(Base::CColor, r))
            .Property("float g", offsetof(Base::CColor, g))
            .Property("float b", offsetof(Base::CColor, b))
            .Property("float a", offsetof(Base::CColor, a));
        _registry.GlobalProperty("CColor colorBlack", Base::CColor::Black());
        _registry.GlobalProperty("CColor colorWhite", Base::CColor::White());
        _registry.GlobalProperty("CColor colorRed", Base::CColor::Red());
        _registry.GlobalProperty("CColor colorBlue", Base::CColor::Blue());
        _registry.GlobalProperty("CColor colorGreen", Base::CColor::Green());
    }

    // GetSubString and opIndex go through the checked wrappers above, so a bad index raises a
    // script exception before reaching CString. The other methods bind CString members directly.
    void RegisterStringSection(CScriptApiRegistry& _registry)
    {
        using Base::CString;
        _registry.StringType()
            .Method("uint GetLength()const", &CString::GetLength)
            .ObjectFunction("CString GetSubString(uint _startIndex, uint _length)const", &SubString)
            .Method("uint GetFirstIndexOf(const CString&in _strToFind, uint _startIndex)const",
                    &CString::GetFirstIndexOf)
            .Method("uint GetLastIndexOf(const CString&in _strToFind, uint _startIndex) const",
                    &CString::GetLastIndexOf)
            .Method("bool ContainsAny(const CString&in _strToFind, uint _stratIndex) const", &CString::ContainsAny)
            .Method("bool IsEmpty() const", &CString::IsEmpty)
            .Method("void Clear()", &CString::Clear)
            .Method("CString ToUpper() const", &CString::ToUpper)
            .Method("bool opEquals(const CString&in _strString) const", &CString::opEquals)
            .Method("int opCmp(const CString&in _strString) const", &CString::opCmp)
            .Method("CString& opAssign(const CString&in _strString) const",
                    static_cast<CString& (CString::*)(const CString&)>(&CString::operator=))
            .ObjectFunction("int8& opIndex(int _index)", &StringAt)
            .Method("CString opAdd(const CString&in _strString)", &CString::opAdd)
            .Method("CString& opAddAssign(const CString&in _strString)", &CString::opAddAssign)
            .Method("bool ReplaceAll(const CString&in _strToFind, const CString&in _strToReplaceWith)",
                    &CString::ReplaceAll);
    }

    // The static_casts pick, from overloaded members, the one whose signature matches the script
    // declaration. GetFileNameNoExt goes through the FileNameNoExt wrapper.
    void RegisterFileNameSection(CScriptApiRegistry& _registry)
    {
        using Base::CFileName;
        _registry.ValueType<CFileName>("CFileName", false)
            .Method("void Set(const CString&in _strFileName)", &CFileName::Set)
            .Method("CString GetFullFileName()const",
                    static_cast<Base::CString (CFileName::*)() const>(&CFileName::GetFullFileName))
            .Method("CString GetFileName()const", &CFileName::GetFileName)
            .ObjectFunction("CString GetFileNameNoExt()const", &FileNameNoExt)
            .Method("bool IsValid()const", &CFileName::IsValid)
            .Method("CFileName& opAssign(const CFileName&in _fileName) const",
                    static_cast<CFileName& (CFileName::*)(const CFileName&)>(&CFileName::operator=));
    }

    // The declaration names CString, which section 2 registers before this one.
    void RegisterTraceSection(CScriptApiRegistry& _registry)
    {
        _registry.Function("void Trace(const CString&in _strString)", &Trace);
    }

    // Only the two fields are exposed, by byte offset; no methods are registered on CSize2f.
    void RegisterSize2fSection(CScriptApiRegistry& _registry)
    {
        _registry.ValueType<CSize2f>("CSize2f", false)
            .Property("float width", offsetof(CSize2f, width))
            .Property("float height", offsetof(CSize2f, height));
    }

    // The two opMul overloads are told apart by their casts: CFloat2 times CFloat2 gives a float,
    // while CFloat2 times a float gives a CFloat2. The fields are bound by byte offset after the
    // methods.
    void RegisterFloat2Section(CScriptApiRegistry& _registry)
    {
        _registry.ValueType<CFloat2>("CFloat2", false)
            .Method("const CFloat2& Normalize()", &CFloat2::Normalize)
            .Method("float GetNorm2()const", &CFloat2::GetNorm2)
            .Method("float GetNorm()const", &CFloat2::GetNorm)
            .Method("bool opEquals(const CFloat2&in _float2)const", &CFloat2::opEquals)
            .Method("float opMul(const CFloat2&in _float2)const",
                    static_cast<float (CFloat2::*)(const CFloat2&) const>(&CFloat2::opMul))
            .Method("CFloat2& opAssign(const CFloat2&in _float2)", &CFloat2::opAssign)
            .Method("CFloat2 opMul(float _fScalar)const",
                    static_cast<CFloat2 (CFloat2::*)(float) const>(&CFloat2::opMul))
            .Method("CFloat2& opMulAssign(float _fScalar)", &CFloat2::opMulAssign)
            .Method("CFloat2 opDiv(float _fScalar)const", &CFloat2::opDiv)
            .Method("CFloat2& opDivAssign(float _fScalar)", &CFloat2::opDivAssign)
            .Method("CFloat2 opNeg()const", &CFloat2::opNeg)
            .Method("CFloat2 opSub(const CFloat2&in _float2)const", &CFloat2::opSub)
            .Method("CFloat2& opSubAssign(const CFloat2&in _float2)const", &CFloat2::opSubAssign)
            .Method("CFloat2 opAdd(const CFloat2&in _float2)const", &CFloat2::opAdd)
            .Method("CFloat2& opAddAssign(const CFloat2&in _float2)const", &CFloat2::opAddAssign)
            .Property("float x", offsetof(CFloat2, x))
            .Property("float y", offsetof(CFloat2, y));
        // The named directions become script globals holding what CFloat2's static functions
        // return.
        _registry.GlobalProperty("CFloat2 float2_Up", CFloat2::Up());
        _registry.GlobalProperty("CFloat2 float2_Down", CFloat2::Down());
        _registry.GlobalProperty("CFloat2 float2_Left", CFloat2::Left());
        _registry.GlobalProperty("CFloat2 float2_Right", CFloat2::Right());
        _registry.GlobalProperty("CFloat2 float2_Null", CFloat2::Null());
        _registry.GlobalProperty("CFloat2 float2_YAxis", CFloat2::YAxis());
        _registry.GlobalProperty("CFloat2 float2_XAxis", CFloat2::XAxis());
    }

    // As for CFloat2, the casts separate the float-returning opMul that takes a CFloat3 from the
    // opMul by a scalar.
    void RegisterFloat3Section(CScriptApiRegistry& _registry)
    {
        _registry.ValueType<CFloat3>("CFloat3", false)
            .Method("const CFloat3& Normalize()", &CFloat3::Normalize)
            .Method("float GetNorm2()const", &CFloat3::GetNorm2)
            .Method("float GetNorm()const", &CFloat3::GetNorm)
            .Method("float opMul(const CFloat3&in _float3)const",
                    static_cast<float (CFloat3::*)(const CFloat3&) const>(&CFloat3::opMul))
            .Method("CFloat3 opMul(float _fScalar)const",
                    static_cast<CFloat3 (CFloat3::*)(float) const>(&CFloat3::opMul))
            .Method("CFloat3& opMulAssign(float _fScalar)", &CFloat3::opMulAssign)
            .Method("CFloat3 opDiv(float _fScalar)const", &CFloat3::opDiv)
            .Method("CFloat3& opDivAssign(float _fScalar)", &CFloat3::opDivAssign)
            .Method("CFloat3 opNeg()const", &CFloat3::opNeg)
            .Method("CFloat3 opSub(const CFloat3&in _float3)const", &CFloat3::opSub)
            .Method("CFloat3& opSubAssign(const CFloat3&in _float3)const", &CFloat3::opSubAssign)
            .Method("CFloat3 opAdd(const CFloat3&in _float3)const", &CFloat3::opAdd)
            .Method("CFloat3& opAddAssign(const CFloat3&in _float3)const", &CFloat3::opAddAssign)
            .Property("float x", offsetof(CFloat3, x))
            .Property("float y", offsetof(CFloat3, y))
            .Property("float z", offsetof(CFloat3, z));
    }

    // Ceil, Floor, Trunc and Round go through the clamping wrappers above, so no out-of-range
    // float reaches a native integer conversion. ACos binds Maths::ACos directly.
    void RegisterMathsSection(CScriptApiRegistry& _registry)
    {
        _registry.Function("int Ceil(float _fNum)", &ScriptCeil);
        _registry.Function("int Floor(float _fNum)", &ScriptFloor);
        _registry.Function("float Lerp(const float&in _fRatio, const float&in _fSource, const float&in _fDest)",
                           &Lerp);
        _registry.Function("float Trunc(float _fNum)", &ScriptTrunc);
        _registry.Function("float Round(float _fNum)", &ScriptRound);
        _registry.Function("float Sqrt(float _fNum)", &Sqrt);
        _registry.Function("float Cos(float _fRadianAngle)", &Cos);
        _registry.Function("float Sin(float _fRadianAngle)", &Sin);
        _registry.Function("float ACos(float _fCosVal)", &Maths::ACos);
        _registry.Function("bool IsPowerOf2(int _num)", &ScriptIsPowerOf2);
        // Both bounds are inclusive, and _min is returned when max is below it.
        _registry.Function("int Rand(int _min, int max)", &ScriptRand);
    }

    // The three ConvertToString overloads differ only by parameter type. The GameState overload
    // names the "GameState" enum, so this section comes after it.
    void RegisterConversionSection(CScriptApiRegistry& _registry)
    {
        _registry.Function("CString ConvertToString(const float&in _fFloat)", &FloatToString);
        _registry.Function("CString ConvertToString(const uint&in _uint)", &UIntToString);
        _registry.Function("CString ConvertToString(const GameState&in _gameState)", &GameStateToString);
        // The two parsers bind Base functions directly, with no wrapper.
        _registry.Function("float ConvertToFloat(const CString&in _strString)", &Base::ConvertToFloat);
        _registry.Function("uint ConvertToUInt(const CString&in _strString)", &Base::ConvertToUInt);
    }
}
