#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"
#include "game/AhsDataLoader.h"
#include "game/WorldData.h"

#include <cstdint>
#include <vector>

namespace Game
{
    // How a tutorial scene may be skipped.
    namespace SkipType
    {
        enum Type : std::int32_t
        {
            None = 0,
            // A left click the GUI did not take moves to the next scene.
            ByClick = 1
        };

        // Exactly "ByClick" gives ByClick; every other text None.
        Type FromString(const Base::CString& _strText);
        // "ByClick" for ByClick, "None" for every other value.
        Base::CString ToString(Type _eType);
    }

    // A tutorial: its script, the functions run at its start and end, the
    // world its objects live in (none for the game's own world), its scenes
    // in playing order, transitions included, and the resources it keeps
    // loaded while it lives.
    class CTutorialData : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CTutorialData, Engine::IResource)
    public:
        // One scene: the script functions run on entering, every frame and
        // on leaving (each may be empty), how it may be skipped and how long
        // it lasts (-1 for no limit).
        struct SScene
        {
            Base::CString m_strName;
            Base::CString m_strEnterFunction;
            Base::CString m_strUpdateFunction;
            Base::CString m_strExitFunction;
            SkipType::Type m_eSkipType = SkipType::None;
            float m_fLength = -1.0f;
        };

        static CTutorialData* Create() { return new CTutorialData(); }
        CTutorialData() = default;
        ~CTutorialData() override = default;

        std::vector<SScene> m_Scenes;
        std::vector<Engine::CResourceHandle> m_CachedResources;
        Engine::CTypedResourceHandle<Engine::CScript> m_hScript;
        // Not valid for "InGameWorld".
        Engine::CTypedResourceHandle<CWorldData> m_hWorld;
        // The file's own setting; the player follows the scenes' ones.
        SkipType::Type m_eSkipType = SkipType::None;
        Base::CString m_strInitFunction;
        Base::CString m_strReleaseFunction;
    };

    // "ahstutorial": the script, the init and release functions, the world
    // ("InGameWorld", exactly, or none: the game's world), the skip mode,
    // the scenes of the root "Scenes" in order, each preceded and followed
    // by a copy of the dictionary scene its "TransitionIn" and
    // "TransitionOut" name, and the cached resources. A transition missing
    // from the dictionary is reported ("oIter != sceneDictionnary.End()")
    // and, like a file name that is not valid, fails the load: the data
    // then keeps nothing of the file. A script or world file of another
    // class is reported and left out.
    class CAhsTutorialLoader : public CAhsDataLoader<CTutorialData>
    {
        BASE_DECLARE_TYPE(CAhsTutorialLoader, CAhsDataLoader<CTutorialData>)
    public:
        // Reads the entries the scene node holds as direct children into
        // the record; absent ones leave their fields as they are.
        static void LoadScene(CTutorialData::SScene& _scene, const Engine::CAhsNode& _node);

    protected:
        void Read(CTutorialData& _data, const Engine::CAhsNode& _root) override;
    };
}
