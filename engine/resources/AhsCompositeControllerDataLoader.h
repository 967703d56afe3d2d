#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"

namespace Engine
{
    class CAhsNode;
    class CJoint;

    // The loader of "ahscompositecontroller" files: the joint tree below
    // "Skeleton" into the data's skeleton. A missing "Skeleton", or one
    // without joint, is logged as an error and leaves the skeleton as it
    // was.
    class CAhsCompositeControllerDataLoader : public CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsCompositeControllerDataLoader, CResourceLoader)
    public:
        CAhsCompositeControllerDataLoader() = default;
        ~CAhsCompositeControllerDataLoader() override = default;

        // A handle that is not of a CCompositeControllerData is reported and nothing is read.
        void Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The CCompositeControllerData of the name, created when absent.
        void CreateResource(CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    // Reads the joint tree whose root node is _pFirstNode into the tree of
    // _pRootJoint, level by level: each node names its joint and gives its
    // local matrix (sixteen numbers), and its children are the joint's
    // children. Existing joints are reused in order and only missing ones
    // created; joints beyond the file's are kept as they are.
    void ReadJointTree(const CAhsNode* _pFirstNode, CJoint* _pRootJoint);
}
