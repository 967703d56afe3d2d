#pragma once

#include "engine/application/InitAction.h"

namespace Engine
{
    // The engine's init actions. Each runs once, in the order the
    // application's queue gives, one per focused frame.

    // Creates the platform layer, the per-user folder (with its missing
    // parents) and the log file "event.log" in it.
    class CCreateSystemState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateSystemState, CInitAction)
    public:
        CCreateSystemState() = default;
        ~CCreateSystemState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 4; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 8; }
    };

    // Opens the main window at the back-buffer size. A window that cannot be
    // opened ends the start-up with a Base::CException.
    class CCreateMainWindowState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateMainWindowState, CInitAction)
    public:
        CCreateMainWindowState() = default;
        ~CCreateMainWindowState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 4; }
    };

    // Creates the renderer at the window and back-buffer sizes, the two
    // viewports, and hides the cursor. Without a platform layer it only logs
    // its steps. A renderer that cannot start ends the start-up with a
    // Base::CException.
    class CCreateRendererState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateRendererState, CInitAction)
    public:
        CCreateRendererState() = default;
        ~CCreateRendererState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 5; }
    };

    // Creates the input manager with the application as the listener of its
    // mouse, keyboard, joysticks and focus, and activates it.
    class CCreateInputManagerState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateInputManagerState, CInitAction)
    public:
        CCreateInputManagerState() = default;
        ~CCreateInputManagerState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 4; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 2; }
    };

    // Starts the resource manager; retried every frame until it starts.
    class CCreateResourceManagerState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateResourceManagerState, CInitAction)
    public:
        CCreateResourceManagerState() = default;
        ~CCreateResourceManagerState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 6; }
    };

    // Nothing further: it only marks the point after which shaders may exist.
    class CCreateDefaultShadersState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateDefaultShadersState, CInitAction)
    public:
        CCreateDefaultShadersState() = default;
        ~CCreateDefaultShadersState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 9; }
    };

    // Creates the command interpreter under the main actor.
    class CCreateCommandInterpreterState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateCommandInterpreterState, CInitAction)
    public:
        CCreateCommandInterpreterState() = default;
        ~CCreateCommandInterpreterState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 2; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 1; }
    };

    // Creates the animation player under the main actor with its six message
    // handlers.
    class CCreateAnimationPlayerState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateAnimationPlayerState, CInitAction)
    public:
        CCreateAnimationPlayerState() = default;
        ~CCreateAnimationPlayerState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 0; }
    };

    // Creates the visual-effect manager under the main actor.
    class CCreateVfxManagerState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateVfxManagerState, CInitAction)
    public:
        CCreateVfxManagerState() = default;
        ~CCreateVfxManagerState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 12; }
    };

    // Creates the localizer and forces the command line's language, if any.
    class CCreateLocalizerState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateLocalizerState, CInitAction)
    public:
        CCreateLocalizerState() = default;
        ~CCreateLocalizerState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 3; }
    };

    // Installs the application's sound player, when it has one, under the main actor.
    class CCreateSoundPlayerState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateSoundPlayerState, CInitAction)
    public:
        CCreateSoundPlayerState() = default;
        ~CCreateSoundPlayerState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 3; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 7; }
    };

    // Declares the application started: the main actor becomes the active actor.
    class CLastInitAction : public CInitAction
    {
        BASE_DECLARE_TYPE(CLastInitAction, CInitAction)
    public:
        CLastInitAction() = default;
        ~CLastInitAction() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 0; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 19; }
    };

    // Creates the platform's network manager and starts it; queued by the
    // game layer. Without a platform layer, or when the platform gives no
    // network manager, the game goes on without one.
    class CCreateNetworkManagerState : public CInitAction
    {
        BASE_DECLARE_TYPE(CCreateNetworkManagerState, CInitAction)
    public:
        CCreateNetworkManagerState() = default;
        ~CCreateNetworkManagerState() override = default;

        bool Update(float _fDt) override;
        std::int32_t GetPriority() const override { return 1; }
        const Dependencies& GetDependencies() const override;
        std::int32_t GetId() const override { return 10; }
    };
}
