#pragma once

#include <string>
#include <vector>

namespace Test
{
    // What a program run to its end left behind.
    struct CProgramRun
    {
        // As waitpid gives it (WIFEXITED, WTERMSIG...).
        int m_iStatus = 0;
        std::string m_strOutput;
        std::string m_strError;
    };

    // Runs the program with the arguments, in the test's environment, and
    // waits for its end; its standard output and error are caught apart. A
    // program that cannot be started exits with status 127.
    CProgramRun RunProgram(const std::string& _strPath, const std::vector<std::string>& _args);
}
