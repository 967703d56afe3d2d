#pragma once

#include "base/Event.h"
#include "base/TypeInfo.h"

#include <cstdint>

namespace Orx
{
    // The player: its cogs, with an event raised (old count, new count) on
    // every change, and whether it plays in casual mode (no timer gauge).
    class CPlayer
    {
        BASE_DECLARE_ROOT_TYPE(CPlayer)
    public:
        using CogCountChangedEvent = Base::CEvent<void(std::uint32_t, std::uint32_t)>;

        CPlayer() = default;
        // Destroying the player while its event is raised is reported and
        // goes on.
        virtual ~CPlayer() = default;
        CPlayer(const CPlayer&) = delete;
        CPlayer& operator=(const CPlayer&) = delete;

        std::uint32_t GetCogCount() const { return m_uCogCount; }
        // Raises the event every time, also for 0.
        void AddCogs(std::uint32_t _uCogsCount);
        // Raises the event every time. Removing more than the count is
        // reported and leaves 0.
        void RemoveCogs(std::uint32_t _uCogsCount);
        // Raises the event only when the count changes.
        void SetCogCount(std::uint32_t _uCogsCount);

        void SetCasualMode(bool _bSetting) { m_bCasualMode = _bSetting; }
        bool IsInCasualMode() const { return m_bCasualMode; }

        void RegisterToEventCogCountChanged(CogCountChangedEvent::Subscriber* _pSubscriber)
        {
            m_CogCountChanged.Subscribe(_pSubscriber);
        }
        void UnregisterFromEventCogCountChanged(CogCountChangedEvent::Subscriber* _pSubscriber)
        {
            m_CogCountChanged.Unsubscribe(_pSubscriber);
        }

    private:
        void ChangeCogCount(std::uint32_t _uCount);

        bool m_bCasualMode = true;
        CogCountChangedEvent m_CogCountChanged;
        std::uint32_t m_uCogCount = 0;
    };
}
