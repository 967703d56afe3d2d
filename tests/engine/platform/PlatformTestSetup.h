#pragma once

namespace Test
{
    // Points the platform layer at the test program's own home folder (the
    // data folder the real environment names is left out) and
    // has SDL run without a display unless the test command chose a video
    // driver. Done once when the engine tests start; tests that point the
    // platform elsewhere call it again when they end.
    void InstallTestPlatform();
}
