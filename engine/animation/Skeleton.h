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

    private:
        CJoint* m_pRootJoint;
    };
}
