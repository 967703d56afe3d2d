/*
 * Checks how a composite controller's skeleton is read from and written to the indented "ROOT {
 * Skeleton { ... } }" text. The first child of "Skeleton" renames and fills the skeleton's root
 * joint, its nested children become joints in file order, and later children of "Skeleton" are
 * dropped. Describe flattens a joint tree so a whole tree compares in one expectation, Matrix
 * makes the matrix text a file line carries, and BodyFile builds the shared document. The
 * fixture's LoadData, SavedText and SaveAndReload drive the loader and saver. A separate test
 * calls ReadJointTree and WriteJointTree directly on a chain too deep for recursion.
 */
#include "engine/animation/CompositeControllerData.h"

#include "engine/animation/Joint.h"
#include "engine/resources/AhsCompositeControllerDataLoader.h"
#include "engine/resources/AhsCompositeControllerDataSaver.h"
#include "engine/resources/AhsNode.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/support/EngineDataFixture.h"
#include "support/LogFile.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using DataHandle = CTypedResourceHandle<CCompositeControllerData>;

    // The joints of the tree, depth first: "name|m12 m13 m14" each, indented
    // by one blank per level.
    std::vector<std::string> Describe(const CJoint* _pJoint, int _iDepth = 0)
    {
        // m12, m13 and m14 are the entries the tests match against GetPosition, so each line shows
        // a joint's position: Body from BodyFile gives "Body|1 2 0".
        const Maths::CMatrix& matrix = _pJoint->GetLocalMatrix();
        std::vector<std::string> vecLines(
            1, std::string(static_cast<std::size_t>(_iDepth), ' ') + std::string(_pJoint->GetName().GetString()) + "|" +
                   std::string(Maths::C3DVector::ToString(Maths::C3DVector(matrix.m12, matrix.m13, matrix.m14))));
        // The recursion takes one frame per level, so Describe is only used on shallow trees; the
        // deep test looks joints up with FindDescendant instead.
        for (const CJoint* pChild = _pJoint->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            const std::vector<std::string> vecChild = Describe(pChild, _iDepth + 1);
            vecLines.insert(vecLines.end(), vecChild.begin(), vecChild.end());
        }
        return vecLines;
    }

    // Only m12 and m13 are set; the third position entry stays as Identity leaves it, which every
    // expectation here reads as 0.
    std::string Matrix(float _fX, float _fY)
    {
        Maths::CMatrix matrix = Maths::CMatrix::Identity();
        matrix.m12 = _fX;
        matrix.m13 = _fY;
        return Maths::CMatrix::ToString(matrix);
    }

    // Body with the children Arm and Leg, and a second child of "Skeleton"
    // that the loader ignores.
    std::string BodyFile()
    {
        // Each level is one more tab and every line ends in CRLF; "Ignored" sits beside "Body"
        // under "Skeleton", so it is the second child, the one the loader drops.
        return "ROOT\r\n{\r\n\tSkeleton\r\n\t{\r\n\t\tBody " + Matrix(1, 2) + "\r\n\t\t{\r\n\t\t\tArm " + Matrix(3, 4) +
               "\r\n\t\t\tLeg " + Matrix(5, 6) + "\r\n\t\t}\r\n\t\tIgnored " + Matrix(7, 8) + "\r\n\t}\r\n}\r\n";
    }

    using AhsCompositeControllerData = ::Test::CEngineDataFixture;

    TEST_F(AhsCompositeControllerData, TheFirstChildOfSkeletonRenamesAndFillsTheRootJoint)
    {
        const DataHandle hData = DataHandle(LoadData("body.ahscompositecontroller", "compositecontroller", BodyFile()));
        ASSERT_TRUE(hData.IsValidHandle());
        const CJoint* pRoot = hData->GetSkeleton()->GetRootJoint();
        // Body becomes the root itself rather than a child of it, and Arm and Leg keep their file
        // order.
        EXPECT_EQ(Describe(pRoot), (std::vector<std::string>{"Body|1 2 0", " Arm|3 4 0", " Leg|5 6 0"}));
        EXPECT_EQ(pRoot->GetPosition(), Maths::C3DVector(1, 2, 0));
        // FindDescendant searches below the root, so a null here shows the file's ROOT node made
        // no joint.
        EXPECT_EQ(pRoot->FindDescendant(Base::CHierarchicalName("ROOT")), nullptr);
    }

    TEST_F(AhsCompositeControllerData, ASavedSkeletonLoadsBackWithTheSameNamesOrderAndMatrices)
    {
        const DataHandle hData = DataHandle(LoadData("body.ahscompositecontroller", "compositecontroller", BodyFile()));
        CJoint* pArm = hData->GetSkeleton()->GetRootJoint()->GetFirstChild();
        // The child is named by its full path, and the saved text repeats that name as it stands.
        pArm->CreateChild()->SetName(Base::CHierarchicalName("Body/Arm/Hand"));
        Maths::CMatrix rotation;
        // A rotation puts values into entries other than the position, so the round trip checks
        // more than the position.
        rotation.SetRotationZ(0.5f);
        pArm->GetFirstChild()->SetTransform(rotation);

        // The saver writes "ROOT " and "Skeleton " with a blank after the name and nests Hand
        // under Arm. There is no "Ignored" line because that node never became a joint.
        EXPECT_EQ(SavedText(hData, "ahscompositecontroller"),
                  "ROOT \r\n{\r\n\tSkeleton \r\n\t{\r\n\t\tBody " + Matrix(1, 2) + "\r\n\t\t{\r\n\t\t\tArm " +
                      Matrix(3, 4) + "\r\n\t\t\t{\r\n\t\t\t\tBody/Arm/Hand " +
                      std::string(Maths::CMatrix::ToString(rotation)) + "\r\n\t\t\t}\r\n\t\t\tLeg " + Matrix(5, 6) +
                      "\r\n\t\t}\r\n\t}\r\n}\r\n");

        const DataHandle hCopy = DataHandle(SaveAndReload(hData, "copy.ahscompositecontroller"));
        ASSERT_TRUE(hCopy.IsValidHandle());
        // Names, order and positions of the reloaded tree match the edited original, Hand
        // included.
        EXPECT_EQ(Describe(hCopy->GetSkeleton()->GetRootJoint()), Describe(hData->GetSkeleton()->GetRootJoint()));
        const CJoint* pHand =
            hCopy->GetSkeleton()->GetRootJoint()->FindDescendant(Base::CHierarchicalName("Body/Arm/Hand"));
        ASSERT_NE(pHand, nullptr);
        // The matrix passes through text on the way back, so entries are compared within 1e-5
        // rather than exactly.
        EXPECT_NEAR(pHand->GetLocalMatrix().m1, rotation.m1, 1e-5f);
        EXPECT_NEAR(pHand->GetLocalMatrix().m4, rotation.m4, 1e-5f);
    }

    TEST_F(AhsCompositeControllerData, ExistingJointsAreReusedInOrderAndExtraOnesKept)
    {
        // The resource exists under the load's name before the load, so LoadData fills this same
        // object, as the ASSERT below requires.
        const DataHandle hData =
            Manager().GetOrCreateResource<CCompositeControllerData>(NameOf("body.ahscompositecontroller"));
        CJoint* pRoot = hData->GetSkeleton()->GetRootJoint();
        std::vector<CJoint*> vecChildren;
        for (const char* szName : {"A", "B", "C"})
        {
            vecChildren.push_back(pRoot->CreateChild());
            vecChildren.back()->SetName(Base::CHierarchicalName(szName));
        }
        const DataHandle hLoaded =
            DataHandle(LoadData("body.ahscompositecontroller", "compositecontroller", BodyFile()));
        ASSERT_EQ(hLoaded.Get(), hData.Get());
        // The first two existing children are kept as objects and renamed and refilled as Arm and
        // Leg. C has no file joint to take it, so it stays as it was, at position 0 0 0.
        EXPECT_EQ(pRoot->GetFirstChild(), vecChildren[0]);
        EXPECT_EQ(vecChildren[1]->GetNextSibling(), vecChildren[2]);
        EXPECT_EQ(Describe(pRoot), (std::vector<std::string>{"Body|1 2 0", " Arm|3 4 0", " Leg|5 6 0", " C|0 0 0"}));
    }

    TEST_F(AhsCompositeControllerData, AMissingOrEmptySkeletonIsLoggedAndLeavesTheRootAlone)
    {
        const struct
        {
            const char* m_szFile;
            const char* m_szText;
            const char* m_szError;
        } cases[] = {
            {"none.ahscompositecontroller", "ROOT\r\n{\r\n\tBones\r\n}\r\n", ": required key 'Skeleton' is missing"},
            {"empty.ahscompositecontroller", "ROOT\r\n{\r\n\tSkeleton\r\n}\r\n", ": 'Skeleton' holds no joint"},
        };
        for (const auto& testCase : cases)
        {
            ::Test::CLogFile log;
            const DataHandle hData = DataHandle(LoadData(testCase.m_szFile, "compositecontroller", testCase.m_szText));
            // The log line is the file's data name followed directly by the message.
            EXPECT_TRUE(log.Contains(NameOf(testCase.m_szFile) + testCase.m_szError)) << testCase.m_szFile;
            // On either error the root stays as a new skeleton has it: named ROOT at position 0 0
            // 0.
            EXPECT_EQ(Describe(hData->GetSkeleton()->GetRootJoint()), std::vector<std::string>{"ROOT|0 0 0"});
        }
    }

    // A joint chain far deeper than any call stack allows recursion for is
    // read, searched, written and deleted.
    TEST(JointTree, AVeryDeepTreeIsReadWrittenAndDeletedWithoutRecursion)
    {
        constexpr int iDepth = 100000;
        const Base::CString strIdentity = Matrix(0, 0);
        // Each level gets its own name so the deepest can be found by name; all share the identity
        // text until the last one is set below.
        CAhsNode source("Joint0", strIdentity);
        CAhsNode* pNode = &source;
        for (int i = 1; i < iDepth; ++i)
        {
            pNode = pNode->AddChild("Joint" + std::to_string(i));
            pNode->SetValue(strIdentity);
        }
        // Only the last node gets x = 7, so finding position 7 0 0 proves the read reached the
        // bottom.
        pNode->SetValue(Base::CString(Matrix(7, 0)));
        {
            // The block ends by destroying the skeleton and the written node tree, so tearing down
            // 100000 levels is part of the test too.
            CSkeleton skeleton;
            // ReadJointTree takes the source node and the skeleton's root joint and must bring in
            // the whole chain without running out of stack.
            ReadJointTree(&source, skeleton.GetRootJoint());
            const CJoint* pDeepest =
                skeleton.GetRootJoint()->FindDescendant(Base::CHierarchicalName("Joint" + std::to_string(iDepth - 1)));
            ASSERT_NE(pDeepest, nullptr);
            EXPECT_EQ(pDeepest->GetPosition(), Maths::C3DVector(7, 0, 0));

            CAhsNode written;
            WriteJointTree(skeleton.GetRootJoint(), &written);
            // The deepest written value must equal the text of Matrix(7, 0) exactly, so the writer
            // uses the same matrix text form that Matrix produces.
            const CAhsNode* pWritten = written.FindDescendant(Base::CString("Joint" + std::to_string(iDepth - 1)));
            ASSERT_NE(pWritten, nullptr);
            EXPECT_EQ(pWritten->GetValue(), Matrix(7, 0));
        }
    }
}
