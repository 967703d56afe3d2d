/*
 * Runs test code in forked children. The function's return value comes back through a pipe, and
 * its standard error can come back through a temporary file. The parent reaps the child with wait4
 * to learn its exit status or signal and its peak memory. The permission variant wraps the
 * function before passing it to RunInChild. GonePid forks and reaps a child only to get an id that
 * has ended.
 */
#include "support/ChildRun.h"

#include "support/PermissionOverride.h"

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace Test
{
    CChildEnd RunInChild(const std::function<std::string()>& _function, bool _bCatchErrorOutput)
    {
        // The default fields (status -1, signal 0) are what a failed pipe or fork reports.
        CChildEnd end;
        int aPipe[2];
        if (pipe(aPipe) != 0)
            return end;
        // A file rather than a pipe: the child may write more than a pipe
        // holds before the parent reads.
        std::FILE* pError = _bCatchErrorOutput ? std::tmpfile() : nullptr;
        // What the parent's buffers hold would otherwise go out twice.
        std::fflush(nullptr);
        const pid_t child = fork();
        if (child == 0)
        {
            close(aPipe[0]);
            if (pError)
                dup2(fileno(pError), STDERR_FILENO);
            const std::string strReturned = _function();
            std::size_t uWritten = 0;
            while (uWritten < strReturned.size())
            {
                const ssize_t iWritten = write(aPipe[1], strReturned.data() + uWritten, strReturned.size() - uWritten);
                // A failed write ends the child with status 2; the parent keeps returned text only
                // on status 0, so the partial text is dropped.
                if (iWritten <= 0)
                    _exit(2);
                uWritten += static_cast<std::size_t>(iWritten);
            }
            // _exit skips stdio's flushing, so buffered output is flushed here by hand.
            std::fflush(nullptr);
            _exit(0);
        }
        // Closing the parent's write end lets read return 0 once the child's copy closes at its
        // exit; otherwise the loop below would never end.
        close(aPipe[1]);
        if (child < 0)
        {
            close(aPipe[0]);
            if (pError)
                std::fclose(pError);
            return end;
        }
        std::string strReturned;
        char acChunk[4096];
        for (;;)
        {
            const ssize_t iRead = read(aPipe[0], acChunk, sizeof(acChunk));
            if (iRead > 0)
                strReturned.append(acChunk, static_cast<std::size_t>(iRead));
            else if (iRead == 0 || errno != EINTR)
                break;
        }
        close(aPipe[0]);

        int iStatus = 0;
        rusage usage{};
        pid_t ended = -1;
        do
            ended = wait4(child, &iStatus, 0, &usage);
        while (ended < 0 && errno == EINTR);
        if (pError)
        {
            std::rewind(pError);
            for (std::size_t uRead; (uRead = std::fread(acChunk, 1, sizeof(acChunk), pError)) > 0;)
                end.m_strError.append(acChunk, uRead);
            std::fclose(pError);
        }
        // If the wait failed, the usage and status are not filled in, so only the caught error
        // output is reported.
        if (ended != child)
            return end;
        end.m_lPeakKilobytes = usage.ru_maxrss;
        if (WIFEXITED(iStatus))
        {
            end.m_iStatus = WEXITSTATUS(iStatus);
            if (end.m_iStatus == 0)
                end.m_strReturned = strReturned;
        }
        else if (WIFSIGNALED(iStatus))
        {
            end.m_iSignal = WTERMSIG(iStatus);
        }
        return end;
    }

    CChildEnd RunInChildWithoutPermissionOverride(const std::function<std::string()>& _function,
                                                  bool _bCatchErrorOutput)
    {
        return RunInChild(
            [&]() -> std::string {
                if (!DropPermissionOverride())
                    return "the power over permissions could not be given up";
                return _function();
            },
            _bCatchErrorOutput);
    }

    pid_t GonePid()
    {
        const pid_t pid = fork();
        if (pid == 0)
            _exit(0);
        int iStatus = 0;
        // Reaping the child removes it from the process table, so its id no longer names any
        // process; a failed fork returns its negative value unchanged.
        while (pid > 0 && waitpid(pid, &iStatus, 0) < 0 && errno == EINTR)
        {
        }
        return pid;
    }
}
