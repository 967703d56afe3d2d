#pragma once

#include <filesystem>

namespace Tools
{
    // Makes the whole generated data set: a copy of the repository's Data
    // folder, then the texts (_texts mirrors the data folder: scripts,
    // level infos, progressions, ...), the generated art, sounds and
    // levels, then the master file. The same sources always give the same bytes. False, with
    // the reason on standard error, when a file cannot be made.
    bool MakeSampleData(const std::filesystem::path& _source, const std::filesystem::path& _texts,
                        const std::filesystem::path& _output);
}
