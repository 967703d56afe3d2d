#pragma once

#include "base/TypeInfo.h"
#include "engine/resources/ResourceSaver.h"
#include "game/AhsDataLoader.h"
#include "game/GameParamsManager.h"
#include "game/GameResourcePathManager.h"
#include "game/ModifierData.h"

namespace Game
{
    // "ahsmodifier": each key is the first node of its name anywhere below
    // the root; every key is optional.
    class CAhsModifierLoader : public CAhsDataLoader<CModifierData>
    {
        BASE_DECLARE_TYPE(CAhsModifierLoader, CAhsDataLoader<CModifierData>)
    protected:
        void Read(CModifierData& _data, const Engine::CAhsNode& _root) override;
    };

    // Writes every key of a modifier, default or not. A handle of another
    // class is reported ("Invalid handle explicit cast") and writes an
    // empty tree.
    class CAhsModifierSaver : public Engine::CResourceSaver
    {
        BASE_DECLARE_TYPE(CAhsModifierSaver, Engine::CResourceSaver)
    public:
        bool Save(const Engine::CResourceHandle& _handle, Base::CStreamWriter& _writer) override;
    };

    // "ahsgameparams": every direct child of the root is a parameter, its
    // name the node's and its value the node's read as a number (0.0 for
    // text that is none). Appends to what the data holds.
    class CAhsGameParamsLoader : public CAhsDataLoader<CGameParamsData>
    {
        BASE_DECLARE_TYPE(CAhsGameParamsLoader, CAhsDataLoader<CGameParamsData>)
    protected:
        void Read(CGameParamsData& _data, const Engine::CAhsNode& _root) override;
    };

    // "ahsgameresourcepaths": every direct child of the root is an entry,
    // its name the node's and its value a file name. A value that is no
    // valid file name fails the load, naming the entry; nothing of the file
    // is then added. Appends to what the data holds.
    class CAhsGameResourcePathsLoader : public CAhsDataLoader<CGameResourcePathsData>
    {
        BASE_DECLARE_TYPE(CAhsGameResourcePathsLoader, CAhsDataLoader<CGameResourcePathsData>)
    protected:
        void Read(CGameResourcePathsData& _data, const Engine::CAhsNode& _root) override;
    };
}
