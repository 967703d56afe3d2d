#include "engine/platform/SignalSafeEnd.h"

#include <sys/syscall.h>
#include <unistd.h>

namespace Engine
{
    void EndProcessSignalSafe(int _iStatus)
    {
        // exit_group ends every thread, as _exit does; it never returns, but
        // the compiler is not told so (see the header).
        for (;;)
            ::syscall(SYS_exit_group, _iStatus);
    }
}
