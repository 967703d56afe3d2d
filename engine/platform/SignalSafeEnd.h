#pragma once

namespace Engine
{
    // Ends the process with the status given, at once: no exit handlers,
    // no flush, no destructors. For the signal handlers that end the
    // process; the one way they all end it, so that the rule below holds in
    // one place.
    //
    // Deliberately not declared [[noreturn]] and not _exit: before a call of
    // a function that does not return, the address sanitizer inserts a step
    // that, on the alternate signal stack, reads the thread's stack bounds
    // through the C library, which allocates. A signal that came while the
    // same thread was inside the allocator would then wait for ever on the
    // allocator's own lock. The system call itself reaches none of that.
    void EndProcessSignalSafe(int _iStatus);
}
