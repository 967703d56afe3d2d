/*
 * Applies a clamped per-channel multiply-then-add to colours and round-trips the add and multiply
 * colours through text joined by ";". FromString starts from the default constructor's add 0 and
 * multiply 1 and overwrites only the colours whose pieces are present.
 */
#include "base/ColorTransformation.h"

#include <vector>

namespace Base
{
    namespace
    {
        float ApplyChannel(float _fMultiply, float _fChannel, float _fAdd)
        {
            float fValue = _fMultiply * _fChannel + _fAdd;
            // Example: multiply 0.5, channel 0.8 and add 0.7 give 1.1, which is clamped to 1.
            if (fValue >= 1.0f)
                fValue = 1.0f;
            if (fValue <= 0.0f)
                fValue = 0.0f;
            return fValue;
        }
    }

    CColorTransformation::CColorTransformation()
        : m_colAdd(0.0f, 0.0f, 0.0f, 0.0f), m_colMultiply(1.0f, 1.0f, 1.0f, 1.0f)
    {
    }

    CColorTransformation::CColorTransformation(const CColorTransformation& _other)
        : m_colAdd(_other.m_colAdd), m_colMultiply(_other.m_colMultiply)
    {
    }

    CColor& CColorTransformation::Apply(CColor& _out, const CColor& _color) const
    {
        // All four channels of _color are read as arguments before Set writes _out, which is why
        // _out may be the same object.
        return _out.Set(ApplyChannel(m_colMultiply.r, _color.r, m_colAdd.r),
                        ApplyChannel(m_colMultiply.g, _color.g, m_colAdd.g),
                        ApplyChannel(m_colMultiply.b, _color.b, m_colAdd.b),
                        ApplyChannel(m_colMultiply.a, _color.a, m_colAdd.a));
    }

    CString CColorTransformation::ToString(const CColorTransformation& _transformation)
    {
        return CColor::ToString(_transformation.m_colAdd) + ";" + CColor::ToString(_transformation.m_colMultiply);
    }

    CColorTransformation CColorTransformation::FromString(const CString& _strText)
    {
        std::vector<CString> vecPieces;
        // "0.1 0 0 0" has no ";" and so sets only the add colour.
        _strText.Split(vecPieces, ";");
        CColorTransformation result;
        if (vecPieces.size() > 0)
            result.m_colAdd = CColor::FromString(vecPieces[0]);
        if (vecPieces.size() > 1)
            result.m_colMultiply = CColor::FromString(vecPieces[1]);
        return result;
    }
}
