#pragma once

#include "base/Event.h"
#include "base/FileName.h"
#include "base/String.h"
#include "base/TypeInfo.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/Script.h"
#include "scripting/AngelScript.h"
#include "scripting/BaseScriptCompiler.h"
#include "scripting/ScriptSourceCheck.h"

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <vector>

namespace Engine
{
    class CProcessorTimeBound;
}

namespace Scripting
{
    class CAngelScriptProgram;
    class CStringFactory;

    // The compiler of the game's scripts: owns the script engine, turns
    // sources and projects into programs, expands "#include" directives and
    // logs every message of the engine.
    //
    // The owner calls Init after construction and Shutdown before deletion.
    class CAngelScriptCompiler : public CBaseScriptCompiler
    {
        BASE_DECLARE_TYPE(CAngelScriptCompiler, CBaseScriptCompiler)
    public:
        using MessageEvent = Base::CEvent<void(const Base::CString&)>;
        using MessageSubscriber = MessageEvent::Subscriber;
        // Clears one per-class registration slot that names this compiler.
        using SlotReset = void (*)();

        CAngelScriptCompiler();
        ~CAngelScriptCompiler() override;

        // False when the engine cannot be created or refuses the message
        // callback.
        bool Init() override;
        // Releases the engine, releases and deletes every program and clears
        // every registration slot that names this compiler.
        void Shutdown() override;
        // Adds every pending source with the files it includes to the
        // program's module; a file enters the module once per build. The
        // build's processor time is bounded from here to the end of Link
        // (SetBuildTimeLimit). An include that cannot be loaded ends the
        // program as the load does, the block naming the file looked for
        // and the script file and line that asked for it.
        void Build(Engine::CProgram* _pProgram) override;
        // The program's Compile, unless Build refused a source (then
        // Base::CException "Cannot compile scripts" at once). A build that
        // fails carries the engine's messages of the build, each naming its
        // file as it lies on disk, as the exception's details. After a build
        // the library did not finish the compiler has no engine (GetEngine
        // is null) and refuses every later build the same way.
        bool Link(Engine::CProgram* _pProgram) override;
        // A new program on this compiler's engine, its module created.
        Engine::CProgram* CreateProgram(const Base::CString& _strName, const Base::CString& _strSecondText) override;

        // Null until Init and after Shutdown; no reference is added.
        asIScriptEngine* GetEngine() const { return m_pEngine; }

        // Formats, announces and logs (level Information) one engine message.
        void MessageCallback(const asSMessageInfo* _pMessage);

        void RegisterToEventMessage(MessageSubscriber* _pSubscriber) { m_MessageEvent.Subscribe(_pSubscriber); }
        void UnregisterFromEventMessage(MessageSubscriber* _pSubscriber) { m_MessageEvent.Unsubscribe(_pSubscriber); }

        // Called by a registrar that stored this compiler in a per-class
        // slot; Shutdown and the destructor run it once.
        void AddSlotReset(SlotReset _pReset);

        // The string constants of this compiler's engine.
        CStringFactory& GetStringFactory() { return *m_pStringFactory; }

        // The processor time a build takes at most unless told otherwise:
        // far above what the game's scripts take (half a second).
        static constexpr std::chrono::seconds DefaultBuildTimeLimit{15};
        // The processor time one build (Build and Link: the sources read,
        // checked and compiled, the globals initialised) may take on the
        // calling thread. Past it the process ends at once, from a signal
        // handler, with the block of scripts that do not compile ("Cannot
        // compile scripts", the limit, every script file of the build as it
        // lies on disk) on standard error and in the log, and the status of
        // a script error (255); a termination signal during the build ends
        // the process at once with the status of a quit (see
        // Engine::CProcessorTimeBound). Zero or less: builds are not
        // bounded, and the termination signals are left as they are.
        void SetBuildTimeLimit(std::chrono::nanoseconds _limit) { m_BuildTimeLimit = _limit; }
        std::chrono::nanoseconds GetBuildTimeLimit() const { return m_BuildTimeLimit; }

    private:
        // Adds the script's text as a section, then the files it includes,
        // depth first. A program that is not an AngelScript one is reported
        // and ends the process.
        void Preprocess(Engine::CProgram* _pProgram, const Engine::CTypedResourceHandle<Engine::CScript>& _hScript);
        // Reports, as the engine reports an error, each refusal the source
        // check found since the last report; false when there is one. The
        // first refusal of the build names the exception's check.
        bool ReportRefusals();
        // Formats, announces and logs one message; with the on-disk name of
        // its section, keeps it for the build's exception.
        void Message(const Base::CString& _strSection, std::uint32_t _uRow, std::uint32_t _uColumn,
                     const char* _szPrefix, const Base::CString& _strMessage);
        // The position after the statement or brace block at _uPosition.
        std::size_t SkipStatement(std::size_t _uPosition) const;
        // Blanks the range of the working text, line feeds excepted.
        void BlankRange(std::size_t _uStart, std::size_t _uLength);
        // The class of the token at the position and its length, at least 1
        // inside the text, so that a scan always moves on.
        asETokenClass ParseToken(std::size_t _uPosition, std::size_t& _uLength) const;
        void ResetSlots();
        void ReleaseContexts();
        // Forgets the engine without another call to it, after a build the
        // library did not finish: its contexts and the string constants it
        // held are let go of with it.
        void LetGoOfEngine();
        // The file as it lies on disk (the resource manager's data folder
        // applied); the name itself without a resource manager.
        Base::CString OnDiskName(const Base::CFileName& _fileName) const;
        // Gives the build's bound the end that names every script file of
        // the build so far: the program's sections, then the pending sources
        // from the index on that are not among them.
        void UpdateBuildEnd(const Engine::CProgram* _pProgram, std::size_t _uFirstPending);

        static asIScriptContext* RequestContext(asIScriptEngine* _pEngine, void* _pParam);
        static void ReturnContext(asIScriptEngine* _pEngine, asIScriptContext* _pContext, void* _pParam);

        std::set<Base::CString> m_IncludedSet;
        asIScriptEngine* m_pEngine = nullptr;
        MessageEvent m_MessageEvent;
        Base::CString m_strText;
        std::vector<SlotReset> m_vecSlotResets;
        // Contexts that finished, kept for the next run; a nested run finds
        // none free and gets a new one.
        std::vector<asIScriptContext*> m_vecFreeContexts;
        // The current build's sections by name, with their files as they
        // lie on disk, and the messages of the build in the on-disk form.
        std::map<Base::CString, Base::CString> m_SectionFiles;
        std::vector<Base::CString> m_vecBuildMessages;
        // What the engine cannot take, found in the build's sources before
        // it sees them; the check that refused first.
        std::unique_ptr<CScriptSourceCheck> m_pSourceCheck;
        Base::CString m_strRefusingCheck;
        std::unique_ptr<CStringFactory> m_pStringFactory;
        std::chrono::nanoseconds m_BuildTimeLimit = DefaultBuildTimeLimit;
        // In force from the start of Build to the end of Link, when builds
        // are bounded.
        std::unique_ptr<Engine::CProcessorTimeBound> m_pBuildBound;
        // What the program was doing when the build began, and how many
        // pending sources the build has reached.
        std::vector<Base::CString> m_vecBuildContexts;
        std::size_t m_uPendingReached = 0;
    };
}
