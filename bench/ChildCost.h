#pragma once

#include <functional>
#include <string>

namespace Bench
{
    // What one piece of work cost in a child process of its own: the least
    // processor time of its runs and the most memory it held at once beyond
    // what the child started with, so that neither the rest of the
    // benchmark program nor an earlier measurement counts.
    struct CChildCost
    {
        double m_dSeconds = 0.0;
        double m_dPeakBytes = 0.0;
        // Empty when every run went through: otherwise what a run reported,
        // or how the child ended.
        std::string m_strError;
    };

    // Runs the work _iRuns times in a forked child; the work returns an
    // empty text, or what went wrong. The child is given _iSecondsLimit
    // seconds in all; past them it is ended and the cost is an error.
    CChildCost MeasureInChild(const std::function<std::string()>& _work, int _iRuns, unsigned _uSecondsLimit);
}
