#pragma once

#include "base/String.h"
#include "base/TypeInfo.h"
#include "base/Uncopyable.h"
#include "engine/animation/AnimationMessage.h"

#include <cstdint>

namespace Engine
{
    // The type ids of the animation messages, one per handler class.
    namespace AnimationMessageType
    {
        enum Type : std::int32_t
        {
            PlaySound = 1,
            Import = 2,
            Destroy = 3,
            SetAnimation = 4,
            DoEvent = 5,
            PlayVfx = 6
        };
    }

    // Serves one type of animation message, twice: while an animation file
    // is read, PreProcess checks the message's parameters and loads the
    // resource the message needs; when a track fires the message, Execute
    // carries it out. The animation player owns its handlers.
    class CAnimationMessageHandler : public Base::IUncopyable
    {
        BASE_DECLARE_TYPE(CAnimationMessageHandler, Base::IUncopyable)
    public:
        explicit CAnimationMessageHandler(std::int32_t _iTypeId) : m_iTypeId(_iTypeId) {}
        ~CAnimationMessageHandler() override = default;

        std::int32_t GetTypeId() const { return m_iTypeId; }

        // The message name that animation files use.
        virtual const Base::CString& GetName() const = 0;
        virtual void Execute(const CAnimationMessage& _message) = 0;
        virtual void PreProcess(CAnimationMessage& _message) = 0;

    private:
        std::int32_t m_iTypeId;
    };

    // "PlaySound" (type 1): one parameter, the sound file.
    class CPlaySoundHandler : public CAnimationMessageHandler
    {
        BASE_DECLARE_TYPE(CPlaySoundHandler, CAnimationMessageHandler)
    public:
        CPlaySoundHandler() : CAnimationMessageHandler(AnimationMessageType::PlaySound) {}

        const Base::CString& GetName() const override;
        // Plays the sound once through the application's sound player, when
        // there is one. A message whose sound was never loaded ends the
        // program.
        void Execute(const CAnimationMessage& _message) override;
        // Other than one parameter, or a sound that cannot be requested,
        // ends the program.
        void PreProcess(CAnimationMessage& _message) override;
    };

    // "Import" (type 2): the skin or controller data to import, the joint to
    // plug it on and the element's unique name (empty when not given).
    class CImportHandler : public CAnimationMessageHandler
    {
        BASE_DECLARE_TYPE(CImportHandler, CAnimationMessageHandler)
    public:
        CImportHandler() : CAnimationMessageHandler(AnimationMessageType::Import) {}

        const Base::CString& GetName() const override;
        // A message whose data was never loaded ends the program.
        void Execute(const CAnimationMessage& _message) override;
        // Fewer than two parameters, or data that cannot be requested, ends
        // the program.
        void PreProcess(CAnimationMessage& _message) override;
    };

    // "Destroy" (type 3): any parameters; nothing in the engine acts on it.
    class CDestroyHandler : public CAnimationMessageHandler
    {
        BASE_DECLARE_TYPE(CDestroyHandler, CAnimationMessageHandler)
    public:
        CDestroyHandler() : CAnimationMessageHandler(AnimationMessageType::Destroy) {}

        const Base::CString& GetName() const override;
        void Execute(const CAnimationMessage& _message) override;
        void PreProcess(CAnimationMessage& _message) override;
    };

    // "SetAnimation" (type 4): the animation file, loop ("false" when not
    // given), destroy at the end ("true" when not given) and the element's
    // name (empty when not given).
    class CSetAnimationHandler : public CAnimationMessageHandler
    {
        BASE_DECLARE_TYPE(CSetAnimationHandler, CAnimationMessageHandler)
    public:
        CSetAnimationHandler() : CAnimationMessageHandler(AnimationMessageType::SetAnimation) {}

        const Base::CString& GetName() const override;
        // A message whose animation was never loaded ends the program.
        void Execute(const CAnimationMessage& _message) override;
        // No parameter, or an animation that cannot be requested, ends the
        // program.
        void PreProcess(CAnimationMessage& _message) override;
    };

    // "DoEvent" (type 5): any parameters; the game actor listening to the
    // skin acts on it.
    class CDoEventHandler : public CAnimationMessageHandler
    {
        BASE_DECLARE_TYPE(CDoEventHandler, CAnimationMessageHandler)
    public:
        CDoEventHandler() : CAnimationMessageHandler(AnimationMessageType::DoEvent) {}

        const Base::CString& GetName() const override;
        void Execute(const CAnimationMessage& _message) override;
        void PreProcess(CAnimationMessage& _message) override;
    };

    // "PlayVfx" (type 6): the effect data file, then optionally the display
    // layer and the depth.
    class CPlayVfxHandler : public CAnimationMessageHandler
    {
        BASE_DECLARE_TYPE(CPlayVfxHandler, CAnimationMessageHandler)
    public:
        CPlayVfxHandler() : CAnimationMessageHandler(AnimationMessageType::PlayVfx) {}

        const Base::CString& GetName() const override;
        // A message whose effect data was never loaded ends the program.
        void Execute(const CAnimationMessage& _message) override;
        // No parameter or more than three, or effect data that cannot be
        // requested, ends the program.
        void PreProcess(CAnimationMessage& _message) override;
    };

    class CAnimationPlayer;

    // Gives the player one handler of every message type the engine knows,
    // as the game's start-up does.
    void AddStandardHandlers(CAnimationPlayer& _player);
}
