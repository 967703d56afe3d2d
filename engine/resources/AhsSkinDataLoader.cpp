/*
 * Fills skin data from AHS text in two phases: first every required key is found and the joint
 * names, indices and vertices are parsed into local vectors, then, only if all of that succeeded,
 * the skin's material, skeleton, vertices and indices are set. The joint of each vertex is
 * resolved by name only after the skeleton tree has been read into the skin, through an index of
 * its joints keyed by full name. Any failure in the first phase returns with the skin unchanged.
 */
#include "engine/resources/AhsSkinDataLoader.h"

#include "base/Convert.h"
#include "base/HierarchicalName.h"
#include "base/StreamReader.h"
#include "engine/animation/Joint.h"
#include "engine/animation/SkinData.h"
#include "engine/render/Material.h"
#include "engine/resources/AhsCompositeControllerDataLoader.h"
#include "engine/resources/AhsDataSupport.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/AhsParser.h"
#include "engine/resources/LoaderSupport.h"
#include "engine/resources/ResourceManager.h"
#include "maths/PairText.h"
#include "maths/Vector3D.h"

#include <cstddef>
#include <utility>
#include <vector>

namespace Engine
{
    namespace
    {
        // The joint names, one per piece between commas, empty pieces
        // included wherever they are. The saver writes an empty name for a
        // vertex without joint, which at the end of the list leaves a comma
        // (or, for a single vertex, nothing) that the general splitting would
        // drop, so the names would no longer cover the vertices.
        std::vector<Base::CString> SplitJointNames(const Base::CString& _strText)
        {
            // Starting with one empty name makes an empty text give one name, and each comma adds
            // one: "Hip,Hip/Leg," gives "Hip", "Hip/Leg" and "", three names for three vertices.
            std::vector<Base::CString> vecNames(1);
            for (const char c : _strText)
            {
                if (c == ',')
                    vecNames.emplace_back();
                else
                    vecNames.back() += c;
            }
            return vecNames;
        }

        // Reads the five parts of a vertex text; false, with nothing
        // written, when the text has fewer.
        bool ReadVertex(const Base::CString& _strText, CSkinVertex& _vertex)
        {
            std::vector<Base::CString> vecParts;
            _strText.Split(vecParts, ";");
            // Parts beyond the fifth are ignored.
            if (vecParts.size() < 5)
                return false;
            // The parts in order: position, normal, UV, colour as an unsigned number, weight.
            _vertex.m_vPosition = Maths::C3DVector::FromString(vecParts[0]);
            _vertex.m_vNormal = Maths::C3DVector::FromString(vecParts[1]);
            _vertex.m_vUV = Base::FromString<Maths::C2DVector<float>>(vecParts[2]);
            _vertex.m_uColor = Base::ConvertToUInt(vecParts[3]);
            _vertex.m_fWeight = Base::ConvertToFloat(vecParts[4]);
            // The joint is set later, once the skeleton exists to look names up in.
            _vertex.m_pJoint = nullptr;
            return true;
        }
    }

    // A missing required key, a vertex text of fewer than five parts, fewer
    // joint names than vertices, or a "Skeleton" without joint is logged and
    // leaves the skin data as it was. "FaceCount" and "VertexCount" are not
    // used: without them the skin still loads, after an error is logged.
    void CAhsSkinDataLoader::Load(const CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize)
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

        CSkinData* pSkin = GetDataResource<CSkinData>(_handle);
        if (!pSkin)
            return;
        CAhsParser parser;
        parser.Parse(_reader, _uSize);
        const CAhsNode* pRoot = parser.GetRoot();

        // Read for the file's sake; nothing uses the counts.
        for (const CAhsKey* pKey : {&s_FaceCount, &s_VertexCount})
        {
            // The converted value is discarded; only a missing key has an effect, the logged
            // error.
            if (const CAhsNode* pNode = pRoot->FindDescendant(pKey->GetCRC()))
                (void)Base::ConvertToUInt(pNode->GetValue());
            else
                ReportMissingKey(*pSkin, pKey->GetName());
        }

        // All keys are looked up before any check so that one load reports every missing key
        // rather than only the first.
        const CAhsNode* pJoints = pRoot->FindDescendant(s_Joints.GetCRC());
        const CAhsNode* pSkeleton = pRoot->FindDescendant(s_Skeleton.GetCRC());
        const CAhsNode* pIndices = pRoot->FindDescendant(s_Indices.GetCRC());
        const CAhsNode* pVertices = pRoot->FindDescendant(s_Vertices.GetCRC());
        const CAhsNode* pDiffuse = pRoot->FindDescendant(s_Diffuse.GetCRC());
        bool bComplete = true;
        const std::pair<const CAhsNode*, const CAhsKey*> required[] = {{pJoints, &s_Joints},
                                                                       {pSkeleton, &s_Skeleton},
                                                                       {pIndices, &s_Indices},
                                                                       {pVertices, &s_Vertices},
                                                                       {pDiffuse, &s_Diffuse}};
        for (const auto& entry : required)
        {
            if (!entry.first)
            {
                ReportMissingKey(*pSkin, entry.second->GetName());
                bComplete = false;
            }
        }
        // Returns after the loop, so every missing key has already been reported.
        if (!bComplete)
            return;
        // The joint tree is read from the first child of "Skeleton", so at least one child is
        // needed.
        if (!pSkeleton->GetFirstChild())
        {
            ReportDataError(*pSkin, "'Skeleton' holds no joint");
            return;
        }

        // Everything is parsed and checked before the skin data is touched.
        const std::vector<Base::CString> vecJointNames = SplitJointNames(pJoints->GetValue());

        std::vector<Base::CString> vecPieces;
        pIndices->GetValue().Split(vecPieces, ",");
        std::vector<std::uint16_t> vecIndices;
        vecIndices.reserve(vecPieces.size());
        for (const Base::CString& strIndex : vecPieces)
            vecIndices.push_back(static_cast<std::uint16_t>(Base::ConvertToInt(strIndex)));

        vecPieces.clear();
        pVertices->GetValue().Split(vecPieces, ",");
        // Vertices are filled in place in a local vector, so an early return leaves the skin's own
        // vertices as they were.
        std::vector<CSkinVertex> vecVertices(vecPieces.size());
        for (std::size_t i = 0; i < vecPieces.size(); ++i)
        {
            if (!ReadVertex(vecPieces[i], vecVertices[i]))
            {
                // The vertex number counts from 0 in the order of the comma-separated pieces.
                ReportDataError(*pSkin, "vertex " + Base::ConvertToString(static_cast<std::uint32_t>(i)) +
                                            " of 'Vertices' has fewer than five parts: '" + vecPieces[i] + "'");
                return;
            }
        }
        // Extra names are allowed and ignored; too few fail, as three names for four vertices
        // gives "'Joints' names 3 joints for 4 vertices".
        if (vecJointNames.size() < vecVertices.size())
        {
            ReportDataError(
                *pSkin, "'Joints' names " + Base::ConvertToString(static_cast<std::uint32_t>(vecJointNames.size())) +
                            " joints for " + Base::ConvertToString(static_cast<std::uint32_t>(vecVertices.size())) +
                            " vertices");
            return;
        }

        // Unlike the other keys, "Dynamic" is looked for only among the root's direct children;
        // when absent the skin's setting stays as it was.
        if (const CAhsNode* pDynamic = pRoot->FindChild(s_Dynamic.GetCRC()))
            pSkin->SetDynamic(Base::ConvertToBool(pDynamic->GetValue()));

        const CResourceHandle hMaterial = GetLoaderResourceManager().LoadResource(pDiffuse->GetValueAsFileName());
        pSkin->SetMaterial(CTypedResourceHandle<CMaterial>(hMaterial));

        // The skin's existing root joint receives the file's joint tree, and the name index is
        // built only afterwards so that it covers those joints.
        CJoint* pRootJoint = pSkin->GetSkeleton()->GetRootJoint();
        ReadJointTree(pSkeleton->GetFirstChild(), pRootJoint);
        const CJointNameIndex jointIndex(*pRootJoint, CJointNameIndex::Key::FullName);
        for (std::size_t i = 0; i < vecVertices.size(); ++i)
            vecVertices[i].m_pJoint = jointIndex.Find(Base::CHierarchicalName(vecJointNames[i]).GetString());

        // Absent flags take the defaults given at the call: vertex colour and UVs on, normals off.
        const auto readFlag = [pRoot](const CAhsKey& _key, bool _bDefault)
        {
            const CAhsNode* pNode = pRoot->FindDescendant(_key.GetCRC());
            return pNode ? Base::ConvertToBool(pNode->GetValue()) : _bDefault;
        };
        const bool bUsesVertexColor = readFlag(s_UsesVertexColor, true);
        const bool bUsesUVs = readFlag(s_UsesUVs, true);
        const bool bUsesNormals = readFlag(s_UsesNormals, false);
        pSkin->SetVertices(vecVertices, bUsesVertexColor, bUsesUVs, bUsesNormals);
        pSkin->SetIndices(vecIndices);
    }

    void CAhsSkinDataLoader::CreateResource(CResourceHandle& _handle, const Base::CString& _strName)
    {
        _handle = GetLoaderResourceManager().GetOrCreateResource<CSkinData>(_strName);
    }
}
