/*
 * Writes a skin resource as an ahs node tree: the face and vertex counts, the dynamic flag, the
 * joint each vertex follows, the skeleton's joint tree, the index and vertex lists, the usage
 * flags and the material's name. Save first builds the comma-joined joint, vertex and index texts
 * in one pass over the data. It then adds one root child per key in a fixed order and lets the
 * parser write the whole tree to the stream.
 */
#include "engine/resources/AhsSkinDataSaver.h"

#include "base/Convert.h"
#include "base/StreamWriter.h"
#include "engine/animation/SkinData.h"
#include "engine/resources/AhsCompositeControllerDataSaver.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "maths/PairText.h"
#include "maths/Vector3D.h"

namespace Engine
{
    namespace
    {
        // Position;normal;UV;colour;weight.
        Base::CString VertexText(const CSkinVertex& _vertex)
        {
            // Five fields in a fixed order, joined by ';': the loader treats a vertex text of
            // fewer than five parts as an error.
            return Maths::C3DVector::ToString(_vertex.m_vPosition) + ";" +
                   Maths::C3DVector::ToString(_vertex.m_vNormal) + ";" + Base::ToString(_vertex.m_vUV) + ";" +
                   Base::ConvertToString(_vertex.m_uColor) + ";" + Base::ConvertToString(_vertex.m_fWeight);
        }

        // The texts joined by ","; empty for none.
        Base::CString JoinList(const Base::CString& _strList)
        {
            // Each list is built with a ',' before every item, so dropping the first character
            // joins them: ",a,b" becomes "a,b". An empty text means no items and is returned
            // unchanged.
            return _strList.IsEmpty() ? _strList : _strList.GetSubString(1);
        }
    }

    bool CAhsSkinDataSaver::Save(const CResourceHandle& _handle, Base::CStreamWriter& _writer)
    {
        static const CAhsKey s_FaceCount("FaceCount");
        static const CAhsKey s_VertexCount("VertexCount");
        static const CAhsKey s_Dynamic("Dynamic");
        static const CAhsKey s_Joints("Joints");
        static const CAhsKey s_Skeleton("Skeleton");
        static const CAhsKey s_Indices("Indices");
        static const CAhsKey s_Vertices("Vertices");
        static const CAhsKey s_UsesVertexColor("UsesVertexColor");
        static const CAhsKey s_UsesUVs("UsesUVs");
        static const CAhsKey s_UsesNormals("UsesNormals");
        static const CAhsKey s_Diffuse("Diffuse");

        // Null when the handle's resource is not a CSkinData; true is then returned with nothing
        // written.
        const CSkinData* pSkin = GetDataResource<CSkinData>(_handle);
        if (!pSkin)
            return true;
        const std::vector<CSkinVertex>& vecVertices = pSkin->GetVertices();
        const std::vector<std::uint16_t>& vecIndices = pSkin->GetIndices();

        // Every list is built with a "," before each item; the first is
        // dropped at the end.
        Base::CString strJoints;
        Base::CString strVertices;
        for (const CSkinVertex& vertex : vecVertices)
        {
            // The ',' is added even for a vertex with no joint, so the joint list keeps one slot
            // per vertex: joints A, none, B give "A,,B".
            strJoints += ",";
            if (vertex.m_pJoint)
                strJoints += vertex.m_pJoint->GetName().GetString();
            strVertices += "," + VertexText(vertex);
        }
        Base::CString strIndices;
        for (const std::uint16_t uIndex : vecIndices)
            strIndices += "," + Base::ConvertToString(static_cast<std::int32_t>(uIndex));

        CAhsParser parser;
        CAhsNode* pRoot = parser.GetRoot();
        // The index count over three, as a float, assuming triangles: 36 indices write 12, and 10
        // indices would write a fraction.
        pRoot->AddChild(s_FaceCount.GetName())->SetValue(static_cast<float>(vecIndices.size()) / 3.0f);
        pRoot->AddChild(s_VertexCount.GetName())->SetValue(static_cast<std::uint32_t>(vecVertices.size()));
        pRoot->AddChild(s_Dynamic.GetName())->SetValue(pSkin->IsDynamic());
        pRoot->AddChild(s_Joints.GetName())->SetValue(JoinList(strJoints));
        CAhsNode* pSkeleton = pRoot->AddChild(s_Skeleton.GetName());
        // The joint tree hangs under an unnamed child of "Skeleton". GetSkeleton's result is used
        // without a check, so the skin must have a skeleton.
        WriteJointTree(pSkin->GetSkeleton()->GetRootJoint(), pSkeleton->AddChild(Base::CString()));
        pRoot->AddChild(s_Indices.GetName())->SetValue(JoinList(strIndices));
        pRoot->AddChild(s_Vertices.GetName())->SetValue(JoinList(strVertices));
        pRoot->AddChild(s_UsesVertexColor.GetName())->SetValue(pSkin->UsesVertexColor());
        pRoot->AddChild(s_UsesUVs.GetName())->SetValue(pSkin->UsesUVs());
        pRoot->AddChild(s_UsesNormals.GetName())->SetValue(pSkin->UsesNormals());
        // The material is saved by its resource name, not its contents.
        pRoot->AddChild(s_Diffuse.GetName())->SetValue(GetResourceName(pSkin->GetMaterialHandle()));
        return parser.Write(_writer);
    }
}
