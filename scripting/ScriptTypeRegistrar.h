#pragma once

#include "base/Color.h"
#include "base/String.h"
#include "maths/Size2D.h"
#include "maths/Vector2D.h"
#include "maths/Vector3D.h"
#include "scripting/AngelScript.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/AngelScriptSubscriber.h"
#include "scripting/ScriptTypeSlots.h"

#include <new>
#include <type_traits>

namespace Scripting
{
    // Further object-type flags of a value type. On x86-64 a class of floats
    // only is returned in vector registers, which the engine must be told.
    template <class T>
    struct CScriptValueFlags
    {
        static constexpr asDWORD Flags = 0;
    };
    template <>
    struct CScriptValueFlags<Base::CColor>
    {
        static constexpr asDWORD Flags = asOBJ_APP_CLASS_ALLFLOATS;
    };
    template <>
    struct CScriptValueFlags<Maths::C2DVector<float>>
    {
        static constexpr asDWORD Flags = asOBJ_APP_CLASS_ALLFLOATS;
    };
    template <>
    struct CScriptValueFlags<Maths::C2DSize<float>>
    {
        static constexpr asDWORD Flags = asOBJ_APP_CLASS_ALLFLOATS;
    };
    template <>
    struct CScriptValueFlags<Maths::C3DVector>
    {
        static constexpr asDWORD Flags = asOBJ_APP_CLASS_ALLFLOATS;
    };

    // The alignment flags of a value class: without them the engine places
    // script locals of the type on 4-byte boundaries.
    template <class T>
    constexpr asDWORD ScriptAlignmentFlags()
    {
        if constexpr (alignof(T) >= 16)
            return asOBJ_APP_ALIGN16;
        else if constexpr (alignof(T) >= 8)
            return asOBJ_APP_CLASS_ALIGN8;
        else
            return 0;
    }

    // Value-type behaviours: each leaves a null address alone.
    template <class T>
    void ConstructValue(void* _pMemory)
    {
        if (_pMemory)
            new (_pMemory) T();
    }
    template <class T>
    void CopyConstructValue(void* _pMemory, const T& _other)
    {
        if (_pMemory)
            new (_pMemory) T(_other);
    }
    template <class T>
    void DestructValue(T* _pObject)
    {
        if (_pObject)
            _pObject->~T();
    }

    // The reference counting of engine-owned types: a script handle neither
    // keeps such an object alive nor deletes it.
    template <class T>
    void EmptyAddRef(T* _pObject)
    {
        (void)_pObject;
    }
    template <class T>
    void EmptyRelease(T* _pObject)
    {
        (void)_pObject;
    }

    // A handle of the class converted to its base: the base part of the same
    // object; null stays null.
    template <class T, class TBase>
    TBase* UpCast(T* _pObject)
    {
        return _pObject ? static_cast<TBase*>(_pObject) : nullptr;
    }

    // A handle of the base converted back to the class: the whole object
    // when it is of the class, null otherwise and for null, without a report.
    template <class T, class TBase>
    T* ScriptCast(TBase* _pObject)
    {
        if (!_pObject || !_pObject->IsTypeOf(Base::CTypeInfo<T>::GetID()))
            return nullptr;
        return static_cast<T*>(_pObject);
    }

    // Registers one native class T with the script engine under a script
    // name: as a value type, an engine-owned reference type or a handler
    // type, then its properties, methods and casts. Every engine call goes
    // through the compiler in T's slot; a refused call is not reported here
    // (the engine logs it, and every later build fails with "Invalid
    // configuration"). Registrations chain: the fluent operations return the
    // registrar whatever the engine answered.
    template <class T>
    class CScriptTypeRegistrar
    {
    public:
        // The name is kept, not copied: callers pass literals. The first
        // registrar of T fills its compiler slot.
        CScriptTypeRegistrar(CAngelScriptCompiler* _pCompiler, const char* _szTypeName) : m_szTypeName(_szTypeName)
        {
            if (!Slots::s_pCompiler && _pCompiler)
            {
                Slots::s_pCompiler = _pCompiler;
                _pCompiler->AddSlotReset(&CScriptTypeRegistrar::ClearSlots);
            }
        }

        const char* GetTypeName() const { return m_szTypeName; }
        static CAngelScriptCompiler* GetCompiler() { return Slots::s_pCompiler; }
        // The name slot: the first reference or handler type of T.
        static const char* GetSlotTypeName() { return Slots::s_szTypeName; }

        // Registers T as a value type with its construct, copy and destruct
        // behaviours, stopping at the first refusal. The plain-data option
        // is taken only by a class that can be copied byte for byte: for any
        // other, copying the bytes would bypass what its copy does.
        CScriptTypeRegistrar& RegisterValueType(bool _bPlainData)
        {
            asIScriptEngine* pEngine = GetEngine();
            asDWORD uFlags =
                asOBJ_VALUE | asGetTypeTraits<T>() | CScriptValueFlags<T>::Flags | ScriptAlignmentFlags<T>();
            if (_bPlainData && std::is_trivially_copyable_v<T>)
                uFlags |= asOBJ_POD;
            if (pEngine->RegisterObjectType(m_szTypeName, sizeof(T), uFlags) < 0)
                return *this;
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_CONSTRUCT, "void f()",
                                                 asFunctionPtr(&ConstructValue<T>), asCALL_CDECL_OBJFIRST) < 0)
                return *this;
            const Base::CString strCopy = Base::CString("void f(const ") + m_szTypeName + "&in)";
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_CONSTRUCT, strCopy.c_str(),
                                                 asFunctionPtr(&CopyConstructValue<T>), asCALL_CDECL_OBJFIRST) < 0)
                return *this;
            pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_DESTRUCT, "void f()",
                                             asFunctionPtr(&DestructValue<T>), asCALL_CDECL_OBJFIRST);
            return *this;
        }

        // Registers T as a type whose objects the native side owns: handles
        // only, no factory, reference counting that does nothing.
        CScriptTypeRegistrar& RegisterReferenceType()
        {
            FillNameSlot();
            asIScriptEngine* pEngine = GetEngine();
            if (pEngine->RegisterObjectType(m_szTypeName, sizeof(T), asOBJ_REF) < 0)
                return *this;
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_ADDREF, "void f()",
                                                 asFunctionPtr(&EmptyAddRef<T>), asCALL_CDECL_OBJFIRST) < 0)
                return *this;
            pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_RELEASE, "void f()",
                                             asFunctionPtr(&EmptyRelease<T>), asCALL_CDECL_OBJFIRST);
            return *this;
        }

        // Registers T, a handler class (CAngelScriptSubscriber), as a
        // garbage-collected type that scripts create through its factory.
        CScriptTypeRegistrar& RegisterHandlerType()
        {
            FillNameSlot();
            asIScriptEngine* pEngine = GetEngine();
            if (pEngine->RegisterObjectType(m_szTypeName, sizeof(T), asOBJ_REF | asOBJ_GC) < 0)
                return *this;
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_ADDREF, "void f()", MethodPtr(&T::AddRef),
                                                 asCALL_THISCALL) < 0)
                return *this;
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_RELEASE, "void f()", MethodPtr(&T::Release),
                                                 asCALL_THISCALL) < 0)
                return *this;
            const Base::CString strFactory = Base::CString(m_szTypeName) + "@ f()";
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_FACTORY, strFactory.c_str(),
                                                 asFunctionPtr(&T::Factory), asCALL_CDECL) < 0)
                return *this;
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_SETGCFLAG, "void f()",
                                                 MethodPtr(&T::SetGCFlag), asCALL_THISCALL) < 0)
                return *this;
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_GETGCFLAG, "bool f()",
                                                 MethodPtr(&T::GetGCFlag), asCALL_THISCALL) < 0)
                return *this;
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_GETREFCOUNT, "int f()",
                                                 MethodPtr(&T::GetRefCount), asCALL_THISCALL) < 0)
                return *this;
            if (pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_ENUMREFS, "void f(int&in)",
                                                 MethodPtr(&T::EnumReferences), asCALL_THISCALL) < 0)
                return *this;
            pEngine->RegisterObjectBehaviour(m_szTypeName, asBEHAVE_RELEASEREFS, "void f(int&in)",
                                             MethodPtr(&T::ReleaseAllReferences), asCALL_THISCALL);
            return *this;
        }

        // True when the engine accepted the property at that byte offset.
        bool RegisterProperty(const char* _szDeclaration, int _iOffset)
        {
            return GetEngine()->RegisterObjectProperty(m_szTypeName, _szDeclaration, _iOffset) >= 0;
        }
        CScriptTypeRegistrar& Property(const char* _szDeclaration, int _iOffset)
        {
            RegisterProperty(_szDeclaration, _iOffset);
            return *this;
        }

        // Binds a member function as a script method. The member pointer is
        // typed for T, so a member of a base that does not start T carries
        // its adjustment, and a virtual member reaches the object's override.
        // True when the engine accepted it.
        template <class TMethod>
        bool RegisterMethod(const char* _szDeclaration, TMethod _pMethod)
        {
            static_assert(std::is_member_function_pointer_v<TMethod>, "a member function is expected");
            return GetEngine()->RegisterObjectMethod(m_szTypeName, _szDeclaration, MethodPtr(_pMethod),
                                                     asCALL_THISCALL) >= 0;
        }
        template <class TMethod>
        CScriptTypeRegistrar& Method(const char* _szDeclaration, TMethod _pMethod)
        {
            RegisterMethod(_szDeclaration, _pMethod);
            return *this;
        }

        // Lets a handle of this type stand where a handle of the base (a
        // registered script type of native class TBase) is expected:
        // "<base>@ opImplCast()" on this type.
        template <class TBase>
        CScriptTypeRegistrar& RegisterImplicitCast(const Base::CString& _strBaseName)
        {
            static_assert(std::is_base_of_v<TBase, T>, "the base must be a base of the class");
            const Base::CString strDeclaration = _strBaseName + "@ opImplCast()";
            GetEngine()->RegisterObjectMethod(m_szTypeName, strDeclaration.c_str(), asFunctionPtr(&UpCast<T, TBase>),
                                              asCALL_CDECL_OBJFIRST);
            return *this;
        }

        // Lets a script cast a handle of the base explicitly to this type,
        // null when the object is not of it: "<type>@ opCast()" on the base.
        template <class TBase>
        CScriptTypeRegistrar& RegisterRefCast(const Base::CString& _strBaseName)
        {
            static_assert(std::is_base_of_v<TBase, T>, "the base must be a base of the class");
            const Base::CString strDeclaration = Base::CString(m_szTypeName) + "@ opCast()";
            GetEngine()->RegisterObjectMethod(_strBaseName.c_str(), strDeclaration.c_str(),
                                              asFunctionPtr(&ScriptCast<T, TBase>), asCALL_CDECL_OBJFIRST);
            return *this;
        }

    private:
        using Slots = CScriptTypeSlots<T>;

        template <class TMethod>
        static asSFuncPtr MethodPtr(TMethod _pMethod)
        {
            return asSMethodPtr<sizeof(TMethod)>::Convert(_pMethod);
        }

        static asIScriptEngine* GetEngine() { return Slots::s_pCompiler->GetEngine(); }

        void FillNameSlot() const
        {
            if (!Slots::s_szTypeName)
                Slots::s_szTypeName = m_szTypeName;
        }

        template <class U, class = void>
        struct CHasCachedTypeId : std::false_type
        {
        };
        template <class U>
        struct CHasCachedTypeId<U, std::void_t<decltype(&U::ResetCachedTypeId)>> : std::true_type
        {
        };

        static void ClearSlots()
        {
            Slots::s_pCompiler = nullptr;
            Slots::s_szTypeName = nullptr;
            if constexpr (CHasCachedTypeId<T>::value)
                T::ResetCachedTypeId();
        }

        const char* m_szTypeName;
    };

    // Registers a global function (a free or static native function whose
    // parameters and result match the declaration). True when the engine
    // accepted it.
    template <class TFunction>
    bool RegisterGlobalFunction(CAngelScriptCompiler* _pCompiler, const char* _szDeclaration, TFunction _pFunction)
    {
        return _pCompiler->GetEngine()->RegisterGlobalFunction(_szDeclaration, asFunctionPtr(_pFunction),
                                                               asCALL_CDECL) >= 0;
    }

    // True when the engine accepted the interface.
    inline bool RegisterInterface(CAngelScriptCompiler* _pCompiler, const char* _szName)
    {
        return _pCompiler->GetEngine()->RegisterInterface(_szName) >= 0;
    }

    // Registers the funcdef, the handler type of the signature under the
    // name and its method "void SetCallback(IEventHandler@, <funcdef>@)",
    // the funcdef's name being the type name without its first character
    // and without "Handler". Every step runs whatever the previous gave;
    // true when the funcdef was accepted.
    template <class TSignature>
    bool RegisterEventHandler(CAngelScriptCompiler* _pCompiler, const char* _szFuncdef, const char* _szTypeName)
    {
        const bool bFuncdef = _pCompiler->GetEngine()->RegisterFuncdef(_szFuncdef) >= 0;

        Base::CString strFuncdefName = Base::CString(_szTypeName).substr(1);
        strFuncdefName.ReplaceAll("Handler", "");
        const Base::CString strSetCallback = "void SetCallback(IEventHandler@, " + strFuncdefName + "@)";

        using THandler = CAngelScriptSubscriber<TSignature>;
        CScriptTypeRegistrar<THandler> registrar(_pCompiler, _szTypeName);
        registrar.RegisterHandlerType();
        registrar.RegisterMethod(strSetCallback.c_str(), &THandler::SetCallback);
        return bFuncdef;
    }
}
