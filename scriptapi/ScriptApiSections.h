#pragma once

#include "scriptapi/ScriptApiRegistry.h"

// The sections of the script interface, in their order of registration. A
// section registers what it names, in its own order; later sections rely on
// the types of the earlier ones.
namespace Scripting
{
    using ScriptApiSection = void (*)(CScriptApiRegistry& _registry);

    // 1: "CColor" and the named colours.
    void RegisterColorSection(CScriptApiRegistry& _registry);
    // 2: "CString".
    void RegisterStringSection(CScriptApiRegistry& _registry);
    // 3: "CFileName".
    void RegisterFileNameSection(CScriptApiRegistry& _registry);
    // 4: Trace.
    void RegisterTraceSection(CScriptApiRegistry& _registry);
    // 5: "CSize2f".
    void RegisterSize2fSection(CScriptApiRegistry& _registry);
    // 6: "CFloat2" and the named directions.
    void RegisterFloat2Section(CScriptApiRegistry& _registry);
    // 7: "CFloat3".
    void RegisterFloat3Section(CScriptApiRegistry& _registry);
    // 8: the maths functions.
    void RegisterMathsSection(CScriptApiRegistry& _registry);
    // 9: the enum "GameState".
    void RegisterGameStateSection(CScriptApiRegistry& _registry);
    // 10: the conversions between texts and numbers.
    void RegisterConversionSection(CScriptApiRegistry& _registry);
    // 11: "CMaterial", "nullMaterial", "CAnimation" and their loads.
    void RegisterResourceSection(CScriptApiRegistry& _registry);
    // 12: "CPatch" and "CSkin".
    void RegisterPatchAndSkinSection(CScriptApiRegistry& _registry);
    // 13: the enum "Language" and "CLocalizer".
    void RegisterLocalizerSection(CScriptApiRegistry& _registry);
    // 14: the interface "IEventHandler" of the script handler objects.
    void RegisterEventHandlerInterfaceSection(CScriptApiRegistry& _registry);
    // 15: "CRtc" with its two handler types.
    void RegisterRtcSection(CScriptApiRegistry& _registry);
    // 16: the game-object types with their methods and casts, "CWorld"
    // and "CTutorial".
    void RegisterGameObjectSection(CScriptApiRegistry& _registry);
    // 17: mouse buttons, scan codes, "CMouseInfo", "CKeyboardInfo" and
    // their handler types.
    void RegisterInputSection(CScriptApiRegistry& _registry);
    // 18: the window types with their methods, casts, creation and
    // destruction functions, the GUI enums and the widget handler types.
    void RegisterGuiWindowSection(CScriptApiRegistry& _registry);
    // 19: modules, the GUI manager, message boxes, input boxes and pop-ups.
    void RegisterGuiManagerSection(CScriptApiRegistry& _registry);
    // 20: skills, achievements and profiles, with their handler types.
    void RegisterAchievementSection(CScriptApiRegistry& _registry);
    // 21: "SoundType", the sound functions, "CSoundMixer", "CSoundPlayer".
    void RegisterSoundSection(CScriptApiRegistry& _registry);

    // The 21 sections in order; null for a section whose types are not
    // registered yet.
    const ScriptApiSection* GetScriptApiSections();
    constexpr int ScriptApiSectionCount = 21;
}
