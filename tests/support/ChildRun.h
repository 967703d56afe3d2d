#pragma once

#include <sys/types.h>

#include <functional>
#include <string>

namespace Test
{
    // How a function run in a child process of its own ended.
    struct CChildEnd
    {
        // The exit status; -1 when a signal ended the child (m_iSignal).
        int m_iStatus = -1;
        int m_iSignal = 0;
        // The most memory the child held at once (its peak resident size),
        // in kilobytes: what it inherited counts too.
        long m_lPeakKilobytes = 0;
        // What the function returned; empty when it did not return.
        std::string m_strReturned;
        // What the child wrote to standard error, when it was caught.
        std::string m_strError;
    };

    // Runs the function in a forked child, which sends back what it returns
    // and ends with status 0; a function that ends the process itself (a
    // fatal check: status 1) ends the child so. What the child logs reaches
    // the parent's log file. A child that cannot be started is reported as
    // ended by a signal 0 with status -1. With _bCatchErrorOutput the
    // child's standard error goes to m_strError instead of the test's.
    CChildEnd RunInChild(const std::function<std::string()>& _function, bool _bCatchErrorOutput = false);
    // RunInChild in a child that first gives up the superuser's power over
    // file permissions (DropPermissionOverride), so that the function meets
    // them as anybody does while the test's process keeps its power. When
    // the system refuses, the function is not run and the child returns
    // "the power over permissions could not be given up".
    CChildEnd RunInChildWithoutPermissionOverride(const std::function<std::string()>& _function,
                                                  bool _bCatchErrorOutput = false);

    // The id of a process that was started and has ended, as a killed
    // writer's is: the system answers that no such process runs (until it
    // gives the id to another).
    pid_t GonePid();
}
