/*
 * Inline helpers that build ready resources directly in a given resource manager, so tests can use
 * them without any file. One makes a single-triangle skin bound to one joint, and the other makes
 * an animation of a given length with an optional event message. Each gets or creates the resource
 * by name, fills it, and marks it ready only at the end.
 */
#pragma once

#include "engine/animation/Animation.h"
#include "engine/animation/AnimationMessage.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinData.h"
#include "engine/resources/ResourceManager.h"

#include <string>
#include <vector>

namespace Test
{
    // A ready skin of one white triangle from (0, 0) to (8, 0) and (0, 6),
    // on a joint "Body" below the root.
    inline Engine::CTypedResourceHandle<Engine::CSkinData> MakeTriangleSkin(Engine::CResourceManager& _manager,
                                                                            const std::string& _strName)
    {
        Engine::CTypedResourceHandle<Engine::CSkinData> hSkin = _manager.GetOrCreateResource<Engine::CSkinData>(_strName);
        // "Body" is created as a child of the skeleton's root joint, and every vertex is bound to
        // it.
        Engine::CJoint* pBody = hSkin->GetSkeleton()->GetRootJoint()->CreateChild();
        pBody->SetName(Base::CHierarchicalName("Body"));
        // All three vertices are copies of this one, white and on Body; only vertices 1 and 2 get
        // positions, at (8, 0) and (0, 6).
        Engine::CSkinVertex vertex;
        vertex.m_uColor = 0xFFFFFFFFu;
        vertex.m_pJoint = pBody;
        std::vector<Engine::CSkinVertex> vertices(3, vertex);
        vertices[1].m_vPosition = Maths::C3DVector(8.0f, 0.0f, 0.0f);
        vertices[2].m_vPosition = Maths::C3DVector(0.0f, 6.0f, 0.0f);
        hSkin->SetVertices(vertices, true, false, false);
        // The three indices make the single triangle.
        hSkin->SetIndices({0, 1, 2});
        // Marked ready only after the joint, vertices and indices are set.
        hSkin->SetReady();
        return hSkin;
    }

    // A ready animation of the length with a "DoEvent" at the time (none
    // for a negative time).
    inline Engine::CTypedResourceHandle<Engine::CAnimation> MakeAnimation(Engine::CResourceManager& _manager,
                                                                          const std::string& _strName, float _fLength,
                                                                          float _fDoEventTime)
    {
        Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation =
            _manager.GetOrCreateResource<Engine::CAnimation>(_strName);
        hAnimation->SetLength(_fLength);
        // A negative time adds no message, while a time of zero still adds one.
        if (_fDoEventTime >= 0.0f)
        {
            Engine::CAnimationMessage message;
            message.m_fTime = _fDoEventTime;
            message.m_iTypeId = 5;
            hAnimation->AddMessage(message);
        }
        // Ready only after the length and any message are set.
        hAnimation->SetReady();
        return hAnimation;
    }
}
