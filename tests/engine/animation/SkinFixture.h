#pragma once

#include "base/HierarchicalName.h"
#include "engine/animation/AnimationPlayer.h"
#include "engine/animation/Joint.h"
#include "engine/animation/Skeleton.h"
#include "engine/animation/SkinData.h"
#include "engine/animation/VfxManager.h"
#include "engine/render/RecordingBackEnd.h"
#include "engine/render/Viewport.h"
#include "engine/resources/ResourceManager.h"
#include "engine/support/AppTestSupport.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

namespace Test
{
    // An application whose animation player and VFX manager the test
    // provides and deletes.
    class CSkinApplication : public CTestApplication<>
    {
    public:
        void SetAnimationPlayer(Engine::CAnimationPlayer* _pPlayer) { m_pAnimationPlayer = _pPlayer; }
        void SetVfxManager(Engine::CVfxManager* _pManager) { m_pVfxManager = _pManager; }
        // The test keeps the player and sets null before deleting it.
        void SetSoundPlayer(Engine::CSoundPlayer* _pPlayer) { m_pSoundPlayer = _pPlayer; }
    };

    // One joint of a test skeleton: its full name and its local position.
    struct CTestJoint
    {
        std::string m_strName;
        float m_fX = 0.0f;
        float m_fY = 0.0f;
    };

    // The application the skins, patches, cut-scenes and effects run under:
    // the recording back-end with a viewport "Target" (identity camera, so
    // submitted coordinates reach the back-end as they are), a resource
    // manager, an active animation player and a VFX manager, all stepped by
    // the test with fixed times. TApplication is the global application
    // while the fixture lives; it lends the fixture its manager slots as
    // CSkinApplication does.
    template <class TApplication>
    class CSkinFixtureOf : public ::testing::Test
    {
    protected:
        CSkinFixtureOf()
            : m_pRenderer(new CRecordingBackEnd()), m_pManager(new Engine::CResourceManager()),
              m_pPlayer(new Engine::CAnimationPlayer()), m_pVfxManager(new Engine::CVfxManager())
        {
            m_Application.SetRenderer(m_pRenderer);
            m_Application.ReplaceResourceManager(m_pManager);
            m_Application.SetAnimationPlayer(m_pPlayer);
            m_Application.SetVfxManager(m_pVfxManager);
            m_pManager->Init();
            m_pManager->SetDeferredLoading(false);
            m_pPlayer->Activate();
            m_pVfxManager->Activate();
            m_pTarget = m_pRenderer->CreateViewport(Maths::CRect<std::uint32_t>(0, 0, 1024, 768));
            m_pTarget->SetName("Target");
        }

        // As the application stops: the effects go before the player, the
        // player before the resources. Every handle of the test must be gone.
        ~CSkinFixtureOf() override
        {
            m_Application.SetVfxManager(nullptr);
            delete m_pVfxManager;
            m_Application.SetAnimationPlayer(nullptr);
            delete m_pPlayer;
            m_pRenderer->Shutdown();
            m_pManager->Release();
            m_Application.ReplaceResourceManager(nullptr);
            m_Application.SetRenderer(nullptr);
            delete m_pRenderer;
        }

        Engine::CResourceManager& Manager() { return *m_pManager; }
        Engine::CAnimationPlayer& Player() { return *m_pPlayer; }
        Engine::CVfxManager& VfxManager() { return *m_pVfxManager; }
        CRecordingBackEnd& Renderer() { return *m_pRenderer; }

        // One frame's update: the player, then the VFX manager.
        void Step(float _fDt)
        {
            m_pPlayer->Update(_fDt);
            if (m_pVfxManager)
                m_pVfxManager->Update(_fDt);
        }

        // Renders the target's list and returns what reached the back-end;
        // the list is emptied for the next frame.
        std::vector<CRecordedDraw> Draw()
        {
            m_pRenderer->Forget();
            m_pRenderer->RenderTargets();
            std::vector<CRecordedDraw> draws = m_pRenderer->m_Draws;
            m_pTarget->ClearRenderList();
            m_pTarget->ResetStacks();
            return draws;
        }

    public:
        // Adds the joints under the skeleton's root, each under the joint
        // whose full name is its own without the last component (the root
        // for a name of one component).
        static void AddJoints(Engine::CSkeleton& _skeleton, const std::vector<CTestJoint>& _joints)
        {
            Engine::CJoint* pRoot = _skeleton.GetRootJoint();
            for (const CTestJoint& joint : _joints)
            {
                const std::size_t uSlash = joint.m_strName.find_last_of('/');
                Engine::CJoint* pParent =
                    uSlash == std::string::npos
                        ? pRoot
                        : pRoot->FindDescendant(Base::CHierarchicalName(joint.m_strName.substr(0, uSlash)));
                ASSERT_NE(pParent, nullptr) << joint.m_strName;
                Engine::CJoint* pJoint = pParent->CreateChild();
                pJoint->SetName(Base::CHierarchicalName(joint.m_strName));
                pJoint->SetPosition(Maths::C3DVector(joint.m_fX, joint.m_fY, 0.0f));
            }
        }

        // A vertex at the point, of the colour, following the data joint of
        // that name ("" for none).
        static Engine::CSkinVertex Vertex(const Engine::CSkinData& _data, float _fX, float _fY,
                                          std::uint32_t _uColour, const std::string& _strJoint, float _fU = 0.0f,
                                          float _fV = 0.0f)
        {
            Engine::CSkinVertex vertex;
            vertex.m_vPosition = Maths::C3DVector(_fX, _fY, 0.0f);
            vertex.m_uColor = _uColour;
            vertex.m_vUV = Maths::C2DVector<float>(_fU, _fV);
            if (!_strJoint.empty())
                vertex.m_pJoint =
                    _data.GetSkeleton()->GetRootJoint()->FindDescendant(Base::CHierarchicalName(_strJoint));
            return vertex;
        }

    protected:
        // Skin data of the name with the joints, not yet ready.
        Engine::CTypedResourceHandle<Engine::CSkinData> SkinData(const std::string& _strName,
                                                                 const std::vector<CTestJoint>& _joints)
        {
            Engine::CTypedResourceHandle<Engine::CSkinData> hData =
                m_pManager->GetOrCreateResource<Engine::CSkinData>(_strName);
            AddJoints(*hData->GetSkeleton(), _joints);
            return hData;
        }

        // A ready animation of the length that puts each joint at (x, y) at
        // time 0.
        Engine::CTypedResourceHandle<Engine::CAnimation> Animation(const std::string& _strName, float _fLength,
                                                                   const std::vector<CTestJoint>& _poses = {},
                                                                   bool _bReady = true)
        {
            Engine::CTypedResourceHandle<Engine::CAnimation> hAnimation =
                m_pManager->GetOrCreateResource<Engine::CAnimation>(_strName);
            hAnimation->SetLength(_fLength);
            for (const CTestJoint& pose : _poses)
            {
                Engine::CAnimationKey key;
                key.m_fTime = 0.0f;
                key.m_JointName = Base::CHierarchicalName(pose.m_strName);
                key.m_mTransformation = Maths::CMatrix::Identity();
                key.m_mTransformation.m12 = pose.m_fX;
                key.m_mTransformation.m13 = pose.m_fY;
                hAnimation->AddKey(key);
            }
            if (_bReady)
                hAnimation->SetReady();
            return hAnimation;
        }

        // A ready material over a new 4 x 4 texture.
        Engine::CTypedResourceHandle<Engine::CMaterial> Material(const std::string& _strName)
        {
            Engine::CTypedResourceHandle<Engine::CTexture> hTexture =
                m_pManager->GetOrCreateResource<Engine::CTexture>(_strName + ".png");
            hTexture->Create(Engine::CTextureDesc(4, 4, Engine::TextureFormat::R8G8B8A8), 0);
            Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
                m_pManager->GetOrCreateResource<Engine::CMaterial>(_strName);
            hMaterial->SetTexture(hTexture);
            return hMaterial;
        }

        TApplication m_Application;
        CRecordingBackEnd* m_pRenderer;
        Engine::CResourceManager* m_pManager;
        Engine::CAnimationPlayer* m_pPlayer;
        Engine::CVfxManager* m_pVfxManager;
        Engine::CViewport* m_pTarget = nullptr;
    };

    using CSkinFixture = CSkinFixtureOf<CSkinApplication>;
}
