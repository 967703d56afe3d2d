/*
 * Wires the script interface into the game. InstallScriptApi hands the game layer a registration
 * callback and the documentation writer. RegisterScriptApi runs each section registrar against one
 * AngelScript compiler. A file-level pointer records which compiler holds the interface. It is set
 * on registration and cleared by ForgetRegisteredCompiler, which RegisterScriptApi hands to that
 * compiler through AddSlotReset. While the pointer is set, every further registration is refused.
 */
#include "scriptapi/ScriptApi.h"

#include "base/Assert.h"
#include "game/ScriptInterfaceHooks.h"
#include "scriptapi/ScriptApiSections.h"
#include "scriptapi/ScriptDoc.h"
#include "scripting/AngelScriptCompiler.h"

namespace Scripting
{
    namespace
    {
        // The compiler that holds the interface, until its Shutdown.
        CAngelScriptCompiler* s_pRegisteredCompiler = nullptr;

        // Once this has run, the same compiler or another one may register again.
        void ForgetRegisteredCompiler()
        {
            s_pRegisteredCompiler = nullptr;
        }

        // Index of this table: the section's number minus 1.
        const ScriptApiSection s_aSections[ScriptApiSectionCount] = {
            &RegisterColorSection,                 // 1
            &RegisterStringSection,                // 2
            &RegisterFileNameSection,              // 3
            &RegisterTraceSection,                 // 4
            &RegisterSize2fSection,                // 5
            &RegisterFloat2Section,                // 6
            &RegisterFloat3Section,                // 7
            &RegisterMathsSection,                 // 8
            &RegisterGameStateSection,             // 9
            &RegisterConversionSection,            // 10
            &RegisterResourceSection,              // 11
            &RegisterPatchAndSkinSection,          // 12
            &RegisterLocalizerSection,             // 13
            &RegisterEventHandlerInterfaceSection, // 14
            &RegisterRtcSection,                   // 15
            &RegisterGameObjectSection,            // 16
            &RegisterInputSection,                 // 17
            &RegisterGuiWindowSection,             // 18
            &RegisterGuiManagerSection,            // 19
            &RegisterAchievementSection,           // 20
            &RegisterSoundSection,                 // 21
        };
    }

    const ScriptApiSection* GetScriptApiSections()
    {
        // Returns the table itself, with ScriptApiSectionCount entries; a section's index is its
        // number minus 1.
        return s_aSections;
    }

    void InstallScriptApi()
    {
        // The lambda passes no record, so registration through the game layer never records
        // entries. Only direct callers of RegisterScriptApi can supply a ScriptApiRecord.
        Game::SetScriptApiRegistration([](Engine::CScriptCompiler* _pCompiler) { RegisterScriptApi(_pCompiler); });
        Game::SetScriptDocWriter(&RunScriptDoc);
    }
}

// Reports and registers nothing for a compiler of another kind, one
// without an engine, or while another compiler holds the interface.
namespace Scripting
{
    // Null, after a report, for another compiler or one not initialised.
    CAngelScriptCompiler* GetRegistrationCompiler(Engine::CScriptCompiler* _pScriptCompiler)
    {
        // Null is tested before IsTypeOf, so a null compiler is reported instead of being
        // dereferenced.
        const bool bAngelScript =
            _pScriptCompiler && _pScriptCompiler->IsTypeOf(CAngelScriptCompiler::GetStaticType());
        if (!Base::Verify(bAngelScript, "_pScriptCompiler->IsTypeOf(Scripting::CAngelScriptCompiler::GetStaticType())",
                          "Only angelscript is supported atm"))
            return nullptr;
        // This downcast is reached only after the type check above has passed.
        auto* pCompiler = static_cast<CAngelScriptCompiler*>(_pScriptCompiler);
        if (!Base::Verify(pCompiler->GetEngine() != nullptr, "pCompiler->GetEngine()",
                          "The script compiler has no engine: initialise it before registering the script interface"))
            return nullptr;
        return pCompiler;
    }
}

void RegisterScriptApi(Engine::CScriptCompiler* _pScriptCompiler, Scripting::ScriptApiRecord* _pRecord)
{
    using namespace Scripting;
    CAngelScriptCompiler* pCompiler = GetRegistrationCompiler(_pScriptCompiler);
    if (!pCompiler)
        return;
    // Both a repeat with the same compiler and a request from a different one are refused, just
    // with different messages. Calling twice on one compiler registers once.
    if (!Base::Verify(s_pRegisteredCompiler == nullptr, "s_pRegisteredCompiler == nullptr",
                      s_pRegisteredCompiler == pCompiler
                          ? "The script interface is registered with this compiler already"
                          : "The script interface is registered with another compiler: shut it down first"))
        return;
    // This is set before any section runs, and the reset hook added next is what clears it.
    s_pRegisteredCompiler = pCompiler;
    pCompiler->AddSlotReset(&ForgetRegisteredCompiler);

    // One registry serves every section, so the record, if given, receives entries in section
    // order.
    CScriptApiRegistry registry(pCompiler, _pRecord);
    for (int i = 0; i < ScriptApiSectionCount; ++i)
    {
        // Null table entries are skipped rather than called.
        if (s_aSections[i])
            s_aSections[i](registry);
    }
}
