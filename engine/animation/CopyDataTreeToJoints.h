#pragma once

#include "base/DataNode.h"
#include "base/HierarchicalName.h"
#include "engine/animation/Joint.h"
#include "maths/Matrix.h"

#include <deque>
#include <utility>

namespace Engine
{
    // Sets a joint's name to the node's.
    struct CJointNameCopier
    {
        void operator()(const Base::CDataNode<Base::CHierarchicalName>& _node, CJoint& _joint) const
        {
            _joint.SetName(_node.GetData());
        }
    };

    // Sets a joint's local matrix to the node's, through the transform
    // setter that animations use.
    struct CJointTransformationCopier
    {
        void operator()(const Base::CDataNode<Maths::CMatrix>& _node, CJoint& _joint) const
        {
            static_cast<IAnimable&>(_joint).SetTransform(_node.GetData());
        }
    };

    // Gives the joint tree the shape of the node tree, breadth first, and
    // applies the copier to each pair of node and joint, the roots
    // included. Joints are reused position by position and created (last)
    // where missing; joints beyond a node's children are left untouched, so
    // a second tree of the same shape reaches exactly the joints the first
    // copy made. Walks without recursion: a tree of any depth is safe.
    template <class TData, class TCopier>
    void CopyDataTreeToJoints(const Base::CDataNode<TData>& _source, CJoint& _destination, const TCopier& _copier)
    {
        _copier(_source, _destination);
        std::deque<std::pair<const Base::CDataNode<TData>*, CJoint*>> queue;
        queue.emplace_back(&_source, &_destination);
        while (!queue.empty())
        {
            const Base::CDataNode<TData>* pNode = queue.front().first;
            CJoint* pJoint = queue.front().second;
            queue.pop_front();
            CJoint* pChildJoint = pJoint->GetFirstChild();
            for (const Base::CDataNode<TData>* pChild = pNode->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            {
                if (!pChildJoint)
                    pChildJoint = pJoint->CreateChild();
                _copier(*pChild, *pChildJoint);
                queue.emplace_back(pChild, pChildJoint);
                pChildJoint = pChildJoint->GetNextSibling();
            }
        }
    }
}
