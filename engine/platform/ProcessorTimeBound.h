#pragma once

#include "base/Assert.h"

#include <chrono>
#include <memory>

namespace Engine
{
    // Bounds a step that the calling thread runs to its end and that
    // nothing can leave part-way (a script build inside the script
    // library), so that the step can neither stall the program nor keep it
    // from ending. While the object lives:
    // - once the calling thread has used more processor time than the limit
    //   since the object was made (the time of other threads, the software
    //   device's drawing threads among them, does not count), the prepared
    //   end is written, its block to standard error and its entries to the
    //   log file, and the process ends at once with the status given;
    // - a termination signal (TerminationSignals) ends the process at once
    //   with the status of a quit, 255, writing nothing, as a quit ends the
    //   game before its first menu; so does, as the object is made, one that
    //   came before and that the frame loop has not taken yet
    //   (CTerminationDeadline).
    // Both endings happen inside a signal handler: no destructor, handler
    // of the program or shut-down step runs after them, and no message box
    // can be shown. The handlers and the timer are the object's own; the
    // handlers it found are back once it is gone.
    //
    // One at a time, made and destroyed on the same thread. A timer that
    // cannot be made leaves the step unbounded (the termination signals are
    // still taken), with a report.
    class CProcessorTimeBound
    {
    public:
        // The status a termination signal ends the process with.
        static constexpr int TerminationStatus = 255;

        CProcessorTimeBound(std::chrono::nanoseconds _limit, const Base::CPreparedFatalEnd& _end, int _iExitStatus);
        ~CProcessorTimeBound();
        CProcessorTimeBound(const CProcessorTimeBound&) = delete;
        CProcessorTimeBound& operator=(const CProcessorTimeBound&) = delete;

        // What the end writes from now on (the step found more to name).
        void SetEnd(const Base::CPreparedFatalEnd& _end);

        // The end of the bound in force, for a crash report that names the
        // step; null when none is. Async-signal-safe.
        static const Base::CPreparedFatalEnd* GetEndInForce();

    private:
        // Null for a bound that bounds nothing (another was in force).
        std::unique_ptr<Base::CPreparedFatalEnd> m_pEnd;
        void* m_pTimer = nullptr;
        bool m_bTimer = false;
    };
}
