#pragma once

#include <utility>

namespace Base
{
    template <class TSignature>
    class CEventSubscriber;

    template <class TSignature>
    class CEvent;

    // What an event calls. The event never owns its subscribers: whoever
    // creates one keeps it alive while it is subscribed.
    template <class TResult, class... TArgs>
    class CEventSubscriber<TResult(TArgs...)>
    {
    public:
        using Event = CEvent<TResult(TArgs...)>;

        virtual ~CEventSubscriber() = default;
        virtual TResult Invoke(TArgs... _args) = 0;

        // A subscriber that answers true when it is subscribed is told by
        // the event when it adds one entry of it, when it removes one
        // (Unsubscribe, Clear) and when it is destroyed with entries of it
        // left, once per such entry; such a subscriber uses them to leave
        // its events when it goes first. The others may be destroyed while
        // subscribed: the event never calls them outside a raise.
        virtual bool TracksEvents() const { return false; }
        virtual void OnSubscribed(Event* _pEvent) { (void)_pEvent; }
        virtual void OnUnsubscribed(Event* _pEvent) { (void)_pEvent; }
        virtual void OnEventDestroyed(Event* _pEvent) { (void)_pEvent; }
    };

    template <class TOwner, class TSignature>
    class CEventMemberSubscriber;

    // Calls one member function of its owner. Owner and member are null until
    // the owner sets them, which it must do before subscribing.
    template <class TOwner, class TResult, class... TArgs>
    class CEventMemberSubscriber<TOwner, TResult(TArgs...)> : public CEventSubscriber<TResult(TArgs...)>
    {
    public:
        using MemberFunction = TResult (TOwner::*)(TArgs...);

        CEventMemberSubscriber() = default;
        CEventMemberSubscriber(TOwner* _pOwner, MemberFunction _pMember) : m_pOwner(_pOwner), m_pMember(_pMember) {}

        void Set(TOwner* _pOwner, MemberFunction _pMember)
        {
            m_pOwner = _pOwner;
            m_pMember = _pMember;
        }
        void SetOwner(TOwner* _pOwner) { m_pOwner = _pOwner; }
        void SetMember(MemberFunction _pMember) { m_pMember = _pMember; }
        TOwner* GetOwner() const { return m_pOwner; }

        TResult Invoke(TArgs... _args) override { return (m_pOwner->*m_pMember)(std::forward<TArgs>(_args)...); }

    private:
        TOwner* m_pOwner = nullptr;
        MemberFunction m_pMember = nullptr;
    };
}
