#pragma once

#include "support/MountNamespace.h"
#include "support/TempDir.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <string>
#include <sys/types.h>
#include <vector>

namespace Test
{
    // The real program, started headless and silent in a working folder of
    // the test's with a home of its own: HOME is a temporary folder and
    // XDG_DATA_HOME is unset unless the test sets them, so the program never
    // writes the real user's files. Standard output and standard error are kept apart.
    // In the sanitizer build the leak checker runs at its end; a sanitizer's
    // report ends it with status 23, which no end of its own gives.
    // A program still running at the end is killed.
    class CHollowmereProcess
    {
    public:
        // _environment: "NAME=value" entries that replace or add to the
        // test's environment; "NAME" alone removes the variable. With
        // _bOwnGroup the program leads a process group of its own, which
        // every process it starts joins (see IsGroupGone) and which is
        // killed whole when the program still runs at the end; a signal sent
        // to the test's group, as a terminal's Ctrl+C is, then misses it.
        // With _bOrdinaryUser a superuser's program runs without its power
        // over file permissions, so that a file without read permission
        // refuses it as it would anybody (a program started so cannot
        // regain it). With _pNamespace (one that was not refused) the
        // program runs in that mount namespace, its working folder seen
        // there.
        CHollowmereProcess(const std::string& _strWorkFolder, const std::vector<std::string>& _args,
                           const std::vector<std::string>& _environment = {}, bool _bOwnGroup = false,
                           bool _bOrdinaryUser = false, const CMountNamespace* _pNamespace = nullptr);
        ~CHollowmereProcess();
        CHollowmereProcess(const CHollowmereProcess&) = delete;
        CHollowmereProcess& operator=(const CHollowmereProcess&) = delete;

        // The temporary home given to the program (with a final "/").
        const std::string& GetHome() const { return m_Home.GetPath(); }
        // The program's log when its user folder lies under the home.
        std::string GetHomeLogPath() const;
        std::string ReadHomeLog() const;
        // Its whole lines (each ended by CR LF), without their line ends.
        std::vector<std::string> ReadHomeLogLines() const;

        bool HasEnded();
        // Waits for the end; false when it did not come in time.
        bool WaitForEnd(std::chrono::seconds _timeout);
        // Waits until the predicate holds or the program ends; false when
        // neither came in time.
        template <class TPredicate>
        bool WaitFor(TPredicate _predicate, std::chrono::seconds _timeout)
        {
            const auto deadline = std::chrono::steady_clock::now() + _timeout;
            while (std::chrono::steady_clock::now() < deadline)
            {
                if (_predicate())
                    return true;
                if (HasEnded())
                    return _predicate();
                Sleep();
            }
            return false;
        }
        // Sends the termination signal, which the program turns into a close
        // request.
        void Terminate();
        // Sends the signal to the program.
        void Signal(int _iSignal);
        // Whether the program has taken over the termination signal (the
        // platform layer is up).
        bool CatchesTermination() const;
        // The program's child processes while it runs (none once it ended).
        std::vector<pid_t> GetChildren() const;
        // The most memory the program has held at once so far (its peak
        // resident size), in bytes, while it runs; 0 once it ended.
        std::uint64_t GetPeakMemory() const;
        // Of a program started in a group of its own: whether no process of
        // the group is left.
        bool IsGroupGone() const;

        // The program's process id (its process may have ended).
        pid_t GetPid() const { return m_Pid; }
        int GetStatus() const { return m_iStatus; }
        // The processor time the program used, its threads together, user
        // and system: known once it ended, zero before.
        std::chrono::microseconds GetProcessorTime() const { return m_ProcessorTime; }
        std::string GetOutput() const { return ReadWholeFile(m_Files.File("stdout.txt")); }
        std::string GetErrorOutput() const { return ReadWholeFile(m_Files.File("stderr.txt")); }
        // Both outputs, the log and, while the process runs, what each of its
        // threads is doing: for failure messages.
        std::string Describe() const;

    private:
        static void Sleep();

        CTempDir m_Home;
        CTempDir m_Files;
        pid_t m_Pid = -1;
        bool m_bOwnGroup = false;
        int m_iStatus = 0;
        std::chrono::microseconds m_ProcessorTime{0};
        bool m_bEnded = false;
    };

    // Ends the program with the termination signal, as a person closing it
    // does: a quit that saves; false, with what was seen, when it did not
    // end with status 255 within a minute.
    ::testing::AssertionResult QuitsOnTermination(CHollowmereProcess& _program);
    // Runs the program until its main menu, then QuitsOnTermination; false,
    // with what was seen, when the menu did not come within a minute or the
    // quit failed.
    ::testing::AssertionResult ReachesTheMenuAndQuits(CHollowmereProcess& _program);

    // The program's user folder (with a final "/") when its data home,
    // XDG_DATA_HOME, is _strDataHome (with a final "/").
    std::string UserFolderUnder(const std::string& _strDataHome);
    // Its save folder there, made with every folder above it.
    std::string MakeSavesFolderUnder(const std::string& _strDataHome);

    // How many times the part occurs in the text (an output, a log).
    std::size_t CountOf(const std::string& _strText, const std::string& _strPart);
}
