#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "game/AhsDataLoader.h"
#include "game/ProgressionStepData.h"

#include <cstdint>
#include <vector>

namespace Game
{
    // The steps of a progression, in the order the player unlocks them; each
    // handle keeps its step resource alive.
    class CProgressionData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CProgressionData, Engine::IResource)
    public:
        static CProgressionData* Create() { return new CProgressionData(); }
        CProgressionData() = default;
        ~CProgressionData() override = default;

        using StepHandle = Engine::CTypedResourceHandle<CProgressionStepData>;

        void AddStep(const StepHandle& _hStep) { m_Steps.push_back(_hStep); }
        std::uint32_t GetStepCount() const { return static_cast<std::uint32_t>(m_Steps.size()); }
        // An index at or past the count is reported ("Index out of bounds")
        // and gives an invalid handle.
        const StepHandle& GetStep(std::uint32_t _uIndex) const;

    private:
        std::vector<StepHandle> m_Steps;
    };

    // "ahsprogression": the children of the first "Steps" node below the
    // root (depth first) name the step files, in order, whatever their node
    // names; each is requested at once and takes its place even when it
    // cannot be read. Data that holds steps already is not read again. A
    // step value that is no valid file name, or names a file whose resource
    // is not step data, fails the load (the latter reported as "Invalid
    // handle implicit cast" first); the data then gets none of the file's
    // steps.
    class CAhsProgressionDataLoader : public CAhsDataLoader<CProgressionData>
    {
        BASE_DECLARE_TYPE(CAhsProgressionDataLoader, CAhsDataLoader<CProgressionData>)
    public:
        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;

    protected:
        void Read(CProgressionData& _data, const Engine::CAhsNode& _root) override;
    };
}
