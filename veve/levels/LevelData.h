#pragma once

#include "base/Color.h"
#include "base/FileName.h"
#include "base/TypeInfo.h"
#include "engine/render/Material.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceSaver.h"
#include "game/AhsDataLoader.h"
#include "game/TutorialData.h"
#include "game/WorldData.h"
#include "veve/actors/ProductData.h"

#include <cstdint>
#include <vector>

namespace Orx
{
    // What a level is made of: its world, tutorials and music, its time and
    // medal limits, its entropy gauge, its endless rounds and its
    // objectives. Objective i is entry i of the product list and, when the
    // file gave them, of the quantity and score lists; those two may be
    // shorter than the product list.
    class CLevelData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CLevelData, Engine::IResource)
    public:
        static CLevelData* Create() { return new CLevelData(); }
        CLevelData() = default;
        ~CLevelData() override = default;

        Engine::CTypedResourceHandle<Game::CWorldData> m_hWorld;
        float m_fLoseTime = 1000.0f;
        float m_fMaxGoldTime = 500.0f;
        std::uint32_t m_uGoldCogsCount = 10;
        std::uint32_t m_uSilverCogsCount = 5;
        Base::CFileName m_Music;
        Engine::CTypedResourceHandle<Engine::CMaterial> m_hEntropyMaterial;
        Base::CColor m_EntropyColor = Base::CColor(1.0f, 1.0f, 1.0f, 1.0f);
        float m_fEntropyRate = 0.0f;
        bool m_bEntropyDefeat = false;
        bool m_bEntropyLoseIfEmpty = false;
        std::vector<Engine::CTypedResourceHandle<CProductData>> m_Products;
        std::vector<std::int32_t> m_Quantities;
        bool m_bEndless = false;
        std::uint32_t m_uFirstScoreGoal = 0;
        // An endless level without a ratio keeps its first goal.
        float m_fScoreRatio = 1.0f;
        float m_fFirstLoseTime = 1000.0f;
        std::int32_t m_iLifeCount = -1;
        std::vector<std::int32_t> m_Scores;
        Engine::CTypedResourceHandle<Game::CTutorialData> m_hIntro;
        Engine::CTypedResourceHandle<Game::CTutorialData> m_hInGameTutorial;
    };

    // "ahslevel". Every key is optional. Referenced files are requested at
    // once; a value that is no valid file name, or names a type without
    // loader, is reported with the file and the key and leaves the field
    // empty. A file of another class than the key expects ends the program
    // ("Invalid handle implicit cast"), as does an "Entropy" "Color" of
    // fewer than four numbers. An objective without "Product" is reported
    // with its position and left out whole.
    class CAhsLevelLoader : public Game::CAhsDataLoader<CLevelData>
    {
        BASE_DECLARE_TYPE(CAhsLevelLoader, Game::CAhsDataLoader<CLevelData>)
    protected:
        void Read(CLevelData& _data, const Engine::CAhsNode& _root) override;
    };

    // Writes the keys in a fixed order: the endless keys only for an
    // endless level, "Music" only when there is one, an objective's
    // "Quantity" and "Score" only when its list has that entry. Data of
    // another class is reported and nothing is written.
    class CAhsLevelSaver : public Engine::CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsLevelSaver, Engine::CResourceSaver)
    public:
        bool Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };
}
