#pragma once

#include "base/Event.h"
#include "base/EventSubscriber.h"
#include "base/FileName.h"
#include "base/Managed.h"
#include "base/String.h"
#include "base/TypeInfo.h"

#include <list>

namespace Engine
{
    // A piece of loaded data, owned by the resource manager and shared
    // through handles. It exists before its data is loaded: "loaded" means
    // its load has started, "ready" that it has finished, which its ready
    // event announces.
    class IResource : public Base::IManaged
    {
        BASE_DECLARE_TYPE(IResource, Base::IManaged)
    public:
        using ReadySubscriber = Base::CEventSubscriber<void()>;

        IResource() = default;
        ~IResource() override = default;

        // Does nothing; no resource class overrides it.
        virtual void Refresh() {}

        // The name the manager lists the resource under, case as requested.
        const Base::CString& GetName() const { return m_strName; }
        void SetName(const Base::CString& _strName) { m_strName = _strName; }
        // The requested file; empty for resources made from a stream or
        // created directly.
        const Base::CFileName& GetFileName() const { return m_FileName; }
        void SetFileName(const Base::CFileName& _fileName) { m_FileName = _fileName; }

        bool IsLoaded() const { return m_bLoaded; }
        bool IsStreamed() const { return m_bStreamed; }
        bool IsReady() const { return m_bReady; }
        void SetLoaded() { m_bLoaded = true; }
        void SetStreamed() { m_bStreamed = true; }

        // A subscriber added while the event is raised is first called by
        // the next raise.
        void SubscribeReady(ReadySubscriber* _pSubscriber) { m_ReadyEvent.Subscribe(_pSubscriber); }
        void UnsubscribeReady(ReadySubscriber* _pSubscriber) { m_ReadyEvent.Unsubscribe(_pSubscriber); }
        // Sets the ready flag and raises the ready event, on every call.
        void SetReady();

    private:
        Base::CEvent<void()> m_ReadyEvent;
        Base::CString m_strName;
        Base::CFileName m_FileName;
        bool m_bStreamed = false;
        bool m_bLoaded = false;
        bool m_bReady = false;
    };

    // Every resource of a manager; handles hold positions in it, which stay
    // valid while other resources are added or removed.
    using ResourceList = std::list<IResource*>;
}
