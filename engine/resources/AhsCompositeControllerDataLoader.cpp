/*
 * Reads composite controller data. Load parses the stream, finds "Skeleton" and hands its first
 * child and the skeleton's root joint to ReadJointTree. ReadJointTree copies names and matrices
 * breadth first, reusing existing joints and creating missing ones.
 */
#include "engine/resources/AhsCompositeControllerDataLoader.h"

#include "base/HierarchicalName.h"
#include "base/StreamReader.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/Joint.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "maths/Matrix.h"

#include <cstddef>
#include <vector>

namespace Engine
{
    namespace
    {
        void ReadJoint(const CAhsNode& _node, CJoint& _joint)
        {
            _joint.SetName(Base::CHierarchicalName(_node.GetName()));
            _joint.SetTransform(Maths::CMatrix::FromString(_node.GetValue()));
        }
    }

    // Both pointers must be non-null. Only _pFirstNode and its descendants are read; its siblings
    // are not.
    void ReadJointTree(const CAhsNode* _pFirstNode, CJoint* _pRootJoint)
    {
        // Level by level over two parallel lists, so that a deep tree does
        // not recurse once per level.
        std::vector<const CAhsNode*> vecNodes(1, _pFirstNode);
        std::vector<CJoint*> vecJoints(1, _pRootJoint);
        ReadJoint(*_pFirstNode, *_pRootJoint);
        // vecNodes[i] and vecJoints[i] stay paired because each step pushes a node and its joint
        // together. The lists grow while they are walked, so a root R with children A and B, and C
        // under A, is visited R, A, B, C.
        for (std::size_t i = 0; i < vecNodes.size(); ++i)
        {
            CJoint* pChildJoint = vecJoints[i]->GetFirstChild();
            for (const CAhsNode* pChildNode = vecNodes[i]->GetFirstChild(); pChildNode;
                 pChildNode = pChildNode->GetNextSibling())
            {
                // When the joint has fewer children than the node, the missing ones are created
                // here.
                if (!pChildJoint)
                    pChildJoint = vecJoints[i]->CreateChild();
                ReadJoint(*pChildNode, *pChildJoint);
                vecNodes.push_back(pChildNode);
                vecJoints.push_back(pChildJoint);
                pChildJoint = pChildJoint->GetNextSibling();
            }
        }
    }

    // A missing "Skeleton", or one without joint, is logged and leaves the
    // skeleton as it was.
    void CAhsCompositeControllerDataLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader,
                                                 std::uint32_t _uSize)
    {
        static const CAhsKey s_Skeleton("Skeleton");

        CCompositeControllerData* pData = GetDataResource<CCompositeControllerData>(_handle);
        if (!pData)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);

        const CAhsNode* pSkeleton = parser.GetRoot()->FindDescendant(s_Skeleton.GetCRC());
        if (!pSkeleton)
        {
            ReportMissingKey(*pData, s_Skeleton.GetName());
            return;
        }
        // Checked here because ReadJointTree dereferences the first node it is given.
        if (!pSkeleton->GetFirstChild())
        {
            ReportDataError(*pData, "'Skeleton' holds no joint");
            return;
        }
        ReadJointTree(pSkeleton->GetFirstChild(), pData->GetSkeleton()->GetRootJoint());
    }

    void CAhsCompositeControllerDataLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CCompositeControllerData>(_strName);
    }
}
