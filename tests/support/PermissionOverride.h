#pragma once

namespace Test
{
    // The superuser ignores permissions: the calling process gives up that
    // power (its effective capabilities over file permissions), so that a
    // file or folder without the permission refuses it as it would anybody.
    // For a process of the test's own, a forked child: there is no way
    // back. False when the system refuses.
    bool DropPermissionOverride();

    // The same for the programs the calling process starts from now on:
    // the capabilities leave its bounding set, so that no program it execs
    // is given them. A process without them has nothing to drop; false when
    // the superuser's process could not drop them.
    bool DropPermissionOverrideForPrograms();
}
