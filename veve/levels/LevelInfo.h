#pragma once

#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/Progression.h"
#include "game/ProgressionStepData.h"

#include <cstdint>
#include <vector>

namespace Orx
{
    // The presentation of one level of a progression: the step's data, the
    // levels a win unlocks, its category, its cut-scenes and whether the
    // gold medal shows.
    class CLevelInfoData : public Game::CProgressionStepData
    {
        BASE_DECLARE_TYPE(CLevelInfoData, Game::CProgressionStepData)
    public:
        static CLevelInfoData* Create() { return new CLevelInfoData(); }
        CLevelInfoData() = default;
        ~CLevelInfoData() override = default;

        std::vector<Base::CFileName> m_LevelUnlocked;
        Base::CString m_strCategory;
        Base::CString m_strWinRtcIdentifier;
        Base::CString m_strLoseRtcIdentifier;
        bool m_bShowGoldMedal = true;
    };

    // One level of a progression with the player's results on it.
    class CLevelInfo : public Game::CProgressionStep
    {
        BASE_DECLARE_TYPE(CLevelInfo, Game::CProgressionStep)
    public:
        // A save copies the results as six 32-bit words, in this order:
        // play and lost counts, won and gold counts, two reserved words,
        // best score, best cycle count.
        struct CResults
        {
            std::uint16_t m_uPlayCount = 0;
            std::uint16_t m_uLostCount = 0;
            std::uint16_t m_uWonCount = 0;
            std::uint16_t m_uGoldCount = 0;
            std::uint32_t m_auReserved[2] = {0, 0};
            // The lowest score submitted; 4294967295 before any.
            std::uint32_t m_uBestScore = 4294967295u;
            std::uint32_t m_uBestCycleCount = 0;
        };
        static_assert(sizeof(CResults) == 6 * sizeof(std::uint32_t), "a save copies six 32-bit words");

        explicit CLevelInfo(const Engine::CTypedResourceHandle<CLevelInfoData>& _hData);
        ~CLevelInfo() override;

        std::uint32_t GetBestScore() const { return m_Results.m_uBestScore; }
        // Keeps the smaller of the best score and the value.
        void SubmitScore(std::uint32_t _uValue);
        // Keeps the larger of the best cycle count and the value.
        void SubmitCycleCount(std::uint32_t _uValue);
        std::uint32_t GetPlayCount() const { return m_Results.m_uPlayCount; }
        std::uint32_t GetWonCount() const { return m_Results.m_uWonCount; }
        std::uint32_t GetGoldCount() const { return m_Results.m_uGoldCount; }
        std::uint32_t GetBestCycleCount() const { return m_Results.m_uBestCycleCount; }
        // The counts wrap at 65535.
        void IncrementPlayCount() { ++m_Results.m_uPlayCount; }
        void IncrementWonCount() { ++m_Results.m_uWonCount; }
        void IncrementLostCount() { ++m_Results.m_uLostCount; }
        void IncrementGoldCount() { ++m_Results.m_uGoldCount; }

        const CResults& GetResults() const { return m_Results; }
        void SetResults(const CResults& _results) { m_Results = _results; }

        // The data's values; without data, those of empty data.
        bool ShowGoldMedal() const;
        const Base::CString& GetCategory() const;
        const Base::CString& GetWinRtcIdentifier() const;
        const Base::CString& GetLoseRtcIdentifier() const;
        std::uint32_t GetLevelUnlockedCount() const;
        // An index at or past the count is reported and gives the empty name.
        const Base::CFileName& GetLevelUnlocked(std::uint32_t _uIndex) const;

        const Engine::CTypedResourceHandle<CLevelInfoData>& GetLevelInfoData() const { return m_hLevelInfoData; }

    private:
        const CLevelInfoData& Data() const;

        CResults m_Results;
        Engine::CTypedResourceHandle<CLevelInfoData> m_hLevelInfoData;
    };

    // The story line or the endless collection: a progression whose steps
    // are level infos.
    class CLevelProgression : public Game::CProgression
    {
        BASE_DECLARE_TYPE(CLevelProgression, Game::CProgression)
    public:
        CLevelProgression() = default;
        ~CLevelProgression() override = default;

        // A step file that is not a level info ends the program ("Invalid
        // handle explicit cast").
        Game::CProgressionStep* CreateStep(
            const Engine::CTypedResourceHandle<Game::CProgressionStepData>& _hStepData) override;

        // Null when the current index is past the end.
        CLevelInfo* GetCurrentLevelInfo() const;
        // The step before the current one, the first at index 0; null
        // without steps.
        CLevelInfo* GetPreviousLevelInfo() const;
        // An index at or past the count is reported and gives null.
        CLevelInfo* GetLevelInfo(std::uint32_t _uIndex) const;
    };

    // "ahslevelinfo": the step's keys, then "WinRtcIdentifier",
    // "LoseRtcIdentifier", "Category", "ShowGoldMedal" and the children of
    // "LevelUnlocked" in order, whatever their names, each searched
    // anywhere. An unlocked level that is no valid file name is reported
    // with the file and left out.
    class CAhsLevelInfoLoader : public Game::CAhsProgressionStepLoader
    {
        BASE_DECLARE_TYPE(CAhsLevelInfoLoader, Game::CAhsProgressionStepLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };
}
