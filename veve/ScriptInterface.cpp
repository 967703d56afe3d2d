// The farm's script interface, in the order of registration:
//   1  "CLevelInfo"
//   2  "CStoryLine"
//   3  "CLevelCollection"
//   4  "CProduct"
//   5  "CMarvinCargoEventHandler"
//   6  "CMarvin" (the game-actor method set first)
//   7  "CEntropyEventHandler", "CObjectivesEventHandler", "CTimerEventHandler"
//   8  "UpgradeCategory"
//   9  "CUpgrade"
//   10 "CUpgradeManager"
//   11 "CLevel", "CEndlessCycleWonEventHandler", the level's methods
//   12 "CSave"
//   13 "CSaveManager"
//   14 "CCogCountChangedEventHandler"
//   15 "CPlayer"
//   16 "CGame" (the application and game method sets first)
//   17 "GetGame", "ExitGame"
#include "veve/ScriptInterface.h"

#include "base/Assert.h"
#include "engine/resources/ScriptCompiler.h"
#include "scriptapi/ScriptApi.h"
#include "scriptapi/ScriptGameMethodSets.h"
#include "scripting/AngelScriptCompiler.h"
#include "game/Tutorial.h"
#include "veve/actors/Marvin.h"
#include "veve/actors/Product.h"
#include "veve/levels/Haldrun.h"
#include "veve/levels/Level.h"
#include "veve/levels/LevelInfo.h"
#include "veve/levels/Player.h"
#include "veve/levels/Save.h"
#include "veve/levels/SaveManager.h"
#include "veve/levels/Upgrade.h"

namespace Orx
{
    namespace
    {
        using Scripting::CScriptApiRegistry;
        using Scripting::MemberOf;

        // 1 to 3: a level info and the two progressions over one class.
        void RegisterProgressions(CScriptApiRegistry& _registry)
        {
            using Game::CProgression;
            using Game::CProgressionStep;
            // Methods inherited from CProgressionStep go through MemberOf<CLevelInfo>, while
            // CLevelInfo's own are passed directly. The same split is used below for CProgression,
            // CStateMachine, IProfile, CProfileManager and CGame methods. CLevelInfo comes first
            // because CStoryLine, CLevel and CGame declarations return CLevelInfo@.
            _registry.ReferenceType<CLevelInfo>("CLevelInfo")
                .Method("const CFileName& GetLevelName() const", MemberOf<CLevelInfo>(&CProgressionStep::GetLevelName))
                .Method("CMaterial GetPreview() const", MemberOf<CLevelInfo>(&CProgressionStep::GetPreview))
                .Method("const CString& GetWinRtcIdentifier() const", &CLevelInfo::GetWinRtcIdentifier)
                .Method("const CString& GetLoseRtcIdentifier() const", &CLevelInfo::GetLoseRtcIdentifier)
                .Method("const CString& GetLocalizedName() const",
                        MemberOf<CLevelInfo>(&CProgressionStep::GetLocalizedName))
                .Method("const CString& GetLocalizedDescription() const",
                        MemberOf<CLevelInfo>(&CProgressionStep::GetLocalizedDescription))
                .Method("const CString& GetCategory() const", &CLevelInfo::GetCategory)
                .Method("uint GetBestScore() const", &CLevelInfo::GetBestScore)
                .Method("uint GetWonCount() const", &CLevelInfo::GetWonCount)
                .Method("uint GetPlayCount() const", &CLevelInfo::GetPlayCount)
                .Method("uint GetGoldCount() const", &CLevelInfo::GetGoldCount)
                .Method("uint GetBestCycleCount() const", &CLevelInfo::GetBestCycleCount)
                .Method("bool ShowGoldMedal() const", &CLevelInfo::ShowGoldMedal)
                .Method("const CFileName& GetLevelUnlocked(uint _index) const", &CLevelInfo::GetLevelUnlocked)
                .Method("uint GetLevelUnlockedCount() const", &CLevelInfo::GetLevelUnlockedCount)
                .Method("bool IsLocked() const", MemberOf<CLevelInfo>(&CProgressionStep::IsLocked));

            // CStoryLine exposes the full progression on the native CLevelProgression: current and
            // previous level info, Progress and IsOver.
            _registry.ReferenceType<CLevelProgression>("CStoryLine")
                .Method("CLevelInfo@ GetCurrentLevelInfo() const", &CLevelProgression::GetCurrentLevelInfo)
                .Method("CLevelInfo@ GetPreviousLevelInfo() const", &CLevelProgression::GetPreviousLevelInfo)
                .Method("int GetLevelIndex(const CFileName&in _fileName)",
                        MemberOf<CLevelProgression>(&CProgression::GetLevelIndex))
                .Method("CLevelInfo@ GetLevelInfo(uint _index) const", &CLevelProgression::GetLevelInfo)
                .Method("uint32 GetLevelInfoCount() const",
                        MemberOf<CLevelProgression>(&CProgression::GetLevelInfoCount))
                .Method("void Progress()", MemberOf<CLevelProgression>(&CProgression::Progress))
                .Method("bool IsOver()const", MemberOf<CLevelProgression>(&CProgression::IsOver));

            // The same native type is registered under a second script name with only the lookup
            // methods. A script holding the endless levels as a CLevelCollection@ therefore has no
            // Progress or IsOver to call.
            _registry.ReferenceType<CLevelProgression>("CLevelCollection")
                .Method("int GetLevelIndex(const CFileName&in _fileName)",
                        MemberOf<CLevelProgression>(&CProgression::GetLevelIndex))
                .Method("CLevelInfo@ GetLevelInfo(uint _index) const", &CLevelProgression::GetLevelInfo)
                .Method("uint32 GetLevelInfoCount() const",
                        MemberOf<CLevelProgression>(&CProgression::GetLevelInfoCount));
        }

        // 4 to 6: a product, and Marvin with his cargo's handler type.
        void RegisterMarvin(CScriptApiRegistry& _registry)
        {
            // CPatch is not registered in this file, so this declaration relies on the script
            // engine already knowing it from the engine's interface, which is registered first.
            _registry.ReferenceType<CProduct>("CProduct").Method("CPatch@ GetPatch() const", &CProduct::GetPatch);
            // The handler type is declared before CMarvin because two CMarvin declarations take a
            // CMarvinCargoEventHandler@+, and AngelScript refuses declarations that name a type it
            // does not know yet. The template signature void() matches the declared one.
            _registry.EventHandler<void()>("void MarvinCargoEvent()", "CMarvinCargoEventHandler");
            Scripting::CScriptApiType<CMarvin> marvin = _registry.ReferenceType<CMarvin>("CMarvin");
            // The type object is kept so the generic game-actor methods can be added first and the
            // Marvin methods below added to the same type afterwards.
            Scripting::RegisterGameActorMethods(marvin);
            marvin.Method("uint GetCargoCapacity() const", &CMarvin::GetCargoCapacity)
                .Method("uint GetProductCount() const", &CMarvin::GetProductCount)
                .Method("CProduct@ GetProduct(uint _index) const", &CMarvin::GetProduct)
                .Method("void RegisterToEventCargoChanged(CMarvinCargoEventHandler@+ _marvinCargoEventHandler)",
                        &CMarvin::RegisterToEventCargoChanged)
                .Method("void UnregisterFromEventCargoChanged(CMarvinCargoEventHandler@+ _marvinCargoEventHandler)",
                        &CMarvin::UnregisterFromEventCargoChanged);
        }

        // 7: the level's events other than the endless round's.
        void RegisterLevelEventHandlers(CScriptApiRegistry& _registry)
        {
            // Registered ahead of CLevel, whose register and unregister methods take these handler
            // types. Each C++ signature template, here two floats, must match the parameter list
            // of the script declaration.
            _registry.EventHandler<void(float, float)>("void EntropyEvent(float _fOldValue, float _fNewValue)",
                                                       "CEntropyEventHandler");
            // uint in the script declaration pairs with std::uint32_t in the template.
            _registry.EventHandler<void(std::uint32_t)>("void ObjectivesEvent(uint _newCount)",
                                                        "CObjectivesEventHandler");
            // A handler with no arguments, for the level's timer event.
            _registry.EventHandler<void()>("void TimerEvent()", "CTimerEventHandler");
        }

        // 8 to 10: the upgrade categories, an upgrade and a level's catalogue.
        void RegisterUpgrades(CScriptApiRegistry& _registry)
        {
            // The enumeration is created before its values, and before CUpgrade and
            // CUpgradeManager, whose declarations take UpgradeCategory.
            _registry.Enum("UpgradeCategory");
            // Script values are the native enumerators cast to int, so a value passed back from a
            // script converts to the same UpgradeCategory.
            _registry.EnumValue("UpgradeCategory", "Marvin", static_cast<int>(UpgradeCategory::Marvin));
            _registry.EnumValue("UpgradeCategory", "Factories", static_cast<int>(UpgradeCategory::Factories));
            _registry.EnumValue("UpgradeCategory", "Animals", static_cast<int>(UpgradeCategory::Animals));
            _registry.EnumValue("UpgradeCategory", "Plants", static_cast<int>(UpgradeCategory::Plants));

            // Most of these methods take a level number, declared as uint or uint32, which are the
            // same 32-bit unsigned type in AngelScript.
            _registry.ReferenceType<CUpgrade>("CUpgrade")
                .Method("uint GetLevelCount() const", &CUpgrade::GetLevelCount)
                .Method("float GetEffect(uint32 _level) const", &CUpgrade::GetEffect)
                .Method("uint GetLevelCost(uint32 _level) const", &CUpgrade::GetLevelCost)
                .Method("const CString& GetName() const", &CUpgrade::GetName)
                .Method("void Unlock(uint _level) const", &CUpgrade::Unlock)
                .Method("void Lock(uint _level) const", &CUpgrade::Lock)
                .Method("bool IsLocked(uint _level) const", &CUpgrade::IsLocked)
                .Method("const CString& GetNameIdentidier() const", &CUpgrade::GetNameIdentifier)
                .Method("const CString& GetDescriptionIdentifier(uint32 _level) const",
                        &CUpgrade::GetDescriptionIdentifier)
                .Method("const CMaterial& GetMaterial(uint32 _level) const", &CUpgrade::GetMaterial);

            // The long CreateUpgrade declaration is built from adjacent string literals, which C++
            // joins into one; its last UpgradeCategory parameter has no name in the script.
            _registry.ReferenceType<CUpgradeManager>("CUpgradeManager")
                .Method("uint GetUpgradeCount(UpgradeCategory _category) const", &CUpgradeManager::GetUpgradeCount)
                .Method("CUpgrade@ GetUpgrade(uint _index, UpgradeCategory _category) const",
                        &CUpgradeManager::GetUpgrade)
                .Method("CUpgrade@ CreateUpgrade(const CString&in _strName, const CString&in _strNameIdentifier, "
                        "const CString&in _strDescriptionIdentifier, const CFileName&in _materialFileName, "
                        "float _fValue, uint32 _cost, UpgradeCategory)",
                        &CUpgradeManager::CreateUpgrade);
        }

        // 11: the running level, with the endless round's handler type.
        void RegisterLevel(CScriptApiRegistry& _registry)
        {
            using Base::CStateMachine;
            // CLevel is registered before its handler type and its methods. Those methods return
            // CUpgradeManager@, CLevelInfo@ and CMarvin@ from the earlier groups, and CTutorial@
            // and CMaterial from the engine's interface.
            Scripting::CScriptApiType<CLevel> level = _registry.ReferenceType<CLevel>("CLevel");
            // Declared between the type and its methods because RegisterToEventCycleWon and
            // UnregisterFromEventCycleWon take it.
            _registry.EventHandler<void()>("void EndlessCycleWonEvent()", "CEndlessCycleWonEventHandler");
            // Activate and Deactivate come from the level's CStateMachine base through
            // MemberOf<CLevel>. The four register and unregister pairs use the three handler types
            // from group 7 and the one just above.
            level.Method("CUpgradeManager@ GetUpgradeManager()", &CLevel::GetUpgradeManager)
                .Method("CLevelInfo@ GetLevelInfo() const", &CLevel::GetLevelInfo)
                .Method("CMarvin@ GetMarvin()", &CLevel::GetMarvin)
                .Method("uint GetGoalProductCount() const", &CLevel::GetGoalProductCount)
                .Method("uint GetScoreForProduct(uint32 _productIndex) const", &CLevel::GetScoreForProduct)
                .Method("uint GetGoalMissingQuantity(uint _index) const", &CLevel::GetGoalMissingQuantity)
                .Method("CMaterial GetGoalProductMaterial(uint _index) const", &CLevel::GetGoalProductMaterial)
                .Method("CMaterial GetEntropyMaterial() const", &CLevel::GetEntropyMaterial)
                .Method("float GetEntropyRate() const", &CLevel::GetEntropyRate)
                .Method("bool HasEntropyGauge() const", &CLevel::HasEntropyGauge)
                .Method("bool HasTimerGauge() const", &CLevel::HasTimerGauge)
                .Method("float GetEntropyValue() const", &CLevel::GetEntropyValue)
                .Method("CTutorial@ GetTutorial() const", &CLevel::GetTutorial)
                .Method("const CFileName& GetMusicFileName()", &CLevel::GetMusicFileName)
                .Method("void Activate()", MemberOf<CLevel>(&CStateMachine::Activate))
                .Method("void Deactivate()", MemberOf<CLevel>(&CStateMachine::Deactivate))
                .Method("float GetTimer()", &CLevel::GetTimer)
                .Method("float GetMaxGoldTime()", &CLevel::GetMaxGoldTime)
                .Method("float GetTotalTime()", &CLevel::GetTotalTime)
                .Method("uint GetScore()", &CLevel::GetScore)
                .Method("uint GetScoreGoal()", &CLevel::GetScoreGoal)
                .Method("uint GetCurrentCycle()", &CLevel::GetCurrentCycle)
                .Method("bool IsEndless()", &CLevel::IsEndless)
                .Method("void RegisterToEventObjectivesUpdated(CObjectivesEventHandler@+ _objectiveEventHandler)",
                        &CLevel::RegisterToEventObjectivesUpdated)
                .Method("void UnregisterFromEventObjectivesUpdated(CObjectivesEventHandler@+ _objectiveEventHandler)",
                        &CLevel::UnregisterFromEventObjectivesUpdated)
                .Method("void RegisterToEventTimerChanged(CTimerEventHandler@+ _timerEventHandler)",
                        &CLevel::RegisterToEventTimerChanged)
                .Method("void UnregisterFromEventTimerChanged(CTimerEventHandler@+ _timerEventHandler)",
                        &CLevel::UnregisterFromEventTimerChanged)
                .Method("void RegisterToEventCycleWon(CEndlessCycleWonEventHandler@+ _enlessCycleWonEventHandler)",
                        &CLevel::RegisterToEventCycleWon)
                .Method("void UnregisterFromEventCycleWon(CEndlessCycleWonEventHandler@+ _enlessCycleWonEventHandler)",
                        &CLevel::UnregisterFromEventCycleWon)
                .Method("void RegisterToEventEntropyChanged(CEntropyEventHandler@+ _entropyEventHandler)",
                        &CLevel::RegisterToEventEntropyChanged)
                .Method("void UnregisterFromEventEntropyChanged(CEntropyEventHandler@+ _entropyEventHandler)",
                        &CLevel::UnregisterFromEventEntropyChanged);
        }

        // 12 and 13: a profile and the profiles.
        void RegisterSaves(CScriptApiRegistry& _registry)
        {
            using Game::CProfileManager;
            // CSave has one method: the profile name from IProfile.
            _registry.ReferenceType<CSave>("CSave").Method("const CString& GetName() const",
                                                           MemberOf<CSave>(&Game::IProfile::GetName));
            // SetAsCurrentSave is overloaded natively, so each registration casts the member
            // pointer to the overload it means: the by-name one for the CString declaration and
            // the IProfile* one for the CSave@ declaration. Without the casts, the address of the
            // overloaded name could not be taken. CreateNewSave and ParseDirForSaves are
            // CSaveManager's own and are passed directly.
            _registry.ReferenceType<CSaveManager>("CSaveManager")
                .Method("uint GetSaveCount() const", MemberOf<CSaveManager>(&CProfileManager::GetProfileCount))
                .Method("CSave@ GetSave(uint _index) const", MemberOf<CSaveManager>(&CProfileManager::GetSave))
                .Method("void SaveCurrentSave() const", MemberOf<CSaveManager>(&CProfileManager::SaveCurrentSave))
                .Method("void SetAsCurrentSave(const CString&in _strSaveName)",
                        MemberOf<CSaveManager>(
                            static_cast<void (CProfileManager::*)(const Base::CString&)>(
                                &CProfileManager::SetAsCurrentSave)))
                .Method("void SetAsCurrentSave(CSave@ _pSave)",
                        MemberOf<CSaveManager>(
                            static_cast<void (CProfileManager::*)(Game::IProfile*)>(&CProfileManager::SetAsCurrentSave)))
                .Method("void DeleteSave(uint _index)", MemberOf<CSaveManager>(&CProfileManager::DeleteSave))
                .Method("CSave@ GetCurrentSave() const", MemberOf<CSaveManager>(&CProfileManager::GetCurrentProfile))
                .Method("CSave@ GetNewestSave() const", MemberOf<CSaveManager>(&CProfileManager::GetNewestSave))
                .Method("bool DoesSaveExist(const CString&in _strSaveName) const",
                        MemberOf<CSaveManager>(&CProfileManager::DoesProfileExist))
                .Method("CSave@ CreateNewSave(const CString&in _strSaveName)", &CSaveManager::CreateNewSave)
                .Method("void ParseDirForSaves()", &CSaveManager::ParseDirForSaves);
        }

        // 14 and 15: the player and its cogs.
        void RegisterPlayer(CScriptApiRegistry& _registry)
        {
            // Registered before CPlayer, whose subscribe methods take it. The two script
            // parameters are unnamed uints matching the two std::uint32_t of the template.
            _registry.EventHandler<void(std::uint32_t, std::uint32_t)>("void CogCountChangedEvent(uint, uint)",
                                                                       "CCogCountChangedEventHandler");
            // GetCogCount is declared twice, without and with const, and both declarations bind
            // the one native method.
            _registry.ReferenceType<CPlayer>("CPlayer")
                .Method("uint GetCogCount()", &CPlayer::GetCogCount)
                .Method("void RemoveCogs(uint _cogsCount)", &CPlayer::RemoveCogs)
                .Method("void AddCogs(uint _cogsCount)", &CPlayer::AddCogs)
                .Method("uint GetCogCount() const", &CPlayer::GetCogCount)
                .Method("void SetCasualMode(bool _bSetting)", &CPlayer::SetCasualMode)
                .Method("bool IsInCasualMode()const", &CPlayer::IsInCasualMode)
                .Method("void RegisterToEventCogCountChanged(CCogCountChangedEventHandler@+)",
                        &CPlayer::RegisterToEventCogCountChanged)
                .Method("void UnregisterFromEventCogCountChanged(CCogCountChangedEventHandler@+)",
                        &CPlayer::UnregisterFromEventCogCountChanged);
        }

        // 16 and 17: the application and the two global functions.
        void RegisterGame(CScriptApiRegistry& _registry)
        {
            using Game::CGame;
            // The native CHaldrun is exposed under the script name CGame. RegisterGameMethods adds
            // the generic game methods to this type before the farm-specific ones.
            Scripting::CScriptApiType<CHaldrun> game = _registry.ReferenceType<CHaldrun>("CGame");
            Scripting::RegisterGameMethods(game);
            // Resume, GoBackToMainMenu and GetGameWorld come from Game::CGame through
            // MemberOf<CHaldrun>, and LaunchLevel is cast to its CLevelInfo* overload. These
            // declarations need CSaveManager, CLevel, CPlayer, CStoryLine and CLevelCollection
            // from the earlier groups.
            game.Method("void Resume() const", MemberOf<CHaldrun>(&CGame::Resume))
                .Method("void GoBackToMainMenu() const", MemberOf<CHaldrun>(&CGame::GoBackToMainMenu))
                .Method("CSaveManager@ GetSaveManager() const", &CHaldrun::GetSaveManager)
                .Method("CLevel@ GetCurrentLevel() const", &CHaldrun::GetCurrentLevel)
                .Method("CPlayer@ GetPlayer() const", &CHaldrun::GetPlayer)
                .Method("CStoryLine@ GetStoryLine() const", &CHaldrun::GetStoryLine)
                .Method("CLevelCollection@ GetEndlessLevels() const", &CHaldrun::GetEndlessLevels)
                .Method("void SetStoryLineFromFile(const CFileName&in _storyFileName)", &CHaldrun::SetStoryLineFromFile)
                .Method("void SetEndlessLevelsFromFile(const CFileName&in _endlessFileName)",
                        &CHaldrun::SetEndlessLevelsFromFile)
                .Method("void SetGameWorldName(const CFileName&in _worldFileName)", &CHaldrun::SetGameWorldName)
                .Method("CWorld@ GetGameWorld() const", MemberOf<CHaldrun>(&CGame::GetGameWorld))
                .Method("void LaunchLevel(CLevelInfo@ _pLevelInfo)",
                        static_cast<void (CHaldrun::*)(CLevelInfo*)>(&CHaldrun::LaunchLevel));

            // GetGame returns the global instance as a CHaldrun*, matching the CGame@ declared
            // here. It can only be registered after the CGame type it names.
            _registry.Function("CGame@ GetGame()", &GetGame);
            // ExitGame is a free function, registered as a global script function.
            _registry.Function("void ExitGame()", &ExitGame);
        }
    }

    // Everything goes through one registry, so each registration reaches the compiler and, when
    // one is given, the record.
    void RegisterScriptInterface(Engine::CScriptCompiler* _pScriptCompiler, Scripting::ScriptApiRecord* _pRecord)
    {
        // Null for a compiler this code cannot register with.
        Scripting::CAngelScriptCompiler* pCompiler = Scripting::GetRegistrationCompiler(_pScriptCompiler);
        // Returns before any registration, so such a compiler receives none of the farm's types.
        if (!pCompiler)
            return;

        CScriptApiRegistry registry(pCompiler, _pRecord);
        // The groups run in dependency order, because each declaration may only name types
        // registered before it. For example, CLevelInfo comes before CLevel, and CLevel,
        // CSaveManager and CPlayer come before CGame. Moving a group after a user of its types
        // makes the engine refuse those declarations.
        RegisterProgressions(registry);
        RegisterMarvin(registry);
        RegisterLevelEventHandlers(registry);
        RegisterUpgrades(registry);
        RegisterLevel(registry);
        RegisterSaves(registry);
        RegisterPlayer(registry);
        // Last, because CGame's methods return types from the earlier groups.
        RegisterGame(registry);
    }
}
