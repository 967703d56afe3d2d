#include "scripting/AngelScriptCompiler.h"

#include "base/Assert.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "engine/application/Application.h"
#include "engine/resources/ResourceManager.h"
#include "scripting/AngelScriptProgram.h"

#include <string>

namespace Scripting
{
    CAngelScriptCompiler::CAngelScriptCompiler() = default;

    CAngelScriptCompiler::~CAngelScriptCompiler()
    {
        // The slots must never name a deleted compiler, even when the owner
        // forgot Shutdown.
        ResetSlots();
    }

    bool CAngelScriptCompiler::Init()
    {
        CBaseScriptCompiler::Init();
        m_pEngine = asCreateScriptEngine(ANGELSCRIPT_VERSION);
        if (!m_pEngine)
            return false;
        m_pEngine->SetContextCallbacks(&CAngelScriptCompiler::RequestContext, &CAngelScriptCompiler::ReturnContext,
                                       this);
        return m_pEngine->SetMessageCallback(asMETHOD(CAngelScriptCompiler, MessageCallback), this,
                                             asCALL_THISCALL) >= 0;
    }

    void CAngelScriptCompiler::Shutdown()
    {
        if (m_pEngine)
        {
            ReleaseContexts();
            // Contexts requested after this point are the engine's own.
            m_pEngine->SetContextCallbacks(nullptr, nullptr, nullptr);
            m_pEngine->Release();
            m_pEngine = nullptr;
        }
        CBaseScriptCompiler::Shutdown();
        ResetSlots();
    }

    void CAngelScriptCompiler::AddSlotReset(SlotReset _pReset)
    {
        m_vecSlotResets.push_back(_pReset);
    }

    void CAngelScriptCompiler::ResetSlots()
    {
        std::vector<SlotReset> vecResets;
        vecResets.swap(m_vecSlotResets);
        for (SlotReset pReset : vecResets)
            pReset();
    }

    void CAngelScriptCompiler::ReleaseContexts()
    {
        for (asIScriptContext* pContext : m_vecFreeContexts)
            pContext->Release();
        m_vecFreeContexts.clear();
    }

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
        const bool bKeep = pFunction && pFunction->GetFuncType() == asFUNC_SCRIPT && !pFunction->GetObjectType() &&
                           (pFunction->GetReturnTypeId() & asTYPEID_MASK_OBJECT) == 0;
        if (!bKeep)
            _pContext->Unprepare();
        pCompiler->m_vecFreeContexts.push_back(_pContext);
    }

    Engine::CProgram* CAngelScriptCompiler::CreateProgram(const Base::CString& _strName,
                                                          const Base::CString& _strSecondText)
    {
        auto* pProgram = new CAngelScriptProgram(_strName, _strSecondText, m_pEngine);
        pProgram->Init();
        return pProgram;
    }

    void CAngelScriptCompiler::MessageCallback(const asSMessageInfo* _pMessage)
    {
        const char* szPrefix = "ERROR: ";
        if (_pMessage->type == asMSGTYPE_INFORMATION)
            szPrefix = "INFO: ";
        else if (_pMessage->type == asMSGTYPE_WARNING)
            szPrefix = "WARNING: ";
        Message(_pMessage->section ? _pMessage->section : "", static_cast<std::uint32_t>(_pMessage->row),
                static_cast<std::uint32_t>(_pMessage->col), szPrefix, _pMessage->message ? _pMessage->message : "");
    }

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

    namespace
    {
        // The engine aborts on type names this long or longer.
        constexpr std::size_t LongTypeName = 100;

        // The row and column (from 1) of a position in a text.
        void RowColumn(const Base::CString& _strText, std::size_t _uPosition, std::uint32_t& _uRow,
                       std::uint32_t& _uColumn)
        {
            _uRow = 1;
            std::size_t uLineStart = 0;
            for (std::size_t i = 0; i < _uPosition && i < _strText.size(); ++i)
            {
                if (_strText[i] == '\n')
                {
                    ++_uRow;
                    uLineStart = i + 1;
                }
            }
            _uColumn = static_cast<std::uint32_t>(_uPosition - uLineStart + 1);
        }

        // The engine writes a declaration's text into a buffer of about a
        // kilobyte and overruns it from 1014 characters on; the estimate
        // below may be a little short, hence the margin.
        constexpr std::size_t LongDeclaration = 1000;

        struct CToken
        {
            std::size_t m_uPosition;
            std::size_t m_uLength;
            asETokenClass m_eClass;
        };

        // The declaration's text as the engine writes it, near enough:
        // the words before "(" without blanks but one, then each
        // parameter's type (its name and default value left out).
        std::size_t DeclarationLength(const Base::CString& _strText, const std::vector<CToken>& _tokens,
                                      std::size_t _uBegin, std::size_t _uEnd, std::size_t& _uName)
        {
            const auto text = [&](std::size_t i) {
                return _strText.substr(_tokens[i].m_uPosition, _tokens[i].m_uLength);
            };
            std::size_t uOpen = _uEnd;
            for (std::size_t i = _uBegin; i < _uEnd && uOpen == _uEnd; ++i)
            {
                if (text(i) == "=")
                    break;
                if (text(i) == "(")
                    uOpen = i;
            }
            std::size_t uLength = 1;
            _uName = _uEnd;
            for (std::size_t i = _uBegin; i < uOpen && text(i) != "="; ++i)
            {
                uLength += _tokens[i].m_uLength;
                if (_tokens[i].m_eClass == asTC_IDENTIFIER)
                    _uName = i;
            }
            if (uOpen == _uEnd)
                return uLength;
            uLength += 2;
            int iDepth = 0;
            std::size_t uParameter = uOpen + 1;
            for (std::size_t i = uOpen + 1; i < _uEnd; ++i)
            {
                const std::string strToken = text(i);
                if (strToken == "(")
                    ++iDepth;
                else if (strToken == ")" && iDepth > 0)
                    --iDepth;
                else if (iDepth == 0 && (strToken == "," || strToken == ")"))
                {
                    // The type: up to "=", without a last identifier that
                    // follows the type.
                    std::size_t uTypeEnd = uParameter;
                    while (uTypeEnd < i && text(uTypeEnd) != "=")
                        ++uTypeEnd;
                    if (uTypeEnd > uParameter + 1 && _tokens[uTypeEnd - 1].m_eClass == asTC_IDENTIFIER &&
                        text(uTypeEnd - 2) != "::")
                        --uTypeEnd;
                    for (std::size_t j = uParameter; j < uTypeEnd; ++j)
                        uLength += _tokens[j].m_uLength;
                    uLength += strToken == "," ? 2 : 0;
                    uParameter = i + 1;
                    if (strToken == ")")
                        break;
                }
            }
            return uLength;
        }

        // The name, its first characters only when it is long.
        Base::CString ShortName(const Base::CString& _strName)
        {
            if (_strName.size() <= 16)
                return _strName;
            return Base::CString(_strName.substr(0, 16)) + "... (" + Base::CString(std::to_string(_strName.size())) +
                   " characters)";
        }
    }

    // The engine compiles the text in a later step; what it would abort on
    // is refused here, so that its reports come as compile errors instead.
    bool CAngelScriptCompiler::CheckBeforeEngine(const Base::CString& _strSection)
    {
        bool bAccepted = true;
        // The two significant tokens before the current one, and whether a
        // function definition's name is awaited (up to its "(").
        Base::CString strBefore;
        Base::CString strLast;
        bool bInFuncdef = false;
        std::size_t uFuncdefName = std::string::npos;
        std::size_t uFuncdefLength = 0;
        std::size_t uLength = 0;
        for (std::size_t uPosition = 0; uPosition < m_strText.size(); uPosition += uLength)
        {
            const asETokenClass eClass = ParseToken(uPosition, uLength);
            if (eClass == asTC_COMMENT || eClass == asTC_WHITESPACE)
                continue;
            const Base::CString strToken(m_strText.substr(uPosition, uLength));
            if (eClass == asTC_IDENTIFIER && uLength >= LongTypeName)
            {
                std::uint32_t uRow = 0;
                std::uint32_t uColumn = 0;
                RowColumn(m_strText, uPosition, uRow, uColumn);
                if ((strLast == "class" && strBefore != "mixin") || strLast == "enum")
                {
                    Message(_strSection, uRow, uColumn, "ERROR: ",
                            "The name of the " + strLast + " " + ShortName(strToken) + " is too long: names of types " +
                                "must be shorter than " + Base::CString(std::to_string(LongTypeName)) + " characters");
                    bAccepted = false;
                }
                else
                {
                    m_vecLongNames.push_back(CLongName{strToken, _strSection, uRow, uColumn, strLast == "interface"});
                    if (bInFuncdef)
                    {
                        uFuncdefName = m_vecLongNames.size() - 1;
                        uFuncdefLength = uLength;
                    }
                }
            }
            if (strToken == "funcdef")
            {
                bInFuncdef = true;
                uFuncdefName = std::string::npos;
            }
            else if (bInFuncdef && eClass == asTC_IDENTIFIER && uLength < LongTypeName)
            {
                uFuncdefName = std::string::npos;
            }
            else if (bInFuncdef && (strToken == "(" || strToken == ";" || strToken == "{"))
            {
                // The identifier just before the "(" names the definition.
                if (strToken == "(" && uFuncdefName != std::string::npos && strLast.size() == uFuncdefLength)
                    m_vecLongNames[uFuncdefName].m_bDeclaration = true;
                bInFuncdef = false;
            }
            strBefore = strLast;
            strLast = strToken;
        }
        return bAccepted;
    }

    // Declarations stand at global, namespace and class level; the bodies
    // of functions, enums and properties hold none the engine writes out.
    bool CAngelScriptCompiler::CheckDeclarationLengths(const Base::CString& _strSection)
    {
        std::vector<CToken> tokens;
        std::size_t uLength = 0;
        for (std::size_t uPosition = 0; uPosition < m_strText.size(); uPosition += uLength)
        {
            const asETokenClass eClass = ParseToken(uPosition, uLength);
            if (eClass != asTC_COMMENT && eClass != asTC_WHITESPACE)
                tokens.push_back(CToken{uPosition, uLength, eClass});
        }
        const auto text = [&](std::size_t i) { return m_strText.substr(tokens[i].m_uPosition, tokens[i].m_uLength); };

        bool bAccepted = true;
        // What each open brace holds: code, declarations (a namespace) or
        // members (a class, whose variables the engine does not write out).
        enum class EScope
        {
            Code,
            Declarations,
            Members
        };
        std::vector<EScope> vecScopes;
        const auto check = [&](std::size_t _uBegin, std::size_t _uEnd) {
            const EScope eScope = vecScopes.empty() ? EScope::Declarations : vecScopes.back();
            if (_uBegin >= _uEnd || eScope == EScope::Code)
                return;
            std::size_t uName = _uEnd;
            const std::size_t uLength = DeclarationLength(m_strText, tokens, _uBegin, _uEnd, uName);
            bool bFunction = false;
            for (std::size_t j = _uBegin; j < _uEnd && !bFunction && text(j) != "="; ++j)
                bFunction = text(j) == "(";
            if (uLength < LongDeclaration || (eScope == EScope::Members && !bFunction))
                return;
            std::uint32_t uRow = 0;
            std::uint32_t uColumn = 0;
            const std::size_t uAt = uName < _uEnd ? uName : _uBegin;
            RowColumn(m_strText, tokens[uAt].m_uPosition, uRow, uColumn);
            Message(_strSection, uRow, uColumn, "ERROR: ",
                    "The declaration of " + ShortName(text(uAt)) + " is too long: with its types it must be " +
                        "shorter than " + Base::CString(std::to_string(LongDeclaration)) + " characters");
            bAccepted = false;
        };
        std::size_t uStart = 0;
        for (std::size_t i = 0; i < tokens.size(); ++i)
        {
            const std::string strToken = text(i);
            if (strToken == "{")
            {
                EScope eInner = EScope::Code;
                if (vecScopes.empty() || vecScopes.back() != EScope::Code)
                {
                    bool bFunction = false;
                    for (std::size_t j = uStart; j < i && eInner == EScope::Code && !bFunction; ++j)
                    {
                        const std::string strWord = text(j);
                        if (strWord == "namespace")
                            eInner = EScope::Declarations;
                        else if (strWord == "class" || strWord == "interface")
                            eInner = EScope::Members;
                        bFunction = strWord == "(" || strWord == "=";
                    }
                    if (bFunction)
                        check(uStart, i);
                }
                vecScopes.push_back(eInner);
                uStart = i + 1;
            }
            else if (strToken == "}")
            {
                if (!vecScopes.empty())
                    vecScopes.pop_back();
                uStart = i + 1;
            }
            else if (strToken == ";")
            {
                check(uStart, i);
                uStart = i + 1;
            }
        }
        return bAccepted;
    }

    // An interface or a function definition with a long name is compiled
    // as long as nothing uses it; the engine aborts once something does.
    bool CAngelScriptCompiler::CheckLongNameUses()
    {
        bool bAccepted = true;
        for (const CLongName& declaration : m_vecLongNames)
        {
            if (!declaration.m_bDeclaration)
                continue;
            for (const CLongName& use : m_vecLongNames)
            {
                if (use.m_bDeclaration || use.m_strName != declaration.m_strName)
                    continue;
                Message(use.m_strSection, use.m_uRow, use.m_uColumn, "ERROR: ",
                        "The type " + ShortName(use.m_strName) + " cannot be used: names of types must be shorter " +
                            "than " + Base::CString(std::to_string(LongTypeName)) + " characters");
                bAccepted = false;
            }
        }
        return bAccepted;
    }

    bool CAngelScriptCompiler::Link(Engine::CProgram* _pProgram)
    {
        if (!CheckLongNameUses())
            m_bRefused = true;
        m_vecLongNames.clear();
        try
        {
            if (m_bRefused)
                throw Base::CException("m_bCompiled", "Cannot compile scripts");
            return CBaseScriptCompiler::Link(_pProgram);
        }
        catch (Base::CException& _exception)
        {
            for (const Base::CString& strMessage : m_vecBuildMessages)
                _exception.AddDetail(strMessage);
            m_vecBuildMessages.clear();
            throw;
        }
    }

    void CAngelScriptCompiler::Build(Engine::CProgram* _pProgram)
    {
        m_SectionFiles.clear();
        m_vecBuildMessages.clear();
        m_vecLongNames.clear();
        m_bRefused = false;
        m_strText.clear();
        m_IncludedSet.clear();
        for (const auto& source : GetSources())
        {
            // A pending source that an earlier one already included would
            // add its declarations twice, and the module would not build.
            if (!m_IncludedSet.insert(source.first.GetFullFileName()).second)
                continue;
            Preprocess(_pProgram, source.second);
        }
        m_strText.clear();
        m_IncludedSet.clear();
    }

    asETokenClass CAngelScriptCompiler::ParseToken(std::size_t _uPosition, std::size_t& _uLength) const
    {
        asUINT uLength = 0;
        const asETokenClass eClass =
            m_pEngine->ParseToken(m_strText.data() + _uPosition, m_strText.size() - _uPosition, &uLength);
        _uLength = uLength > 0 ? uLength : 1;
        return eClass;
    }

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

    void CAngelScriptCompiler::BlankRange(std::size_t _uStart, std::size_t _uLength)
    {
        for (std::size_t i = _uStart; i < _uStart + _uLength && i < m_strText.size(); ++i)
        {
            if (m_strText[i] != '\n')
                m_strText[i] = ' ';
        }
    }

    void CAngelScriptCompiler::Preprocess(Engine::CProgram* _pProgram,
                                          const Engine::CTypedResourceHandle<Engine::CScript>& _hScript)
    {
        CAngelScriptProgram* pProgram = Base::DynamicCast<CAngelScriptProgram>(_pProgram, true);
        m_strText = _hScript->GetText();

        std::vector<Base::CFileName> vecIncludes;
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
            if (eClass == asTC_VALUE && uLength > 2 && m_strText[uPosition] == '"')
            {
                const Base::CString strName = m_strText.substr(uPosition + 1, uLength - 2);
                uPosition += uLength;
                // A name that is no file name stays in the text, where the
                // build reports it at its row.
                if (!Base::Verify(Base::CFileName::IsValidText(strName), "CFileName::IsValidText(strName)",
                                  "Cannot include '" + strName + "' in " + _hScript->GetFileName().GetFileName() +
                                      ": it is not a file name"))
                    continue;
                vecIncludes.push_back(Base::CFileName(strName));
                BlankRange(uStart, uPosition - uStart);
            }
        }

        // The working text is reused for the next source.
        m_pEngine->SetEngineProperty(asEP_COPY_SCRIPT_SECTIONS, 1);
        const Base::CString strSection = _hScript->GetFileName().GetFileName();
        const Engine::CApplication* pApplication = Engine::CApplication::GetInstance();
        const Engine::CResourceManager* pManager = pApplication ? pApplication->GetResourceManager() : nullptr;
        m_SectionFiles[strSection] = pManager ? pManager->ResolveDataPath(_hScript->GetFileName()).GetFullFileName()
                                              : _hScript->GetFileName().GetFullFileName();
        pProgram->SetSectionFile(strSection, m_SectionFiles[strSection]);
        const bool bNames = CheckBeforeEngine(strSection);
        if (!CheckDeclarationLengths(strSection) || !bNames)
            m_bRefused = true;
        else if (asIScriptModule* pModule = pProgram->GetModule())
            pModule->AddScriptSection(strSection.c_str(), m_strText.data(), m_strText.size(), 0);

        for (const Base::CFileName& include : vecIncludes)
        {
            if (!m_IncludedSet.insert(include.GetFullFileName()).second)
                continue;

            Engine::CResourceManager* pIncludeManager = pApplication ? pApplication->GetResourceManager() : nullptr;
            Engine::CResourceHandle hInclude;
            if (Engine::CResourceManager* pManager = pIncludeManager)
            {
                const bool bDeferred = pManager->IsDeferredLoading();
                pManager->SetDeferredLoading(false);
                hInclude = pManager->LoadResource(include);
                pManager->SetDeferredLoading(bDeferred);
            }
            const bool bScript = hInclude.IsValidHandle() &&
                                 hInclude.GetResource()->IsTypeOf(Base::CTypeInfo<Engine::CScript>::GetID());
            if (!Base::Verify(bScript, "hInclude.IsValidHandle()",
                              "Cannot include '" + include.GetFullFileName() + "' in " + strSection +
                                  ": it is not a script file"))
                continue;
            Engine::CTypedResourceHandle<Engine::CScript> hScript(hInclude);
            hScript->SetFileName(include);
            Preprocess(_pProgram, hScript);
        }
    }
}
