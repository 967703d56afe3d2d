#include "engine/platform/SignalSafeEnd.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Engine
{
    void EndProcessSignalSafe(int _iStatus)
    {
        // exit_group ends every thread, as _exit does. No loop after it: a
        // compiler that saw the function could not return would treat it as
        // [[noreturn]] all the same.
        ::syscall(SYS_exit_group, _iStatus);
    }
}
