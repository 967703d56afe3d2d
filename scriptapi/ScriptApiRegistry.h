#pragma once

#include "base/Convert.h"
#include "base/String.h"
#include "scripting/AngelScript.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/ScriptTypeRegistrar.h"
#include "scripting/StringType.h"

#include <vector>

namespace Scripting
{
    // One registration as the engine receives it: its kind ("value",
    // "method", "function", ...), the script type it belongs to (empty for
    // globals) and its declaration, letter for letter.
    struct CScriptApiEntry
    {
        Base::CString m_strKind;
        Base::CString m_strType;
        Base::CString m_strDeclaration;

        bool operator==(const CScriptApiEntry& _other) const
        {
            return m_strKind == _other.m_strKind && m_strType == _other.m_strType &&
                   m_strDeclaration == _other.m_strDeclaration;
        }
    };
    using ScriptApiRecord = std::vector<CScriptApiEntry>;

    class CScriptApiRegistry;

    // The registrations of one script type, chained. Each is handed to the
    // engine whatever the engine answered before: a refused declaration is
    // logged by the engine and fails every later script build.
    template <class T>
    class CScriptApiType
    {
    public:
        CScriptApiType(CScriptApiRegistry& _registry, CScriptTypeRegistrar<T> _registrar)
            : m_Registry(_registry), m_Registrar(_registrar)
        {
        }

        CScriptApiType& Property(const char* _szDeclaration, int _iOffset);
        // A member function of T (this-call).
        template <class TMethod>
        CScriptApiType& Method(const char* _szDeclaration, TMethod _pMethod);
        // A plain function that takes the object first, for the methods whose
        // native operation needs a guard or a different result form.
        template <class TFunction>
        CScriptApiType& ObjectFunction(const char* _szDeclaration, TFunction _pFunction);
        // A handle of T stands where a handle of the base is expected.
        template <class TBase>
        CScriptApiType& ImplicitCast(const char* _szBaseName);
        // A handle of the base casts explicitly to T, null on a mismatch.
        template <class TBase>
        CScriptApiType& Cast(const char* _szBaseName);

        CScriptTypeRegistrar<T>& GetRegistrar() { return m_Registrar; }
        CScriptApiRegistry& GetRegistry() { return m_Registry; }
        const char* GetTypeName() const { return m_Registrar.GetTypeName(); }

    private:
        CScriptApiRegistry& m_Registry;
        CScriptTypeRegistrar<T> m_Registrar;
    };

    // What the script interface registers goes through here, section by
    // section, so that every declaration can be recorded on its way to the
    // engine (the interface's own check compares them with the published
    // list). Names and declarations are kept as given: callers pass
    // literals.
    class CScriptApiRegistry
    {
    public:
        // The compiler must be initialised. With a record, every
        // registration is appended to it as well.
        explicit CScriptApiRegistry(CAngelScriptCompiler* _pCompiler, ScriptApiRecord* _pRecord = nullptr)
            : m_pCompiler(_pCompiler), m_pRecord(_pRecord)
        {
        }

        CAngelScriptCompiler* GetCompiler() const { return m_pCompiler; }
        asIScriptEngine* GetEngine() const { return m_pCompiler->GetEngine(); }

        // A value type with its construct, copy and destruct behaviours;
        // plain data is copied byte for byte by the engine.
        template <class T>
        CScriptApiType<T> ValueType(const char* _szName, bool _bPlainData)
        {
            Record(_bPlainData ? "pod value" : "value", _szName, "");
            CScriptTypeRegistrar<T> registrar(m_pCompiler, _szName);
            registrar.RegisterValueType(_bPlainData);
            return CScriptApiType<T>(*this, registrar);
        }
        // "CString", also the type of the scripts' string literals.
        CScriptApiType<Base::CString> StringType()
        {
            Record("string", "CString", "");
            return CScriptApiType<Base::CString>(*this, RegisterStringType(m_pCompiler));
        }
        // A type whose objects the native side owns: scripts hold handles.
        template <class T>
        CScriptApiType<T> ReferenceType(const char* _szName)
        {
            Record("reference", _szName, "");
            CScriptTypeRegistrar<T> registrar(m_pCompiler, _szName);
            registrar.RegisterReferenceType();
            return CScriptApiType<T>(*this, registrar);
        }
        // A handler type of the native signature with its funcdef and its
        // "SetCallback"; scripts create it and hand it to native events.
        template <class TSignature>
        void EventHandler(const char* _szFuncdef, const char* _szTypeName)
        {
            Record("handler", _szTypeName, _szFuncdef);
            RegisterEventHandler<TSignature>(m_pCompiler, _szFuncdef, _szTypeName);
        }
        template <class TFunction>
        void Function(const char* _szDeclaration, TFunction _pFunction)
        {
            Record("function", "", _szDeclaration);
            RegisterGlobalFunction(m_pCompiler, _szDeclaration, _pFunction);
        }
        // The script variable is the native object itself: a script that
        // assigns to it changes it for every native user.
        template <class T>
        void GlobalProperty(const char* _szDeclaration, const T& _object)
        {
            Record("global property", "", _szDeclaration);
            GetEngine()->RegisterGlobalProperty(_szDeclaration, const_cast<T*>(&_object));
        }
        void Enum(const char* _szName)
        {
            Record("enum", _szName, "");
            GetEngine()->RegisterEnum(_szName);
        }
        void EnumValue(const char* _szEnum, const char* _szName, int _iValue)
        {
            Record("enum value", _szEnum, Base::CString(_szName) + " = " + Base::ConvertToString(static_cast<std::int32_t>(_iValue)));
            GetEngine()->RegisterEnumValue(_szEnum, _szName, _iValue);
        }
        void Interface(const char* _szName)
        {
            Record("interface", _szName, "");
            RegisterInterface(m_pCompiler, _szName);
        }

        void Record(const char* _szKind, const char* _szType, const Base::CString& _strDeclaration)
        {
            if (m_pRecord)
                m_pRecord->push_back(CScriptApiEntry{_szKind, _szType, _strDeclaration});
        }

    private:
        CAngelScriptCompiler* m_pCompiler;
        ScriptApiRecord* m_pRecord;
    };

    template <class T>
    CScriptApiType<T>& CScriptApiType<T>::Property(const char* _szDeclaration, int _iOffset)
    {
        m_Registry.Record("property", GetTypeName(), _szDeclaration);
        m_Registrar.RegisterProperty(_szDeclaration, _iOffset);
        return *this;
    }

    template <class T>
    template <class TMethod>
    CScriptApiType<T>& CScriptApiType<T>::Method(const char* _szDeclaration, TMethod _pMethod)
    {
        m_Registry.Record("method", GetTypeName(), _szDeclaration);
        m_Registrar.RegisterMethod(_szDeclaration, _pMethod);
        return *this;
    }

    template <class T>
    template <class TFunction>
    CScriptApiType<T>& CScriptApiType<T>::ObjectFunction(const char* _szDeclaration, TFunction _pFunction)
    {
        m_Registry.Record("method", GetTypeName(), _szDeclaration);
        m_Registry.GetEngine()->RegisterObjectMethod(GetTypeName(), _szDeclaration, asFunctionPtr(_pFunction),
                                                     asCALL_CDECL_OBJFIRST);
        return *this;
    }

    template <class T>
    template <class TBase>
    CScriptApiType<T>& CScriptApiType<T>::ImplicitCast(const char* _szBaseName)
    {
        m_Registry.Record("implicit cast", GetTypeName(), Base::CString(_szBaseName) + "@ opImplCast()");
        m_Registrar.template RegisterImplicitCast<TBase>(_szBaseName);
        return *this;
    }

    template <class T>
    template <class TBase>
    CScriptApiType<T>& CScriptApiType<T>::Cast(const char* _szBaseName)
    {
        m_Registry.Record("cast", _szBaseName, Base::CString(GetTypeName()) + "@ opCast()");
        m_Registrar.template RegisterRefCast<TBase>(_szBaseName);
        return *this;
    }
}
