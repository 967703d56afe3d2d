/*
 * Wraps a non-blocking inotify descriptor that watches one folder. TakeEvents drains the queued
 * events until read comes back empty and applies the name filter. WaitForEvent alternates
 * TakeEvents with poll until an event counts or the deadline passes. A handle of -1 means not
 * watching.
 */
#include "support/FolderWatch.h"

#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>

namespace Test
{
    CFolderWatch::CFolderWatch(const std::string& _strFolder, std::uint32_t _uEvents)
        : m_iHandle(::inotify_init1(IN_NONBLOCK | IN_CLOEXEC))
    {
        // A failed watch closes the descriptor, so the object is simply not watching.
        if (m_iHandle >= 0 && ::inotify_add_watch(m_iHandle, _strFolder.c_str(), _uEvents) < 0)
        {
            ::close(m_iHandle);
            m_iHandle = -1;
        }
    }

    CFolderWatch::~CFolderWatch()
    {
        if (m_iHandle >= 0)
            ::close(m_iHandle);
    }

    // False, and nothing read, when not watching.
    bool CFolderWatch::TakeEvents(const NameFilter& _counts)
    {
        bool bCounted = false;
        alignas(inotify_event) char acEvents[4096];
        for (;;)
        {
            const ssize_t iRead = m_iHandle >= 0 ? ::read(m_iHandle, acEvents, sizeof(acEvents)) : -1;
            if (iRead <= 0)
                return bCounted;
            for (ssize_t i = 0; i < iRead;)
            {
                const auto* pEvent = reinterpret_cast<const inotify_event*>(acEvents + i);
                if (!_counts || (pEvent->len > 0 && _counts(pEvent->name)))
                    bCounted = true;
                // Events are packed back to back, each a fixed header followed by len name bytes;
                // events without a name never pass a filter.
                i += static_cast<ssize_t>(sizeof(inotify_event) + pEvent->len);
            }
        }
    }

    // False, at once, when not watching.
    bool CFolderWatch::WaitForEvent(std::chrono::milliseconds _timeout, const NameFilter& _counts)
    {
        const auto deadline = std::chrono::steady_clock::now() + _timeout;
        while (!TakeEvents(_counts))
        {
            const auto left =
                std::chrono::duration_cast<std::chrono::milliseconds>(deadline - std::chrono::steady_clock::now());
            if (m_iHandle < 0 || left.count() <= 0)
                return false;
            pollfd handle{m_iHandle, POLLIN, 0};
            ::poll(&handle, 1, static_cast<int>(left.count()) + 1);
        }
        return true;
    }
}
