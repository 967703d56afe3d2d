/*
 * Holds the out-of-line parts of the float 3D vector: the shared axis constants, equality within a
 * tolerance, length, normalisation, cross product, and a text round trip through blank-separated
 * components. FromString splits on the same single space that ToString puts between components.
 */
#include "maths/Vector3D.h"

#include "base/Assert.h"
#include "base/Convert.h"

#include <cmath>
#include <vector>

namespace Maths
{
    const C3DVector& C3DVector::Null()
    {
        // A function-local static is built on the first call, and C++11 makes that initialisation
        // thread-safe.
        static C3DVector s_vValue(0.0f, 0.0f, 0.0f);
        return s_vValue;
    }

    const C3DVector& C3DVector::XAxis()
    {
        static C3DVector s_vValue(1.0f, 0.0f, 0.0f);
        return s_vValue;
    }

    const C3DVector& C3DVector::YAxis()
    {
        static C3DVector s_vValue(0.0f, 1.0f, 0.0f);
        return s_vValue;
    }

    const C3DVector& C3DVector::ZAxis()
    {
        static C3DVector s_vValue(0.0f, 0.0f, 1.0f);
        return s_vValue;
    }

    bool C3DVector::operator==(const C3DVector& _vOther) const
    {
        // The tolerance is absolute and applied per component, so equality is not transitive. For
        // example, x values 0, 6e-7 and 1.2e-6 give a==b and b==c, yet a!=c.
        return std::fabs(x - _vOther.x) < 1e-6f && std::fabs(y - _vOther.y) < 1e-6f && std::fabs(z - _vOther.z) < 1e-6f;
    }

    float C3DVector::GetNorm() const
    {
        return std::sqrt(GetNorm2());
    }

    // Reports "Normalizing a null vector" (logged, not fatal) and leaves the
    // vector unchanged when its squared length is not above 0.
    C3DVector& C3DVector::Normalize()
    {
        const float fNorm2 = GetNorm2();
        // The negated test also catches NaN, because NaN > 0 is false.
        if (!(fNorm2 > 0.0f))
        {
            Base::Verify(false, "norm2 > 0.0f", "Normalizing a null vector");
            return *this;
        }
        // Takes one square root in double, then multiplies by its reciprocal. For (3,4,0): norm2
        // is 25, the inverse is 0.2, and the result is (0.6,0.8,0).
        const float fInverse = static_cast<float>(1.0 / std::sqrt(static_cast<double>(fNorm2)));
        x *= fInverse;
        y *= fInverse;
        z *= fInverse;
        return *this;
    }

    C3DVector C3DVector::Cross(const C3DVector& _vOther) const
    {
        // XAxis crossed with YAxis gives (0,0,1), which is ZAxis.
        return C3DVector(y * _vOther.z - z * _vOther.y, z * _vOther.x - x * _vOther.z, x * _vOther.y - y * _vOther.x);
    }

    Base::CString C3DVector::ToString(const C3DVector& _vValue)
    {
        return Base::ConvertToString(_vValue.x) + " " + Base::ConvertToString(_vValue.y) + " " +
               Base::ConvertToString(_vValue.z);
    }

    C3DVector C3DVector::FromString(const Base::CString& _strText)
    {
        std::vector<Base::CString> vecPieces;
        _strText.Split(vecPieces, " ");
        float afValues[3] = {0.0f, 0.0f, 0.0f};
        // The size bound means short input leaves the remaining components at 0, so "1 2" gives
        // (1,2,0).
        for (std::size_t i = 0; i < 3 && i < vecPieces.size(); ++i)
            afValues[i] = Base::ConvertToFloat(vecPieces[i]);
        return C3DVector(afValues[0], afValues[1], afValues[2]);
    }
}
