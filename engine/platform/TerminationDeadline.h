#pragma once

#include <chrono>
#include <csignal>
#include <cstddef>

namespace Engine
{
    struct CTerminationSignal
    {
        int m_iNumber;
        const char* m_szName;
    };

    // The termination signals: kill's default, the terminal's Ctrl+C, and
    // the hang-up a terminal sends the game started from it as it closes.
    // Every handler of the game's takes them alike (the deadline, a box's
    // watch, a script build's bound), so that each ends the game the same
    // way.
    inline constexpr CTerminationSignal TerminationSignals[] = {
        {SIGTERM, "SIGTERM"}, {SIGINT, "SIGINT"}, {SIGHUP, "SIGHUP"}};
    inline constexpr std::size_t TerminationSignalCount = sizeof(TerminationSignals) / sizeof(TerminationSignals[0]);

    // A termination signal asks the game to quit, as the window's close box
    // does: the input pump turns it into the window's
    // destroy message (CSdlInputManager), and the frame loop ends after the
    // frame. The frame loop has the limit to take that quit: once a frame's
    // update ends with a quit requested, the game ends its own way (Disarm),
    // its quit save after that without any limit. When it does not (a script
    // that never returns), the process ends at once with status 255, writing
    // "The game did not answer SIGTERM within 2 s and ended without its quit
    // save" on standard error (after "Error: ") and in the log file, at level
    // Error. A script build ends at once on a signal the frame loop has not
    // taken yet, as on one that comes during it (CProcessorTimeBound).
    //
    // The limit is a timer of the process: its signal ends the process
    // inside a handler, so no thread is made and nothing the game was doing
    // needs to return.
    class CTerminationDeadline
    {
    public:
        static constexpr std::chrono::seconds Limit{2};
        static constexpr int Status = 255;

        CTerminationDeadline() = delete;

        // Takes the termination signals over, after SDL has started (its own
        // handlers are replaced: the pump does their work). Again, for a new
        // game in the same process: the limit from then on, and signals
        // count again. When the timer cannot be made, a signal still asks for
        // the quit, without a limit, and that is reported. On the main thread.
        static void Install(std::chrono::nanoseconds _limit = Limit);

        // Whether a termination signal came that the frame loop has not
        // taken yet.
        static bool IsPending();

        // The game ends its own way from now on: the frame loop has taken a
        // quit (the one a signal asked for or another), or the end of an
        // error is under way, which keeps its own status. A limit running
        // stops, and later termination signals change nothing.
        static void Disarm();
    };
}
