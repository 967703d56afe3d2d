/*
 * Builds skin and animation resources from the plain specs and saves them through the writer.
 * SaveSkin turns each quad into four vertices and two triangles bound to a joint below the root,
 * adds the bare joints, then sets vertices, indices and material before marking the skin ready and
 * saving it. SaveAnimation turns each pose into a key whose transform combines scale, turn and
 * move, flipping y and the angle into the skin's downward y. It resolves message types through the
 * application's animation player, so an application instance must exist first.
 */
#include "tools/sampledata/SampleSkin.h"

#include "base/HierarchicalName.h"
#include "engine/animation/Animation.h"
#include "engine/animation/AnimationMessage.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinData.h"
#include "engine/application/Application.h"
#include "engine/render/Material.h"
#include "maths/Matrix.h"
#include "maths/Vector2D.h"
#include "maths/Vector3D.h"
#include "tools/sampledata/SampleDataWriter.h"

#include <cstdint>
#include <set>

namespace Tools
{
    CPose Hidden(float _fTime, const std::string& _strJoint)
    {
        CPose pose;
        pose.m_fTime = _fTime;
        pose.m_strJoint = _strJoint;
        pose.m_fScale = 0.001f;
        pose.m_Color = Base::CColor(1.0f, 1.0f, 1.0f, 0.0f);
        return pose;
    }

    CMessageSpec PlaySoundAt(float _fTime, const std::string& _strSound)
    {
        return CMessageSpec{_fTime, "PlaySound", {_strSound}};
    }

    void SaveSkin(CSampleDataWriter& _writer, const std::string& _strFile, const std::string& _strMaterial,
                  const std::vector<CQuadSpec>& _vQuads, const std::vector<CJointSpec>& _vJoints)
    {
        Engine::CResourceManager& manager = _writer.GetManager();
        const Engine::CTypedResourceHandle<Engine::CSkinData> hSkin =
            manager.GetOrCreateResource<Engine::CSkinData>(CSampleDataWriter::ResourceNameOf(_strFile).c_str());
        Engine::CJoint* pRoot = hSkin->GetSkeleton()->GetRootJoint();
        std::vector<Engine::CSkinVertex> vertices;
        std::vector<std::uint16_t> indices;
        for (const CQuadSpec& quad : _vQuads)
        {
            // Quads naming the same joint share it: only the first creates the child, so several
            // rectangles can follow one joint.
            Engine::CJoint* pJoint = pRoot->FindDescendantByLeafName(Base::CString(quad.m_strJoint.c_str()));
            if (!pJoint)
            {
                pJoint = pRoot->CreateChild();
                pJoint->SetName(Base::CHierarchicalName(quad.m_strJoint.c_str()));
            }
            // Corners and triangles as the imported skins lay out theirs:
            // top left, top right, bottom left, bottom right.
            const float fTop = -(quad.m_fBottom + quad.m_fHeight);
            // Picture y up becomes skin y down: with m_fBottom 10 and m_fHeight 20, fTop is -30
            // and fBottom -10.
            const float fBottom = -quad.m_fBottom;
            const float fRight = quad.m_fLeft + quad.m_fWidth;
            const float aCorners[4][4] = {{quad.m_fLeft, fTop, quad.m_fU0, quad.m_fV0},
                                          {fRight, fTop, quad.m_fU1, quad.m_fV0},
                                          {quad.m_fLeft, fBottom, quad.m_fU0, quad.m_fV1},
                                          {fRight, fBottom, quad.m_fU1, quad.m_fV1}};
            // Indices are 16-bit, so the offsets only fit while the skin holds at most 65536
            // vertices, that is 16384 quads.
            const std::uint16_t uFirst = static_cast<std::uint16_t>(vertices.size());
            for (const auto& corner : aCorners)
            {
                Engine::CSkinVertex vertex;
                vertex.m_vPosition = Maths::C3DVector(corner[0], corner[1], 0.0f);
                vertex.m_vUV = Maths::C2DVector<float>(corner[2], corner[3]);
                vertex.m_uColor = 0xFFFFFFFFu;
                vertex.m_fWeight = 1.0f;
                vertex.m_pJoint = pJoint;
                vertices.push_back(vertex);
            }
            // Two triangles per quad, corners 0-1-2 and 1-3-2; for the second quad uFirst is 4,
            // giving 4,5,6,5,7,6.
            for (const std::uint16_t uCorner : {0, 1, 2, 1, 3, 2})
                indices.push_back(static_cast<std::uint16_t>(uFirst + uCorner));
        }
        for (const CJointSpec& joint : _vJoints)
        {
            // Unlike quad joints, these are always created as new children, never looked up by
            // name.
            Engine::CJoint* pJoint = pRoot->CreateChild();
            pJoint->SetName(Base::CHierarchicalName(joint.m_strName.c_str()));
            // The y is negated here too, matching the flip applied to the quad corners.
            pJoint->SetPosition(Maths::C3DVector(joint.m_fX, -joint.m_fY, 0.0f));
        }
        hSkin->SetVertices(vertices, true, true, false);
        hSkin->SetIndices(indices);
        hSkin->SetMaterial(manager.GetOrCreateResource<Engine::CMaterial>(
            CSampleDataWriter::ResourceNameOf(_strMaterial).c_str()));
        // The skin is marked ready only once vertices, indices and material are all set, and
        // before it is saved.
        hSkin->SetReady();
        _writer.Save(hSkin, _strFile);
    }

    void SaveAnimation(CSampleDataWriter& _writer, const std::string& _strFile, const CAnimationSpec& _spec)
    {
        const Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation =
            _writer.GetManager().GetOrCreateResource<Engine::CAnimation>(
                CSampleDataWriter::ResourceNameOf(_strFile).c_str());
        hAnimation->SetLength(_spec.m_fLength);
        for (const CPose& pose : _spec.m_vPoses)
        {
            Engine::CAnimationKey key;
            key.m_fTime = pose.m_fTime;
            key.m_JointName = Base::CHierarchicalName(pose.m_strJoint.c_str());
            Maths::CMatrix mScale = Maths::CMatrix::Identity();
            mScale.Scale(pose.m_fScale);
            Maths::CMatrix mTurn;
            // The angle is negated along with y, so a counter-clockwise turn in picture units
            // stays counter-clockwise once y points down.
            mTurn.SetRotationZ(-pose.m_fAngle);
            Maths::CMatrix mMove;
            mMove.SetTranslation(Maths::C2DVector<float>(pose.m_fX, -pose.m_fY));
            // Scale, then turn, then move, in this product order; the scale happens about the
            // joint's origin, which sits at the feet.
            key.m_mTransformation = mScale * mTurn * mMove;
            key.m_Color = pose.m_Color;
            hAnimation->AddKey(key);
        }
        // The player maps each message type's name, such as "PlaySound", to the id stored in the
        // message.
        const Engine::CAnimationPlayer* pPlayer = Engine::CApplication::GetInstance()->GetAnimationPlayer();
        for (const CMessageSpec& spec : _spec.m_vMessages)
        {
            Engine::CAnimationMessage message;
            message.m_fTime = spec.m_fTime;
            message.m_iTypeId = pPlayer->GetMessageTypeId(Base::CString(spec.m_strType.c_str()));
            for (const std::string& strParam : spec.m_vParams)
                message.m_ParamArray.push_back(Base::CString(strParam.c_str()));
            hAnimation->AddMessage(message);
        }
        hAnimation->SetReady();
        _writer.Save(hAnimation, _strFile);
    }
}
