#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    class CAhsNode;
    class CJoint;

    // The saver of composite controller data: "Skeleton" and the joint
    // tree below it.
    class CAhsCompositeControllerDataSaver : public CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsCompositeControllerDataSaver, CResourceSaver)
    public:
        CAhsCompositeControllerDataSaver() = default;
        ~CAhsCompositeControllerDataSaver() override = default;

        // A handle that is not of a CCompositeControllerData is reported and nothing is written.
        bool Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };

    // Writes the joint tree of _pRootJoint into the tree of _pFirstNode,
    // level by level: each node gets its joint's name and local matrix;
    // existing child nodes are reused in order and missing ones appended.
    void WriteJointTree(const CJoint* _pRootJoint, CAhsNode* _pFirstNode);
}
