// Sections 16 and 20 of the script interface: the game framework's types.
//   16 "CGameObject", "CGameActor", "CGameText", "CGamePatch", "CGameSkin",
//      "CGameRtc" with their method sets and casts, "CWorld", "CTutorial"
//   20 "CEngineSkill", "CAchievement" (each with its handler type),
//      "CAchievementManager", "CProfile", "CProfileManager"
#include "engine/animation/Patch.h"
#include "engine/animation/Rtc.h"
#include "engine/animation/Skin.h"
#include "game/Achievement.h"
#include "game/AchievementManager.h"
#include "game/GameResource.h"
#include "game/GameText.h"
#include "game/Profile.h"
#include "game/ProfileManager.h"
#include "game/Skill.h"
#include "game/Tutorial.h"
#include "game/World.h"
#include "scriptapi/ScriptApiSections.h"
#include "scriptapi/ScriptGameMethodSets.h"

namespace Scripting
{
    namespace
    {
        // A placed resource: the game-object set, its one getter, then the
        // casts with itself.
        template <class T, class TGetter>
        void RegisterGameResource(CScriptApiRegistry& _registry, const char* _szName, const char* _szGetter,
                                  TGetter _pGetter)
        {
            // The builder returned by ReferenceType is passed by reference to the game-object set,
            // so every registration lands on the one type named _szName.
            CScriptApiType<T> type = _registry.ReferenceType<T>(_szName);
            // This also adds the casts between T and CGameObject, so a placed resource converts
            // both to CGameObject and to T.
            RegisterGameObjectMethods(type);
            type.Method(_szGetter, _pGetter);
            // The template keyword is needed because type depends on T.
            type.template ImplicitCast<T>(_szName).template Cast<T>(_szName);
        }
    }

    void RegisterGameObjectSection(CScriptApiRegistry& _registry)
    {
        using namespace Game;
        // For CGameObject itself, the set's casts with "CGameObject" are casts to its own type.
        CScriptApiType<CGameObject> gameObject = _registry.ReferenceType<CGameObject>("CGameObject");
        RegisterGameObjectMethods(gameObject);
        // CGameObject must be registered before CGameActor's set, and before CWorld and CTutorial,
        // whose declarations return CGameObject@.
        CScriptApiType<CGameActor> gameActor = _registry.ReferenceType<CGameActor>("CGameActor");
        RegisterGameActorMethods(gameActor);

        CScriptApiType<CGameText> gameText = _registry.ReferenceType<CGameText>("CGameText");
        RegisterGameObjectMethods(gameText);
        // CString and CColor in these declarations come from sections 2 and 1, which are
        // registered before this one.
        gameText.Method("void SetText(const CString&in _strText)", &CGameText::SetText)
            .Method("void SetColor(const CColor&in _color)", &CGameText::SetColor)
            .Method("const CColor& GetColor() const", &CGameText::GetColor)
            .ImplicitCast<CGameText>("CGameText")
            .Cast<CGameText>("CGameText");

        using CGamePatch = CGameResource<Engine::CPatch>;
        using CGameSkin = CGameResource<Engine::CSkin>;
        using CGameRtc = CGameResource<Engine::CRtc>;
        // "<>" names the getter template's specialization with its default template arguments.
        // CPatch, CSkin and CRtc in these declarations come from sections 12 and 15.
        RegisterGameResource<CGamePatch>(_registry, "CGamePatch", "CPatch@ GetPatch()", &CGamePatch::GetPatch<>);
        RegisterGameResource<CGameSkin>(_registry, "CGameSkin", "CSkin@ GetSkin()", &CGameSkin::GetSkin<>);
        RegisterGameResource<CGameRtc>(_registry, "CGameRtc", "CRtc@ GetRtc()", &CGameRtc::GetRtc<>);

        // CWorld and CTutorial get only the methods listed here, with no game-object set and no
        // casts.
        _registry.ReferenceType<CWorld>("CWorld").Method("CGameObject@ GetGameObject(const CString&in _strName)",
                                                         &CWorld::GetGameObject);
        // GetGameText and GetGameActor return the CGameText and CGameActor types registered above
        // in this section.
        _registry.ReferenceType<CTutorial>("CTutorial")
            .Method("void Launch()", &CTutorial::Launch)
            .Method("void GoToNextScene()", &CTutorial::GoToNextScene)
            .Method("void GoToPreviousScene()", &CTutorial::GoToPreviousScene)
            .Method("void GoToScene(const CString&in _strSceneName)", &CTutorial::GoToScene)
            .Method("void Skip()", &CTutorial::Skip)
            .Method("float GetTimeInScene() const", &CTutorial::GetTimeInScene)
            .Method("float GetSceneLength() const", &CTutorial::GetSceneLength)
            .Method("CGameObject@ GetGameObject(const CString&in _strName)", &CTutorial::GetGameObject)
            .Method("CGameText@ GetGameText(const CString&in _strName)", &CTutorial::GetGameText)
            .Method("CGameActor@ GetGameActor(const CString&in _strName)", &CTutorial::GetGameActor);
    }

    void RegisterAchievementSection(CScriptApiRegistry& _registry)
    {
        using namespace Game;
        // The C++ class CSkill is registered under the script name CEngineSkill, and the handler
        // declaration below must use that script name.
        CScriptApiType<CSkill> skill = _registry.ReferenceType<CSkill>("CEngineSkill");
        // The handler type's declaration names CEngineSkill, so it is registered only after the
        // type exists.
        _registry.EventHandler<void(CSkill*)>("void SkillEvent (CEngineSkill@ _pSender)", "CSkillEventHandler");
        skill.Method("void Activate()", &CSkill::Activate)
            .Method("void Deactivate()", &CSkill::Deactivate)
            .Method("bool IsActive() const", &CSkill::IsActive);

        CScriptApiType<CAchievement> achievement = _registry.ReferenceType<CAchievement>("CAchievement");
        // Registered after CAchievement exists and before the methods: RegisterToEventUnlocked and
        // UnregisterFromEventUnlocked take this handler type.
        _registry.EventHandler<void(CAchievement*)>("void AchievementEvent(CAchievement@ _pSender)",
                                                    "CAchievementEventHandler");
        // "@+" marks an AngelScript auto-handle: the engine manages the handle's reference count
        // around the call. CMaterial, used by GetPreviewMaterial, comes from section 11.
        achievement.Method("void Unlock()", &CAchievement::Unlock)
            .Method("void Lock()", &CAchievement::Lock)
            .Method("bool IsLocked()const", &CAchievement::IsLocked)
            .Method("const CString& GetName()const", &CAchievement::GetName)
            .Method("const CString& GetLocalizedName()const", &CAchievement::GetLocalizedName)
            .Method("const CString& GetLocalizedDescription()const", &CAchievement::GetLocalizedDescription)
            .Method("const CMaterial& GetPreviewMaterial()const", &CAchievement::GetPreviewMaterial)
            .Method("uint GetID()const", &CAchievement::GetID)
            .Method("void AddAchievementNeeded(CAchievement@ _pAchievement)", &CAchievement::AddAchievementNeeded)
            .Method("void RegisterToEventUnlocked(CAchievementEventHandler@+ _achivementEventHandler)",
                    &CAchievement::RegisterToEventUnlocked)
            .Method("void UnregisterFromEventUnlocked(CAchievementEventHandler@+ _achivementEventHandler)",
                    &CAchievement::UnregisterFromEventUnlocked);

        // CreateAchievement takes a CFileName, from section 3, for the preview material.
        // DestroyAchievement's parameter is left unnamed in the declaration.
        _registry.ReferenceType<CAchievementManager>("CAchievementManager")
            .Method("CAchievement@ CreateAchievement(const CString&in _strName, const CString&in _strNameIdentifier, "
                    "const CString&in _strDescriptionIdentifier, const CFileName&in _previewMaterialFileName)",
                    &CAchievementManager::CreateAchievement)
            .Method("void DestroyAchievement(CAchievement@)", &CAchievementManager::DestroyAchievement)
            .Method("CAchievement@ GetAchievementByName(const CString&in _strAchievementName)",
                    &CAchievementManager::GetAchievementByName)
            .Method("uint GetAchievementCount()const", &CAchievementManager::GetAchievementCount)
            .Method("CAchievement@ GetAchievementByIndex(uint _index)", &CAchievementManager::GetAchievementByIndex)
            .Method("CAchievement@ GetAchievementByID(uint _ID)", &CAchievementManager::GetAchievementByID);

        // Every profile class answers with its own name.
        _registry.ReferenceType<IProfile>("CProfile").Method("const CString& GetName() const", &IProfile::GetName);
        // GetCurrentProfile returns the CProfile handle registered on the line above, so that type
        // must already exist.
        _registry.ReferenceType<CProfileManager>("CProfileManager")
            .Method("uint32 GetProfileCount() const", &CProfileManager::GetProfileCount)
            .Method("bool DoesProfileExist(const CString&in _strProfileName) const", &CProfileManager::DoesProfileExist)
            .Method("CProfile@ GetCurrentProfile() const", &CProfileManager::GetCurrentProfile);
    }
}
