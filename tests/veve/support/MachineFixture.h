#pragma once

#include "base/Random.h"
#include "engine/animation/SkinFixture.h"
#include "engine/support/AppTestSupport.h"
#include "game/GameActor.h"
#include "game/GameObjectFactoryRegistry.h"
#include "game/GameObjectInstanceInfo.h"
#include "veve/actors/ProductData.h"
#include "veve/levels/Haldrun.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace Test
{
    // The farm application, lending its manager slots to the fixture.
    class CMachineApplication : public CTestApplication<Orx::CHaldrun>
    {
    public:
        void SetVfxManager(Engine::CVfxManager* _pManager) { m_pVfxManager = _pManager; }
        void SetSoundPlayer(Engine::CSoundPlayer* _pPlayer) { m_pSoundPlayer = _pPlayer; }
    };

    // A product that counts the live ones, so that a test sees who deletes
    // them.
    class CCountedProduct : public Game::CGameObject
    {
    public:
        explicit CCountedProduct(const Game::CGameObjectInstanceInfo& _info) : Game::CGameObject(_info) { ++s_iLive; }
        ~CCountedProduct() override { --s_iLive; }
        Maths::CRect<float> GetLocalBounds() const override { return Maths::CRect<float>::Zero(); }
        static inline int s_iLive = 0;
    };

    // The farm's machines under the farm application, with the recording
    // back-end, the animation player and "Product" objects; the shared
    // generator is seeded before each test, so a test's own seed holds.
    class CMachineFixture : public CSkinFixtureOf<CMachineApplication>
    {
    protected:
        CMachineFixture()
        {
            Base::CRandom::GetInstance();
            m_Application.GetGameObjectFactoryRegistry()->AddFactory(
                new Game::CGameObjectFactory<CCountedProduct, Orx::CProductData>(Base::CCRCString("Product")));
            CCountedProduct::s_iLive = 0;
        }

        // A ready skin of the name: a triangle around the origin, a "Pivot"
        // joint and the given joints.
        Engine::CTypedResourceHandle<Engine::CSkinData> MachineSkin(const std::string& _strName,
                                                                    std::vector<CTestJoint> _joints)
        {
            _joints.insert(_joints.begin(), {{"Body", 0.0f, 0.0f}, {"Pivot", 5.0f, 10.0f}});
            Engine::CTypedResourceHandle<Engine::CSkinData> hSkin = SkinData(_strName, _joints);
            hSkin->SetVertices({Vertex(*hSkin, 0.0f, 0.0f, 0xFFFFFFFFu, "Body"),
                                Vertex(*hSkin, 10.0f, 0.0f, 0xFFFFFFFFu, "Body"),
                                Vertex(*hSkin, 0.0f, 20.0f, 0xFFFFFFFFu, "Body")},
                               true, false, false);
            hSkin->SetIndices({0, 1, 2});
            hSkin->SetReady();
            return hSkin;
        }

        // A ready product kind of the name.
        Engine::CTypedResourceHandle<Orx::CProductData> ProductKind(const std::string& _strName)
        {
            Engine::CTypedResourceHandle<Orx::CProductData> hKind =
                Manager().GetOrCreateResource<Orx::CProductData>(_strName);
            hKind->SetReady();
            return hKind;
        }

        // Makes the machine of class T from the data, as its object factory
        // does, at the position.
        template <class T>
        std::unique_ptr<T> MakeMachine(const Engine::CResourceHandle& _hData, float _fX = 0.0f, float _fY = 0.0f)
        {
            Game::CGameObjectInstanceInfo info;
            info.m_hData = _hData;
            info.m_strTypeName = "Machine";
            info.m_vPosition = Maths::C2DVector<float>(_fX, _fY);
            std::unique_ptr<T> pMachine(new T(info));
            pMachine->Init(info);
            return pMachine;
        }

        // Updates the actor n times by the step.
        template <class T>
        static void Run(T& _actor, int _iSteps, float _fDt)
        {
            for (int i = 0; i < _iSteps; ++i)
                _actor.Update(_fDt);
        }
    };
}
