#pragma once

#include "base/CRCString.h"
#include "engine/application/InitAction.h"
#include "game/GameObjectFactoryRegistry.h"

#include <cstdint>
#include <vector>

namespace Engine
{
    class CResourceLoader;
    class CResourceManager;
    class CResourceSaver;
}

namespace Orx
{
    // One farm file type. Its extension is the format followed by the type
    // name; every farm file starts with the resource file header.
    struct CFileTypeRow
    {
        const char* m_szFormat;
        const char* m_szTypeName;
        std::uint16_t m_uVersion;
        bool m_bBinary;
        Engine::CResourceLoader* (*m_pCreateLoader)();
        // Null for a type that is read but never written.
        Engine::CResourceSaver* (*m_pCreateSaver)();
    };

    // One farm object type, by the name a world file gives it.
    struct CObjectTypeRow
    {
        const char* m_szTypeName;
        Game::CGameObjectBaseFactory* (*m_pCreateFactory)(const Base::CCRCString& _typeName);
    };

    template <class T>
    Engine::CResourceLoader* CreateLoader()
    {
        return new T();
    }
    template <class T>
    Engine::CResourceSaver* CreateSaver()
    {
        return new T();
    }
    template <class T, class TData>
    Game::CGameObjectBaseFactory* CreateFactory(const Base::CCRCString& _typeName)
    {
        return new Game::CGameObjectFactory<T, TData>(_typeName);
    }

    // The farm's file and object types, in registration order.
    const std::vector<CFileTypeRow>& GetFileTypes();
    const std::vector<CObjectTypeRow>& GetObjectTypes();

    // Registers a loader for every row, in order, then a saver for every row
    // that has one, in order; each record gets a loader or saver of its
    // own. An extension registered already is reported by the resource
    // manager's registries.
    void AddFileTypes(Engine::CResourceManager& _manager, const std::vector<CFileTypeRow>& _rows);
    // Takes out the records of the rows' extensions that are registered.
    void RemoveFileTypes(Engine::CResourceManager& _manager, const std::vector<CFileTypeRow>& _rows = GetFileTypes());
    // A new factory for every row, in order, each replacing one stored
    // under the same name.
    void AddObjectFactories(Game::CGameObjectFactoryRegistry& _registry, const std::vector<CObjectTypeRow>& _rows);

    // Registers the farm's file types; done in one frame.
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

    // Registers the farm's object factories; done in one frame.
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
