#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameActor.h"
#include "maths/Vector2D.h"
#include "veve/actors/AnimalData.h"
#include "veve/actors/InteractiveStuff.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CJoint;
}

namespace Orx
{
    class CAnimalComplex;
    class CMarvin;

    namespace AnimalState
    {
        enum Type : std::int32_t
        {
            Idle = 0,
            Wander = 1,
            GoToWater = 2,
            GoToFood = 3,
            GoToMachine = 4,
            Drink = 5,
            Eat = 6,
            Harvested = 7,
            GetSick = 8,
            Sick = 9,
            GetBetter = 10,
            GrowUp = 11
        };
    }

    // The state's name; another id is reported and ends the program.
    Base::CString ConvertToString(AnimalState::Type _eState);
    // The state of the exact name; another text is reported and ends the
    // program.
    AnimalState::Type ConvertToAnimalState(const Base::CString& _strName);

    // A farm animal of an animal complex. Its update keeps its needs,
    // sickness, production and growth while a level runs; its states (see
    // AnimalStates.h) walk it to the complex's troughs and factory. It
    // starts once its data is loaded, and only with a skin.
    class CAnimal : public Game::CGameActor, public IInteractiveStuff
    {
        BASE_DECLARE_TYPE(CAnimal, Game::CGameActor, IInteractiveStuff)
    public:
        // Data of another class is reported ("Invalid handle explicit cast")
        // and the animal keeps the default rates.
        explicit CAnimal(const Game::CGameObjectInstanceInfo& _info);
        ~CAnimal() override;

        // The states first; then, while a level runs and is not paused, the
        // needs, the production and the growth.
        bool Update(float _fDt) override;
        void OnActivated() override;
        // The state's name, "Young" while young, and 1 or 2 drawn at random
        // after "Idle". Sounds are named by the plain state name.
        Base::CString GetAnimationName(const Base::CString& _strName) const override;
        Game::CGameObjectInstanceInfo* CloneInstanceInfo() const override;
        // A copy of an animal's info; any other info is copied into a
        // grown animal's.
        Game::CGameObjectInstanceInfo* CreateInstanceInfo(const Game::CGameObjectInstanceInfo& _info) const override;
        // Finds the alert joints and starts in Idle; without a skin the
        // animal never starts.
        void OnDataLoaded() override;
        // The skin, then the sick alert through the four alert joints.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

        void SetAsTarget(CMarvin& _marvin) override;
        // Cure for a sick animal when Marvin carries the curing tool; else
        // Idle.
        void Interact(CMarvin& _marvin) override;
        // The world position.
        Maths::C2DVector<float>& GetInteractionPoint(Maths::C2DVector<float>& _vOut,
                                                     const Maths::C2DVector<float>& _vClicked) const override;

        // Healthy, food and water at least 0.5.
        void Cure();
        bool IsYoung() const;
        bool IsSick() const { return m_bSick; }
        bool IsHungry() const { return m_fFood <= 0.5f; }
        bool IsThirsty() const { return m_fWater <= 0.5f; }
        void Eat() { m_fFood = 1.0f; }
        void Drink() { m_fWater = 1.0f; }
        // The pending product went to the factory.
        void TakeProduct();
        // A product is pending and the complex's factory is up with room in
        // its store; false without complex or factory.
        bool WantsMachine() const;
        float GetWalkSpeed() const;
        void SetComplex(CAnimalComplex* _pComplex) { m_pComplex = _pComplex; }
        CAnimalComplex* GetComplex() const { return m_pComplex; }

        float GetFood() const { return m_fFood; }
        float GetWater() const { return m_fWater; }
        void SetNeeds(float _fFood, float _fWater)
        {
            m_fFood = _fFood;
            m_fWater = _fWater;
        }
        float GetProductionCountdown() const { return m_fProductionCountdown; }
        float GetGrowthTime() const { return m_fGrowthTime; }
        std::uint32_t GetPendingProducts() const { return m_uPendingProducts; }
        const Engine::CTypedResourceHandle<CAnimalData>& GetAnimalData() const { return m_hData; }
        const std::vector<Engine::CJoint*>& GetAlertJoints() const { return m_AlertJoints; }

        // The state's sound, looked up by its plain name.
        void PlayStateSfx(const Base::CString& _strName);

    private:
        void SetYoung(bool _bYoung);

        Engine::CTypedResourceHandle<CAnimalData> m_hData;
        CAnimalComplex* m_pComplex = nullptr;
        float m_fFood = 1.0f;
        float m_fWater = 1.0f;
        float m_fProductionCountdown = 0.0f;
        float m_fGrowthTime = 0.0f;
        std::vector<Engine::CJoint*> m_AlertJoints;
        std::uint8_t m_uPendingProducts = 0;
        bool m_bSick = false;
        // While a state's sound is looked up.
        bool m_bPlainNames = false;
    };
}
