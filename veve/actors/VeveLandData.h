#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/animation/PatchData.h"
#include "engine/render/Material.h"
#include "engine/resources/ResourceHandle.h"
#include "game/GameDataLoaders.h"
#include "game/GameObjectData.h"
#include "game/GameObjectInstanceInfo.h"
#include "maths/Rect.h"

#include <cstdint>
#include <vector>

namespace Orx
{
    class CSeedData;

    // A kind of farm plot: the water a full plot holds, the names of the
    // tools that work it, the area a click picks it by and its picture.
    class CVeveLandData : public Game::CGameObjectData
    {
        BASE_DECLARE_TYPE(CVeveLandData, Game::CGameObjectData)
    public:
        static CVeveLandData* Create() { return new CVeveLandData(); }
        CVeveLandData() = default;
        ~CVeveLandData() override = default;

        float m_fWaterAmount = 10.0f;
        // Kept and written back; nothing reads them.
        float m_fGrowingRatio = 1.0f;
        float m_fWateringRatio = 1.0f;
        Base::CString m_strCleaningToolName;
        Base::CString m_strWateringToolName;
        // No file sets these two, so no tool ever matches them.
        Base::CString m_strObstacleToolName;
        Base::CString m_strGrowthToolName;
        Base::CString m_strSprayToolName;
        // Relative to the plot's interaction centre.
        Maths::CRect<float> m_InteractiveArea{-32.0f, -32.0f, 32.0f, 32.0f};
        Engine::CTypedResourceHandle<Engine::CPatchData> m_hPatch;
        // Kept and written back; any seed may be planted.
        std::vector<Engine::CTypedResourceHandle<CSeedData>> m_ForbiddenSeeds;
        // The overlay of obstacle level n at index n - 1; no file fills it.
        std::vector<Engine::CTypedResourceHandle<Engine::CMaterial>> m_ObstacleMaterials;
    };

    // A placed plot: its obstacle level, which only digging lowers.
    class CVeveLandInstanceInfo : public Game::CGameObjectInstanceInfo
    {
        BASE_DECLARE_TYPE(CVeveLandInstanceInfo, Game::CGameObjectInstanceInfo)
    public:
        CVeveLandInstanceInfo() = default;
        CVeveLandInstanceInfo(const CVeveLandInstanceInfo&) = default;
        CVeveLandInstanceInfo& operator=(const CVeveLandInstanceInfo&) = default;
        ~CVeveLandInstanceInfo() override = default;

        // The base keys, then the first "ObstacleLevel" anywhere below the
        // node (depth first), when there is one.
        void Load(const Engine::CAhsNode* _pNode) override;
        // "ObstacleLevel", then the base keys.
        void Save(Engine::CAhsNode* _pNode) const override;

        std::uint32_t m_uObstacleLevel = 0;
    };

    // "ahsfarmland": "Patch", "WaterAmount", "GrowingRatio",
    // "WateringRatio", "WateringToolName", "CleaningToolName",
    // "SprayToolName", "InteractiveArea" (children "Min" and "Max", each
    // "x y"; a missing one keeps its corner) and "ForbiddenSeeds" (every
    // child a seed file), direct children of the root, each optional. A file
    // key that is no valid file name, names a type without loader or a
    // resource of another class is reported with the file and the key and
    // is left out.
    class CAhsVeveLandLoader : public Game::CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsVeveLandLoader, Game::CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // "Patch" (only with one), "WaterAmount", "GrowingRatio",
    // "WateringRatio", "WateringToolName", "SprayToolName",
    // "InteractiveArea" ("Min", "Max"), "CleaningToolName" and, only when
    // there are any, "ForbiddenSeeds" with one "Seed" each. Data of another
    // class is reported and nothing is written.
    class CAhsVeveLandSaver : public Game::CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsVeveLandSaver, Game::CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };
}
