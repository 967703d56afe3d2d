#include "ChildCost.h"

#include "ThreadClock.h"

#include <malloc.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <limits>

namespace Bench
{
    namespace
    {
        // A "kB" line of the process's status ("VmRSS:", "VmHWM:") in bytes;
        // -1 when it is not there.
        double StatusBytes(const char* _szKey)
        {
            std::ifstream status("/proc/self/status");
            std::string strLine;
            while (std::getline(status, strLine))
            {
                if (strLine.compare(0, std::strlen(_szKey), _szKey) == 0)
                    return std::stod(strLine.substr(std::strlen(_szKey))) * 1024.0;
            }
            return -1.0;
        }

        // The child's side: measures, writes the figures and the error text
        // to the pipe, and ends without running the parent's exit handlers.
        [[noreturn]] void RunChild(int _iAnswers, const std::function<std::string()>& _work, int _iRuns,
                                   unsigned _uSecondsLimit)
        {
            alarm(_uSecondsLimit);
            // Memory the parent freed goes back to the system, and the high
            // water mark starts again from here, so that what the work takes
            // shows as growth.
            malloc_trim(0);
            // What the work frees stays with the process for its next run,
            // large blocks included: the least time of the runs counts the
            // work, not the system handing out fresh pages, which on a
            // virtual machine can cost more than the copies made into them.
            mallopt(M_TRIM_THRESHOLD, std::numeric_limits<int>::max());
            mallopt(M_MMAP_THRESHOLD, std::numeric_limits<int>::max());
            if (std::FILE* pClear = std::fopen("/proc/self/clear_refs", "w"))
            {
                std::fputs("5", pClear);
                std::fclose(pClear);
            }
            const double dStartBytes = StatusBytes("VmRSS:");

            double dSeconds = std::numeric_limits<double>::max();
            std::string strError;
            for (int i = 0; i < _iRuns && strError.empty(); ++i)
            {
                const double dStart = ThreadSeconds();
                strError = _work();
                dSeconds = std::min(dSeconds, ThreadSeconds() - dStart);
            }
            double dPeakBytes = StatusBytes("VmHWM:");
            if (dPeakBytes < 0.0)
            {
                rusage usage{};
                getrusage(RUSAGE_SELF, &usage);
                dPeakBytes = static_cast<double>(usage.ru_maxrss) * 1024.0;
            }
            dPeakBytes -= dStartBytes;

            std::string strAnswer(2 * sizeof(double), '\0');
            std::memcpy(&strAnswer[0], &dSeconds, sizeof(double));
            std::memcpy(&strAnswer[sizeof(double)], &dPeakBytes, sizeof(double));
            strAnswer += strError;
            const char* pNext = strAnswer.data();
            std::size_t uLeft = strAnswer.size();
            while (uLeft > 0)
            {
                const ssize_t iDone = write(_iAnswers, pNext, uLeft);
                if (iDone <= 0)
                    _exit(1);
                pNext += iDone;
                uLeft -= static_cast<std::size_t>(iDone);
            }
            _exit(0);
        }
    }

    CChildCost MeasureInChild(const std::function<std::string()>& _work, int _iRuns, unsigned _uSecondsLimit)
    {
        CChildCost cost;
        int aAnswers[2];
        if (pipe(aAnswers) != 0)
        {
            cost.m_strError = "no pipe to a child";
            return cost;
        }
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            close(aAnswers[0]);
            RunChild(aAnswers[1], _work, _iRuns, _uSecondsLimit);
        }
        close(aAnswers[1]);
        std::string strAnswer;
        char acChunk[4096];
        ssize_t iRead = 0;
        while (child > 0 && (iRead = read(aAnswers[0], acChunk, sizeof(acChunk))) > 0)
            strAnswer.append(acChunk, static_cast<std::size_t>(iRead));
        close(aAnswers[0]);
        int iStatus = 0;
        if (child < 0 || waitpid(child, &iStatus, 0) != child)
        {
            cost.m_strError = "no child process";
            return cost;
        }
        if (WIFSIGNALED(iStatus))
        {
            cost.m_strError = WTERMSIG(iStatus) == SIGALRM
                                  ? "the child ran past " + std::to_string(_uSecondsLimit) + " s"
                                  : "the child ended with signal " + std::to_string(WTERMSIG(iStatus));
            return cost;
        }
        if (WEXITSTATUS(iStatus) != 0 || strAnswer.size() < 2 * sizeof(double))
        {
            cost.m_strError = "the child ended with status " + std::to_string(WEXITSTATUS(iStatus));
            return cost;
        }
        std::memcpy(&cost.m_dSeconds, strAnswer.data(), sizeof(double));
        std::memcpy(&cost.m_dPeakBytes, strAnswer.data() + sizeof(double), sizeof(double));
        cost.m_strError = strAnswer.substr(2 * sizeof(double));
        return cost;
    }
}
