#include "engine/animation/Joint.h"

#include "engine/animation/Skeleton.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    using namespace Engine;
    using Base::CHierarchicalName;

    Maths::CMatrix Translation(float _fX, float _fY, float _fZ = 0.0f)
    {
        Maths::CMatrix matrix;
        matrix.SetTranslation(Maths::C3DVector(_fX, _fY, _fZ));
        return matrix;
    }

    CJoint* AddChild(CJoint* _pParent, const std::string& _strName, float _fX = 0.0f, float _fY = 0.0f)
    {
        CJoint* pChild = _pParent->CreateChild();
        pChild->SetName(CHierarchicalName(_strName));
        pChild->SetTransform(Translation(_fX, _fY));
        return pChild;
    }

    // The tree below and with the joint, depth first: "name|x y z" each,
    // indented by one blank per level.
    std::vector<std::string> Describe(const CJoint* _pJoint, int _iDepth = 0)
    {
        const Maths::CMatrix& matrix = _pJoint->GetLocalMatrix();
        std::vector<std::string> vecLines(
            1, std::string(static_cast<std::size_t>(_iDepth), ' ') + std::string(_pJoint->GetName().GetString()) + "|" +
                   std::string(Maths::C3DVector::ToString(matrix.GetTranslation())));
        for (const CJoint* pChild = _pJoint->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
        {
            const std::vector<std::string> vecChild = Describe(pChild, _iDepth + 1);
            vecLines.insert(vecLines.end(), vecChild.begin(), vecChild.end());
        }
        return vecLines;
    }

    void ExpectTranslation(const Maths::CMatrix& _matrix, float _fX, float _fY, float _fZ = 0.0f)
    {
        EXPECT_FLOAT_EQ(_matrix.m12, _fX);
        EXPECT_FLOAT_EQ(_matrix.m13, _fY);
        EXPECT_FLOAT_EQ(_matrix.m14, _fZ);
    }

    // ROOT at (1, 0) with Body at (10, 0); Body has Arm (0, 5) with Hand
    // (0, 1), and Leg (0, -5).
    class Joints : public ::testing::Test
    {
    protected:
        Joints()
        {
            m_pRoot = m_Skeleton.GetRootJoint();
            m_pRoot->SetPosition(Maths::C3DVector(1, 0, 0));
            m_pBody = AddChild(m_pRoot, "Body", 10, 0);
            m_pArm = AddChild(m_pBody, "Body/Arm", 0, 5);
            m_pHand = AddChild(m_pArm, "Body/Arm/Hand", 0, 1);
            m_pLeg = AddChild(m_pBody, "Body/Leg", 0, -5);
        }

        CSkeleton m_Skeleton;
        CJoint* m_pRoot;
        CJoint* m_pBody;
        CJoint* m_pArm;
        CJoint* m_pHand;
        CJoint* m_pLeg;
    };

    TEST(Skeleton, ANewSkeletonIsOneIdentityJointNamedROOT)
    {
        CSkeleton skeleton;
        const CJoint* pRoot = skeleton.GetRootJoint();
        ASSERT_NE(pRoot, nullptr);
        EXPECT_EQ(skeleton.GetRoot(), pRoot);
        EXPECT_EQ(pRoot->GetName().GetString(), "ROOT");
        EXPECT_EQ(pRoot->GetChildCount(), 0u);
        EXPECT_EQ(pRoot->GetParent(), nullptr);
        EXPECT_EQ(Maths::CMatrix::ToString(pRoot->GetLocalMatrix()),
                  Maths::CMatrix::ToString(Maths::CMatrix::Identity()));
        EXPECT_EQ(pRoot->GetColor(), Base::CColor::White());
    }

    TEST_F(Joints, WorldMatricesChainLocalTimesParentAndFollowEveryChange)
    {
        ExpectTranslation(m_pHand->GetWorldMatrix(), 11, 6);
        ExpectTranslation(m_pLeg->GetWorldMatrix(), 11, -5);

        // A rotated parent turns its children's offsets: local x parent.
        Maths::CMatrix rotation;
        rotation.SetRotationZ(1.5707963f);
        rotation.m12 = 10.0f;
        m_pBody->SetTransform(rotation);
        const Maths::CMatrix& hand = m_pHand->GetWorldMatrix();
        EXPECT_NEAR(hand.m12, 1 + 10 - 6, 1e-4f);
        EXPECT_NEAR(hand.m13, 0, 1e-4f);

        // EditLocalMatrix on the root reaches the whole tree; the next read
        // of the root copies the edited matrix.
        m_pRoot->EditLocalMatrix().m13 = 100.0f;
        ExpectTranslation(m_pRoot->GetWorldMatrix(), 1, 100);
        EXPECT_NEAR(m_pHand->GetWorldMatrix().m13, 100, 1e-4f);
        EXPECT_NEAR(m_pLeg->GetWorldMatrix().m12, 1 + 10 + 5, 1e-4f);
    }

    TEST_F(Joints, AParentsNewMatrixReachesEveryDescendantButNoSibling)
    {
        // The leg's local matrix is changed behind its cache's back, so the
        // leg shows its old world matrix for as long as its cache stays
        // valid.
        Maths::CMatrix& legLocal = m_pLeg->EditLocalMatrix();
        ExpectTranslation(m_pLeg->GetWorldMatrix(), 11, -5);
        legLocal.m12 = 99.0f;
        ExpectTranslation(m_pHand->GetWorldMatrix(), 11, 6);

        m_pArm->SetPosition(Maths::C3DVector(3, 5, 0));
        ExpectTranslation(m_pHand->GetWorldMatrix(), 14, 6);
        ExpectTranslation(m_pArm->GetWorldMatrix(), 14, 5);
        m_pArm->Translate(Maths::C3DVector(1, 1, 1));
        ExpectTranslation(m_pHand->GetWorldMatrix(), 15, 7, 1);
        ExpectTranslation(m_pLeg->GetWorldMatrix(), 11, -5);

        m_pBody->SetTransform(Translation(20, 0));
        ExpectTranslation(m_pLeg->GetWorldMatrix(), 1 + 20 + 99, -5);
        ExpectTranslation(m_pHand->GetWorldMatrix(), 1 + 20 + 4, 7, 1);
    }

    TEST_F(Joints, SetPositionKeepsScaleAndTranslateAddsToTheTranslation)
    {
        Maths::CMatrix scaled = Maths::CMatrix::Identity();
        scaled.Scale(3.0f);
        scaled.m12 = 4.0f;
        m_pArm->SetTransform(scaled);
        EXPECT_EQ(m_pArm->GetPosition(), Maths::C3DVector(4, 0, 0));

        m_pArm->SetPosition(Maths::C3DVector(1, 2, 3));
        EXPECT_EQ(m_pArm->GetLocalMatrix().GetScale(), Maths::C3DVector(3, 3, 3));
        ExpectTranslation(m_pArm->GetLocalMatrix(), 1, 2, 3);
        m_pArm->Translate(Maths::C3DVector(1, 1, 1));
        EXPECT_EQ(m_pArm->GetPosition(), Maths::C3DVector(2, 3, 4));
        ExpectTranslation(m_pArm->GetLocalMatrix(), 2, 3, 4);
        EXPECT_EQ(m_pArm->GetLocalMatrix().GetScale(), Maths::C3DVector(3, 3, 3));
        // The hand's offset (0, 1) is scaled by its parent.
        ExpectTranslation(m_pHand->GetWorldMatrix(), 13, 6, 4);
    }

    TEST_F(Joints, WorldColorsMultiplyOwnColorsDownTheChain)
    {
        m_pArm->SetColor(Base::CColor(0.5f, 1, 1, 1));
        m_pHand->SetColor(Base::CColor(1, 0.5f, 1, 1));
        EXPECT_EQ(m_pHand->GetWorldColor(), Base::CColor(0.5f, 0.5f, 1, 1));

        // The same colour again keeps the caches. Detaching does not touch
        // them, so the hand, now a root, keeps its inherited world colour
        // until something clears it.
        m_pArm->RemoveChild(m_pHand);
        m_pArm->SetColor(Base::CColor(0.5f, 1, 1, 1));
        m_pHand->SetColor(Base::CColor(1, 0.5f, 1, 1));
        EXPECT_EQ(m_pHand->GetWorldColor(), Base::CColor(0.5f, 0.5f, 1, 1));
        m_pHand->SetColor(Base::CColor(1, 0.5f, 1, 0.5f));
        EXPECT_EQ(m_pHand->GetWorldColor(), Base::CColor(1, 0.5f, 1, 0.5f));
        m_pArm->AddChildOnEnd(m_pHand);
        EXPECT_EQ(m_pHand->GetWorldColor(), Base::CColor(0.5f, 0.5f, 1, 0.5f));

        m_pRoot->SetColor(Base::CColor(1, 1, 0.5f, 1));
        EXPECT_EQ(m_pHand->GetWorldColor(), Base::CColor(0.5f, 0.5f, 0.5f, 0.5f));
        EXPECT_EQ(m_pRoot->GetWorldColor(), Base::CColor(1, 1, 0.5f, 1));
        EXPECT_EQ(m_pLeg->GetWorldColor(), Base::CColor(1, 1, 0.5f, 1));
    }

    TEST_F(Joints, AJointAttachedUnderAnotherTakesItsWorldMatrixAndColor)
    {
        CSkeleton element;
        CJoint* pElementRoot = element.GetRootJoint();
        CJoint* pFeather = AddChild(pElementRoot, "Feather", 1, 1);
        ExpectTranslation(pFeather->GetWorldMatrix(), 1, 1);
        EXPECT_EQ(pFeather->GetWorldColor(), Base::CColor::White());

        m_pArm->SetColor(Base::CColor(0.5f, 0.5f, 0.5f, 0.5f));
        m_pHand->AddChildOnEnd(pElementRoot);
        ExpectTranslation(pFeather->GetWorldMatrix(), 12, 7);
        EXPECT_EQ(pFeather->GetWorldColor(), Base::CColor(0.5f, 0.5f, 0.5f, 0.5f));
        m_pHand->RemoveChild(pElementRoot);
    }

    TEST_F(Joints, FindDescendantMatchesFullNamesAndNeverTheJointItself)
    {
        EXPECT_EQ(m_pRoot->FindDescendant(CHierarchicalName("Body/Arm/Hand")), m_pHand);
        EXPECT_EQ(m_pRoot->FindDescendant(CHierarchicalName("Hand")), nullptr);
        EXPECT_EQ(m_pRoot->FindDescendant(CHierarchicalName("body/arm")), nullptr);
        EXPECT_EQ(m_pRoot->FindDescendant(CHierarchicalName("ROOT")), nullptr);
        EXPECT_EQ(m_pBody->FindDescendant(CHierarchicalName("Body")), nullptr);
        EXPECT_EQ(m_pBody->FindAnimable("Body"), nullptr);
        EXPECT_EQ(m_pBody->FindAnimable("Body/Leg"), static_cast<IAnimable*>(m_pLeg));
    }

    TEST_F(Joints, TheLeafSearchFindsTheFirstPivotOfTheDepthFirstWalk)
    {
        EXPECT_EQ(m_pRoot->FindDescendantByLeafName("Pivot"), nullptr);
        // Two levels below the root, under the arm; a later one under the
        // leg shares the last component.
        CJoint* pArmPivot = AddChild(m_pArm, "Body/Arm/Pivot");
        AddChild(m_pLeg, "Body/Leg/Pivot");
        EXPECT_EQ(m_pRoot->FindDescendantByLeafName("Pivot"), pArmPivot);
        EXPECT_EQ(m_pRoot->FindDescendantByLeafName("Hand"), m_pHand);
        EXPECT_EQ(m_pRoot->FindDescendantByLeafName("Body/Arm/Hand"), nullptr);
        // Each group of siblings is compared at its first member's depth.
        EXPECT_EQ(m_pRoot->FindDescendantByLeafName("Body"), m_pBody);
        EXPECT_EQ(m_pLeg->FindDescendantByLeafName("Pivot"), m_pLeg->GetFirstChild());
        EXPECT_EQ(m_pHand->FindDescendantByLeafName("Hand"), nullptr);

        // Two levels below the root and first in the walk.
        CJoint* pBodyPivot = m_pBody->CreateChildFront();
        pBodyPivot->SetName(CHierarchicalName("Body/Pivot"));
        EXPECT_EQ(m_pRoot->FindDescendantByLeafName("Pivot"), pBodyPivot);
    }

    TEST_F(Joints, CopyJointTreeReproducesTheShapeAndKeepsExtraJoints)
    {
        m_pArm->SetColor(Base::CColor(0, 0, 0, 0));
        CSkeleton copy;
        copy.CopyFrom(m_Skeleton);
        EXPECT_EQ(Describe(copy.GetRootJoint()), Describe(m_pRoot));
        EXPECT_EQ(copy.GetRootJoint()->FindDescendant(CHierarchicalName("Body/Arm"))->GetColor(),
                  Base::CColor::White());
        EXPECT_EQ(copy.GetRootJoint()->GetPosition(), Maths::C3DVector(1, 0, 0));

        // A larger destination: reused joints are overwritten in sibling
        // order, the extra ones stay.
        CSkeleton larger;
        CJoint* pA = AddChild(larger.GetRootJoint(), "A", 7, 7);
        AddChild(pA, "A/1");
        AddChild(pA, "A/2");
        AddChild(pA, "A/3", 3, 3);
        AddChild(larger.GetRootJoint(), "B", 8, 8);
        m_pBody->CopyJointTree(larger.GetRootJoint());
        EXPECT_EQ(Describe(larger.GetRootJoint()),
                  (std::vector<std::string>{"Body|10 0 0", " Body/Arm|0 5 0", "  Body/Arm/Hand|0 1 0",
                                            "  A/2|0 0 0", "  A/3|3 3 0", " Body/Leg|0 -5 0"}));
    }

    // Joints under a skeleton's root, each under an earlier entry (-1: the
    // root), named by the text as it is.
    struct CTreeEntry
    {
        int m_iParent;
        std::string m_strName;
    };

    std::vector<CJoint*> BuildTree(CSkeleton& _skeleton, const std::vector<CTreeEntry>& _entries)
    {
        std::vector<CJoint*> vecJoints;
        for (const CTreeEntry& entry : _entries)
        {
            CJoint* pParent = entry.m_iParent < 0 ? _skeleton.GetRootJoint() : vecJoints[entry.m_iParent];
            vecJoints.push_back(AddChild(pParent, entry.m_strName));
        }
        return vecJoints;
    }

    // The indexes of every joint of the tree (the root's included) find
    // what the joint's searches find, for each text: by full name as
    // FindDescendant, by leaf name as FindDescendantByLeafName.
    void ExpectIndexMatchesSearch(const CSkeleton& _skeleton, const std::vector<CJoint*>& _vecJoints,
                                  const std::vector<std::string>& _vecTexts)
    {
        std::vector<const CJoint*> vecBases(1, _skeleton.GetRootJoint());
        vecBases.insert(vecBases.end(), _vecJoints.begin(), _vecJoints.end());
        for (const CJoint* pBase : vecBases)
        {
            const CJointNameIndex byName(*pBase, CJointNameIndex::Key::FullName);
            const CJointNameIndex byLeaf(*pBase, CJointNameIndex::Key::LeafName);
            for (const std::string& strText : _vecTexts)
            {
                const CHierarchicalName name(strText);
                ASSERT_EQ(byName.Find(name.GetString()), pBase->FindDescendant(name))
                    << "'" << strText << "' below '" << pBase->GetName().GetString() << "'";
                ASSERT_EQ(byLeaf.Find(strText), pBase->FindDescendantByLeafName(strText))
                    << "leaf '" << strText << "' below '" << pBase->GetName().GetString() << "'";
            }
        }
    }

    TEST(JointNameIndex, FindsTheFirstJointOfTheDepthFirstWalkNeverTheBase)
    {
        CSkeleton skeleton;
        // Repeated names at other depths and in other orders.
        const std::vector<CTreeEntry> vecEntries = {
            {-1, "A"},
            {0, "X"},    // 1: the walk's first X
            {1, "Y"},    // 2
            {-1, "X"},   // 3: nearer the root, later
            {-1, "B"},   // 4
            {4, "ROOT"}, // 5: the root's own name
            {4, "Y"},    // 6
            {5, "B"},    // 7: its ancestor's name
            {-1, "B"},   // 8: a sibling's name
            {8, "A/X"},  // 9
            {0, "A/X"},  // 10: made later, met sooner
            {-1, ""},    // 11
        };
        const std::vector<CJoint*> vecJoints = BuildTree(skeleton, vecEntries);
        const auto find = [](const CJoint* _pBase, const char* _szName) {
            return CJointNameIndex(*_pBase, CJointNameIndex::Key::FullName)
                .Find(CHierarchicalName(_szName).GetString());
        };
        const CJoint* pRoot = skeleton.GetRootJoint();
        EXPECT_EQ(find(pRoot, "X"), vecJoints[1]);
        EXPECT_EQ(find(pRoot, "Y"), vecJoints[2]);
        EXPECT_EQ(find(pRoot, "B"), vecJoints[4]);
        EXPECT_EQ(find(pRoot, "ROOT"), vecJoints[5]);
        EXPECT_EQ(find(pRoot, "A/X"), vecJoints[10]);
        EXPECT_EQ(find(pRoot, "A\\X"), vecJoints[10]);
        EXPECT_EQ(find(pRoot, "x"), nullptr);
        EXPECT_EQ(find(vecJoints[4], "B"), vecJoints[7]);
        EXPECT_EQ(find(vecJoints[7], "B"), nullptr);
        CSkeleton bare;
        EXPECT_EQ(find(bare.GetRootJoint(), "ROOT"), nullptr);

        // By leaf name the children of B (ROOT, Y) are compared at their
        // first one's single component, the children of the second B at
        // the second component of "A/X": X.
        const CJointNameIndex byLeaf(*pRoot, CJointNameIndex::Key::LeafName);
        EXPECT_EQ(byLeaf.Find("X"), vecJoints[1]);
        EXPECT_EQ(byLeaf.Find("ROOT"), vecJoints[5]);
        EXPECT_EQ(byLeaf.Find("A/X"), nullptr);
        EXPECT_EQ(CJointNameIndex(*vecJoints[8], CJointNameIndex::Key::LeafName).Find("X"), vecJoints[9]);

        ExpectIndexMatchesSearch(skeleton, vecJoints, {"A", "X", "Y", "B", "ROOT", "A/X", "", "x", "Z", "A/X/Y"});
    }

    // Trees of 300 joints whose names, of up to three components, come
    // from a few, each joint under a random earlier one, searched from
    // every joint ("c" alone names none).
    TEST(JointNameIndex, FindsWhatFindDescendantFindsInGeneratedTrees)
    {
        const std::vector<std::string> vecNames = {"a", "b", "ROOT", "a/b", "b/a", "", "a/b/c", "c/a", "c"};
        for (std::uint32_t uSeed = 1; uSeed <= 4; ++uSeed)
        {
            std::uint32_t uState = uSeed;
            const auto next = [&uState](std::uint32_t _uBelow) {
                uState = uState * 1664525u + 1013904223u;
                return (uState >> 8) % _uBelow;
            };
            std::vector<CTreeEntry> vecEntries;
            for (std::uint32_t i = 0; i < 300; ++i)
                vecEntries.push_back({static_cast<int>(next(i + 1)) - 1, vecNames[next(8)]});
            CSkeleton skeleton;
            const std::vector<CJoint*> vecJoints = BuildTree(skeleton, vecEntries);
            ExpectIndexMatchesSearch(skeleton, vecJoints, vecNames);
        }
    }

    TEST(JointChain, CachesAndSearchesOfAVeryDeepChainRunWithoutRecursion)
    {
        constexpr int iDepth = 200000;
        CSkeleton skeleton;
        CJoint* pJoint = skeleton.GetRootJoint();
        for (int i = 1; i < iDepth; ++i)
            pJoint = AddChild(pJoint, "J" + std::to_string(i), 1, 0);
        CJoint* pDeepest = pJoint;
        pDeepest->SetColor(Base::CColor(0.5f, 1, 1, 1));
        ExpectTranslation(pDeepest->GetWorldMatrix(), iDepth - 1, 0);
        EXPECT_EQ(pDeepest->GetWorldColor(), Base::CColor(0.5f, 1, 1, 1));

        skeleton.GetRootJoint()->SetPosition(Maths::C3DVector(0, 2, 0));
        skeleton.GetRootJoint()->SetColor(Base::CColor(1, 0.5f, 1, 1));
        ExpectTranslation(pDeepest->GetWorldMatrix(), iDepth - 1, 2);
        EXPECT_EQ(pDeepest->GetWorldColor(), Base::CColor(0.5f, 0.5f, 1, 1));
        EXPECT_EQ(skeleton.GetRootJoint()->FindDescendantByLeafName("J" + std::to_string(iDepth - 1)), pDeepest);

        CSkeleton copy;
        copy.CopyFrom(skeleton);
        const CJoint* pCopied = copy.GetRootJoint()->FindDescendant(pDeepest->GetName());
        ASSERT_NE(pCopied, nullptr);
        ExpectTranslation(pCopied->GetWorldMatrix(), iDepth - 1, 2);
    }
}
