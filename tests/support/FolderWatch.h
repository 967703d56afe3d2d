#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>

namespace Test
{
    // What happens to the files of a folder, as the system tells it
    // (inotify), from the watch's start: a test waits on it for a program
    // to have created or read a file, where polling the folder in a loop
    // would take the processor from the very program it waits for.
    class CFolderWatch
    {
    public:
        // Which file names an event must carry to count; every name counts
        // without one.
        using NameFilter = std::function<bool(const std::string&)>;

        // _uEvents: the kinds of events watched (IN_CREATE,
        // IN_CLOSE_NOWRITE...). Not watching when the system refuses.
        CFolderWatch(const std::string& _strFolder, std::uint32_t _uEvents);
        ~CFolderWatch();
        CFolderWatch(const CFolderWatch&) = delete;
        CFolderWatch& operator=(const CFolderWatch&) = delete;

        bool IsWatching() const { return m_iHandle >= 0; }
        // Reads the events waiting, without waiting; true when one of them
        // names a file that counts. The events read are forgotten.
        bool TakeEvents(const NameFilter& _counts = NameFilter());
        // TakeEvents until it is true or the time is up; false then.
        bool WaitForEvent(std::chrono::milliseconds _timeout, const NameFilter& _counts = NameFilter());

    private:
        int m_iHandle = -1;
    };
}
