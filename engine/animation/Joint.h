#pragma once

#include "base/Color.h"
#include "base/HierarchicalName.h"
#include "base/Node.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/Animable.h"
#include "maths/Matrix.h"
#include "maths/Vector3D.h"

namespace Engine
{
    // A node of a skeleton's joint tree: a full hierarchical name, a local
    // transformation relative to the parent (with its translation kept as
    // the position) and a colour. A joint owns nothing: whoever owns the
    // tree deletes it (the skeleton, or DeleteChild for a subtree).
    //
    // Searches and deletion walk the tree without recursion, so a tree read
    // from a file of any depth is safe.
    class CJoint : public Base::CNode<CJoint>, public IAnimable
    {
        BASE_DECLARE_TYPE(CJoint, Base::CNode<CJoint>, IAnimable)
    public:
        // Unnamed, position (0, 0, 0), identity matrix, white.
        CJoint() = default;
        explicit CJoint(const Base::CHierarchicalName& _name) : m_Name(_name) {}
        ~CJoint() override = default;

        const Base::CHierarchicalName& GetName() const override { return m_Name; }
        void SetName(const Base::CHierarchicalName& _name) { m_Name = _name; }

        const Maths::C3DVector& GetPosition() const { return m_vPosition; }
        const Maths::CMatrix& GetLocalMatrix() const { return m_mLocalMatrix; }
        const Base::CColor& GetColor() const { return m_Color; }

        // Replaces the translation of the local matrix; rotation and scale
        // stay.
        void SetPosition(const Maths::C3DVector& _vPosition);
        // The local matrix becomes the argument, the position its translation.
        void SetTransform(const Maths::CMatrix& _mTransform) override;
        void SetColor(const Base::CColor& _color) override;

        // Depth first over the descendants (children in order, each child's
        // subtree before its next sibling), never the joint itself: the
        // first whose full name is exactly the given one; null when none.
        CJoint* FindDescendant(const Base::CHierarchicalName& _name) const;
        IAnimable* FindAnimable(const Base::CString& _strName) override;

        // A new unnamed joint, linked as the last (or first) child.
        CJoint* CreateChild();
        CJoint* CreateChildFront();
        // Deletes the child with its subtree; null does nothing, and a joint
        // that is not a child of this one is reported and left alone.
        void DeleteChild(CJoint* _pChild);
        // Deletes every child with its subtree.
        void DeleteChildren();

    private:
        Maths::C3DVector m_vPosition;
        Maths::CMatrix m_mLocalMatrix = Maths::CMatrix::Identity();
        Base::CColor m_Color = Base::CColor::White();
        Base::CHierarchicalName m_Name;
    };
}
