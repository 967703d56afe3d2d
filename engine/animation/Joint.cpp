#include "engine/animation/Joint.h"

#include "base/Assert.h"

namespace Engine
{
    void CJoint::SetPosition(const Maths::C3DVector& _vPosition)
    {
        m_vPosition = _vPosition;
        m_mLocalMatrix.m12 = _vPosition.x;
        m_mLocalMatrix.m13 = _vPosition.y;
        m_mLocalMatrix.m14 = _vPosition.z;
    }

    void CJoint::SetTransform(const Maths::CMatrix& _mTransform)
    {
        m_mLocalMatrix = _mTransform;
        m_vPosition = Maths::C3DVector(_mTransform.m12, _mTransform.m13, _mTransform.m14);
    }

    void CJoint::SetColor(const Base::CColor& _color)
    {
        m_Color = _color;
    }

    // Null when no descendant bears the name.
    CJoint* CJoint::FindDescendant(const Base::CHierarchicalName& _name) const
    {
        CJoint* pJoint = GetFirstChild();
        while (pJoint)
        {
            if (pJoint->m_Name == _name)
                return pJoint;
            if (CJoint* pFirstChild = pJoint->GetFirstChild())
            {
                pJoint = pFirstChild;
                continue;
            }
            // Climb until a joint with a next sibling, stopping at this one.
            while (pJoint != this && !pJoint->GetNextSibling())
                pJoint = pJoint->GetParent();
            if (pJoint == this)
                return nullptr;
            pJoint = pJoint->GetNextSibling();
        }
        return nullptr;
    }

    // Null when no descendant bears the name.
    IAnimable* CJoint::FindAnimable(const Base::CString& _strName)
    {
        return FindDescendant(Base::CHierarchicalName(_strName));
    }

    CJoint* CJoint::CreateChild()
    {
        CJoint* pChild = new CJoint();
        AddChildOnEnd(pChild);
        return pChild;
    }

    CJoint* CJoint::CreateChildFront()
    {
        CJoint* pChild = new CJoint();
        AddChildOnFront(pChild);
        return pChild;
    }

    // Reports a joint of another parent through the node's checked remove
    // and deletes nothing then.
    void CJoint::DeleteChild(CJoint* _pChild)
    {
        if (!_pChild)
            return;
        if (_pChild->GetParent() != this)
        {
            RemoveChild(_pChild);
            return;
        }
        _pChild->DeleteChildren();
        RemoveChild(_pChild);
        delete _pChild;
    }

    void CJoint::DeleteChildren()
    {
        // Leaves first, walking down and up the links, so that a deep tree
        // does not recurse once per level.
        CJoint* pJoint = GetFirstChild();
        while (pJoint)
        {
            if (CJoint* pFirstChild = pJoint->GetFirstChild())
            {
                pJoint = pFirstChild;
                continue;
            }
            CJoint* pParent = pJoint->GetParent();
            pParent->RemoveChild(pJoint);
            delete pJoint;
            pJoint = pParent == this ? GetFirstChild() : pParent;
        }
    }
}
