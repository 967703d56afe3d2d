#pragma once

#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/animation/Joint.h"

namespace Engine
{
    // The owner of one joint tree, whose root is created with the name
    // "ROOT". Deleting the skeleton deletes the whole tree.
    class CSkeleton : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CSkeleton, Base::IUncopyable)
    public:
        CSkeleton();
        ~CSkeleton() override;

        CJoint* GetRootJoint() const { return m_pRootJoint; }
        CJoint* GetRoot() const { return m_pRootJoint; }

        // Gives this tree the source's shape, names and local matrices, the
        // root's included (see CJoint::CopyJointTree).
        void CopyFrom(const CSkeleton& _source);

    private:
        CJoint* m_pRootJoint;
    };
}
