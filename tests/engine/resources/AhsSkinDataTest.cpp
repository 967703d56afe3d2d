/*
 * Tests the skin data resource: reading a skin file's mesh, layout flags, material and skeleton,
 * binding each vertex to a joint by name, saving it back, and logging damaged files. CSkinText
 * holds the file's keys as an ordered list that each test edits with Set, Remove, Add and
 * SetSkeleton before Text builds the file. The AhsSkinData fixture writes the texture and the
 * material that the Diffuse key names, then loads the text as s.ahsskin. JointNames and
 * ExpectSameVertices compare two skins loaded from different files.
 */
#include "engine/animation/SkinData.h"

#include "engine/animation/Joint.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/support/EngineDataFixture.h"
#include "maths/Matrix.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

namespace
{
    using namespace Engine;
    using SkinHandle = CTypedResourceHandle<CSkinData>;

    // Gives the text of an identity matrix with _fX in m12; a joint written with Translation(3)
    // reads back with position (3, 0, 0), so m12 acts as the x translation here.
    std::string Translation(float _fX)
    {
        Maths::CMatrix matrix = Maths::CMatrix::Identity();
        matrix.m12 = _fX;
        return Maths::CMatrix::ToString(matrix);
    }

    // The keys of a skin file, in the saver's order, which tests change.
    class CSkinText
    {
    public:
        // Each vertex has five parts split by ';': position, normal, UV, colour as a decimal
        // number, and weight; vertices are split by ','. The four default vertices take one joint
        // name each, and "Nowhere" is a name no joint in the default tree has.
        explicit CSkinText(const std::string& _strMaterial)
            : m_Keys{
                  {"FaceCount", "2"},
                  {"VertexCount", "4"},
                  {"Dynamic", "true"},
                  {"Joints", "Body/Arm,Body,Body/Arm/Hand,Nowhere"},
                  {"Skeleton", ""},
                  {"Indices", "0,1,2,2,1,3"},
                  {"Vertices", "1 2 0;0 0 1;0.5 1;4294967295;1,3 4 5;0 1 0;0 0.25;16711935;0.5,"
                               "-1 -2 -3;1 0 0;1 1;0;0,7 8 9;0 0 -1;0.75 0.5;4278190080;2"},
                  {"UsesVertexColor", "false"},
                  {"UsesUVs", "true"},
                  {"UsesNormals", "true"},
                  {"Diffuse", _strMaterial},
              }
        {
        }

        // The file of the keys, "Skeleton" holding Body > Body/Arm >
        // Body/Arm/Hand unless SetSkeleton gave another tree.
        std::string Text() const
        {
            std::string strText = "ROOT\r\n{\r\n";
            for (const auto& [strKey, strValue] : m_Keys)
            {
                strText += "\t" + strKey + " " + strValue + "\r\n";
                // The Skeleton key's value stays empty; its joint tree follows as a nested block
                // right after that key's line.
                if (strKey == "Skeleton")
                    strText += "\t{\r\n" + m_strSkeleton + "\t}\r\n";
            }
            return strText + "}\r\n";
        }

        // The lines inside "Skeleton": a joint per line, "{" and "}" around
        // the children.
        void SetSkeleton(const std::vector<std::string>& _vecLines)
        {
            m_strSkeleton.clear();
            for (const std::string& strLine : _vecLines)
                m_strSkeleton += "\t\t" + strLine + "\r\n";
        }

        void Remove(const std::string& _strKey)
        {
            // Erases only the first key of that name; an unknown name leaves the list as it was.
            for (auto it = m_Keys.begin(); it != m_Keys.end(); ++it)
                if (it->first == _strKey)
                {
                    m_Keys.erase(it);
                    return;
                }
        }
        void Set(const std::string& _strKey, const std::string& _strValue)
        {
            // Changes every key of that name and adds nothing when none matches, so Set on a key
            // that was removed does nothing.
            for (auto& entry : m_Keys)
                if (entry.first == _strKey)
                    entry.second = _strValue;
        }
        // The line becomes a key with an empty value, so a whole nested block can be passed as the
        // key, and Text writes it verbatim before the CRLF.
        void Add(const std::string& _strLine) { m_Keys.push_back({_strLine, ""}); }

    private:
        std::vector<std::pair<std::string, std::string>> m_Keys;
        // Translations 1, 2 and 3 let a reloaded skeleton tell its three joints apart by position.
        std::string m_strSkeleton = "\tBody " + Translation(1) + "\r\n\t\t{\r\n\t\t\tBody/Arm " + Translation(2) +
                                    "\r\n\t\t\t{\r\n\t\t\t\tBody/Arm/Hand " + Translation(3) +
                                    "\r\n\t\t\t}\r\n\t\t}\r\n";
    };

    class AhsSkinData : public ::Test::CEngineDataFixture
    {
    protected:
        // The skin's Diffuse key is the material's full name, and the constructor writes that
        // material, and the texture it names, before any test loads the skin.
        AhsSkinData() : m_Skin(NameOf("m.ahsmaterial"))
        {
            WriteRaw("t.bmp", "pixels");
            WriteData("m.ahsmaterial", "material",
                      "ROOT\r\n{\r\n\tDiffuse " + NameOf("t.bmp") + "\r\n\tUV 0 0 1 1\r\n}\r\n");
        }

        SkinHandle Load(const std::string& _strFile = "s.ahsskin")
        {
            // Builds the text from m_Skin at call time, so edits made in the test body before Load
            // are included.
            return SkinHandle(LoadData(_strFile, "skin", m_Skin.Text()));
        }

        CSkinText m_Skin;
    };

    // The name of each vertex's joint; "-" for none.
    std::vector<std::string> JointNames(const CSkinData& _skin)
    {
        std::vector<std::string> vecNames;
        for (const CSkinVertex& vertex : _skin.GetVertices())
            vecNames.push_back(vertex.m_pJoint ? std::string(vertex.m_pJoint->GetName().GetString()) : "-");
        return vecNames;
    }

    void ExpectSameVertices(const CSkinData& _actual, const CSkinData& _expected)
    {
        // The sizes are asserted first, so the loop never indexes past the end of the shorter
        // list.
        ASSERT_EQ(_actual.GetVertices().size(), _expected.GetVertices().size());
        for (std::size_t i = 0; i < _expected.GetVertices().size(); ++i)
        {
            const CSkinVertex& actual = _actual.GetVertices()[i];
            const CSkinVertex& expected = _expected.GetVertices()[i];
            EXPECT_EQ(actual.m_vPosition, expected.m_vPosition) << i;
            EXPECT_EQ(actual.m_vNormal, expected.m_vNormal) << i;
            EXPECT_EQ(actual.m_vUV, expected.m_vUV) << i;
            EXPECT_EQ(actual.m_uColor, expected.m_uColor) << i;
            EXPECT_EQ(actual.m_fWeight, expected.m_fWeight) << i;
        }
    }

    TEST_F(AhsSkinData, TheMeshMaterialSkeletonAndJointBindingsAreRead)
    {
        const SkinHandle hSkin = Load();
        ASSERT_TRUE(hSkin.IsValidHandle());
        EXPECT_TRUE(hSkin->IsDynamic());
        EXPECT_EQ(hSkin->GetIndices(), (std::vector<std::uint16_t>{0, 1, 2, 2, 1, 3}));
        ASSERT_EQ(hSkin->GetVertices().size(), 4u);
        const CSkinVertex& first = hSkin->GetVertices()[0];
        EXPECT_EQ(first.m_vPosition, Maths::C3DVector(1, 2, 0));
        EXPECT_EQ(first.m_vNormal, Maths::C3DVector(0, 0, 1));
        EXPECT_EQ(first.m_vUV, Maths::C2DVector<float>(0.5f, 1.0f));
        EXPECT_EQ(first.m_uColor, 4294967295u);
        EXPECT_EQ(first.m_fWeight, 1.0f);
        EXPECT_EQ(hSkin->GetVertices()[1].m_uColor, 16711935u);
        // Only layout keys set to true become flags; UsesVertexColor false leaves its flag out.
        EXPECT_EQ(hSkin->GetLayoutFlags(), SkinLayout::UsesUVs | SkinLayout::UsesNormals);

        // The root joint is never found by name; two levels below it is.
        EXPECT_EQ(JointNames(*hSkin), (std::vector<std::string>{"Body/Arm", "-", "Body/Arm/Hand", "-"}));
        const CJoint* pRoot = hSkin->GetSkeleton()->GetRootJoint();
        EXPECT_EQ(pRoot->GetName().GetString(), "Body");
        // The vertex bound by "Body/Arm" holds the root's first child itself, the same joint
        // object.
        EXPECT_EQ(hSkin->GetVertices()[0].m_pJoint, pRoot->GetFirstChild());
        ASSERT_TRUE(hSkin->GetMaterialHandle().IsValidHandle());
        EXPECT_EQ(hSkin->GetMaterial()->GetName(), NameOf("m.ahsmaterial"));
    }

    // Names met more than once: each vertex gets the first joint of the
    // depth-first walk below the root that bears its name, the root itself
    // never.
    TEST_F(AhsSkinData, ARepeatedJointNameBindsTheFirstJointOfTheWalk)
    {
        // Tree: root Body with children A, X, Body and Y in that order, where A holds X and that X
        // holds Y. The walk below the root meets A, the deep X and the deep Y before the root's
        // other children.
        m_Skin.SetSkeleton({"Body " + Translation(0), "{", "A " + Translation(1), "{", "X " + Translation(2), "{",
                            "Y " + Translation(3), "}", "}", "X " + Translation(4), "Body " + Translation(5),
                            "Y " + Translation(6), "}"});
        // X and Y therefore bind to the deep joints, Body binds to the root's third child rather
        // than the root, and "A\\X" matches no name.
        m_Skin.Set("Joints", "X,Body,Y,A\\X");
        const SkinHandle hSkin = Load();
        ASSERT_TRUE(hSkin.IsValidHandle());
        const CJoint* pRoot = hSkin->GetSkeleton()->GetRootJoint();
        const CJoint* pDeepX = pRoot->GetFirstChild()->GetFirstChild();
        ASSERT_NE(pDeepX, nullptr);
        ASSERT_EQ(hSkin->GetVertices().size(), 4u);
        EXPECT_EQ(hSkin->GetVertices()[0].m_pJoint, pDeepX);
        EXPECT_EQ(hSkin->GetVertices()[1].m_pJoint, pRoot->GetLastChild()->GetPreviousSibling());
        EXPECT_EQ(hSkin->GetVertices()[2].m_pJoint, pDeepX->GetFirstChild());
        EXPECT_EQ(hSkin->GetVertices()[3].m_pJoint, nullptr);
        for (const CSkinVertex& vertex : hSkin->GetVertices())
        {
            if (!vertex.m_pJoint)
                continue;
            // Cross-checks with FindDescendant: for each bound joint, looking up its own name
            // returns that same joint.
            EXPECT_EQ(vertex.m_pJoint, pRoot->FindDescendant(vertex.m_pJoint->GetName()));
        }
    }

    TEST_F(AhsSkinData, EverythingSurvivesASaveAndALoad)
    {
        const SkinHandle hSkin = Load();
        const std::string strSaved = SavedText(hSkin, "ahsskin");
        // The saver writes "ROOT " with a trailing space, and the Joints key loses the names that
        // matched no joint: Body and Nowhere come out as empty entries.
        EXPECT_EQ(strSaved.find("ROOT \r\n{\r\n\tFaceCount 2\r\n\tVertexCount 4\r\n\tDynamic true\r\n"
                                "\tJoints Body/Arm,,Body/Arm/Hand,\r\n\tSkeleton \r\n\t{\r\n\t\tBody "),
                  0u);

        const SkinHandle hCopy = SkinHandle(SaveAndReload(hSkin, "copy.ahsskin"));
        ASSERT_TRUE(hCopy.IsValidHandle());
        // The copy comes from a different file name, so the checks compare two separate loads and
        // not one object with itself.
        ASSERT_NE(hCopy.Get(), hSkin.Get());
        ExpectSameVertices(*hCopy, *hSkin);
        EXPECT_EQ(hCopy->GetIndices(), hSkin->GetIndices());
        EXPECT_EQ(hCopy->GetLayoutFlags(), hSkin->GetLayoutFlags());
        EXPECT_TRUE(hCopy->IsDynamic());
        EXPECT_EQ(JointNames(*hCopy), JointNames(*hSkin));
        EXPECT_EQ(hCopy->GetMaterialHandle(), hSkin->GetMaterialHandle());
        const CJoint* pHand = hCopy->GetSkeleton()->GetRootJoint()->GetFirstChild()->GetFirstChild();
        ASSERT_NE(pHand, nullptr);
        EXPECT_EQ(pHand->GetName().GetString(), "Body/Arm/Hand");
        EXPECT_EQ(pHand->GetPosition(), Maths::C3DVector(3, 0, 0));
        EXPECT_EQ(hCopy->GetVertices()[2].m_pJoint, pHand);
        // Saving the copy must give the same text again, so a save followed by a load loses
        // nothing.
        EXPECT_EQ(SavedText(hCopy, "ahsskin"), strSaved);
    }

    TEST_F(AhsSkinData, FaceCountIsTheIndexCountOverThree)
    {
        m_Skin.Set("Indices", "0,1,2,2,1,3,70000");
        const SkinHandle hSkin = Load();
        // 70000 keeps its low 16 bits.
        EXPECT_EQ(hSkin->GetIndices().back(), 70000 - 65536);
        // Seven indices give 7 / 3, written as 2.33333 rather than rounded to whole faces.
        EXPECT_NE(SavedText(hSkin, "ahsskin").find("\tFaceCount 2.33333\r\n"), std::string::npos);
    }

    TEST_F(AhsSkinData, LayoutKeysDefaultToColourAndUVsAndDynamicIsADirectChildOnly)
    {
        for (const char* szKey : {"UsesVertexColor", "UsesUVs", "UsesNormals", "Dynamic"})
            m_Skin.Remove(szKey);
        // Add writes this as a key named Nested with a child block, so the only Dynamic key sits
        // one level down and is not read.
        m_Skin.Add("Nested\r\n\t{\r\n\t\tDynamic true\r\n\t}");
        const SkinHandle hSkin = Load();
        // With the layout keys gone, colour and UVs are on and normals off.
        EXPECT_EQ(hSkin->GetLayoutFlags(), SkinLayout::UsesVertexColor | SkinLayout::UsesUVs);
        EXPECT_FALSE(hSkin->IsDynamic());
    }

    // Vertices without joint at the end of the list leave an empty last
    // name, and a single unbound vertex an empty list: both load back.
    TEST_F(AhsSkinData, VerticesWithoutJointSurviveASaveAndALoad)
    {
        // With three vertices only vertex 0 keeps its joint, so the saved list is "Child" followed
        // by two empty names; with one vertex the joint is dropped before SetVertices, leaving no
        // name at all.
        for (const std::size_t uVertexCount : {std::size_t(1), std::size_t(3)})
        {
            const std::string strName = "made" + std::to_string(uVertexCount);
            const SkinHandle hSkin = Manager().GetOrCreateResource<CSkinData>(strName);
            std::vector<CSkinVertex> vecVertices(uVertexCount);
            // The joint is created under the root of this skin's own skeleton.
            vecVertices[0].m_pJoint = hSkin->GetSkeleton()->GetRootJoint()->CreateChild();
            vecVertices[0].m_pJoint->SetName(Base::CHierarchicalName("Child"));
            for (std::size_t i = 0; i < uVertexCount; ++i)
                vecVertices[i].m_vPosition = Maths::C3DVector(static_cast<float>(i), 0, 0);
            if (uVertexCount == 1)
                vecVertices[0].m_pJoint = nullptr;
            // All three flags are false, so this call adds no layout flag.
            hSkin->SetVertices(vecVertices, false, false, false);

            const SkinHandle hCopy = SkinHandle(SaveAndReload(hSkin, strName + ".ahsskin"));
            ASSERT_EQ(hCopy->GetVertices().size(), uVertexCount);
            EXPECT_EQ(JointNames(*hCopy), JointNames(*hSkin));
            EXPECT_EQ(hCopy->GetVertices().back().m_vPosition, vecVertices.back().m_vPosition);
        }
    }

    TEST_F(AhsSkinData, SetVerticesNeverClearsALayoutFlag)
    {
        const SkinHandle hSkin = Manager().GetOrCreateResource<CSkinData>("made");
        hSkin->SetVertices(std::vector<CSkinVertex>(2), false, true, false);
        // This call sets the colour flag, and the UVs flag from the first call stays although it
        // is passed false here.
        hSkin->SetVertices(std::vector<CSkinVertex>(1), true, false, false);
        EXPECT_EQ(hSkin->GetLayoutFlags(), SkinLayout::UsesVertexColor | SkinLayout::UsesUVs);
        hSkin->SetVertexColour(Base::CColor(1.0f, 0.0f, 0.0f, 1.0f));
        // Red 1 and alpha 1 pack as 0xFFFF0000, alpha in the top byte and red next; the single
        // vertex is the one left by the last SetVertices.
        EXPECT_EQ(hSkin->GetVertices()[0].m_uColor, 0xFFFF0000u);
    }

    // Each damage is logged with the file's name and leaves the skin data
    // as it was constructed.
    TEST_F(AhsSkinData, DamagedFilesAreLoggedAndLeaveTheSkinDataUntouched)
    {
        const std::string strVertex = "1 2 0;0 0 1;0.5 1;4294967295;1";
        struct
        {
            const char* m_szKey;
            const char* m_szValue;
            const char* m_szError;
        } const cases[] = {
            {"Vertices", nullptr, ": required key 'Vertices' is missing"},
            {"Joints", nullptr, ": required key 'Joints' is missing"},
            {"Skeleton", nullptr, ": required key 'Skeleton' is missing"},
            {"Indices", nullptr, ": required key 'Indices' is missing"},
            {"Diffuse", nullptr, ": required key 'Diffuse' is missing"},
            {"Vertices", "1 2 0;0 0 1;0.5 1;4294967295", ": vertex 0 of 'Vertices' has fewer than five parts"},
            {"Joints", "Body/Arm,Body", ": 'Joints' names 2 joints for 4 vertices"},
        };
        int iCase = 0;
        for (const auto& testCase : cases)
        {
            // Each case starts from fresh default keys, so only its one damage applies, and a new
            // file name per case makes each load a new resource.
            CSkinText fresh(NameOf("m.ahsmaterial"));
            if (testCase.m_szValue)
                fresh.Set(testCase.m_szKey, testCase.m_szValue);
            else
                fresh.Remove(testCase.m_szKey);
            ::Test::CLogFile log;
            const std::string strFile = "bad" + std::to_string(iCase++) + ".ahsskin";
            const SkinHandle hSkin = SkinHandle(LoadData(strFile, "skin", fresh.Text()));
            // The handle stays valid: a damaged file is expected to give an empty skin rather than
            // a failed load.
            ASSERT_TRUE(hSkin.IsValidHandle());
            EXPECT_TRUE(log.Contains(NameOf(strFile) + testCase.m_szError)) << testCase.m_szError;
            EXPECT_TRUE(hSkin->GetVertices().empty()) << testCase.m_szError;
            EXPECT_TRUE(hSkin->GetIndices().empty()) << testCase.m_szError;
            EXPECT_FALSE(hSkin->IsDynamic()) << testCase.m_szError;
            EXPECT_FALSE(hSkin->GetMaterialHandle().IsValidHandle()) << testCase.m_szError;
            // The root keeps the name "ROOT" and the flags stay 0, so nothing from the file was
            // applied.
            EXPECT_EQ(hSkin->GetSkeleton()->GetRootJoint()->GetName().GetString(), "ROOT") << testCase.m_szError;
            EXPECT_EQ(hSkin->GetLayoutFlags(), 0u) << testCase.m_szError;
        }
    }

    TEST_F(AhsSkinData, MissingCountsAreLoggedButTheSkinLoads)
    {
        // Unlike the keys in the damaged-file cases, these two are only logged; the mesh is still
        // built from Vertices, all four of them.
        m_Skin.Remove("FaceCount");
        m_Skin.Remove("VertexCount");
        ::Test::CLogFile log;
        const SkinHandle hSkin = Load();
        EXPECT_TRUE(log.Contains(NameOf("s.ahsskin") + ": required key 'FaceCount' is missing"));
        EXPECT_TRUE(log.Contains(NameOf("s.ahsskin") + ": required key 'VertexCount' is missing"));
        EXPECT_EQ(hSkin->GetVertices().size(), 4u);
    }

    // Short vectors inside a vertex read their missing numbers as 0.
    TEST_F(AhsSkinData, ShortVectorsInAVertexReadAsZeros)
    {
        // Position has one number, the normal none and the UV one; colour 7 and weight 2 are whole
        // parts.
        m_Skin.Set("Vertices", "1;;0.5;7;2");
        // One joint name for the one vertex, otherwise the count check rejects the file.
        m_Skin.Set("Joints", "Body/Arm");
        const SkinHandle hSkin = Load();
        ASSERT_EQ(hSkin->GetVertices().size(), 1u);
        const CSkinVertex& vertex = hSkin->GetVertices()[0];
        EXPECT_EQ(vertex.m_vPosition, Maths::C3DVector(1, 0, 0));
        EXPECT_EQ(vertex.m_vNormal, Maths::C3DVector(0, 0, 0));
        EXPECT_EQ(vertex.m_vUV, Maths::C2DVector<float>(0.5f, 0.0f));
        EXPECT_EQ(vertex.m_uColor, 7u);
        EXPECT_EQ(vertex.m_fWeight, 2.0f);
    }
}
