/*
 * Wraps one script module per program, and the instances of its script classes. Init takes a
 * module from the engine whose reference the constructor added and tags it with user data, so that
 * OfModule can lead back to the program; Release undoes both. Compile builds the module, through
 * the process-wide runner when one is set, under a fatal context naming each section's on-disk
 * file, then looks the entry point up. Execute runs either that function or, after SetMethod, a
 * method on the selected object: each of the two setters clears the other's id, and a negative
 * function id means method mode.
 */
#include "scripting/AngelScriptProgram.h"

#include "base/Assert.h"
#include "base/Exception.h"
#include "base/Logger.h"
#include "scripting/ExecuteContext.h"

namespace Scripting
{
    namespace
    {
        // The module's user data that points to its program.
        constexpr asPWORD s_uProgramData = 0x48'4d'50'52;

        // Shared by every program of the process; null leaves Compile to the module's own Build.
        CAngelScriptProgram::BuildRunner s_pBuildRunner = nullptr;
    }

    void CAngelScriptProgram::AppendCompiledFiles(const void* _pFiles, std::vector<Base::CString>& _vecLines)
    {
        // Compile passes its vector of section files as the context's untyped data; it is cast
        // back here.
        const auto* pFiles = static_cast<const std::vector<Base::CString>*>(_pFiles);
        for (const Base::CString& strFile : *pFiles)
            _vecLines.push_back("compiling " + strFile);
    }

    CAngelScriptObject::~CAngelScriptObject()
    {
        // Gives back the one reference the constructor took over.
        if (m_pObject)
            m_pObject->Release();
    }

    void* CAngelScriptObject::GetAddressOfProperty(std::uint32_t _uIndex)
    {
        // An index past the count gives null without asking the engine: with 3 properties, index 3
        // yields null.
        if (!m_pObject || _uIndex >= m_pObject->GetPropertyCount())
            return nullptr;
        return m_pObject->GetAddressOfProperty(_uIndex);
    }

    CAngelScriptProgram::CAngelScriptProgram(const Base::CString& _strName, const Base::CString& _strSecondText,
                                             asIScriptEngine* _pEngine)
        : CBaseScriptProgram(_strName, _strSecondText), m_pEngine(_pEngine)
    {
        // A null engine leaves the program without a module, so Init then returns false.
        if (m_pEngine)
            m_pEngine->AddRef();
    }

    bool CAngelScriptProgram::Init()
    {
        CBaseScriptProgram::Init();
        // asGM_ALWAYS_CREATE replaces any module of the same name, so a program initialised again
        // starts from an empty module.
        if (m_pEngine)
            m_pModule = m_pEngine->GetModule(GetName().c_str(), asGM_ALWAYS_CREATE);
        if (m_pModule)
            m_pModule->SetUserData(this, s_uProgramData);
        return m_pModule != nullptr;
    }

    void CAngelScriptProgram::Release()
    {
        // After LetGoOfEngine, or a first Release, there is no engine to call, so a second Release
        // does nothing.
        if (!m_pEngine)
            return;
        // Cleared before the discard, so that OfModule no longer leads to this program.
        if (m_pModule)
            m_pModule->SetUserData(nullptr, s_uProgramData);
        m_pEngine->DiscardModule(GetName().c_str());
        m_pModule = nullptr;
        // These functions belonged to the discarded module.
        m_pFunction = nullptr;
        m_pMethod = nullptr;
        m_pSelectedObject = nullptr;
        // The engine goes last, after every call on its module is done.
        m_pEngine->Release();
        m_pEngine = nullptr;
    }

    bool CAngelScriptProgram::LoadObject(const Engine::CTypedResourceHandle<Engine::CTypedScript<1>>& _hObject)
    {
        (void)_hObject;
        // Nothing is built: the program counts as compiled with no entry point found.
        m_bCompiled = true;
        return true;
    }

    void CAngelScriptProgram::SetBuildRunner(BuildRunner _pRunner)
    {
        // Takes effect for every program from its next Compile on.
        s_pBuildRunner = _pRunner;
    }

    void CAngelScriptProgram::LetGoOfEngine()
    {
        // No call is made to the module or the engine, whose state after an unfinished build is
        // not known; with the engine null, Execute returns false and Release does nothing.
        m_pModule = nullptr;
        m_pEngine = nullptr;
        m_pFunction = nullptr;
        m_FunctionID = -1;
        m_pMethod = nullptr;
        m_MethodID = -1;
        m_pSelectedObject = nullptr;
        m_bCompiled = false;
        m_bEngineLost = true;
    }

    // Throws Base::CException ("Cannot compile scripts") when the module
    // does not build; the engine's messages have logged why.
    bool CAngelScriptProgram::Compile()
    {
        Base::CLogger::GetInstance().Log("Compiling " + GetName(), 0, 0);
        // A file emptied or cut short shows only in the messages about
        // the others, which miss what it declared: the end names them all.
        const std::vector<Base::CString> vecFiles = GetSectionFiles();
        // The vector is declared before the context so that it outlives it; sections read from "a"
        // and "b" give the lines "compiling a" and "compiling b".
        const Base::CFatalContext compiling(&AppendCompiledFiles, &vecFiles);
        // Without a module, r stays negative and the build counts as failed.
        int r = asNO_MODULE;
        if (m_pModule)
        {
            try
            {
                r = s_pBuildRunner ? s_pBuildRunner(m_pModule) : m_pModule->Build();
            }
            catch (...)
            {
                // The engine is forgotten before the runner's exception passes on unchanged.
                LetGoOfEngine();
                throw;
            }
        }
        // A negative result from the build marks failure.
        m_bCompiled = r >= 0;
        if (!m_bCompiled)
            throw Base::CException("m_bCompiled", "Cannot compile scripts");

        // A missing entry point is not an error here: the id is left at -1.
        m_pFunction = m_pModule->GetFunctionByName(GetEntryPoint().c_str());
        m_FunctionID = m_pFunction ? m_pFunction->GetId() : -1;
        return m_bCompiled;
    }

    bool CAngelScriptProgram::Execute(Engine::ScriptArgumentList* _pArguments, bool _bReturnFlagA,
                                      bool _bReturnFlagB)
    {
        // Null after Release or LetGoOfEngine, so nothing runs.
        if (!m_pEngine)
            return false;
        asIScriptContext* pContext = m_pEngine->RequestContext();
        if (!pContext)
            return false;
        // A negative function id marks method mode: SetMethod sets it to -1, and
        // OnEntryPointChanged sets it again.
        if (m_FunctionID < 0)
        {
            pContext->Prepare(m_pMethod);
            pContext->SetObject(m_pSelectedObject);
        }
        else
        {
            pContext->Prepare(m_pFunction);
        }
        const CContextReturn giveBack{m_pEngine, pContext};
        return ExecuteContext(pContext, _pArguments, _bReturnFlagA, _bReturnFlagB);
    }

    void CAngelScriptProgram::SetSectionFile(const Base::CString& _strSection, const Base::CString& _strFile)
    {
        // A section told again keeps its first place but takes the newest file: a→x, b→y, a→z
        // gives sections a, b with files z, y.
        if (m_SectionFiles.find(_strSection) == m_SectionFiles.end())
            m_vecSections.push_back(_strSection);
        m_SectionFiles[_strSection] = _strFile;
    }

    Base::CString CAngelScriptProgram::GetSectionFile(const Base::CString& _strSection) const
    {
        const auto it = m_SectionFiles.find(_strSection);
        // A section never told maps to its own name.
        return it != m_SectionFiles.end() ? it->second : _strSection;
    }

    std::vector<Base::CString> CAngelScriptProgram::GetSectionFiles() const
    {
        std::vector<Base::CString> vecFiles;
        for (const Base::CString& strSection : m_vecSections)
            vecFiles.push_back(GetSectionFile(strSection));
        return vecFiles;
    }

    const CAngelScriptProgram* CAngelScriptProgram::OfModule(const asIScriptModule* _pModule)
    {
        // The key matches the one Init sets, so a module tagged by no program gives null.
        return _pModule ? static_cast<const CAngelScriptProgram*>(_pModule->GetUserData(s_uProgramData)) : nullptr;
    }

    // A function that is missing is reported; the program stays usable.
    void CAngelScriptProgram::OnEntryPointChanged(const Base::CString& _strOldEntryPoint,
                                                  const Base::CString& _strNewEntryPoint)
    {
        (void)_strOldEntryPoint;
        // Without a module the lookup gives null and the id becomes -1.
        m_pFunction = m_pModule ? m_pModule->GetFunctionByName(_strNewEntryPoint.c_str()) : nullptr;
        m_FunctionID = m_pFunction ? m_pFunction->GetId() : -1;
        Base::Verify(m_FunctionID >= 0, "m_FunctionID >= 0",
                     "Entry point '" + _strNewEntryPoint + "' not found in " + GetName() +
                         "\nIt may be due to compilation errors");
        // Leaves method mode, so Execute uses the new function.
        m_MethodID = -1;
        m_pMethod = nullptr;
        m_pSelectedObject = nullptr;
    }

    // Null for an unknown class; a registered (engine) class is reported and
    // gives null too, since it is not a script object that the wrapper could
    // serve.
    CBaseScriptObject* CAngelScriptProgram::CreateObject(const Base::CString& _strClassName)
    {
        if (!m_pModule)
            return nullptr;
        // An unknown declaration gives a negative id, and the method returns null.
        const int iTypeId = m_pModule->GetTypeIdByDecl(_strClassName.c_str());
        asITypeInfo* pObjectType = iTypeId < 0 ? nullptr : m_pEngine->GetTypeInfoById(iTypeId);
        if (!pObjectType)
            return nullptr;
        // Only a script class yields the asIScriptObject that the wrapper holds.
        if (!Base::Verify((pObjectType->GetTypeId() & asTYPEID_SCRIPTOBJECT) != 0,
                          "(pObjectType->GetTypeId() & AngelScript::asTYPEID_SCRIPTOBJECT) != 0",
                          "trying to create an instance of a engine class"))
            return nullptr;
        void* pObject = m_pEngine->CreateScriptObject(pObjectType);
        // The new object's reference passes to the wrapper, which releases it when deleted.
        return pObject ? new CAngelScriptObject(static_cast<asIScriptObject*>(pObject)) : nullptr;
    }

    // A wrapper of another class is reported and ends the process.
    CBaseScriptObject* CAngelScriptProgram::CloneObject(CBaseScriptObject* _pObject)
    {
        CAngelScriptObject* pSource = Base::DynamicCast<CAngelScriptObject>(_pObject, true);
        if (!pSource)
            return nullptr;
        asIScriptObject* pScriptObject = pSource->GetScriptObject();
        // A copy of the same type as the source.
        void* pCopy = m_pEngine->CreateScriptObjectCopy(pScriptObject, pScriptObject->GetObjectType());
        return pCopy ? new CAngelScriptObject(static_cast<asIScriptObject*>(pCopy)) : nullptr;
    }

    void CAngelScriptProgram::DestroyObject(CBaseScriptObject* _pObject)
    {
        // Deleting the wrapper releases its reference to the script object.
        delete Base::DynamicCast<CAngelScriptObject>(_pObject, true);
    }

    void CAngelScriptProgram::GarbageCollect()
    {
        if (m_pEngine)
            m_pEngine->GarbageCollect(asGC_FULL_CYCLE);
    }

    // A wrapper of another class is reported and ends the process; a missing
    // method is reported and the program stays in method mode.
    void CAngelScriptProgram::SetMethod(CBaseScriptObject* _pObject, const Base::CString& _strMethodName)
    {
        CAngelScriptObject* pObject = Base::DynamicCast<CAngelScriptObject>(_pObject, true);
        // Looked up on the object's own type, virtual methods included; without an object there is
        // no method and the id stays -1.
        m_pSelectedObject = pObject ? pObject->GetScriptObject() : nullptr;
        m_pMethod = m_pSelectedObject
                        ? m_pSelectedObject->GetObjectType()->GetMethodByName(_strMethodName.c_str(), true)
                        : nullptr;
        m_MethodID = m_pMethod ? m_pMethod->GetId() : -1;
        Base::Verify(m_MethodID >= 0, "m_MethodID >= 0",
                     "Entry point '" + _strMethodName + "' not found in " + GetName());
        // Enters method mode, so Execute prepares the method on the selected object.
        m_FunctionID = -1;
        m_pFunction = nullptr;
    }

    std::uint32_t CAngelScriptProgram::GetClassCount() const
    {
        return m_pModule ? m_pModule->GetObjectTypeCount() : 0;
    }

    Base::CString CAngelScriptProgram::GetClassName(std::uint32_t _uIndex) const
    {
        const asITypeInfo* pType = m_pModule ? m_pModule->GetObjectTypeByIndex(_uIndex) : nullptr;
        // An out-of-range index gives an empty name.
        return pType ? Base::CString(pType->GetName()) : Base::CString();
    }

    void CAngelScriptProgram::GetClassProperties(const Base::CString& _strClassName,
                                                 std::vector<Base::CString>& _vecNames,
                                                 std::vector<std::uint32_t>& _vecKinds) const
    {
        if (!m_pModule)
            return;
        const int iTypeId = m_pModule->GetTypeIdByDecl(_strClassName.c_str());
        const asITypeInfo* pType = iTypeId < 0 ? nullptr : m_pEngine->GetTypeInfoById(iTypeId);
        std::vector<const asITypeInfo*> vecChain;
        // Collects the chain from the class itself up to its root base.
        for (; pType; pType = pType->GetBaseType())
            vecChain.push_back(pType);

        // A script class lists its base's properties first among its own:
        // each class of the chain adds only those past its base's.
        asUINT uFirst = 0;
        // Walks base first; a base with 2 properties adds indexes 0 and 1, then a derived class
        // with 3 adds only index 2.
        for (auto it = vecChain.rbegin(); it != vecChain.rend(); ++it)
        {
            const asUINT uCount = (*it)->GetPropertyCount();
            for (asUINT uIndex = uFirst; uIndex < uCount; ++uIndex)
            {
                const char* szName = nullptr;
                int iPropertyTypeId = 0;
                (*it)->GetProperty(uIndex, &szName, &iPropertyTypeId);
                // Object types get 0x40, float and double 0x01, 64-bit integers 0x10; every other
                // type id keeps 0x08.
                std::uint32_t uKind = 0x08;
                if (iPropertyTypeId & asTYPEID_MASK_OBJECT)
                    uKind = 0x40;
                else if (iPropertyTypeId == asTYPEID_FLOAT || iPropertyTypeId == asTYPEID_DOUBLE)
                    uKind = 0x01;
                else if (iPropertyTypeId == asTYPEID_INT64 || iPropertyTypeId == asTYPEID_UINT64)
                    uKind = 0x10;
                _vecNames.push_back(Base::CString(szName));
                _vecKinds.push_back(uKind);
            }
            // The next class of the chain starts past this one's properties.
            uFirst = uCount;
        }
    }
}
