/*
 * Owns a joint tree rooted at a joint named ROOT at the origin, and on destruction deletes the
 * root's descendants and then the root.
 */
#include "engine/animation/Skeleton.h"

namespace Engine
{
    CSkeleton::CSkeleton() : m_pRootJoint(new CJoint(Base::CHierarchicalName("ROOT")))
    {
        m_pRootJoint->SetPosition(Maths::C3DVector(0.0f, 0.0f, 0.0f));
    }

    CSkeleton::~CSkeleton()
    {
        m_pRootJoint->DeleteChildren();
        delete m_pRootJoint;
        m_pRootJoint = nullptr;
    }

    void CSkeleton::CopyFrom(const CSkeleton& _source)
    {
        _source.m_pRootJoint->CopyJointTree(m_pRootJoint);
    }
}
