#pragma once

#include "engine/application/InitAction.h"

namespace Orx
{
    // The farm's init actions. Until the farm's data types and objects exist,
    // each only completes its step.

    // Registers the farm's file types.
    class CAddResourceFactories : public Engine::CInitAction
    {
        BASE_DECLARE_TYPE(CAddResourceFactories, Engine::CInitAction)
    public:
        CAddResourceFactories() = default;
        ~CAddResourceFactories() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 5; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 13; }
    };

    // Registers the farm's object factories.
    class CAddGameObjectFactories : public Engine::CInitAction
    {
        BASE_DECLARE_TYPE(CAddGameObjectFactories, Engine::CInitAction)
    public:
        CAddGameObjectFactories() = default;
        ~CAddGameObjectFactories() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 5; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 14; }
    };
}
