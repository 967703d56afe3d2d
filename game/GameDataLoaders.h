#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceSaver.h"

namespace Engine
{
    class CAhsNode;
}

namespace Game
{
    class CProgressionStepData;

    // The loader of "ahsgameobject" files and the base of the game's data
    // loaders: Load parses the text and hands the root to LoadExtra, where
    // each derived loader reads its base's keys, then its own. Every key is
    // optional. A handle of another class than the loader's data is
    // reported and nothing is read; a referenced file whose name is not
    // valid is reported with the data file's name and left out.
    class CAhsGameObjectLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsGameObjectLoader, Engine::CResourceLoader)
    public:
        CAhsGameObjectLoader() = default;
        ~CAhsGameObjectLoader() override = default;

        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The data of the name, created empty when absent.
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        // Game objects have no keys of their own.
        virtual void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot);
    };

    // "ahsgameactor": skin, animations, sounds, collision data, the actor's
    // own localized texts and its extra resources. A skin or collision file
    // of another class is reported ("Invalid handle implicit cast") and the
    // field stays empty.
    class CAhsGameActorLoader : public CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsGameActorLoader, CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // "ahsworldcontainer": the nested world file ("World").
    class CAhsWorldContainerLoader : public CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsWorldContainerLoader, CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // "ahsgamezone": the size of zones and triggers ("Size", width then
    // height; a missing number reads as 0).
    class CAhsGameZoneLoader : public CAhsGameObjectLoader
    {
        BASE_DECLARE_TYPE(CAhsGameZoneLoader, CAhsGameObjectLoader)
    public:
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot) override;
    };

    // "ahsprogressionstep": identifiers, level file, preview and the step's
    // localized texts and resources, which are added only when the
    // localizer holds a text table.
    class CAhsProgressionStepLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsProgressionStepLoader, Engine::CResourceLoader)
    public:
        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;
        virtual void LoadExtra(const Engine::CResourceHandle& _handle, const Engine::CAhsNode* _pRoot);
    };

    // The saver of "ahsgameobject" files and the base of the game's data
    // savers: Save builds a tree through SaveExtra and writes it.
    class CAhsGameObjectSaver : public Engine::CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsGameObjectSaver, Engine::CResourceSaver)
    public:
        bool Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
        virtual void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot);
    };

    // The actor keys, for the savers of the farm's actors. A handle of
    // another class is reported ("Invalid handle explicit cast") and
    // nothing is written.
    class CAhsGameActorSaver : public CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsGameActorSaver, CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };

    // "World" when the container names one; another class is reported as
    // for actors.
    class CAhsWorldContainerSaver : public CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsWorldContainerSaver, CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };

    // "Size" of zone data; another class is reported as for actors.
    class CAhsGameZoneSaver : public CAhsGameObjectSaver
    {
        BASE_DECLARE_TYPE(CAhsGameZoneSaver, CAhsGameObjectSaver)
    public:
        void SaveExtra(const Engine::CResourceHandle& _handle, Engine::CAhsNode* _pRoot) override;
    };

    // Writes the step's keys as children of the node; a null node writes
    // nothing.
    void SaveProgressionStepData(const CProgressionStepData& _data, Engine::CAhsNode* _pNode);
}
