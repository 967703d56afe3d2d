#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceSaver.h"
#include "game/WorldData.h"

namespace Engine
{
    class CAhsNode;
}

namespace Game
{
    // The loader of "ahsworld" files: the tile size and count and the trees
    // of placed objects. Each placed object gets the instance-info class of
    // its own type (asked of a throw-away object its factory constructs
    // without starting it), which reads the object's keys; its data file is
    // requested at once. A placed object without "Resource", with a
    // "Resource" that is no valid file name or names a file of no known
    // type, or whose type has no factory fails the load with a
    // Base::CException naming the file and the object; the data then keeps
    // nothing of the file. A "Resource" of another class than game-object
    // data is reported ("Invalid handle implicit cast") and the object
    // gets no data. The game application must exist and every type of the
    // file must have its factory.
    class CAhsWorldLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CAhsWorldLoader, Engine::CResourceLoader)
    public:
        CAhsWorldLoader() = default;
        ~CAhsWorldLoader() override = default;

        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override;
        // The world data of the name, created empty when absent.
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override;

        // Reads the placed object and every object placed below it (without
        // recursion) and returns its new instance node, linked last under
        // the parent when there is one. Throws as Load describes; a tree
        // without parent is deleted before the exception leaves.
        CWorldData::InstanceNode* LoadNode(const CWorldData& _data, const Engine::CAhsNode& _objectNode,
                                           CWorldData::InstanceNode* _pParent);
    };

    // The saver of "ahsworld" files: "TileSize", "TileCount" and "Nodes",
    // one "Node" per placed object (its type name, its keys, "Resource",
    // and "Nodes" only when objects are placed below it).
    class CAhsWorldSaver : public Engine::CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsWorldSaver, Engine::CResourceSaver)
    public:
        CAhsWorldSaver() = default;
        ~CAhsWorldSaver() override = default;

        // A handle of another class is reported and writes an empty tree.
        bool Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
        // Writes the instance and everything below it (without recursion)
        // as a "Node" appended to the parent.
        void SaveNode(const CWorldData::InstanceNode& _node, Engine::CAhsNode& _parent) const;
    };
}
