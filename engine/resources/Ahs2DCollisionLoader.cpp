/*
 * Fills a C2DCollisionData from a parsed Ahs tree. Load finds the resource, parses the stream,
 * then walks the root's direct children: each Disk becomes a disk made from Center and Radius,
 * each Rect a rectangle made from Min and Max, appended in file order. CreateResource supplies the
 * resource that Load later fills.
 */
#include "engine/resources/Ahs2DCollisionLoader.h"

#include "base/Convert.h"
#include "base/StreamReader.h"
#include "engine/animation/2DCollisionData.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"

namespace Engine
{
    namespace
    {
        // The vector of the key below _node; (0, 0) when absent.
        Maths::C2DVector<float> ReadVector(const CAhsNode& _node, const CAhsKey& _key)
        {
            // Keys are matched by the CRC of their names, not by string comparison.
            const CAhsNode* pNode = _node.FindDescendant(_key.GetCRC());
            return pNode ? pNode->GetValueAsVector() : Maths::C2DVector<float>(0.0f, 0.0f);
        }
    }

    void CAhs2DCollisionLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
    {
        // Function-local statics compute each key's CRC once, on the first Load.
        static const CAhsKey s_Disk("Disk");
        static const CAhsKey s_Center("Center");
        static const CAhsKey s_Radius("Radius");
        static const CAhsKey s_Rect("Rect");
        static const CAhsKey s_Min("Min");
        static const CAhsKey s_Max("Max");

        C2DCollisionData* pData = GetDataResource<C2DCollisionData>(_handle);
        // Nothing is parsed for a handle without collision data.
        if (!pData)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);

        // Only the root's direct children are visited; a Disk or Rect nested deeper is never read.
        for (const CAhsNode* pNode = parser.GetRoot()->GetFirstChild(); pNode; pNode = pNode->GetNextSibling())
        {
            if (pNode->GetNameCRC() == s_Disk.GetCRC())
            {
                const CAhsNode* pRadius = pNode->FindDescendant(s_Radius.GetCRC());
                // A disk without Radius gets radius 0; one without Center sits at (0, 0).
                pData->AddDisk(CCollisionDisk(ReadVector(*pNode, s_Center),
                                              pRadius ? Base::ConvertToFloat(pRadius->GetValue()) : 0.0f));
            }
            else if (pNode->GetNameCRC() == s_Rect.GetCRC())
            {
                // Min is the rectangle's first corner argument and Max its second.
                pData->AddRect(Maths::CRect<float>(ReadVector(*pNode, s_Min), ReadVector(*pNode, s_Max)));
            }
        }
    }

    void CAhs2DCollisionLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<C2DCollisionData>(_strName);
    }
}
