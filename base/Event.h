#pragma once

#include "base/Assert.h"
#include "base/EventSubscriber.h"

#include <cstdint>
#include <list>
#include <type_traits>

namespace Base
{
    template <class TSignature>
    class CEvent;

    // A multicast callback: raising the event calls every active subscriber,
    // in subscription order, with the event's arguments.
    //
    // Subscribing, unsubscribing and clearing are allowed from inside a
    // subscriber. Such changes are deferred until the outermost raise of the
    // event ends (raises of the same event may nest): a subscriber added
    // during a raise is first called by the next raise, and one removed during
    // a raise is not called after its removal.
    template <class TResult, class... TArgs>
    class CEvent<TResult(TArgs...)>
    {
    public:
        using Subscriber = CEventSubscriber<TResult(TArgs...)>;

        CEvent() = default;
        CEvent(const CEvent&) = delete;
        CEvent& operator=(const CEvent&) = delete;

        // Destroying an event while it is being raised is reported (the
        // program goes on); the running raises then return at once.
        ~CEvent()
        {
            if (!Verify(m_uCallingDepth == 0, "!m_bCalling", "You cannot destroy an event when this one is calling"))
            {
                for (CRaiseFrame* pFrame = m_pInnermostRaise; pFrame; pFrame = pFrame->m_pOuter)
                    pFrame->m_bEventDestroyed = true;
            }
            for (const CSubscription& subscription : m_lstSubscriptions)
            {
                if (subscription.m_bTracked && subscription.m_iState != s_iRemoved)
                    subscription.m_pSubscriber->OnEventDestroyed(this);
            }
        }

        // The same subscriber may be subscribed more than once; each entry is called.
        void Subscribe(Subscriber* _pSubscriber)
        {
            const bool bTracked = _pSubscriber->TracksEvents();
            m_lstSubscriptions.push_back(
                CSubscription{m_uCallingDepth > 0 ? s_iAdded : s_iActive, _pSubscriber, bTracked});
            if (bTracked)
                _pSubscriber->OnSubscribed(this);
        }

        // Removes the first live entry of the subscriber; does nothing when
        // there is none.
        void Unsubscribe(Subscriber* _pSubscriber)
        {
            for (auto it = m_lstSubscriptions.begin(); it != m_lstSubscriptions.end(); ++it)
            {
                if (it->m_pSubscriber != _pSubscriber || it->m_iState == s_iRemoved)
                    continue;
                const bool bTracked = it->m_bTracked;
                if (m_uCallingDepth > 0)
                    it->m_iState = s_iRemoved;
                else
                    m_lstSubscriptions.erase(it);
                if (bTracked)
                    _pSubscriber->OnUnsubscribed(this);
                return;
            }
        }

        // Whether some subscription is live: added, even during a raise, and
        // not removed.
        bool HasSubscribers() const
        {
            for (const CSubscription& subscription : m_lstSubscriptions)
                if (subscription.m_iState != s_iRemoved)
                    return true;
            return false;
        }

        void Clear()
        {
            std::list<CSubscription> lstRemoved;
            if (m_uCallingDepth == 0)
            {
                lstRemoved.swap(m_lstSubscriptions);
            }
            else
            {
                for (CSubscription& subscription : m_lstSubscriptions)
                {
                    if (subscription.m_iState != s_iRemoved)
                        lstRemoved.push_back(subscription);
                    subscription.m_iState = s_iRemoved;
                }
            }
            for (const CSubscription& subscription : lstRemoved)
            {
                if (subscription.m_bTracked && subscription.m_iState != s_iRemoved)
                    subscription.m_pSubscriber->OnUnsubscribed(this);
            }
        }

        // The subscribers' results are not looked at: an event that returns a
        // value returns its type's default (false for bool).
        TResult Raise(TArgs... _args)
        {
            CRaiseScope scope(*this);
            for (auto it = m_lstSubscriptions.begin(); it != m_lstSubscriptions.end();)
            {
                if (it->m_iState == s_iActive)
                {
                    it->m_pSubscriber->Invoke(_args...);
                    if (scope.m_Frame.m_bEventDestroyed)
                        return DefaultResult();
                }
                // Only the outermost raise frees entries: an enclosing raise
                // may be standing on any of them.
                if (it->m_iState == s_iRemoved && m_uCallingDepth == 1)
                    it = m_lstSubscriptions.erase(it);
                else
                    ++it;
            }
            return DefaultResult();
        }

    private:
        static constexpr std::int32_t s_iRemoved = 0;
        static constexpr std::int32_t s_iAdded = 1;
        static constexpr std::int32_t s_iActive = 2;

        struct CSubscription
        {
            std::int32_t m_iState;
            Subscriber* m_pSubscriber;
            // The subscriber wants the hooks (asked when it subscribed).
            bool m_bTracked;
        };

        // One per running raise, on its stack, so that the event's destructor
        // can tell every running raise to leave without touching the event.
        struct CRaiseFrame
        {
            bool m_bEventDestroyed;
            CRaiseFrame* m_pOuter;
        };

        // Enters a raise and leaves it again, also when a subscriber throws;
        // once the event is destroyed it leaves without touching it.
        struct CRaiseScope
        {
            explicit CRaiseScope(CEvent& _event) : m_Event(_event), m_Frame{false, _event.m_pInnermostRaise}
            {
                m_Event.m_pInnermostRaise = &m_Frame;
                ++m_Event.m_uCallingDepth;
            }
            ~CRaiseScope()
            {
                if (m_Frame.m_bEventDestroyed)
                    return;
                m_Event.m_pInnermostRaise = m_Frame.m_pOuter;
                if (--m_Event.m_uCallingDepth == 0)
                    m_Event.ApplyDeferredChanges();
            }
            CRaiseScope(const CRaiseScope&) = delete;
            CRaiseScope& operator=(const CRaiseScope&) = delete;

            CEvent& m_Event;
            CRaiseFrame m_Frame;
        };

        static TResult DefaultResult()
        {
            if constexpr (std::is_void_v<TResult>)
                return;
            else
                return TResult();
        }

        void ApplyDeferredChanges()
        {
            for (auto it = m_lstSubscriptions.begin(); it != m_lstSubscriptions.end();)
            {
                if (it->m_iState == s_iRemoved)
                {
                    it = m_lstSubscriptions.erase(it);
                    continue;
                }
                it->m_iState = s_iActive;
                ++it;
            }
        }

        std::list<CSubscription> m_lstSubscriptions;
        std::uint32_t m_uCallingDepth = 0;
        CRaiseFrame* m_pInnermostRaise = nullptr;
    };
}
