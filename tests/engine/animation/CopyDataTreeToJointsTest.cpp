/*
 * Copies a data-node tree onto a joint tree by walking both in step, with a copier object deciding
 * what each node gives to its joint. The test builds a name tree and a matrix tree of the same
 * shape and applies one after the other to the same joints. It then checks names, local and world
 * positions, and that a joint with no counterpart in the data trees keeps its own name and
 * transform.
 */
#include "engine/animation/CopyDataTreeToJoints.h"

#include "engine/animation/Skeleton.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace
{
    using NameNode = Base::CDataNode<Base::CHierarchicalName>;
    using MatrixNode = Base::CDataNode<Maths::CMatrix>;

    // Names of the direct children, in sibling order.
    std::vector<std::string> ChildNames(const Engine::CJoint* _pJoint)
    {
        std::vector<std::string> vecNames;
        for (const Engine::CJoint* pChild = _pJoint->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
            vecNames.push_back(pChild->GetName().GetString());
        return vecNames;
    }

    TEST(CopyDataTreeToJoints, TwoTreesOfOneShapeNameAndPlaceTheSameJoints)
    {
        // Root - a (a/b), c.
        NameNode names;
        names.GetData() = Base::CHierarchicalName(Base::CString("Root"));
        NameNode* pA = names.NewChildOnEnd();
        pA->GetData() = Base::CHierarchicalName(Base::CString("a"));
        pA->NewChildOnEnd()->GetData() = Base::CHierarchicalName(Base::CString("a/b"));
        names.NewChildOnEnd()->GetData() = Base::CHierarchicalName(Base::CString("c"));
        MatrixNode matrices;
        matrices.GetData().SetIdentity();
        MatrixNode* pMA = matrices.NewChildOnEnd();
        pMA->GetData().SetTranslation(Maths::C3DVector(1, 2, 0));
        pMA->NewChildOnEnd()->GetData().SetTranslation(Maths::C3DVector(3, 4, 0));
        matrices.NewChildOnEnd()->GetData().SetTranslation(Maths::C3DVector(5, 6, 0));

        Engine::CSkeleton skeleton;
        Engine::CJoint* pRoot = skeleton.GetRootJoint();
        // A joint past the trees' children stays as it is.
        pRoot->CreateChild();
        pRoot->CreateChild();
        Engine::CJoint* pExtra = pRoot->CreateChild();
        pExtra->SetName(Base::CHierarchicalName(Base::CString("extra")));

        Engine::CopyDataTreeToJoints(names, *pRoot, Engine::CJointNameCopier());
        Engine::CopyDataTreeToJoints(matrices, *pRoot, Engine::CJointTransformationCopier());
        EXPECT_EQ(pRoot->GetName().GetString(), "Root");
        // The existing children are reused in order and named "a" and "c", and the third keeps its
        // own name.
        EXPECT_EQ(ChildNames(pRoot), std::vector<std::string>({"a", "c", "extra"}));
        EXPECT_EQ(ChildNames(pRoot->GetFirstChild()), std::vector<std::string>({"a/b"}));
        const Engine::CJoint* pB = pRoot->FindDescendant(Base::CHierarchicalName(Base::CString("a/b")));
        ASSERT_NE(pB, nullptr);
        EXPECT_EQ(pB->GetPosition(), Maths::C3DVector(3, 4, 0));
        // b's world position is a's offset (1, 2) plus b's offset (3, 4), which gives (4, 6).
        EXPECT_EQ(pB->GetWorldMatrix().GetTranslation(), Maths::C3DVector(4, 6, 0));
        // The extra joint was not touched by the matrix copy, so its translation stays zero.
        EXPECT_EQ(pExtra->GetLocalMatrix().GetTranslation(), Maths::C3DVector(0, 0, 0));
        EXPECT_EQ(pB->GetChildCount(), 0u);

        names.DestroyAllChildren();
        matrices.DestroyAllChildren();
    }
}
