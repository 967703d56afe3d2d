#pragma once

#include <filesystem>

namespace Tools
{
    // Makes the whole generated data set: a copy of the repository's Data
    // folder, then the generated art, sounds, levels and scripts, then the
    // master file. The same sources always give the same bytes. False, with
    // the reason on standard error, when a file cannot be made.
    bool MakeSampleData(const std::filesystem::path& _source, const std::filesystem::path& _output);
}
