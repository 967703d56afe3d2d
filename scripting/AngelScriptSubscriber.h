#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "scripting/AngelScript.h"
#include "scripting/AngelScriptCompiler.h"
#include "scripting/ExecuteContext.h"
#include "scripting/ScriptArgument.h"
#include "scripting/ScriptTypeSlots.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <vector>

namespace Scripting
{
    // The argument record of one native event argument.
    template <class TArg>
    CScriptArgument MakeScriptArgument(TArg& _value)
    {
        using T = std::remove_cv_t<std::remove_reference_t<TArg>>;
        if constexpr (std::is_pointer_v<T>)
        {
            using TObject = std::remove_cv_t<std::remove_pointer_t<T>>;
            return CScriptArgument(CScriptArgument::Pointer | CScriptArgument::Int32, sizeof(void*), &_value,
                                   const_cast<TObject*>(_value));
        }
        else if constexpr (std::is_same_v<T, float>)
            return CScriptArgument(CScriptArgument::BuiltIn | CScriptArgument::Float, 4, &_value);
        else if constexpr (std::is_same_v<T, bool>)
            return CScriptArgument(CScriptArgument::BuiltIn | CScriptArgument::Bool, 1, &_value);
        else if constexpr (std::is_enum_v<T>)
        {
            static_assert(sizeof(T) == 4, "script enumerations are 32-bit");
            return CScriptArgument(CScriptArgument::Int32, 4, &_value);
        }
        else if constexpr (std::is_integral_v<T>)
        {
            static_assert(sizeof(T) == 1 || sizeof(T) == 2 || sizeof(T) == 4 || sizeof(T) == 8);
            const std::uint32_t uWidth = sizeof(T) == 1   ? CScriptArgument::Int8
                                         : sizeof(T) == 2 ? CScriptArgument::Int16
                                         : sizeof(T) == 4 ? CScriptArgument::Int32
                                                          : CScriptArgument::Int64;
            const std::uint32_t uSign = std::is_unsigned_v<T> ? CScriptArgument::Unsigned : 0u;
            return CScriptArgument(CScriptArgument::BuiltIn | uSign | uWidth, sizeof(T), &_value);
        }
        else
        {
            static_assert(std::is_const_v<std::remove_reference_t<TArg>> && std::is_reference_v<TArg>,
                          "objects reach scripts by constant reference");
            return CScriptArgument(CScriptArgument::Const | CScriptArgument::Reference | CScriptArgument::Int32,
                                   sizeof(T), &_value);
        }
    }

    template <class TSignature>
    class CAngelScriptSubscriber;

    // The native side of the script handler types of one event signature: a
    // subscriber that runs a script function (on a script object, when one
    // is given) with the event's arguments. Scripts create it through its
    // factory; its reference count, whose bit 31 is the garbage collector's
    // flag, and the collector decide when it goes. Events keep plain
    // pointers to it: a handler that goes leaves every event it is in.
    template <class TResult, class... TArgs>
    class CAngelScriptSubscriber<TResult(TArgs...)> : public Base::CEventSubscriber<TResult(TArgs...)>
    {
    public:
        using Event = Base::CEvent<TResult(TArgs...)>;

        CAngelScriptSubscriber() = default;
        CAngelScriptSubscriber(const CAngelScriptSubscriber&) = delete;
        CAngelScriptSubscriber& operator=(const CAngelScriptSubscriber&) = delete;
        ~CAngelScriptSubscriber() override
        {
            std::vector<Event*> vecEvents;
            vecEvents.swap(m_vecEvents);
            for (Event* pEvent : vecEvents)
                pEvent->Unsubscribe(this);
            ReleaseAllReferences(nullptr);
        }

        TResult Invoke(TArgs... _args) override { return Call(_args...); }

        // Runs the callback in a context of its own; nothing runs without
        // one. A failure is reported by ExecuteContext and ignored; what it
        // throws goes on to the event's raiser. The bool signatures answer
        // false, whatever the script returns.
        TResult Call(TArgs... _args)
        {
            if (m_pFunction)
            {
                const CScriptArgument arguments[sizeof...(TArgs) + 1] = {MakeScriptArgument<TArgs>(_args)...,
                                                                         CScriptArgument()};
                asIScriptEngine* pEngine = m_pFunction->GetEngine();
                asIScriptContext* pContext = pEngine->RequestContext();
                if (pContext)
                {
                    pContext->Prepare(m_pFunction);
                    // A delegate carries its own object; a method needs the
                    // held one, which a global function refuses (the run
                    // then fails and is reported).
                    if (m_pObject && m_pFunction->GetFuncType() != asFUNC_DELEGATE)
                        pContext->SetObject(m_pObject);
                    const CContextReturn giveBack{pEngine, pContext};
                    ExecuteContext(pContext, arguments, sizeof...(TArgs), false, false);
                }
            }
            if constexpr (!std::is_void_v<TResult>)
                return TResult();
        }

        // Takes over the references the engine passes in, after releasing
        // the ones held; either may be null.
        void SetCallback(asIScriptObject* _pObject, asIScriptFunction* _pFunction)
        {
            ReleaseAllReferences(nullptr);
            m_pObject = _pObject;
            m_pFunction = _pFunction;
        }

        int AddRef()
        {
            m_uRefCount = (m_uRefCount & s_uCountMask) + 1;
            return static_cast<int>(m_uRefCount);
        }
        // Deletes the handler when the count reaches 0.
        int Release()
        {
            m_uRefCount = (m_uRefCount & s_uCountMask) - 1;
            const int iCount = static_cast<int>(m_uRefCount);
            if (iCount == 0)
                delete this;
            return iCount;
        }
        void SetGCFlag() { m_uRefCount |= s_uGCFlag; }
        bool GetGCFlag() const { return (m_uRefCount & s_uGCFlag) != 0; }
        int GetRefCount() const { return static_cast<int>(m_uRefCount & s_uCountMask); }
        void EnumReferences(asIScriptEngine* _pEngine)
        {
            if (m_pObject)
                _pEngine->GCEnumCallback(m_pObject);
            if (m_pFunction)
                _pEngine->GCEnumCallback(m_pFunction);
        }
        void ReleaseAllReferences(asIScriptEngine* _pEngine)
        {
            (void)_pEngine;
            if (m_pObject)
                m_pObject->Release();
            if (m_pFunction)
                m_pFunction->Release();
            m_pObject = nullptr;
            m_pFunction = nullptr;
        }

        asIScriptObject* GetObject() const { return m_pObject; }
        asIScriptFunction* GetFunction() const { return m_pFunction; }
        // The events the handler is in, one entry per subscription.
        const std::vector<Event*>& GetEvents() const { return m_vecEvents; }

        bool TracksEvents() const override { return true; }
        void OnSubscribed(Event* _pEvent) override { m_vecEvents.push_back(_pEvent); }
        void OnUnsubscribed(Event* _pEvent) override
        {
            const auto it = std::find(m_vecEvents.begin(), m_vecEvents.end(), _pEvent);
            if (it != m_vecEvents.end())
                m_vecEvents.erase(it);
        }
        void OnEventDestroyed(Event* _pEvent) override { OnUnsubscribed(_pEvent); }

        // The script type id the factory hands to the collector; -1 until
        // the first handler is made, and again after the compiler's Shutdown.
        static int GetCachedTypeId() { return s_iTypeId; }
        static void ResetCachedTypeId() { s_iTypeId = -1; }

        // The factory of the script handler types of the signature: a new
        // handler (count 1, no callback), known to the collector under the
        // type id of the first handler type registered for the signature,
        // looked up once.
        static CAngelScriptSubscriber* Factory()
        {
            auto* pHandler = new CAngelScriptSubscriber();
            asIScriptEngine* pEngine = Slots::s_pCompiler ? Slots::s_pCompiler->GetEngine() : nullptr;
            if (!pEngine)
                return pHandler;
            if (s_iTypeId == -1)
                s_iTypeId = pEngine->GetTypeIdByDecl(Slots::s_szTypeName ? Slots::s_szTypeName : "");
            pEngine->NotifyGarbageCollectorOfNewObject(pHandler, pEngine->GetTypeInfoById(s_iTypeId));
            return pHandler;
        }

    private:
        using Slots = CScriptTypeSlots<CAngelScriptSubscriber>;
        static constexpr std::uint32_t s_uGCFlag = 0x80000000u;
        static constexpr std::uint32_t s_uCountMask = 0x7FFFFFFFu;

        asIScriptObject* m_pObject = nullptr;
        asIScriptFunction* m_pFunction = nullptr;
        std::uint32_t m_uRefCount = 1;
        std::vector<Event*> m_vecEvents;
        inline static int s_iTypeId = -1;
    };

    // The factory bound to the handler types of the signature.
    template <class TSignature>
    CAngelScriptSubscriber<TSignature>* CAngelScriptSubscriberFactory()
    {
        return CAngelScriptSubscriber<TSignature>::Factory();
    }
}
