/*
 * Templates that add shared groups of script methods to any registered type T through its
 * CScriptApiType<T> builder. The larger sets call the smaller ones first: the actor set calls the
 * game-object set, and the game set calls the application set, so one call yields the whole chain.
 * Handler types that a set's declarations need are registered on the builder's registry just
 * before the methods that take them. The declarations name script types from earlier sections, so
 * a set can only run once those sections are registered.
 */
#pragma once

#include "base/Actor.h"
#include "base/StateMachine.h"
#include "engine/application/Application.h"
#include "game/Game.h"
#include "game/GameActor.h"
#include "game/GameObject.h"
#include "scriptapi/ScriptApiRegistry.h"
#include "scriptapi/ScriptGuiMethodSets.h"

#include <cstdint>

// The method sets of the game framework's script types, shared by the game
// layer's types and the farm's own ("CMarvin", "CGame"). A set registers
// the set it extends first, on the same type; each set of a game-object
// class ends with the two casts between the receiver and the class the set
// belongs to. Members are bound through pointers typed for the registered
// class, so an actor's game-object methods reach its game-object part.
namespace Scripting
{
    // The six game-object methods, then the casts with "CGameObject".
    template <class T>
    void RegisterGameObjectMethods(CScriptApiType<T>& _type)
    {
        using Game::CGameObject;
        // Example: for T = CGameActor, &CGameObject::SetPosition is turned into a pointer bound on
        // CGameActor.
        _type.Method("void SetVisible(bool)", MemberOf<T>(&CGameObject::SetVisible))
            .Method("bool IsVisible()const", MemberOf<T>(&CGameObject::IsVisible))
            .Method("const CFloat2& GetPosition()const", MemberOf<T>(&CGameObject::GetPosition))
            .Method("CFloat2 GetWorldPosition()const", MemberOf<T>(&CGameObject::GetWorldPosition))
            .Method("void SetPosition(const CFloat2&in _vLocalPosition)", MemberOf<T>(&CGameObject::SetPosition))
            .Method("void SetWorldPosition(const CFloat2&in _vWorldPosition)",
                    MemberOf<T>(&CGameObject::SetWorldPosition));
        // The template keyword is needed because _type depends on T. For T = CGameObject these
        // casts go to its own type.
        _type.template ImplicitCast<CGameObject>("CGameObject").template Cast<CGameObject>("CGameObject");
    }

    // The game-object set, the fourteen actor methods, then the casts with
    // "CGameActor".
    template <class T>
    void RegisterGameActorMethods(CScriptApiType<T>& _type)
    {
        using Base::CStateMachine;
        using Game::CGameActor;
        // Run first, so an actor gets the 6 game-object methods and their casts, then its 14 own
        // methods, 20 methods in all.
        RegisterGameObjectMethods(_type);
        _type.Method("float SetAnimation(const CString&in _strAnimationName)", MemberOf<T>(&CGameActor::SetAnimation))
            .Method("void StopAnimation()", MemberOf<T>(&CGameActor::StopAnimation))
            .Method("void Activate()", MemberOf<T>(&CStateMachine::Activate))
            .Method("void Deactivate()", MemberOf<T>(&CStateMachine::Deactivate))
            .Method("bool IsActive() const", MemberOf<T>(&CStateMachine::IsActive))
            .Method("void PlaySfx(const CString&in _strSfxName)", MemberOf<T>(&CGameActor::PlaySfx))
            .Method("void StopSfx(const CString&in _strSfxName)", MemberOf<T>(&CGameActor::StopSfx))
            .Method("void SetAnimationCursor(float _fTime)", MemberOf<T>(&CGameActor::SetAnimationCursor))
            .Method("float GetAnimationLength() const", MemberOf<T>(&CGameActor::GetAnimationLength))
            .Method("void SetAnimationSpeedRatio(float _fRatio)", MemberOf<T>(&CGameActor::SetAnimationSpeedRatio))
            .Method("void Mirror()", MemberOf<T>(&CGameActor::Mirror))
            .Method("bool IsMirrorred() const", MemberOf<T>(&CGameActor::IsMirrorred))
            .Method("void Scale(float _fScale)", MemberOf<T>(&CGameActor::Scale))
            .Method("float GetScale() const", MemberOf<T>(&CGameActor::GetScale));
        _type.template ImplicitCast<CGameActor>("CGameActor").template Cast<CGameActor>("CGameActor");
    }

    // What every application offers scripts, with the handler types of its
    // input events.
    template <class T>
    void RegisterApplicationMethods(CScriptApiType<T>& _type)
    {
        using Engine::CApplication;
        // Handler types are registered on the registry itself, between GetLocalizer and the
        // methods that take them.
        CScriptApiRegistry& registry = _type.GetRegistry();
        _type.Method("CLocalizer@ GetLocalizer() const", MemberOf<T>(&CApplication::GetLocalizer));
        // The C++ side uses CApplication's own signature types. The script side takes a CMouseInfo
        // handle, a MouseButton and a bool, and returns a bool; these types come from section 17.
        registry.EventHandler<CApplication::MouseButtonEventSignature>(
            "bool ApplicationMouseButtonEvent(const CMouseInfo@, MouseButton, bool)",
            "CApplicationMouseButtonEventHandler");
        registry.EventHandler<CApplication::KeyEventSignature>(
            "bool ApplicationKeyEvent(const CKeyboardInfo@, ScanCode, bool)", "CApplicationKeyEventHandler");
        // CSoundPlayer, CFileName and CLocalizer come from sections 21, 3 and 13, so this set
        // needs those sections registered first.
        _type.Method("CSoundPlayer@ GetSoundPlayer() const", MemberOf<T>(&CApplication::GetSoundPlayer))
            .Method("void LoadLocalizedTexts(const CFileName&in _localizedTextFileName)",
                    MemberOf<T>(&CApplication::LoadLocalizedTexts))
            .Method("bool IsFullScreen() const", MemberOf<T>(&CApplication::IsFullScreen))
            .Method("void SetFullScreen(bool _bSetting)", MemberOf<T>(&CApplication::SetFullScreen))
            .Method("void AutoUpdate()", MemberOf<T>(&CApplication::AutoUpdate))
            .Method("void RegisterToEventMouseButtonDown(CApplicationMouseButtonEventHandler@+ _mouseButtonEventHandler)",
                    MemberOf<T>(&CApplication::RegisterToEventMouseButtonDown))
            .Method("void RegisterToEventMouseButtonUp(CApplicationMouseButtonEventHandler@+ _mouseButtonEventHandler)",
                    MemberOf<T>(&CApplication::RegisterToEventMouseButtonUp))
            .Method("void RegisterToEventKeyDown(CApplicationKeyEventHandler@+ _keyEventHandler)",
                    MemberOf<T>(&CApplication::RegisterToEventKeyDown))
            .Method(
                "void UnregisterFromEventMouseButtonDown(CApplicationMouseButtonEventHandler@+ _mouseButtonEventHandler)",
                MemberOf<T>(&CApplication::UnregisterFromEventMouseButtonDown))
            .Method(
                "void UnregisterFromEventMouseButtonUp(CApplicationMouseButtonEventHandler@+ _mouseButtonEventHandler)",
                MemberOf<T>(&CApplication::UnregisterFromEventMouseButtonUp))
            .Method("void UnregisterFromEventKeyDown(CApplicationKeyEventHandler@+ _keyEventHandler)",
                    MemberOf<T>(&CApplication::UnregisterFromEventKeyDown));
    }

    // The application set, then the game's own methods and the handler
    // types of its load and flow-state events. The state-changed
    // subscriptions go through the actor's virtual operations.
    template <class T>
    void RegisterGameMethods(CScriptApiType<T>& _type)
    {
        using Game::CGame;
        // Run first, so a game type also gets every application method and handler type.
        RegisterApplicationMethods(_type);
        CScriptApiRegistry& registry = _type.GetRegistry();
        registry.EventHandler<void()>("void LoadEndedEvent()", "CLoadEndedEventHandler");
        // The C++ signature is CActor's state-changed signature, while the script declaration
        // names GameState, which is registered in section 9.
        registry.EventHandler<Base::CActor::StateChangedSignature>(
            "void GameStateChangedEvent (GameState _oldGameState, GameState _newGameState)",
            "CGameStateChangedEventHandler");
        // Script names do not always match the bound member: GetSplashScreenMaterial binds
        // GetSplashScreenMaterialHandle. GetVersion binds CApplication's member, and the
        // state-changed subscriptions bind CActor's members. CGuiModule comes from section 19, and
        // CProfileManager and CAchievementManager from section 20.
        _type.Method("CProfileManager@ GetProfileManager()", MemberOf<T>(&CGame::GetProfileManager))
            .Method("bool IsLoading() const", MemberOf<T>(&CGame::IsLoading))
            .Method("void LoadSoundMix(const CFileName&in _soundMisFileName)", MemberOf<T>(&CGame::LoadSoundMix))
            .Method("bool Pause()", MemberOf<T>(&CGame::Pause))
            .Method("CAchievementManager@ GetAchievementManager() const", MemberOf<T>(&CGame::GetAchievementManager))
            .Method("bool IsServiceAvailable() const", MemberOf<T>(&CGame::IsServiceAvailable))
            .Method("bool IsUpToDate() const", MemberOf<T>(&CGame::IsUpToDate))
            .Method("bool IsAutoUpdateEnabled() const", MemberOf<T>(&CGame::IsAutoUpdateEnabled))
            .Method("bool CanHaveExternalLinks() const", MemberOf<T>(&CGame::CanHaveExternalLinks))
            .Method("float GetSplashScreenDelay() const", MemberOf<T>(&CGame::GetSplashScreenDelay))
            .Method("uint GetSplashScreenCount() const", MemberOf<T>(&CGame::GetSplashScreenCount))
            .Method("void CacheSplashScreens()", MemberOf<T>(&CGame::CacheSplashScreens))
            .Method("void ClearSplashScreens()", MemberOf<T>(&CGame::ClearSplashScreens))
            .Method("CFloat2 GetWorldPosition(const CFloat2&in _screenPosition)", MemberOf<T>(&CGame::GetWorldPosition))
            .Method("CFloat2 GetWorldPositionFromInterface(const CFloat2&in _vPosition, CGuiModule@ _pModule)",
                    MemberOf<T>(&CGame::GetWorldPositionFromInterface))
            .Method("const CMaterial& GetSplashScreenMaterial(uint _index) const",
                    MemberOf<T>(&CGame::GetSplashScreenMaterialHandle))
            .Method("const CString& GetVersion() const", MemberOf<T>(&Engine::CApplication::GetVersion))
            .Method("void RegisterToEventStateChanged(CGameStateChangedEventHandler@+ _stateChangedEventHandler)",
                    MemberOf<T>(&Base::CActor::RegisterToEventStateChanged))
            .Method("void UnregisterFromEventStateChanged(CGameStateChangedEventHandler@+ _stateChangedEventHandler)",
                    MemberOf<T>(&Base::CActor::UnregisterFromEventStateChanged));
    }
}
