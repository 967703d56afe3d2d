/*
 * Turns script sources into AngelScript modules and keeps the one engine they share, with a pool
 * of reusable contexts. Build preprocesses each pending source: it blanks each top-level #include
 * directive that has a valid quoted name, passes the section through a source check into the
 * program's module, then loads and preprocesses each include once. Link finishes that check and
 * hands over to the base compiler's Link. Engine messages are logged, raised as an event and
 * collected, so a failed Link can add them to its exception. An optional processor-time bound
 * lasts from Build to the end of Link, and after a build the library did not finish, the engine is
 * let go and later builds throw.
 */
#include "scripting/AngelScriptCompiler.h"

#include "base/Assert.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "base/PosixPath.h"
#include "engine/application/Application.h"
#include "engine/platform/ProcessorTimeBound.h"
#include "engine/resources/ResourceManager.h"
#include "scripting/AngelScriptProgram.h"
#include "scripting/StringFactory.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <utility>

namespace Scripting
{
    namespace
    {
        // The status of scripts that do not compile: the entry point's -1.
        constexpr int s_iScriptErrorStatus = 255;

        // "15 s", "0.25 s": whole seconds without a fraction.
        Base::CString SecondsText(std::chrono::nanoseconds _time)
        {
            // Sixty-four bytes hold any count of seconds that a long long can carry, plus the "
            // s".
            char szText[64];
            // duration_cast truncates, so time below a millisecond is dropped: 1999999 ns becomes
            // 1 ms.
            const auto milliseconds = std::chrono::duration_cast<std::chrono::milliseconds>(_time).count();
            // 15000 ms prints "15 s". 250 ms fails the test and prints "0.25 s" through %.3g, and
            // 1500 ms prints "1.5 s".
            if (milliseconds % 1000 == 0)
                std::snprintf(szText, sizeof(szText), "%lld s", static_cast<long long>(milliseconds / 1000));
            else
                std::snprintf(szText, sizeof(szText), "%.3g s", static_cast<double>(milliseconds) / 1000.0);
            return Base::CString(szText);
        }
    }

    CAngelScriptCompiler::CAngelScriptCompiler() : m_pStringFactory(new CStringFactory()) {}

    CAngelScriptCompiler::~CAngelScriptCompiler()
    {
        // The slots must never name a deleted compiler, even when the owner
        // forgot Shutdown.
        ResetSlots();
    }

    // Returns false when the engine cannot be created or the message callback is refused; a
    // negative result from SetMessageCallback counts as refusal.
    bool CAngelScriptCompiler::Init()
    {
        CBaseScriptCompiler::Init();
        m_pEngine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        if (!m_pEngine)
            return false;
        // The compiler itself is the parameter, so that the static RequestContext and
        // ReturnContext can reach its pool.
        m_pEngine->SetContextCallbacks(&CAngelScriptCompiler::RequestContext, &CAngelScriptCompiler::ReturnContext,
                                       this);
        return m_pEngine->SetMessageCallback(asMETHOD(CAngelScriptCompiler, MessageCallback), this,
                                             asCALL_THISCALL) >= 0;
    }

    void CAngelScriptCompiler::Shutdown()
    {
        if (m_pEngine)
        {
            // The pooled contexts belong to the engine, so they are released while it still
            // exists.
            ReleaseContexts();
            // Contexts requested after this point are the engine's own.
            m_pEngine->SetContextCallbacks(nullptr, nullptr, nullptr);
            m_pEngine->Release();
            m_pEngine = nullptr;
        }
        CBaseScriptCompiler::Shutdown();
        // Runs after the base shutdown, so the slots are cleared last.
        ResetSlots();
    }

    void CAngelScriptCompiler::AddSlotReset(SlotReset _pReset)
    {
        m_vecSlotResets.push_back(_pReset);
    }

    // Calls each registered reset once and leaves the list empty.
    void CAngelScriptCompiler::ResetSlots()
    {
        std::vector<SlotReset> vecResets;
        // Swapping first empties the member before any reset runs, so a reset that registers
        // another one adds to a fresh list and does not disturb this loop.
        vecResets.swap(m_vecSlotResets);
        for (SlotReset pReset : vecResets)
            pReset();
    }

    // Forgets the engine without calling it: pooled contexts are dropped without Release, and each
    // program lets go of its own pointer. Later, Build finds no engine and throws.
    void CAngelScriptCompiler::LetGoOfEngine()
    {
        for (const auto& entry : GetPrograms())
        {
            if (auto* pProgram = Base::DynamicCast<CAngelScriptProgram>(entry.second))
                pProgram->LetGoOfEngine();
        }
        m_vecFreeContexts.clear();
        m_pEngine = nullptr;
        m_pStringFactory->ReleaseAll();
    }

    void CAngelScriptCompiler::ReleaseContexts()
    {
        for (asIScriptContext* pContext : m_vecFreeContexts)
            pContext->Release();
        m_vecFreeContexts.clear();
    }

    // Reuses the most recently returned context; a new one is created only when the pool is empty.
    asIScriptContext* CAngelScriptCompiler::RequestContext(asIScriptEngine* _pEngine, void* _pParam)
    {
        auto* pCompiler = static_cast<CAngelScriptCompiler*>(_pParam);
        if (pCompiler->m_vecFreeContexts.empty())
            return _pEngine->CreateContext();
        asIScriptContext* pContext = pCompiler->m_vecFreeContexts.back();
        pCompiler->m_vecFreeContexts.pop_back();
        return pContext;
    }

    void CAngelScriptCompiler::ReturnContext(asIScriptEngine* _pEngine, asIScriptContext* _pContext, void* _pParam)
    {
        (void)_pEngine;
        auto* pCompiler = static_cast<CAngelScriptCompiler*>(_pParam);
        // A finished global function that returned no object holds nothing
        // but the function: it stays prepared, so that running it again
        // costs no new preparation. Any other run is undone, so that no
        // object, delegate or result lives on in the pool.
        const asIScriptFunction* pFunction =
            _pContext->GetState() == asEXECUTION_FINISHED ? _pContext->GetFunction(0) : nullptr;
        // The mask tests the object bits of the return type, so a void or primitive return passes.
        // A finished global script function returning int is kept prepared, while a method, a
        // function returning a handle, or an aborted or failed run is unprepared.
        const bool bKeep = pFunction && pFunction->GetFuncType() == asFUNC_SCRIPT && !pFunction->GetObjectType() &&
                           (pFunction->GetReturnTypeId() & asTYPEID_MASK_OBJECT) == 0;
        if (!bKeep)
            _pContext->Unprepare();
        pCompiler->m_vecFreeContexts.push_back(_pContext);
    }

    Engine::CProgram* CAngelScriptCompiler::CreateProgram(const Base::CString& _strName,
                                                          const Base::CString& _strSecondText)
    {
        // The program is bound to the current engine pointer and initialised at once.
        auto* pProgram = new CAngelScriptProgram(_strName, _strSecondText, m_pEngine);
        pProgram->Init();
        return pProgram;
    }

    void CAngelScriptCompiler::MessageCallback(const asSMessageInfo* _pMessage)
    {
        const char* szPrefix = "ERROR: ";
        // Any message type other than information or warning is reported with the error prefix.
        if (_pMessage->type == asMSGTYPE_INFORMATION)
            szPrefix = "INFO: ";
        else if (_pMessage->type == asMSGTYPE_WARNING)
            szPrefix = "WARNING: ";
        // Null sections and texts become empty strings, so that Message always receives text.
        Message(_pMessage->section ? _pMessage->section : "", static_cast<std::uint32_t>(_pMessage->row),
                static_cast<std::uint32_t>(_pMessage->col), szPrefix, _pMessage->message ? _pMessage->message : "");
    }

    // Builds a line such as "main.as (3, 5): ERROR: text". It is raised as an event and logged
    // under the section name. The copy kept for Link uses the section's file on disk when that
    // file is known.
    void CAngelScriptCompiler::Message(const Base::CString& _strSection, std::uint32_t _uRow, std::uint32_t _uColumn,
                                       const char* _szPrefix, const Base::CString& _strMessage)
    {
        const Base::CString strPlace = " (" + Base::CString(std::to_string(_uRow)) + ", " +
                                       Base::CString(std::to_string(_uColumn)) + "): " + _szPrefix + _strMessage;
        const Base::CString strLine = _strSection + strPlace;
        m_MessageEvent.Raise(strLine);
        Base::CLogger::GetInstance().Log(strLine, 0, 0);
        const auto itFile = m_SectionFiles.find(_strSection);
        m_vecBuildMessages.push_back((itFile != m_SectionFiles.end() ? itFile->second : _strSection) + strPlace);
    }

    // Reports every refusal the check has collected, and returns true only when there were none.
    // Only the first refusal of a build sets the check that Link names.
    bool CAngelScriptCompiler::ReportRefusals()
    {
        const std::vector<CScriptSourceCheck::CRefusal> vecRefusals = m_pSourceCheck->TakeRefusals();
        for (const CScriptSourceCheck::CRefusal& refusal : vecRefusals)
        {
            if (m_strRefusingCheck.empty())
                m_strRefusingCheck = Base::CString("CScriptSourceCheck::") + refusal.m_szCheck;
            Message(refusal.m_strSection, refusal.m_uRow, refusal.m_uColumn, "ERROR: ", refusal.m_strMessage);
        }
        return vecRefusals.empty();
    }

    // Moving the bound into a local ends it when Link returns or throws. The source check is
    // finished and dropped here, so its last refusals are reported before the refusing check is
    // tested.
    bool CAngelScriptCompiler::Link(Engine::CProgram* _pProgram)
    {
        // The bound goes with the build, however the build ends.
        const std::unique_ptr<Engine::CProcessorTimeBound> pBound = std::move(m_pBuildBound);
        if (m_pSourceCheck)
        {
            m_pSourceCheck->Finish();
            ReportRefusals();
            m_pSourceCheck.reset();
        }
        // A build the library did not finish leaves its engine in a state
        // nobody knows: every program of it has let go of it.
        const auto letGoOfALostEngine = [this, _pProgram] {
            const auto* pProgram = Base::DynamicCast<CAngelScriptProgram>(_pProgram);
            // Only a program that lost its engine triggers this, and only while the compiler still
            // holds an engine, so the engine is let go of once.
            if (pProgram && pProgram->HasLostEngine() && m_pEngine)
                LetGoOfEngine();
        };
        try
        {
            // The developers' line names the check that refused the build;
            // the block names every file of the build, as the library's own
            // errors do.
            if (!m_strRefusingCheck.empty())
            {
                const auto* pProgram = Base::DynamicCast<const CAngelScriptProgram>(_pProgram);
                const std::vector<Base::CString> vecFiles =
                    pProgram ? pProgram->GetSectionFiles() : std::vector<Base::CString>();
                const Base::CFatalContext compiling(&CAngelScriptProgram::AppendCompiledFiles, &vecFiles);
                throw Base::CException(m_strRefusingCheck, "Cannot compile scripts");
            }
            // When no check refused, the base Link does the work, and its exceptions are caught
            // below.
            return CBaseScriptCompiler::Link(_pProgram);
        }
        catch (Base::CException& _exception)
        {
            // The collected build messages become details of the exception, in the order they
            // came. They are then cleared, so the next build starts empty.
            for (const Base::CString& strMessage : m_vecBuildMessages)
                _exception.AddDetail(strMessage);
            m_vecBuildMessages.clear();
            letGoOfALostEngine();
            // The bare throw rethrows the original exception with its own type.
            throw;
        }
        catch (...)
        {
            // Exceptions of other types carry no details, so the messages are only dropped.
            m_vecBuildMessages.clear();
            letGoOfALostEngine();
            throw;
        }
    }

    // Falls back to the name as given when there is no application or resource manager.
    Base::CString CAngelScriptCompiler::OnDiskName(const Base::CFileName& _fileName) const
    {
        const Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        const Engine::CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        return pManager ? pManager->ResolveDataPath(_fileName).GetFullFileName() : _fileName.GetFullFileName();
    }

    // Prepares the fatal end of the time bound. It names the program's section files and every
    // source from index _uFirstPending on, each only once, and then the contexts captured at the
    // start of the build. With three sources and _uFirstPending 1, sources at indices 1 and 2 are
    // named, while index 0 is not.
    void CAngelScriptCompiler::UpdateBuildEnd(const Engine::CProgram* _pProgram, std::size_t _uFirstPending)
    {
        std::vector<Base::CString> vecContexts;
        std::set<Base::CString> namedSet;
        const auto name = [&](const Base::CString& _strFile) {
            if (namedSet.insert(_strFile).second)
                vecContexts.push_back("compiling " + _strFile);
        };
        if (const auto* pProgram = Base::DynamicCast<const CAngelScriptProgram>(_pProgram))
        {
            for (const Base::CString& strFile : pProgram->GetSectionFiles())
                name(strFile);
        }
        std::size_t uPending = 0;
        for (const auto& source : GetSources())
        {
            // The counter advances for every source, so it matches the index that Build counted in
            // m_uPendingReached.
            if (uPending++ >= _uFirstPending)
                name(OnDiskName(source.first));
        }
        vecContexts.insert(vecContexts.end(), m_vecBuildContexts.begin(), m_vecBuildContexts.end());
        const Base::CString strLimit = SecondsText(m_BuildTimeLimit);
        const Base::CPreparedFatalEnd end =
            Base::PrepareFatalEnd("build processor time <= " + strLimit, "Cannot compile scripts",
                                  {"the build took longer than " + strLimit + " of processor time"}, vecContexts);
        // A bound that already exists only takes the new end, so its running time is not
        // restarted.
        if (m_pBuildBound)
            m_pBuildBound->SetEnd(end);
        else
            m_pBuildBound = std::make_unique<Engine::CProcessorTimeBound>(m_BuildTimeLimit, end, s_iScriptErrorStatus);
    }

    // Resets all per-build state, then preprocesses each pending source in order. The section
    // files, messages and bound are kept for the Link that follows.
    void CAngelScriptCompiler::Build(Engine::CProgram* _pProgram)
    {
        if (!m_pEngine)
        {
            Base::CException exception("m_pEngine", "Cannot compile scripts");
            exception.AddDetail("the script engine is gone: an earlier build did not finish");
            throw exception;
        }
        m_SectionFiles.clear();
        m_vecBuildMessages.clear();
        m_strRefusingCheck.clear();
        m_pSourceCheck = std::make_unique<CScriptSourceCheck>(m_pEngine);
        m_strText.clear();
        m_IncludedSet.clear();
        m_pBuildBound.reset();
        // The caller's fatal contexts are captured now, so a later time-out report also names
        // them.
        m_vecBuildContexts = Base::GetFatalContexts();
        m_uPendingReached = 0;
        // A limit of zero or less sets no bound.
        if (m_BuildTimeLimit > std::chrono::nanoseconds::zero())
            UpdateBuildEnd(_pProgram, 0);
        try
        {
            for (const auto& source : GetSources())
            {
                // Counted before the skip, so sources passed over still count as reached.
                ++m_uPendingReached;
                // A pending source that an earlier one already included
                // would add its declarations twice, and the module would
                // not build.
                if (!m_IncludedSet.insert(source.first.GetFullFileName()).second)
                    continue;
                Preprocess(_pProgram, source.second);
            }
        }
        catch (...)
        {
            // A build that throws drops its bound here, because Link will not take it.
            m_pBuildBound.reset();
            throw;
        }
        // The included set is shared between pending sources and their includes only within one
        // build.
        m_strText.clear();
        m_IncludedSet.clear();
    }

    asETokenClass CAngelScriptCompiler::ParseToken(std::size_t _uPosition, std::size_t& _uLength) const
    {
        return ParseScriptToken(m_pEngine, m_strText, _uPosition, _uLength);
    }

    // Returns the position after the statement that starts at _uPosition. That is one past a ';'
    // or past the '}' that closes the first block. Tokens are skipped whole, so a ';' inside a
    // string does not end the statement. At the end of the text the result can be one past its
    // size.
    std::size_t CAngelScriptCompiler::SkipStatement(std::size_t _uPosition) const
    {
        const std::size_t uSize = m_strText.size();
        std::size_t uLength = 0;
        while (_uPosition < uSize && m_strText[_uPosition] != ';' && m_strText[_uPosition] != '{')
        {
            ParseToken(_uPosition, uLength);
            _uPosition += uLength;
        }
        if (_uPosition >= uSize || m_strText[_uPosition] == ';')
            return _uPosition + 1;

        ++_uPosition;
        int iDepth = 1;
        while (iDepth > 0)
        {
            if (_uPosition >= uSize)
                return _uPosition;
            // Only braces classed as keyword tokens count, so braces inside strings or comments do
            // not change the depth. For "f() { if (a) { } }" the depth goes 1, 2, 1, 0, and the
            // result follows the last '}'.
            if (ParseToken(_uPosition, uLength) == asTC_KEYWORD)
            {
                if (m_strText[_uPosition] == '{')
                    ++iDepth;
                else if (m_strText[_uPosition] == '}')
                    --iDepth;
            }
            _uPosition += uLength;
        }
        return _uPosition;
    }

    // Newlines are kept, so the rows of the text after the blanked range stay the same in engine
    // messages.
    void CAngelScriptCompiler::BlankRange(std::size_t _uStart, std::size_t _uLength)
    {
        for (std::size_t i = _uStart; i < _uStart + _uLength && i < m_strText.size(); ++i)
        {
            if (m_strText[i] != '\n')
                m_strText[i] = ' ';
        }
    }

    // Recognises directives only where a statement starts outside any block: everything else is
    // skipped a statement at a time, so a '#' inside a function body is never read.
    void CAngelScriptCompiler::Preprocess(Engine::CProgram* _pProgram,
                                          const Engine::CTypedResourceHandle<Engine::CScript>& _hScript)
    {
        CAngelScriptProgram* pProgram = Base::DynamicCast<CAngelScriptProgram>(_pProgram, true);
        m_strText = _hScript->GetText();

        // Each include with the row of its directive.
        std::vector<std::pair<Base::CFileName, std::uint32_t>> vecIncludes;
        // Rows are counted incrementally from uRowCounted to each directive. A directive after two
        // newlines gets row 3.
        std::uint32_t uRow = 1;
        std::size_t uRowCounted = 0;
        std::size_t uPosition = 0;
        std::size_t uLength = 0;
        while (uPosition < m_strText.size())
        {
            asETokenClass eClass = ParseToken(uPosition, uLength);
            if (eClass == asTC_COMMENT || eClass == asTC_WHITESPACE)
            {
                uPosition += uLength;
                continue;
            }
            if (m_strText[uPosition] != '#')
            {
                uPosition = SkipStatement(uPosition);
                continue;
            }

            const std::size_t uStart = uPosition;
            ++uPosition;
            if (uPosition >= m_strText.size())
                break;
            eClass = ParseToken(uPosition, uLength);
            // For another '#' word, scanning resumes just after the '#', and the word is then
            // skipped as a statement.
            if (eClass != asTC_IDENTIFIER || m_strText.compare(uPosition, uLength, "include") != 0)
                continue;
            uPosition += uLength;
            if (uPosition >= m_strText.size())
                break;
            eClass = ParseToken(uPosition, uLength);
            if (eClass == asTC_WHITESPACE)
            {
                uPosition += uLength;
                if (uPosition >= m_strText.size())
                    break;
                eClass = ParseToken(uPosition, uLength);
            }
            // The value token must be a quoted string with at least one character between its
            // quotes.
            if (eClass == asTC_VALUE && uLength > 2 && m_strText[uPosition] == '"')
            {
                const Base::CString strName = m_strText.substr(uPosition + 1, uLength - 2);
                uPosition += uLength;
                // A name that is no file name stays in the text, where the
                // build reports it at its row.
                if (!Base::Verify(Base::CFileName::IsValidText(strName), "CFileName::IsValidText(strName)",
                                  "Cannot include " + Base::ReportedPath(strName, "'") + " in " +
                                      _hScript->GetFileName().GetFileName() + ": it is not a file name"))
                    continue;
                uRow += static_cast<std::uint32_t>(
                    std::count(m_strText.begin() + static_cast<std::ptrdiff_t>(uRowCounted),
                               m_strText.begin() + static_cast<std::ptrdiff_t>(uStart), '\n'));
                uRowCounted = uStart;
                vecIncludes.emplace_back(Base::CFileName(strName), uRow);
                // Blanking from the '#' through the closing quote keeps the directive out of both
                // the check and the engine.
                BlankRange(uStart, uPosition - uStart);
            }
        }

        // The working text is reused for the next source.
        m_pEngine->SetEngineProperty(asEP_COPY_SCRIPT_SECTIONS, 1);
        const Base::CString strSection = _hScript->GetFileName().GetFileName();
        const Base::CString strFile = OnDiskName(_hScript->GetFileName());
        m_SectionFiles[strSection] = strFile;
        pProgram->SetSectionFile(strSection, strFile);
        // Names the sources not yet reached, together with the sections added so far.
        if (m_pBuildBound)
            UpdateBuildEnd(_pProgram, m_uPendingReached);
        // The check sees the text with its include directives already blanked.
        m_pSourceCheck->CheckSection(strSection, m_strText);
        // A refused section never reaches the engine.
        asIScriptModule* pModule = pProgram->GetModule();
        // Refusals are reported first; a section is added only when there were none and the
        // program has a module. Its row offset is 0, and since blanking keeps every newline,
        // engine rows match the file.
        if (ReportRefusals() && pModule)
            pModule->AddScriptSection(strSection.c_str(), m_strText.data(), m_strText.size(), 0);

        // Includes are processed after this section is added, because each recursive call
        // overwrites m_strText.
        const Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        for (const auto& include : vecIncludes)
        {
            const Base::CFileName& includeName = include.first;
            // Inserting before the recursive call stops include cycles: a file that includes
            // itself, directly or through others, is skipped the second time.
            if (!m_IncludedSet.insert(includeName.GetFullFileName()).second)
                continue;

            // A report of the load, its end for a file that cannot be read
            // included, names the file that asked for it and where.
            const Base::CFatalContext including(
                "including " + Base::ReportedPath(includeName.GetFullFileName(), "\"") + " at " +
                strFile + ", line " + Base::CString(std::to_string(include.second)));
            Engine::CResourceManager* pIncludeManager = pApplication ? pApplication->GetResourceManager() : nullptr;
            Engine::CResourceHandle hInclude;
            if (Engine::CResourceManager* pManager = pIncludeManager)
            {
                const bool bDeferred = pManager->IsDeferredLoading();
                // Deferred loading is switched off so the include is loaded now, then the earlier
                // setting is restored.
                pManager->SetDeferredLoading(false);
                hInclude = pManager->LoadResource(includeName);
                pManager->SetDeferredLoading(bDeferred);
            }
            // The loaded resource must be a valid handle and of the script type.
            const bool bScript = hInclude.IsValidHandle() &&
                                 hInclude.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CScript>::GetID());
            if (!Base::Verify(bScript, "hInclude.IsValidHandle()",
                              "Cannot include " +
                                  Base::ReportedPath(Base::ToOsPath(includeName.GetFullFileName()), "'") +
                                  " in " + strSection + ": it is not a script file"))
                continue;
            Engine::CTypedResourceHandle<Engine::CScript> hScript(hInclude);
            // The include takes the name given in its directive, which then names its section and
            // its file in messages.
            hScript->SetFileName(includeName);
            Preprocess(_pProgram, hScript);
        }
    }
}
