#pragma once

#include "maths/Matrix.h"
#include "maths/Vector3D.h"

namespace Maths
{
    // A position, a rotation (radians about X, Y and Z) and a scale, with the
    // matrix built from them on demand and cached until one of them changes.
    class CTransformation
    {
    public:
        CTransformation();

        void SetPosition(const C3DVector& _vPosition);
        // Adds _vOffset to the position.
        void Translate(const C3DVector& _vOffset);
        const C3DVector& GetPosition() const { return m_vPosition; }

        void SetRotationX(float _fAngle);
        void SetRotationY(float _fAngle);
        void SetRotationZ(float _fAngle);
        // Add to one rotation component.
        void RotateX(float _fAngle);
        void RotateY(float _fAngle);
        void RotateZ(float _fAngle);

        void SetScaleX(float _fValue);
        void SetScaleY(float _fValue);
        void SetScaleZ(float _fValue);
        // Multiply one scale component.
        void ScaleX(float _fFactor);
        void ScaleY(float _fFactor);
        void ScaleZ(float _fFactor);
        void NegateScaleX();
        void NegateScaleY();
        void NegateScaleZ();
        const C3DVector& GetScale() const { return m_vScale; }

        // The cached matrix, rebuilt first when a vector changed since.
        const CMatrix& GetMatrix() const;
        // Rebuilds the cache: identity, rotations about X, then Y, then Z,
        // the scale on the diagonal, then the position as translation.
        void UpdateMatrix() const;

    private:
        C3DVector m_vPosition;
        C3DVector m_vRotation;
        C3DVector m_vScale;
        // The cache is not part of the value: GetMatrix rebuilds it on a
        // const object too.
        mutable CMatrix m_mMatrix;
        mutable bool m_bMatrixValid;
    };
}
