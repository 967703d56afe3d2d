/*
 * Builds the argument array and opens both output files before forking, so the child only
 * redirects and calls execv; the parent waits for the child, then reads the two files from a
 * temporary folder that lasts only as long as the call.
 */
#include "support/ChildProcess.h"
#include "support/TempDir.h"

#include <fcntl.h>
#include <sys/wait.h>
#include <unistd.h>

namespace Test
{
    CProgramRun RunProgram(const std::string& _strPath, const std::vector<std::string>& _args)
    {
        ::Test::CTempDir outputs;
        const std::string strOutput = outputs.File("stdout.txt");
        const std::string strError = outputs.File("stderr.txt");
        // Everything the child needs is made before the fork.
        std::vector<char*> argv;
        argv.push_back(const_cast<char*>(_strPath.c_str()));
        for (const std::string& strArgument : _args)
            argv.push_back(const_cast<char*>(strArgument.c_str()));
        argv.push_back(nullptr);
        // O_CLOEXEC keeps these descriptors out of the started program; the copies dup2 puts on 1
        // and 2 do not carry the flag.
        const int iOutput = open(strOutput.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const int iError = open(strError.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        const pid_t pid = fork();
        if (pid == 0)
        {
            dup2(iOutput, 1);
            dup2(iError, 2);
            execv(argv[0], argv.data());
            _exit(127);
        }
        close(iOutput);
        close(iError);
        CProgramRun run;
        if (pid < 0 || waitpid(pid, &run.m_iStatus, 0) != pid)
            run.m_iStatus = 127 << 8;
        run.m_strOutput = ReadWholeFile(strOutput);
        run.m_strError = ReadWholeFile(strError);
        return run;
    }
}
