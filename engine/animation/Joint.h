#pragma once

#include "base/Color.h"
#include "base/HierarchicalName.h"
#include "base/Node.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/Animable.h"
#include "maths/Matrix.h"
#include "maths/Vector3D.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace Engine
{
    // A node of a skeleton's joint tree: a full hierarchical name, a local
    // transformation relative to the parent (with its translation kept as
    // the position) and a colour. A joint owns nothing: whoever owns the
    // tree deletes it (the skeleton, or DeleteChild for a subtree).
    //
    // The world matrix (local x parent's world) and the world colour (own
    // colour times every ancestor's) are caches, computed when read after a
    // change. A valid cache always has valid caches above it: every change
    // clears the whole subtree below the joint.
    //
    // Searches, cache updates and deletion walk the tree without recursion,
    // so a tree read from a file of any depth is safe.
    class CJoint : public Base::CNode<CJoint>, public IAnimable
    {
        BASE_DECLARE_TYPE(CJoint, Base::CNode<CJoint>, IAnimable)
    public:
        // Unnamed, position (0, 0, 0), identity matrix, white.
        CJoint() = default;
        explicit CJoint(const Base::CHierarchicalName& _name) : m_Name(_name) {}
        ~CJoint() override = default;

        // A joint linked under a parent takes the parent's world matrix and
        // colour: the caches of its subtree are cleared.
        void OnChildAdded(CJoint* _pChild) override;

        const Base::CHierarchicalName& GetName() const override { return m_Name; }
        // Leaves the caches alone.
        void SetName(const Base::CHierarchicalName& _name) { m_Name = _name; }

        const Maths::C3DVector& GetPosition() const { return m_vPosition; }
        const Maths::CMatrix& GetLocalMatrix() const { return m_mLocalMatrix; }
        // The local matrix for the caller to change in place. The subtree's
        // world matrices are invalidated first, this joint's own included,
        // so the change is seen by the next GetWorldMatrix. The position is
        // not refreshed from it.
        Maths::CMatrix& EditLocalMatrix();
        const Base::CColor& GetColor() const { return m_Color; }

        // Local matrix x parent's world matrix, recomputed (with the
        // ancestors whose caches are stale) when a change made it stale.
        const Maths::CMatrix& GetWorldMatrix() const;
        // The joint's colour times every ancestor's, channel by channel.
        const Base::CColor& GetWorldColor() const;

        // Replaces the translation of the local matrix; rotation and scale
        // stay.
        void SetPosition(const Maths::C3DVector& _vPosition);
        // Adds to the position and to the local matrix's translation.
        void Translate(const Maths::C3DVector& _vOffset);
        // The local matrix becomes the argument, the position its translation.
        void SetTransform(const Maths::CMatrix& _mTransform) override;
        // The current colour again changes nothing, and keeps the caches.
        void SetColor(const Base::CColor& _color) override;

        // Depth first over the descendants (children in order, each child's
        // subtree before its next sibling), never the joint itself: the
        // first whose full name is exactly the given one; null when none.
        CJoint* FindDescendant(const Base::CHierarchicalName& _name) const;
        // The same walk, comparing the text with one component of each name:
        // the last one of the first child's name in each group of siblings
        // (their common depth when names are full paths). Null when none.
        CJoint* FindDescendantByLeafName(const Base::CString& _strLeafName) const;
        IAnimable* FindAnimable(const Base::CString& _strName) override;

        // A new unnamed joint, linked as the last (or first) child.
        CJoint* CreateChild();
        CJoint* CreateChildFront();
        // Deletes the child with its subtree; null does nothing, and a joint
        // that is not a child of this one is reported and left alone.
        void DeleteChild(CJoint* _pChild);
        // Deletes every child with its subtree.
        void DeleteChildren();

        // Copies this joint's tree into the destination's, level by level:
        // names and local matrices (not colours). Destination joints are
        // reused in sibling order and created where missing; destination
        // joints beyond the source's children are left as they are.
        void CopyJointTree(CJoint* _pDestination) const;

    private:
        // Clears the flags of the subtree (a joint without parent gets its
        // cache refreshed at once instead).
        void InvalidateWorldMatrices();
        void InvalidateWorldColors();
        // Computes the world matrix from a parent whose own is valid.
        void ComputeWorldMatrix() const;

        Maths::C3DVector m_vPosition;
        Maths::CMatrix m_mLocalMatrix = Maths::CMatrix::Identity();
        mutable Maths::CMatrix m_mWorldMatrix = Maths::CMatrix::Identity();
        Base::CColor m_Color = Base::CColor::White();
        mutable Base::CColor m_WorldColor;
        Base::CHierarchicalName m_Name;
        mutable bool m_bWorldMatrixValid = false;
        mutable bool m_bWorldColorValid = false;
    };

    // The descendants of a joint by a text of each, for looking many texts
    // up in one tree without walking it each time: by full name, Find gives
    // what the joint's FindDescendant gives; by leaf name, what its
    // FindDescendantByLeafName gives. Either way the first joint of the
    // depth-first walk (children in order) whose text it is, never the
    // joint itself. The tree and its names must stay as they are while the
    // index is used.
    class CJointNameIndex
    {
    public:
        enum class Key
        {
            FullName,
            LeafName
        };
        CJointNameIndex(const CJoint& _root, Key _key);

        // Null when no descendant's text is the given one.
        CJoint* Find(std::string_view _text) const;

    private:
        struct CEntry
        {
            // Where the joint's text lies in m_strNames.
            std::size_t m_uStart;
            std::size_t m_uLength;
            CJoint* m_pJoint;
        };
        std::string_view TextOf(const CEntry& _entry) const;

        // The texts one after another, so that sorting and searching read
        // them from one place rather than from every joint.
        std::string m_strNames;
        // Sorted by text, joints of one text in the order of the walk.
        std::vector<CEntry> m_vecEntries;
    };
}
