/*
 * Writes a C2DCollisionData as an Ahs tree: under a fresh parser's root it adds one Rect node with
 * Min and Max per rectangle, then one Disk node with Center and Radius per disk, and the parser
 * serialises the tree to the stream. The node names are those CAhs2DCollisionLoader reads, so it
 * reads the file back with rectangles before disks.
 */
#include "engine/resources/Ahs2DCollisionSaver.h"

#include "base/StreamWriter.h"
#include "engine/animation/2DCollisionData.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"

namespace Engine
{
    bool CAhs2DCollisionSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        // Only each key's name is used here, as the new node's name.
        static const CAhsKey s_Disk("Disk");
        static const CAhsKey s_Center("Center");
        static const CAhsKey s_Radius("Radius");
        static const CAhsKey s_Rect("Rect");
        static const CAhsKey s_Min("Min");
        static const CAhsKey s_Max("Max");

        const C2DCollisionData* pData = GetDataResource<C2DCollisionData>(_handle);
        // Without collision data nothing is written, yet true is returned.
        if (!pData)
            return true;
        CAhsParser parser;
        CAhsNode* pRoot = parser.GetRoot();
        for (std::uint32_t i = 0; i < pData->GetRectCount(); ++i)
        {
            const Maths::CRect<float>& rect = pData->GetRect(i);
            CAhsNode* pRect = pRoot->AddChild(s_Rect.GetName());
            // Left and top become Min, right and bottom Max.
            pRect->AddChild(s_Min.GetName())->SetValue(Maths::C2DVector<float>(rect.left, rect.top));
            pRect->AddChild(s_Max.GetName())->SetValue(Maths::C2DVector<float>(rect.right, rect.bottom));
        }
        for (std::uint32_t i = 0; i < pData->GetDiskCount(); ++i)
        {
            const CCollisionDisk& disk = pData->GetDisk(i);
            CAhsNode* pDisk = pRoot->AddChild(s_Disk.GetName());
            pDisk->AddChild(s_Center.GetName())->SetValue(disk.m_vCenter);
            pDisk->AddChild(s_Radius.GetName())->SetValue(disk.m_fRadius);
        }
        // The save succeeds exactly when the parser's Write does.
        return parser.Write(_writer);
    }
}
