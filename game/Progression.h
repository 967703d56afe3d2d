#pragma once

#include "base/EventSubscriber.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "game/ProgressionData.h"
#include "game/ProgressionStepData.h"

#include <cstdint>
#include <vector>

namespace Game
{
    // One step of a progression: locked until the player reaches it; its
    // texts, preview and level come from its step data.
    class CProgressionStep
    {
        BASE_DECLARE_ROOT_TYPE(CProgressionStep)
    public:
        explicit CProgressionStep(const Engine::CTypedResourceHandle<CProgressionStepData>& _hData) : m_hData(_hData) {}
        virtual ~CProgressionStep() = default;
        CProgressionStep(const CProgressionStep&) = delete;
        CProgressionStep& operator=(const CProgressionStep&) = delete;

        void Lock() { m_bLocked = true; }
        void Unlock() { m_bLocked = false; }
        bool IsLocked() const { return m_bLocked; }

        // Empty for an empty identifier, without asking the localizer.
        const Base::CString& GetLocalizedName() const;
        const Base::CString& GetLocalizedDescription() const;
        Engine::CTypedResourceHandle<Engine::CMaterial> GetPreview() const;
        const Base::CFileName& GetLevelName() const;
        const Engine::CTypedResourceHandle<CProgressionStepData>& GetData() const { return m_hData; }

    private:
        Engine::CTypedResourceHandle<CProgressionStepData> m_hData;
        bool m_bLocked = true;
    };

    // An ordered series of steps unlocked one after the other, built from a
    // progression data resource once it is ready.
    class CProgression
    {
        BASE_DECLARE_ROOT_TYPE(CProgression)
    public:
        CProgression();
        virtual ~CProgression();
        CProgression(const CProgression&) = delete;
        CProgression& operator=(const CProgression&) = delete;

        // Builds the steps at once when the data is ready, else when it
        // becomes ready.
        void SetData(const Engine::CTypedResourceHandle<CProgressionData>& _hData);
        // Rebuilds the steps; the current index and the over flag stay.
        virtual void OnDataLoaded();
        // A derived progression makes its own step class here.
        virtual CProgressionStep* CreateStep(const Engine::CTypedResourceHandle<CProgressionStepData>& _hStepData);

        std::uint32_t GetLevelInfoCount() const { return static_cast<std::uint32_t>(m_Steps.size()); }
        // Null for an index at or past the count.
        CProgressionStep* GetStep(std::uint32_t _uIndex) const;
        std::uint32_t GetCurrentIndex() const { return m_uCurrent; }
        CProgressionStep* GetCurrentStep() const { return GetStep(m_uCurrent); }
        bool IsOver() const { return m_bOver; }

        // Moves to the next step and unlocks it; on the last step, sets over.
        void Progress();
        // Over when the index is the last one. Returns over.
        bool SetCurrent(std::uint32_t _uIndex);
        void SetOver();
        // The current index becomes the last unlocked step (0 when none).
        // Returns the number of steps.
        std::uint32_t RefreshCurrent();
        // The first step of that level file, or -1.
        std::int32_t GetLevelIndex(const Base::CFileName& _fileName) const;
        void LockAll();
        void UnlockFirst();
        bool AreAllLocked() const;
        void ClearSteps();

        const Engine::CTypedResourceHandle<CProgressionData>& GetData() const { return m_hData; }

    private:
        Base::CEventMemberSubscriber<CProgression, void()> m_DataReadySubscriber;
        std::uint32_t m_uCurrent = 0;
        std::vector<CProgressionStep*> m_Steps;
        Engine::CTypedResourceHandle<CProgressionData> m_hData;
        bool m_bOver = false;
    };
}
