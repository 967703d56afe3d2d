/*
 * Removes the capabilities that pass over file permissions, either from the calling process's
 * effective set or from the bounding set of the programs it execs.
 */
#include "support/PermissionOverride.h"

#include <linux/capability.h>
#include <sys/prctl.h>
#include <sys/syscall.h>
#include <unistd.h>

namespace Test
{
    namespace
    {
        // The capabilities that pass over file permissions.
        constexpr int s_aiPermissionOverride[] = {CAP_DAC_OVERRIDE, CAP_DAC_READ_SEARCH, CAP_FOWNER};
    }

    bool DropPermissionOverride()
    {
        __user_cap_header_struct header{_LINUX_CAPABILITY_VERSION_3, 0};
        // Version 3 takes two 32-bit data words, and these capabilities all lie below 32, so they
        // sit in data[0].
        __user_cap_data_struct data[2] = {};
        if (::syscall(SYS_capget, &header, data) != 0)
            return false;
        for (const int iCapability : s_aiPermissionOverride)
            data[0].effective &= ~(1u << iCapability);
        return ::syscall(SYS_capset, &header, data) == 0;
    }

    bool DropPermissionOverrideForPrograms()
    {
        for (const int iCapability : s_aiPermissionOverride)
        {
            // A process without CAP_SETPCAP fails here, and that failure counts only for the
            // superuser.
            if (::prctl(PR_CAPBSET_DROP, iCapability, 0, 0, 0) != 0 && ::geteuid() == 0)
                return false;
        }
        return true;
    }
}
