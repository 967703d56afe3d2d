#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameActor.h"
#include "veve/actors/SeedData.h"

#include <array>
#include <cstdint>

namespace Engine
{
    class CJoint;
}

namespace Orx
{
    class CProduct;
    class CVeveLand;

    // The crop's state ids.
    namespace SeedState
    {
        enum Type : std::int32_t
        {
            Idle = 0,
            Transition = 1,
            Eaten = 2,
            Count = 3
        };
    }

    // The name the crop registers the state under; another value is
    // reported and ends the program.
    Base::CString ConvertToString(SeedState::Type _eState);
    // The id of the exact (case-sensitive) name; another text is reported
    // and ends the program.
    SeedState::Type ConvertToSeedState(const Base::CString& _strText);

    // A crop growing on a plot, which it drinks from: stages 0 to 2 grow,
    // 3 and 4 are grown (harvestable) and, when the data lets it rot, 5 is
    // rotten. An infested crop spreads its infestation to the plots around
    // and is eaten. It has no type identity of its own: type tests see a
    // game actor.
    class CSeed : public Game::CGameActor
    {
    public:
        // Registers the three states; growth starts with Plant.
        explicit CSeed(const Game::CGameObjectInstanceInfo& _info);
        ~CSeed() override;

        // The actor's update, then the infestation's countdown or its time
        // and spreading. False when the state machine did not run.
        bool Update(float _fDt) override;
        // The state's name followed by the growth stage ("Idle2").
        Base::CString GetAnimationName(const Base::CString& _strName) const override;
        // With a skin: the harvests left and the four alert joints.
        void OnDataLoaded() override;
        // The skin, then the alert: thirst when the plot is dry, else the
        // infestation when infested.
        void RenderContent(Engine::CRenderTarget*& _pTarget) override;

        // (Re)starts growth at stage 0 on the plot: a new stage duration,
        // the water rate it keeps, Idle, growth factor 1 and perhaps an
        // infestation countdown. The infestation itself stays.
        void Plant(CVeveLand& _plot);
        // A product of "ProductGrown" when grown (none without one), then a
        // harvest cycle is spent: with none left, the crop leaves its plot,
        // else it restarts at stage 0. The product is the caller's.
        CProduct* Harvest();
        // Not infested any more; a new countdown may be drawn. The infested
        // time goes on from where it was at the next infestation.
        void Cure();
        // Infested, from an infested time of 0.
        void Infest();
        void SetGrowthFactor(float _fFactor) { m_fGrowthFactor = _fFactor; }
        bool IsGrown() const { return m_iGrowthStage == 3 || m_iGrowthStage == 4; }
        bool IsRotten() const { return m_iGrowthStage > 4; }
        bool IsInfested() const { return m_bInfested; }

        // Stages 0 to 2 always, 3 and 4 when the data lets it rot.
        bool CanGrow() const;
        // Moves to the next stage with its duration (stages 3 and 4: half of
        // "TimeToRot"); nothing when the crop cannot grow.
        void NextStage();
        // 1 in stages 3 and 4.
        float GetGrowthFactor() const;
        // "MinGrowTime" plus up to "BonusGrowTime".
        float GetStageDuration() const;
        // Infests the plots whose bounds' centre lies within the width of
        // the own plot's bounds from its centre.
        void SpreadInfestation();

        std::int32_t GetGrowthStage() const { return m_iGrowthStage; }
        float GetCurrentStageDuration() const { return m_fStageDuration; }
        float GetWaterRate() const { return m_fWaterRate; }
        float GetInfestedTime() const { return m_fInfestedTime; }
        float GetInfestationCountdown() const { return m_fInfestationCountdown; }
        std::int32_t GetCycles() const { return m_iCycles; }
        CVeveLand* GetPlot() const { return m_pPlot; }
        const Engine::CTypedResourceHandle<CSeedData>& GetSeedData() const { return m_hData; }
        // The data, or one of defaults without data.
        const CSeedData& Data() const;

    private:
        void DrawInfestationCountdown();

        Engine::CTypedResourceHandle<CSeedData> m_hData;
        float m_fWaterRate = 0.2f;
        float m_fStageDuration = 4.0f;
        float m_fInfestedTime = 0.0f;
        float m_fInfestationCountdown = -1.0f;
        float m_fGrowthFactor = 1.0f;
        std::int32_t m_iCycles = 10;
        std::int32_t m_iGrowthStage = 1;
        CVeveLand* m_pPlot = nullptr;
        std::array<Engine::CJoint*, 4> m_AlertJoints{};
        bool m_bInfested = false;
    };

    // What the crop's states share.
    class CSeedState : public Game::CGameActorState<CSeed>
    {
        BASE_DECLARE_TYPE(CSeedState, Game::CGameActorState<CSeed>)
    public:
        using Game::CGameActorState<CSeed>::CGameActorState;
    };

    // Grows while the plot has water: progress by the growth factor, water
    // drunk in stages 0 to 2, the next stage (through Transition) once the
    // progress reaches the stage's duration. Eaten once infested long enough.
    class CSeedIdleState : public CSeedState
    {
        BASE_DECLARE_TYPE(CSeedIdleState, CSeedState)
    public:
        using CSeedState::CSeedState;
        void Enter(Base::CState* _pPreviousState) override;
        bool Update(float _fDt) override;
        float GetProgress() const { return m_fProgress; }

    private:
        float m_fProgress = 0.0f;
    };

    // Plays the change to the new stage, then gives the place back to Idle.
    class CSeedTransitionState : public CSeedState
    {
        BASE_DECLARE_TYPE(CSeedTransitionState, CSeedState)
    public:
        using CSeedState::CSeedState;
        bool Update(float _fDt) override;
    };

    // Plays being eaten, then leaves the plot; false from then on.
    class CSeedEatenState : public CSeedState
    {
        BASE_DECLARE_TYPE(CSeedEatenState, CSeedState)
    public:
        using CSeedState::CSeedState;
        bool Update(float _fDt) override;
    };
}
