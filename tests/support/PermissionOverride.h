#pragma once

namespace Test
{
    // The superuser ignores permissions: the calling process gives up that
    // power (its effective capabilities over file permissions), so that a
    // file or folder without the permission refuses it as it would anybody.
    // For a process of the test's own, a forked child: there is no way
    // back. False when the system refuses.
    bool DropPermissionOverride();
}
