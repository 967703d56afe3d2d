/*
 * Keeps a position, three rotation angles and a scale as separate vectors, and builds the
 * transformation matrix from them only when it is read. Every setter, adder, multiplier and
 * negation changes one vector and clears m_bMatrixValid. GetMatrix rebuilds through UpdateMatrix
 * only when that flag is clear, so a run of edits costs a single rebuild at the next read. The
 * constructor stores the identity, which matches zero position and rotation with unit scale, so
 * the cache starts out valid.
 */
#include "maths/Transformation.h"

namespace Maths
{
    CTransformation::CTransformation()
        : m_vPosition(0.0f, 0.0f, 0.0f), m_vRotation(0.0f, 0.0f, 0.0f), m_vScale(1.0f, 1.0f, 1.0f),
          m_mMatrix(CMatrix::Identity()), m_bMatrixValid(true)
    {
    }

    void CTransformation::SetPosition(const C3DVector& _vPosition)
    {
        m_vPosition = _vPosition;
        // Clearing the flag is what makes the next GetMatrix see the change; a mutator that
        // skipped it would leave the old matrix cached.
        m_bMatrixValid = false;
    }

    void CTransformation::Translate(const C3DVector& _vOffset)
    {
        m_vPosition += _vOffset;
        m_bMatrixValid = false;
    }

    void CTransformation::SetRotationX(float _fAngle)
    {
        m_vRotation.x = _fAngle;
        m_bMatrixValid = false;
    }

    void CTransformation::SetRotationY(float _fAngle)
    {
        m_vRotation.y = _fAngle;
        m_bMatrixValid = false;
    }

    void CTransformation::SetRotationZ(float _fAngle)
    {
        m_vRotation.z = _fAngle;
        m_bMatrixValid = false;
    }

    void CTransformation::RotateX(float _fAngle)
    {
        // Angles add up without wrapping: 0.5 then 0.25 stores 0.75, and repeated calls can grow
        // the value past 2π.
        m_vRotation.x += _fAngle;
        m_bMatrixValid = false;
    }

    void CTransformation::RotateY(float _fAngle)
    {
        m_vRotation.y += _fAngle;
        m_bMatrixValid = false;
    }

    void CTransformation::RotateZ(float _fAngle)
    {
        m_vRotation.z += _fAngle;
        m_bMatrixValid = false;
    }

    void CTransformation::SetScaleX(float _fValue)
    {
        m_vScale.x = _fValue;
        m_bMatrixValid = false;
    }

    void CTransformation::SetScaleY(float _fValue)
    {
        m_vScale.y = _fValue;
        m_bMatrixValid = false;
    }

    void CTransformation::SetScaleZ(float _fValue)
    {
        m_vScale.z = _fValue;
        m_bMatrixValid = false;
    }

    void CTransformation::ScaleX(float _fFactor)
    {
        // Factors compound: ScaleX(2) after SetScaleX(3) stores 6, and a factor of 0 collapses the
        // axis so that no later factor can restore it.
        m_vScale.x *= _fFactor;
        m_bMatrixValid = false;
    }

    void CTransformation::ScaleY(float _fFactor)
    {
        m_vScale.y *= _fFactor;
        m_bMatrixValid = false;
    }

    void CTransformation::ScaleZ(float _fFactor)
    {
        m_vScale.z *= _fFactor;
        m_bMatrixValid = false;
    }

    void CTransformation::NegateScaleX()
    {
        // Negating twice restores the scale, but each call still clears the flag and costs a
        // rebuild.
        m_vScale.x = -m_vScale.x;
        m_bMatrixValid = false;
    }

    void CTransformation::NegateScaleY()
    {
        m_vScale.y = -m_vScale.y;
        m_bMatrixValid = false;
    }

    void CTransformation::NegateScaleZ()
    {
        m_vScale.z = -m_vScale.z;
        m_bMatrixValid = false;
    }

    const CMatrix& CTransformation::GetMatrix() const
    {
        // The cache members are mutable, which is what lets this const read rebuild them.
        if (!m_bMatrixValid)
            UpdateMatrix();
        return m_mMatrix;
    }

    void CTransformation::UpdateMatrix() const
    {
        // Restarting from identity stops earlier rotations from compounding into the new matrix.
        // The steps below run in a fixed order, and rotations about different axes do not commute,
        // so reordering them changes the result.
        m_mMatrix.SetIdentity();
        m_mMatrix.RotateX(m_vRotation.x);
        m_mMatrix.RotateY(m_vRotation.y);
        m_mMatrix.RotateZ(m_vRotation.z);
        m_mMatrix.ScaleX(m_vScale.x);
        m_mMatrix.ScaleY(m_vScale.y);
        m_mMatrix.ScaleZ(m_vScale.z);
        m_mMatrix.Translate(m_vPosition);
        // Set only after every step has been applied to the matrix.
        m_bMatrixValid = true;
    }
}
