#pragma once

#include "base/String.h"
#include "maths/Vector2D.h"
#include "maths/Vector3D.h"

namespace Maths
{
    // The sixteen floats of a 4 by 4 matrix, row by row (m0 m1 m2 m3 is the
    // first row). Left uninitialised by construction.
    class CMatrix4
    {
    public:
        float m0, m1, m2, m3;
        float m4, m5, m6, m7;
        float m8, m9, m10, m11;
        float m12, m13, m14, m15;
    };

    // The 4 by 4 matrix of the system. Points are row vectors multiplied on
    // the left ((x, y, z, 1) x M), the translation is the last row, A x B
    // applies A first, and rotations are left-handed: a positive angle about
    // Z turns +x towards +y, clockwise on screen with y growing downwards.
    // Products, point transforms and the inverse are affine: they treat the
    // fourth column as (0, 0, 0, 1) and write it so.
    class CMatrix : public CMatrix4
    {
    public:
        // Leaves the sixteen values uninitialised, as the storage does.
        CMatrix() = default;

        // Built on first use.
        static const CMatrix& Identity();

        // Each of these overwrites all sixteen elements.
        CMatrix& SetIdentity();
        CMatrix& SetTranslation(const C3DVector& _vTranslation);
        CMatrix& SetTranslation(const C2DVector<float>& _vTranslation);
        CMatrix& SetRotationX(float _fAngle);
        CMatrix& SetRotationY(float _fAngle);
        CMatrix& SetRotationZ(float _fAngle);
        // Identity with m0 = 2/width, m5 = 2/height, m10 = 1/(far - near),
        // m14 = near/(near - far); a negative height makes y grow downwards.
        CMatrix& SetOrthographic(float _fWidth, float _fHeight, float _fNear, float _fFar);
        // Left-handed perspective projection; its fourth column is not affine
        // and it is meant to be handed to the renderer as it is.
        CMatrix& SetPerspective(float _fFieldOfView, float _fAspect, float _fNear, float _fFar);
        // Left-handed view matrix. Eye and target at the same place, or an up
        // vector along the view direction, normalise a null vector: that is
        // reported (logged, not fatal) and the matrix is degenerate.
        CMatrix& SetLookAt(const C3DVector& _vEye, const C3DVector& _vTarget, const C3DVector& _vUp);

        // this = this x rotation.
        CMatrix& RotateX(float _fAngle);
        CMatrix& RotateY(float _fAngle);
        CMatrix& RotateZ(float _fAngle);
        // These touch the diagonal only: after a rotation they do not scale
        // whole rows.
        CMatrix& ScaleX(float _fFactor);
        CMatrix& ScaleY(float _fFactor);
        CMatrix& ScaleZ(float _fFactor);
        CMatrix& Scale(float _fFactor);
        CMatrix& NegateX();
        CMatrix& NegateY();
        CMatrix& NegateZ();
        CMatrix& TranslateX(float _fValue);
        CMatrix& TranslateY(float _fValue);
        CMatrix& TranslateZ(float _fValue);
        CMatrix& Translate(const C3DVector& _vOffset);
        CMatrix& Translate(const C2DVector<float>& _vOffset);
        CMatrix& ClearTranslation();

        // Affine products; a matrix may be multiplied by itself.
        CMatrix& operator*=(const CMatrix& _mOther);
        CMatrix operator*(const CMatrix& _mOther) const;

        // Determinant of the upper 3 by 3 part.
        float GetDeterminant() const;
        // Inverse of the affine matrix, written to _mOut (which may be this
        // matrix). A singular matrix is not detected: the elements come out
        // infinite or not a number.
        CMatrix& GetInverse(CMatrix& _mOut) const;

        // *_pDest = (_src, 1) x this. Passing the same object as destination
        // and source is reported (logged, not fatal); the result is still
        // computed correctly, from a copy of the source.
        void TransformPoint(C3DVector* _pDest, const C3DVector& _src) const;
        void TransformPoint(C2DVector<float>* _pDest, const C2DVector<float>& _src) const;
        // The same without the check; destination and source must differ.
        void TransformPointUnchecked(C3DVector* _pDest, const C3DVector& _src) const;
        void TransformPointUnchecked(C2DVector<float>* _pDest, const C2DVector<float>& _src) const;

        // (m0, m5, m10) and (m12, m13, m14).
        C3DVector GetScale() const { return C3DVector(m0, m5, m10); }
        C3DVector GetTranslation() const { return C3DVector(m12, m13, m14); }

        // The sixteen elements m0 to m15, each as "%g", one blank between.
        static Base::CString ToString(const CMatrix& _mValue);
        // Reads the first sixteen blank-separated pieces as m0 to m15; further
        // pieces are ignored. A piece that is not a number, and an element
        // whose piece is missing, reads as 0. Never fails.
        static CMatrix FromString(const Base::CString& _strText);
    };
}
