/*
 * Writes composite controller data. Save adds a "Skeleton" node with one unnamed child for the
 * root joint, and WriteJointTree fills that child and its descendants from the joint tree. The
 * file therefore holds exactly the single node under "Skeleton" that the loader reads.
 */
#include "engine/resources/AhsCompositeControllerDataSaver.h"

#include "base/StreamWriter.h"
#include "engine/animation/CompositeControllerData.h"
#include "engine/animation/Joint.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "maths/Matrix.h"

#include <cstddef>
#include <vector>

namespace Engine
{
    namespace
    {
        void WriteJoint(const CJoint& _joint, CAhsNode& _node)
        {
            _node.SetName(_joint.GetName().GetString());
            _node.SetValue(Maths::CMatrix::ToString(_joint.GetLocalMatrix()));
        }
    }

    // Both pointers must be non-null. vecJoints[i] and vecNodes[i] are pushed together, so each
    // joint's children land under its own node, breadth first.
    void WriteJointTree(const CJoint* _pRootJoint, CAhsNode* _pFirstNode)
    {
        // Level by level, as the reader; each new node is appended to its own
        // parent, so the text nests exactly as the tree does.
        std::vector<const CJoint*> vecJoints(1, _pRootJoint);
        std::vector<CAhsNode*> vecNodes(1, _pFirstNode);
        WriteJoint(*_pRootJoint, *_pFirstNode);
        for (std::size_t i = 0; i < vecJoints.size(); ++i)
        {
            CAhsNode* pChildNode = vecNodes[i]->GetFirstChild();
            for (const CJoint* pChildJoint = vecJoints[i]->GetFirstChild(); pChildJoint;
                 pChildJoint = pChildJoint->GetNextSibling())
            {
                // New nodes get an empty name, which WriteJoint then replaces with the joint's
                // name.
                if (!pChildNode)
                    pChildNode = vecNodes[i]->AddChild(Base::CString());
                WriteJoint(*pChildJoint, *pChildNode);
                vecJoints.push_back(pChildJoint);
                vecNodes.push_back(pChildNode);
                pChildNode = pChildNode->GetNextSibling();
            }
        }
    }

    bool CAhsCompositeControllerDataSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        static const CAhsKey s_Skeleton("Skeleton");

        const CCompositeControllerData* pData = GetDataResource<CCompositeControllerData>(_handle);
        // Returns true with nothing written when the handle gives no data; GetDataResource has
        // already reported it.
        if (!pData)
            return true;
        CAhsParser parser;
        CAhsNode* pSkeleton = parser.GetRoot()->AddChild(s_Skeleton.GetName());
        WriteJointTree(pData->GetSkeleton()->GetRootJoint(), pSkeleton->AddChild(Base::CString()));
        return parser.Write(_writer);
    }
}
