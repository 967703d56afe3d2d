/*
 * Implements the row-vector affine matrix. The setters rebuild all sixteen elements from the
 * identity or from zeros, and the modifiers adjust single diagonal or translation elements.
 * Products, the inverse and point transforms compute from the elements before writing, so output
 * may alias input. The text form writes and reads m0 to m15 in order.
 */
#include "maths/Matrix.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "maths/MathUtils.h"

#include <cmath>
#include <vector>

namespace Maths
{
    namespace
    {
        // Flattens m0 to m15 in order, so index r * 4 + c is row r, column c in the formulas
        // below.
        void ToArray(const CMatrix4& _m, float _afOut[16])
        {
            const float afValues[16] = {_m.m0, _m.m1, _m.m2,  _m.m3,  _m.m4,  _m.m5,  _m.m6,  _m.m7,
                                        _m.m8, _m.m9, _m.m10, _m.m11, _m.m12, _m.m13, _m.m14, _m.m15};
            for (int i = 0; i < 16; ++i)
                _afOut[i] = afValues[i];
        }

        void FromArray(CMatrix4& _m, const float _afValues[16])
        {
            _m.m0 = _afValues[0];
            _m.m1 = _afValues[1];
            _m.m2 = _afValues[2];
            _m.m3 = _afValues[3];
            _m.m4 = _afValues[4];
            _m.m5 = _afValues[5];
            _m.m6 = _afValues[6];
            _m.m7 = _afValues[7];
            _m.m8 = _afValues[8];
            _m.m9 = _afValues[9];
            _m.m10 = _afValues[10];
            _m.m11 = _afValues[11];
            _m.m12 = _afValues[12];
            _m.m13 = _afValues[13];
            _m.m14 = _afValues[14];
            _m.m15 = _afValues[15];
        }

        // _mOut = _mA x _mB, affine. Every input is read before _mOut is
        // written, so the matrices may be one object.
        void MultiplyAffine(const CMatrix4& _mA, const CMatrix4& _mB, CMatrix4& _mOut)
        {
            float a[16];
            float b[16];
            float o[16];
            ToArray(_mA, a);
            ToArray(_mB, b);
            // The upper 3 by 3 part is each row of A against each column of B; the fourth rows and
            // columns are taken as (0, 0, 0, 1).
            for (int r = 0; r < 3; ++r)
                for (int c = 0; c < 3; ++c)
                    o[r * 4 + c] = a[r * 4 + 0] * b[0 * 4 + c] + a[r * 4 + 1] * b[1 * 4 + c] + a[r * 4 + 2] * b[2 * 4 + c];
            // The translation row is A's last row times the whole of B, so A's translation passes
            // through B's rotation and scale before B's translation is added. For example, A
            // translating by (1, 0, 0) and B scaling by 2 give (2, 0, 0): A applies first.
            for (int c = 0; c < 3; ++c)
                o[12 + c] = a[12] * b[0 * 4 + c] + a[13] * b[1 * 4 + c] + a[14] * b[2 * 4 + c] + a[15] * b[3 * 4 + c];
            o[3] = 0.0f;
            o[7] = 0.0f;
            o[11] = 0.0f;
            o[15] = 1.0f;
            FromArray(_mOut, o);
        }

        bool CheckDistinct(const void* _pDest, const void* _pSrc)
        {
            // Distinct pointers pass silently. The same object is logged through Verify and
            // returns false, so the caller works from a copy.
            if (_pDest != _pSrc)
                return true;
            Base::Verify(false, "_pDest != &_src", "Do not pass same source and destination, computation result will be wrong");
            return false;
        }
    }

    const CMatrix& CMatrix::Identity()
    {
        // A function-local static, built once on the first call; SetIdentity fills the
        // uninitialised default.
        static const CMatrix s_mIdentity = CMatrix().SetIdentity();
        return s_mIdentity;
    }

    CMatrix& CMatrix::SetIdentity()
    {
        static const float s_afIdentity[16] = {1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
        FromArray(*this, s_afIdentity);
        return *this;
    }

    CMatrix& CMatrix::SetTranslation(const C3DVector& _vTranslation)
    {
        SetIdentity();
        m12 = _vTranslation.x;
        m13 = _vTranslation.y;
        m14 = _vTranslation.z;
        return *this;
    }

    CMatrix& CMatrix::SetTranslation(const C2DVector<float>& _vTranslation)
    {
        SetIdentity();
        m12 = _vTranslation.x;
        m13 = _vTranslation.y;
        return *this;
    }

    // In row-vector form, (0, 1, 0) maps to (0, cos, sin), turning +y towards +z.
    CMatrix& CMatrix::SetRotationX(float _fAngle)
    {
        const float fCos = std::cos(_fAngle);
        const float fSin = std::sin(_fAngle);
        SetIdentity();
        m5 = fCos;
        m6 = fSin;
        m9 = -fSin;
        m10 = fCos;
        return *this;
    }

    CMatrix& CMatrix::SetRotationY(float _fAngle)
    {
        const float fCos = std::cos(_fAngle);
        const float fSin = std::sin(_fAngle);
        SetIdentity();
        m0 = fCos;
        m2 = -fSin;
        m8 = fSin;
        m10 = fCos;
        return *this;
    }

    // (1, 0, 0) maps to (cos, sin, 0), so at 90 degrees +x lands on +y.
    CMatrix& CMatrix::SetRotationZ(float _fAngle)
    {
        const float fCos = std::cos(_fAngle);
        const float fSin = std::sin(_fAngle);
        SetIdentity();
        m0 = fCos;
        m1 = fSin;
        m4 = -fSin;
        m5 = fCos;
        return *this;
    }

    CMatrix& CMatrix::SetOrthographic(float _fWidth, float _fHeight, float _fNear, float _fFar)
    {
        SetIdentity();
        m0 = 2.0f / _fWidth;
        m5 = 2.0f / _fHeight;
        // Depth maps through (z - near)/(far - near), so near becomes 0 and far becomes 1; with
        // near 1 and far 11, z = 6 gives 0.5. X and y are centred on the origin, so x = width/2
        // becomes 1.
        m10 = 1.0f / (_fFar - _fNear);
        m14 = _fNear / (_fNear - _fFar);
        return *this;
    }

    CMatrix& CMatrix::SetPerspective(float _fFieldOfView, float _fAspect, float _fNear, float _fFar)
    {
        // The cotangent of half the field of view scales y; x is further divided by the aspect
        // ratio.
        const float fCot = Cotangent(_fFieldOfView / 2.0f);
        const float afZeros[16] = {};
        FromArray(*this, afZeros);
        m0 = fCot / _fAspect;
        m5 = fCot;
        m10 = _fFar / (_fFar - _fNear);
        // m11 = 1 copies z into w and m15 = 0 drops the 1, so dividing by w gives depth far (z -
        // near)/((far - near) z). For example, near 1, far 10 and z = 10 give 90/90 = 1.
        m11 = 1.0f;
        m14 = -_fNear * _fFar / (_fFar - _fNear);
        m15 = 0.0f;
        return *this;
    }

    CMatrix& CMatrix::SetLookAt(const C3DVector& _vEye, const C3DVector& _vTarget, const C3DVector& _vUp)
    {
        // Z points from the eye to the target. X = up × Z and Y = Z × X complete an orthonormal
        // frame when up is not along Z.
        C3DVector vZ = _vTarget - _vEye;
        vZ.Normalize();
        C3DVector vX = _vUp.Cross(vZ);
        vX.Normalize();
        const C3DVector vY = vZ.Cross(vX);
        SetIdentity();
        // The axes go in as columns, the transpose of the camera's rotation, which for an
        // orthonormal frame is its inverse.
        m0 = vX.x;
        m4 = vX.y;
        m8 = vX.z;
        m1 = vY.x;
        m5 = vY.y;
        m9 = vY.z;
        m2 = vZ.x;
        m6 = vZ.y;
        m10 = vZ.z;
        // The eye is projected on each axis and negated, so the eye itself transforms to the
        // origin.
        m12 = -(vX * _vEye);
        m13 = -(vY * _vEye);
        m14 = -(vZ * _vEye);
        return *this;
    }

    CMatrix& CMatrix::RotateX(float _fAngle)
    {
        // SetRotationX overwrites every element of the uninitialised local, and the product then
        // applies the rotation after this matrix's own transform.
        CMatrix mRotation;
        return *this *= mRotation.SetRotationX(_fAngle);
    }

    CMatrix& CMatrix::RotateY(float _fAngle)
    {
        CMatrix mRotation;
        return *this *= mRotation.SetRotationY(_fAngle);
    }

    CMatrix& CMatrix::RotateZ(float _fAngle)
    {
        CMatrix mRotation;
        return *this *= mRotation.SetRotationZ(_fAngle);
    }

    CMatrix& CMatrix::ScaleX(float _fFactor)
    {
        m0 *= _fFactor;
        return *this;
    }

    CMatrix& CMatrix::ScaleY(float _fFactor)
    {
        m5 *= _fFactor;
        return *this;
    }

    CMatrix& CMatrix::ScaleZ(float _fFactor)
    {
        m10 *= _fFactor;
        return *this;
    }

    CMatrix& CMatrix::Scale(float _fFactor)
    {
        m0 *= _fFactor;
        m5 *= _fFactor;
        m10 *= _fFactor;
        return *this;
    }

    CMatrix& CMatrix::NegateX()
    {
        m0 = -m0;
        return *this;
    }

    CMatrix& CMatrix::NegateY()
    {
        m5 = -m5;
        return *this;
    }

    CMatrix& CMatrix::NegateZ()
    {
        m10 = -m10;
        return *this;
    }

    CMatrix& CMatrix::TranslateX(float _fValue)
    {
        // Adds to the translation row, which applies last, so the offset is not affected by
        // earlier rotation or scale.
        m12 += _fValue;
        return *this;
    }

    CMatrix& CMatrix::TranslateY(float _fValue)
    {
        m13 += _fValue;
        return *this;
    }

    CMatrix& CMatrix::TranslateZ(float _fValue)
    {
        m14 += _fValue;
        return *this;
    }

    CMatrix& CMatrix::Translate(const C3DVector& _vOffset)
    {
        m12 += _vOffset.x;
        m13 += _vOffset.y;
        m14 += _vOffset.z;
        return *this;
    }

    CMatrix& CMatrix::Translate(const C2DVector<float>& _vOffset)
    {
        m12 += _vOffset.x;
        m13 += _vOffset.y;
        return *this;
    }

    CMatrix& CMatrix::ClearTranslation()
    {
        m12 = 0.0f;
        m13 = 0.0f;
        m14 = 0.0f;
        // Also restores m15 to 1, the value the affine formulas assume.
        m15 = 1.0f;
        return *this;
    }

    CMatrix& CMatrix::operator*=(const CMatrix& _mOther)
    {
        MultiplyAffine(*this, _mOther, *this);
        return *this;
    }

    CMatrix CMatrix::operator*(const CMatrix& _mOther) const
    {
        CMatrix mResult;
        MultiplyAffine(*this, _mOther, mResult);
        return mResult;
    }

    float CMatrix::GetDeterminant() const
    {
        // Rule of Sarrus on the rows m0-m2, m4-m6 and m8-m10.
        return m0 * m5 * m10 + m1 * m6 * m8 + m2 * m4 * m9 - m2 * m5 * m8 - m1 * m4 * m10 - m0 * m6 * m9;
    }

    CMatrix& CMatrix::GetInverse(CMatrix& _mOut) const
    {
        // Inverts the 3 by 3 part as its adjugate, the transposed cofactors, divided by the
        // determinant.
        const float fInverse = 1.0f / GetDeterminant();
        float o[16];
        o[0] = (m5 * m10 - m6 * m9) * fInverse;
        o[1] = (m2 * m9 - m1 * m10) * fInverse;
        o[2] = (m1 * m6 - m2 * m5) * fInverse;
        o[4] = (m6 * m8 - m4 * m10) * fInverse;
        o[5] = (m0 * m10 - m2 * m8) * fInverse;
        o[6] = (m2 * m4 - m0 * m6) * fInverse;
        o[8] = (m4 * m9 - m5 * m8) * fInverse;
        o[9] = (m1 * m8 - m0 * m9) * fInverse;
        o[10] = (m0 * m5 - m1 * m4) * fInverse;
        // The inverse translation is minus the old translation times the inverted 3 by 3 part. For
        // example, a translation by (5, 0, 0) inverts to one by (-5, 0, 0).
        for (int c = 0; c < 3; ++c)
            o[12 + c] = -(m12 * o[0 * 4 + c] + m13 * o[1 * 4 + c] + m14 * o[2 * 4 + c]);
        o[3] = 0.0f;
        o[7] = 0.0f;
        o[11] = 0.0f;
        o[15] = 1.0f;
        FromArray(_mOut, o);
        return _mOut;
    }

    void CMatrix::TransformPoint(C3DVector* _pDest, const C3DVector& _src) const
    {
        // When destination and source are the same object, the temporary copy keeps the source
        // intact while the components are written one by one.
        if (CheckDistinct(_pDest, &_src))
            TransformPointUnchecked(_pDest, _src);
        else
            TransformPointUnchecked(_pDest, C3DVector(_src));
    }

    void CMatrix::TransformPoint(C2DVector<float>* _pDest, const C2DVector<float>& _src) const
    {
        if (CheckDistinct(_pDest, &_src))
            TransformPointUnchecked(_pDest, _src);
        else
            TransformPointUnchecked(_pDest, C2DVector<float>(_src));
    }

    void CMatrix::TransformPointUnchecked(C3DVector* _pDest, const C3DVector& _src) const
    {
        _pDest->x = _src.x * m0 + _src.y * m4 + _src.z * m8 + m12;
        _pDest->y = _src.x * m1 + _src.y * m5 + _src.z * m9 + m13;
        _pDest->z = _src.x * m2 + _src.y * m6 + _src.z * m10 + m14;
    }

    void CMatrix::TransformPointUnchecked(C2DVector<float>* _pDest, const C2DVector<float>& _src) const
    {
        // The 2D form takes z as 0, so m8, m9 and the z translation m14 play no part.
        _pDest->x = _src.x * m0 + _src.y * m4 + m12;
        _pDest->y = _src.x * m1 + _src.y * m5 + m13;
    }

    Base::CString CMatrix::ToString(const CMatrix& _mValue)
    {
        float afValues[16];
        ToArray(_mValue, afValues);
        Base::CString strText = Base::ConvertToString(afValues[0]);
        for (int i = 1; i < 16; ++i)
            strText += " " + Base::ConvertToString(afValues[i]);
        return strText;
    }

    CMatrix CMatrix::FromString(const Base::CString& _strText)
    {
        std::vector<Base::CString> vecPieces;
        _strText.Split(vecPieces, " ");
        float afValues[16] = {};
        for (std::size_t i = 0; i < 16 && i < vecPieces.size(); ++i)
            afValues[i] = Base::ConvertToFloat(vecPieces[i]);
        CMatrix mResult;
        FromArray(mResult, afValues);
        return mResult;
    }
}
