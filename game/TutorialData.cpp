/*
 * Reads tutorial data from a parsed node tree. Read takes top-level keys for the script, the init
 * and release function names, the world and the default skip type, and builds a dictionary of
 * named scenes. It then appends the listed scenes in order, each framed by copies of the
 * dictionary scenes that its TransitionIn and TransitionOut entries name. LoadScene fills one
 * scene from its child nodes and serves both dictionary scenes and listed scenes. Extra resources
 * to keep loaded are requested too, and every result is written into the data only at the end.
 */
#include "game/TutorialData.h"

#include "base/Assert.h"
#include "base/Convert.h"
#include "game/GameDataSupport.h"

#include <map>
#include <utility>

namespace Game
{
    namespace SkipType
    {
        Type FromString(const Base::CString& _strText)
        {
            // Any text other than exactly ByClick, an empty value included, gives None.
            return _strText == "ByClick" ? ByClick : None;
        }

        Base::CString ToString(Type _eType)
        {
            return _eType == ByClick ? "ByClick" : "None";
        }
    }

    namespace
    {
        using SceneDictionary = std::map<Base::CString, CTutorialData::SScene>;

        // Appends a copy of the dictionary scene the transition entry names;
        // a name missing from the dictionary is reported and fails the load.
        void AddTransition(const CTutorialData& _data, const SceneDictionary& _dictionary,
                           const Engine::CAhsNode& _transition, std::vector<CTutorialData::SScene>& _scenes)
        {
            // Looked up by the entry's value, which is the scene name, not by the entry's own key.
            const auto oIter = _dictionary.find(_transition.GetValue());
            if (!Base::Verify(oIter != _dictionary.end(), "oIter != sceneDictionnary.End()",
                              _transition.GetName() + " named '" + _transition.GetValue() +
                                  "' not found in scene dictionnary"))
                FailDataLoad(_data, "oIter != sceneDictionnary.End()",
                             Base::ReportedName(_transition.GetName(), Base::ReportedNameStart, "'") +
                                 " names the scene " +
                                 Base::ReportedName(_transition.GetValue(), Base::ReportedNameStart, "'") +
                                 ", which the dictionary lacks");
            // Copied, so each use of a dictionary scene becomes a separate scene in the list.
            _scenes.push_back(oIter->second);
        }
    }

    void CAhsTutorialLoader::LoadScene(CTutorialData::SScene& _scene, const Engine::CAhsNode& _node)
    {
        static const Engine::CAhsKey s_Name("Name");
        static const Engine::CAhsKey s_Length("Length");
        static const Engine::CAhsKey s_Enter("ScriptEnterFunction");
        static const Engine::CAhsKey s_Update("ScriptUpdateFunction");
        static const Engine::CAhsKey s_Exit("ScriptExitFunction");
        static const Engine::CAhsKey s_SkipType("SkipType");

        // Keys are matched by CRC; a missing key leaves that field as the scene already held it,
        // so a fresh scene keeps its defaults.
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Name.GetCRC()))
            _scene.m_strName = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Length.GetCRC()))
            _scene.m_fLength = Base::ConvertToFloat(pNode->GetValue());
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Enter.GetCRC()))
            _scene.m_strEnterFunction = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Update.GetCRC()))
            _scene.m_strUpdateFunction = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_Exit.GetCRC()))
            _scene.m_strExitFunction = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _node.FindChild(s_SkipType.GetCRC()))
            _scene.m_eSkipType = SkipType::FromString(pNode->GetValue());
    }

    void CAhsTutorialLoader::Read(CTutorialData& _data, const Engine::CAhsNode& _root)
    {
        static const Engine::CAhsKey s_ScriptFileName("ScriptFileName");
        static const Engine::CAhsKey s_InitFunctionName("InitFunctionName");
        static const Engine::CAhsKey s_ReleaseFunctionName("ReleaseFunctionName");
        static const Engine::CAhsKey s_World("World");
        static const Engine::CAhsKey s_SkipType("SkipType");
        static const Engine::CAhsKey s_Dictionnary("Dictionnary");
        static const Engine::CAhsKey s_Scenes("Scenes");
        static const Engine::CAhsKey s_TransitionIn("TransitionIn");
        static const Engine::CAhsKey s_TransitionOut("TransitionOut");
        static const Engine::CAhsKey s_ResourceCached("ResourceCached");

        // Everything is read into a copy first, so that a refused file
        // leaves the data as it was.
        std::vector<CTutorialData::SScene> scenes = _data.m_Scenes;
        std::vector<Engine::CResourceHandle> cached = _data.m_CachedResources;
        Engine::CTypedResourceHandle<Engine::CScript> hScript = _data.m_hScript;
        Engine::CTypedResourceHandle<CWorldData> hWorld = _data.m_hWorld;
        SkipType::Type eSkipType = _data.m_eSkipType;
        Base::CString strInitFunction = _data.m_strInitFunction;
        Base::CString strReleaseFunction = _data.m_strReleaseFunction;

        // Starting from the current values, a second read appends scenes and cached resources to
        // those already present and overwrites only the keys it finds.
        if (const Engine::CAhsNode* pNode = _root.FindChild(s_ScriptFileName.GetCRC()))
            AssignDataFile(hScript, RequestDataFile(_data, *pNode), _data, pNode->GetName());
        if (const Engine::CAhsNode* pNode = _root.FindChild(s_InitFunctionName.GetCRC()))
            strInitFunction = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _root.FindChild(s_ReleaseFunctionName.GetCRC()))
            strReleaseFunction = pNode->GetValue();
        if (const Engine::CAhsNode* pNode = _root.FindChild(s_World.GetCRC()))
        {
            // The value InGameWorld leaves the world handle as it was; when that handle is not
            // valid, the tutorial plays in the game's world.
            if (pNode->GetValue() != "InGameWorld")
                AssignDataFile(hWorld, RequestDataFile(_data, *pNode), _data, pNode->GetName());
        }
        // The data-wide skip type; each scene also carries its own.
        if (const Engine::CAhsNode* pNode = _root.FindChild(s_SkipType.GetCRC()))
            eSkipType = SkipType::FromString(pNode->GetValue());

        SceneDictionary dictionary;
        // Dictionary scenes sit under Dictionnary and then Scenes; if either level is absent, the
        // dictionary stays empty.
        const Engine::CAhsNode* pDictionary = _root.FindChild(s_Dictionnary.GetCRC());
        if (const Engine::CAhsNode* pDictionaryScenes = pDictionary ? pDictionary->FindChild(s_Scenes.GetCRC()) : nullptr)
        {
            for (const Engine::CAhsNode* pScene = pDictionaryScenes->GetFirstChild(); pScene;
                 pScene = pScene->GetNextSibling())
            {
                CTutorialData::SScene scene;
                LoadScene(scene, *pScene);
                // A later dictionary scene with the same name replaces an earlier one.
                dictionary[scene.m_strName] = scene;
            }
        }

        if (const Engine::CAhsNode* pScenes = _root.FindChild(s_Scenes.GetCRC()))
        {
            for (const Engine::CAhsNode* pScene = pScenes->GetFirstChild(); pScene; pScene = pScene->GetNextSibling())
            {
                // Each entry adds its TransitionIn copy, then the scene itself, then its
                // TransitionOut copy; for example, two listed scenes that each have an
                // in-transition give four scenes.
                if (const Engine::CAhsNode* pIn = pScene->FindChild(s_TransitionIn.GetCRC()))
                    AddTransition(_data, dictionary, *pIn, scenes);
                scenes.emplace_back();
                // Filled in place at the back of the list, after the in-transition copy was
                // pushed.
                LoadScene(scenes.back(), *pScene);
                if (const Engine::CAhsNode* pOut = pScene->FindChild(s_TransitionOut.GetCRC()))
                    AddTransition(_data, dictionary, *pOut, scenes);
            }
        }

        if (const Engine::CAhsNode* pCached = _root.FindChild(s_ResourceCached.GetCRC()))
        {
            for (const Engine::CAhsNode* pChild = pCached->GetFirstChild(); pChild; pChild = pChild->GetNextSibling())
                cached.push_back(RequestDataFile(_data, *pChild));
        }

        // Moved in only now, after every lookup has been made.
        _data.m_Scenes = std::move(scenes);
        _data.m_CachedResources = std::move(cached);
        _data.m_hScript = hScript;
        _data.m_hWorld = hWorld;
        _data.m_eSkipType = eSkipType;
        _data.m_strInitFunction = strInitFunction;
        _data.m_strReleaseFunction = strReleaseFunction;
    }
}
