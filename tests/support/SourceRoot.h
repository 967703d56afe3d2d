#pragma once

#include <string>

namespace Test
{
    // The repository's top folder (holding "Data/", "tests/data/" and the
    // sources), so tests can read committed files wherever the build lives.
    std::string SourceRoot();
}
