/*
 * Registers the farm's file types and object types with the engine through two init actions. Each
 * table is a function-local static vector of rows built once on first use. The helpers turn a row
 * into an extension key and a resource record. CAddResourceFactories feeds the file table into the
 * resource manager's loader and saver registries. CAddGameObjectFactories names id 13, which is
 * CAddResourceFactories' own id, as a dependency, so object factories are added only after the
 * file types.
 */
#include "veve/levels/VeveInitActions.h"

#include "base/String.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "game/Game.h"
#include "veve/actors/Animal.h"
#include "veve/actors/AnimalComplex.h"
#include "veve/actors/AnimalData.h"
#include "veve/actors/Factory.h"
#include "veve/actors/FactoryData.h"
#include "veve/actors/Incubator.h"
#include "veve/actors/IncubatorData.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/MarvinData.h"
#include "veve/actors/MarvinTool.h"
#include "veve/actors/MarvinToolData.h"
#include "veve/actors/Multibot.h"
#include "veve/actors/MultibotData.h"
#include "veve/actors/Product.h"
#include "veve/actors/ProductData.h"
#include "veve/actors/Seed.h"
#include "veve/actors/SeedData.h"
#include "veve/actors/StockPad.h"
#include "veve/actors/StockPadData.h"
#include "veve/actors/Tobrin.h"
#include "veve/actors/TobrinData.h"
#include "veve/actors/Trough.h"
#include "veve/actors/TroughData.h"
#include "veve/actors/VeveLand.h"
#include "veve/actors/VeveLandData.h"
#include "veve/levels/LevelData.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/SaveData.h"

namespace Orx
{
    namespace
    {
        // Format and type name are joined with no separator, so the row "ahs"/"level" gives the
        // key "ahslevel".
        Base::CCRCString ExtensionOf(const CFileTypeRow& _row)
        {
            return Base::CCRCString(Base::CString(_row.m_szFormat) + _row.m_szTypeName);
        }

        // Each call builds a fresh record. A loader record gets a null saver and a saver record
        // gets a null loader, so one extension ends up with two separate records.
        Engine::CResourceInfo* MakeInfo(const CFileTypeRow& _row, Engine::CResourceLoader* _pLoader,
                                        Engine::CResourceSaver* _pSaver)
        {
            return new Engine::CResourceInfo(_row.m_bBinary ? 1u : 0u, _row.m_szFormat, _row.m_szTypeName,
                                             _row.m_uVersion, true, _pLoader, _pSaver);
        }
    }

    // Each row arrives with its data class, in this order: level,
    // levelinfo, marvin, marvintool, product, factory, seed, farmland,
    // stockpad, tobrin, watertrough, foodtrough, animal, animalcomplex,
    // incubator, multibot, hlmsave.
    const std::vector<CFileTypeRow>& GetFileTypes()
    {
        // Built once on the first call and never changed after. Seventeen rows; levelinfo has no
        // saver, and hlmsave is the one binary row, taking its version from CKvsSaveLoader.
        static const std::vector<CFileTypeRow> s_Rows = {
            {"ahs", "level", 2, false, &CreateLoader<CAhsLevelLoader>, &CreateSaver<CAhsLevelSaver>},
            {"ahs", "levelinfo", 2, false, &CreateLoader<CAhsLevelInfoLoader>, nullptr},
            {"ahs", "marvin", 1, false, &CreateLoader<CAhsMarvinLoader>, &CreateSaver<CAhsMarvinSaver>},
            {"ahs", "marvintool", 1, false, &CreateLoader<CAhsMarvinToolLoader>, &CreateSaver<CAhsMarvinToolSaver>},
            {"ahs", "product", 1, false, &CreateLoader<CAhsProductLoader>, &CreateSaver<CAhsProductSaver>},
            {"ahs", "factory", 1, false, &CreateLoader<CAhsFactoryLoader>, &CreateSaver<CAhsFactorySaver>},
            {"ahs", "seed", 1, false, &CreateLoader<CAhsSeedLoader>, &CreateSaver<CAhsSeedSaver>},
            {"ahs", "farmland", 1, false, &CreateLoader<CAhsVeveLandLoader>, &CreateSaver<CAhsVeveLandSaver>},
            {"ahs", "stockpad", 1, false, &CreateLoader<CAhsStockPadLoader>, &CreateSaver<CAhsStockPadSaver>},
            {"ahs", "tobrin", 1, false, &CreateLoader<CAhsTobrinLoader>, &CreateSaver<CAhsTobrinSaver>},
            {"ahs", "watertrough", 1, false, &CreateLoader<CAhsWaterTroughLoader>,
             &CreateSaver<CAhsWaterTroughSaver>},
            {"ahs", "foodtrough", 1, false, &CreateLoader<CAhsFoodTroughLoader>, &CreateSaver<CAhsFoodTroughSaver>},
            {"ahs", "animal", 1, false, &CreateLoader<CAhsAnimalLoader>, &CreateSaver<CAhsAnimalSaver>},
            {"ahs", "animalcomplex", 1, false, &CreateLoader<CAhsAnimalComplexLoader>,
             &CreateSaver<CAhsAnimalComplexSaver>},
            {"ahs", "incubator", 1, false, &CreateLoader<CAhsIncubatorLoader>, &CreateSaver<CAhsIncubatorSaver>},
            {"ahs", "multibot", 1, false, &CreateLoader<CAhsMultibotLoader>, &CreateSaver<CAhsMultibotSaver>},
            {"kvs", "hlmsave", CKvsSaveLoader::s_uVersion, true, &CreateLoader<CKvsSaveLoader>, &CreateSaver<CKvsSaveSaver>},
        };
        // The reference stays valid to the end of the program, so it serves as RemoveFileTypes'
        // default argument.
        return s_Rows;
    }

    // Each row arrives with its object class, in this order: Marvin,
    // MarvinTool, Product, Factory, Seed, VeveLand, StockPad, Tobrin,
    // WaterTrough, FoodTrough, Animal, AnimalComplex, Incubator, Multibot.
    const std::vector<CObjectTypeRow>& GetObjectTypes()
    {
        // Each row's function builds a CGameObjectFactory for its object and data class pair,
        // keyed by the row's name.
        static const std::vector<CObjectTypeRow> s_Rows = {
            {"Marvin", &CreateFactory<CMarvin, CMarvinData>},
            {"MarvinTool", &CreateFactory<CMarvinTool, CMarvinToolData>},
            {"Product", &CreateFactory<CProduct, CProductData>},
            {"Factory", &CreateFactory<CFactory, CFactoryData>},
            {"Seed", &CreateFactory<CSeed, CSeedData>},
            {"VeveLand", &CreateFactory<CVeveLand, CVeveLandData>},
            {"StockPad", &CreateFactory<CStockPad, CStockPadData>},
            {"Tobrin", &CreateFactory<CTobrin, CTobrinData>},
            {"WaterTrough", &CreateFactory<CWaterTrough, CWaterTroughData>},
            {"FoodTrough", &CreateFactory<CFoodTrough, CFoodTroughData>},
            {"Animal", &CreateFactory<CAnimal, CAnimalData>},
            {"AnimalComplex", &CreateFactory<CAnimalComplex, CAnimalComplexData>},
            {"Incubator", &CreateFactory<CIncubator, CIncubatorData>},
            {"Multibot", &CreateFactory<CMultibot, CMultibotData>},
        };
        return s_Rows;
    }

    void AddFileTypes(Engine::CResourceManager& _manager, const std::vector<CFileTypeRow>& _rows)
    {
        // Every loader is registered before any saver, in row order. With the table above that
        // gives 17 loaders, then 16 savers.
        for (const CFileTypeRow& row : _rows)
            _manager.GetLoaderManager()->AddLoader(ExtensionOf(row), MakeInfo(row, row.m_pCreateLoader(), nullptr));
        for (const CFileTypeRow& row : _rows)
        {
            // A row with a null saver function, such as levelinfo, gets no saver record at all.
            if (row.m_pCreateSaver)
                _manager.GetSaverManager()->AddSaver(ExtensionOf(row), MakeInfo(row, nullptr, row.m_pCreateSaver()));
        }
    }

    void RemoveFileTypes(Engine::CResourceManager& _manager, const std::vector<CFileTypeRow>& _rows)
    {
        // Either manager may be null; that registry is then skipped rather than dereferenced.
        Engine::CResourceLoaderManager* pLoaders = _manager.GetLoaderManager();
        Engine::CResourceSaverManager* pSavers = _manager.GetSaverManager();
        for (const CFileTypeRow& row : _rows)
        {
            // The key is built once per row and checked in both registries. A row's loader may be
            // registered without its saver, or the other way round.
            const Base::CCRCString extension = ExtensionOf(row);
            // Removal is only asked for a key that is found, so a second call, or a call before
            // AddFileTypes, removes nothing.
            if (pLoaders && pLoaders->FindResourceInfo(extension))
                pLoaders->RemoveLoader(extension);
            if (pSavers && pSavers->FindResourceInfo(extension))
                pSavers->RemoveSaver(extension);
        }
    }

    void AddObjectFactories(Game::CGameObjectFactoryRegistry& _registry, const std::vector<CObjectTypeRow>& _rows)
    {
        for (const CObjectTypeRow& row : _rows)
        {
            // The CRC name is built from the row's string and handed to the row's function, which
            // stores it in the new factory.
            const Base::CCRCString typeName(row.m_szTypeName);
            _registry.AddFactory(row.m_pCreateFactory(typeName));
        }
    }

    const Engine::CInitAction::Dependencies& CAddResourceFactories::GetDependencies() const
    {
        // Built once; the one dependency is the init action with id 6.
        static const Dependencies s_Dependencies{6};
        return s_Dependencies;
    }

    bool CAddResourceFactories::Update(float _fDt)
    {
        // While the base Update reports false, nothing is registered and false is passed back.
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Adding Orx Resource Factories");
        // Finish follows the registration in the same Update, so the file types are added in the
        // frame the base allows it.
        AddFileTypes(*Engine::CApplication::GetInstance()->GetResourceManager(), GetFileTypes());
        Finish();
        return true;
    }

    const Engine::CInitAction::Dependencies& CAddGameObjectFactories::GetDependencies() const
    {
        // Id 13 is CAddResourceFactories' GetId, so this action waits on the file types being
        // registered.
        static const Dependencies s_Dependencies{13};
        return s_Dependencies;
    }

    bool CAddGameObjectFactories::Update(float _fDt)
    {
        // Same gate as CAddResourceFactories: nothing is added until the base Update reports true.
        if (!CInitAction::Update(_fDt))
            return false;
        Log("Adding Orx GameObject Factories");
        // The registry comes from the game singleton. Finish follows in the same Update, so the
        // factories are added in one frame.
        AddObjectFactories(*Game::CGame::GetInstance()->GetGameObjectFactoryRegistry(), GetObjectTypes());
        Finish();
        return true;
    }
}
