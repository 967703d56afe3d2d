#pragma once

namespace Engine
{
    // Lets a termination signal (TerminationSignals) close a message box
    // that is up. On a desktop SDL shows its box in a process of its own,
    // forked for it, and waits for that process to end, retrying the wait
    // whenever a signal interrupts it: without this watch a signal waits for
    // OK, and the box outlives a game that is killed.
    //
    // While the watch lives, the termination signals are taken over: one
    // that comes kills the process forked meanwhile (the box's), so that the
    // wait returns, and WasTerminated says so; the caller then ends the game
    // its own way. Every process forked meanwhile also ends when the forking
    // thread does (the game ending by any signal included), and takes the
    // default action of a termination signal sent to it. The handlers the
    // watch found are back once it is gone; a signal that came meanwhile is
    // not passed on to them.
    //
    // One watch at a time, on the thread that shows the box.
    class CBoxSignalWatch
    {
    public:
        CBoxSignalWatch();
        ~CBoxSignalWatch();
        CBoxSignalWatch(const CBoxSignalWatch&) = delete;
        CBoxSignalWatch& operator=(const CBoxSignalWatch&) = delete;

        // Whether a termination signal came since the watch began, or came
        // before and the frame loop has not taken it yet
        // (CTerminationDeadline): the box is then not to be shown.
        bool WasTerminated() const;
    };
}
