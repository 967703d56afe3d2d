/*
 * Converts 2D vectors and sizes to and from the text "x y". ToString writes the two components
 * with one blank between. Each FromString specialisation splits the text through SplitPair and
 * converts both pieces, as floats or as unsigned integers.
 */
#include "maths/PairText.h"

#include "base/Convert.h"

#include <vector>

namespace Base
{
    namespace
    {
        // The first two blank-separated pieces of the text; a missing piece
        // is empty, which every conversion reads as 0.
        void SplitPair(const CString& _strText, CString& _strFirst, CString& _strSecond)
        {
            std::vector<CString> vecPieces;
            _strText.Split(vecPieces, " ");
            // Absent pieces leave the output strings untouched, so callers pass freshly made ones.
            if (vecPieces.size() > 0)
                _strFirst = vecPieces[0];
            if (vecPieces.size() > 1)
                _strSecond = vecPieces[1];
        }
    }

    CString ToString(const Maths::C2DVector<float>& _vValue)
    {
        // Each component as ConvertToString writes it, with the blank that FromString later splits
        // on.
        return ConvertToString(_vValue.x) + " " + ConvertToString(_vValue.y);
    }

    CString ToString(const Maths::C2DSize<float>& _sizeValue)
    {
        return ConvertToString(_sizeValue.width) + " " + ConvertToString(_sizeValue.height);
    }

    template <>
    Maths::C2DVector<float> FromString<Maths::C2DVector<float>>(const CString& _strText)
    {
        // Start empty, so a piece the text lacks converts to 0.
        CString strFirst, strSecond;
        SplitPair(_strText, strFirst, strSecond);
        return Maths::C2DVector<float>(ConvertToFloat(strFirst), ConvertToFloat(strSecond));
    }

    template <>
    Maths::C2DSize<float> FromString<Maths::C2DSize<float>>(const CString& _strText)
    {
        CString strFirst, strSecond;
        SplitPair(_strText, strFirst, strSecond);
        return Maths::C2DSize<float>(ConvertToFloat(strFirst), ConvertToFloat(strSecond));
    }

    template <>
    Maths::C2DVector<std::uint32_t> FromString<Maths::C2DVector<std::uint32_t>>(const CString& _strText)
    {
        CString strFirst, strSecond;
        SplitPair(_strText, strFirst, strSecond);
        return Maths::C2DVector<std::uint32_t>(ConvertToUInt(strFirst), ConvertToUInt(strSecond));
    }

    template <>
    Maths::C2DSize<std::uint32_t> FromString<Maths::C2DSize<std::uint32_t>>(const CString& _strText)
    {
        CString strFirst, strSecond;
        SplitPair(_strText, strFirst, strSecond);
        return Maths::C2DSize<std::uint32_t>(ConvertToUInt(strFirst), ConvertToUInt(strSecond));
    }
}
