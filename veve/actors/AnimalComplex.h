#pragma once

#include "base/TypeInfo.h"
#include "game/WorldContainer.h"
#include "game/WorldContainerData.h"
#include "game/GameDataLoaders.h"

#include <cstddef>
#include <vector>

namespace Game
{
    class CGameZone;
}

namespace Orx
{
    class CAnimal;
    class CFactory;
    class CFoodTrough;
    class CIncubator;
    class CWaterTrough;

    // "ahsanimalcomplex": the world-container keys only.
    class CAnimalComplexData : public Game::CWorldContainerData
    {
        BASE_DECLARE_TYPE(CAnimalComplexData, Game::CWorldContainerData)
    public:
        static CAnimalComplexData* Create() { return new CAnimalComplexData(); }
        CAnimalComplexData() = default;
        ~CAnimalComplexData() override = default;
    };

    class CAhsAnimalComplexLoader : public Game::CAhsWorldContainerLoader
    {
        BASE_DECLARE_TYPE(CAhsAnimalComplexLoader, Game::CAhsWorldContainerLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
    };

    class CAhsAnimalComplexSaver : public Game::CAhsWorldContainerSaver
    {
        BASE_DECLARE_TYPE(CAhsAnimalComplexSaver, Game::CAhsWorldContainerSaver)
    };

    // A fenced group placed as one object: its world file holds a wander
    // area, the two troughs, a factory, animals and perhaps an incubator,
    // which it finds by their names once that world is loaded. It owns none
    // of them (the world does) and no product.
    class CAnimalComplex : public Game::CWorldContainer
    {
        BASE_DECLARE_TYPE(CAnimalComplex, Game::CWorldContainer)
    public:
        explicit CAnimalComplex(const Game::CGameObjectInstanceInfo& _info);
        ~CAnimalComplex() override;

        // Loads the world, then finds the members. A missing member is
        // reported and stays empty (a missing incubator is not reported); a
        // member of another class is reported ("Bad cast, object type is not
        // this one") and stays empty.
        void OnWorldDataLoaded() override;

        // Appends the animal and makes this its complex.
        void AddAnimal(CAnimal& _animal);
        // Null past the end.
        CAnimal* GetAnimal(std::size_t _uIndex) const;
        std::size_t GetAnimalCount() const { return m_Animals.size(); }
        Game::CGameZone* GetWanderArea() const { return m_pWanderArea; }
        CWaterTrough* GetWaterTrough() const { return m_pWaterTrough; }
        CFoodTrough* GetFoodTrough() const { return m_pFoodTrough; }
        CFactory* GetFactory() const { return m_pFactory; }
        CIncubator* GetIncubator() const { return m_pIncubator; }

    private:
        Game::CGameZone* m_pWanderArea = nullptr;
        CWaterTrough* m_pWaterTrough = nullptr;
        CFoodTrough* m_pFoodTrough = nullptr;
        std::vector<CAnimal*> m_Animals;
        CFactory* m_pFactory = nullptr;
        CIncubator* m_pIncubator = nullptr;
    };
}
