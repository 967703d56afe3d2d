// hm_sampledata: makes the game's data folder.
//
//     hm_sampledata <source Data folder> <texts folder> <output Data folder>
//
// A new folder beside the output is filled with a copy of the source
// folder, the texts (tools/sampledata/texts: scripts, level infos, ...,
// given their headers), the generated art, sounds and levels, and last the
// master file listing them all; then it replaces the output. A run that
// fails leaves the previous output as it was. Two runs on the same sources
// give the same bytes.
//
// Exit code 0 when the folder was made, 1 otherwise (the reason on standard
// error).
#include "base/Assert.h"
#include "tools/LogEcho.h"
#include "tools/MasterFileMaking.h"
#include "tools/sampledata/SampleDataSet.h"

#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

int main(int argc, char** argv)
{
    namespace fs = std::filesystem;
    if (argc != 4)
    {
        std::cerr << "usage: hm_sampledata <source Data folder> <texts folder> <output Data folder>\n";
        return 1;
    }
    Tools::CLogEcho echo;
    Tools::SetToolName("hm_sampledata");
    // The engine ends the program when a file cannot be written; its report
    // is already on standard error.
    Base::SetFatalEndFunction([] { std::_Exit(1); });

    std::error_code error;
    const fs::path source = fs::canonical(argv[1], error);
    if (error || !fs::is_directory(source))
    {
        std::cerr << "hm_sampledata: " << argv[1] << " is not a folder\n";
        return 1;
    }
    const fs::path texts = fs::canonical(argv[2], error);
    if (error || !fs::is_directory(texts))
    {
        std::cerr << "hm_sampledata: " << argv[2] << " is not a folder\n";
        return 1;
    }
    fs::path output = fs::absolute(argv[3], error).lexically_normal();
    if (!error && output.filename().empty())
        output = output.parent_path();
    const auto inside = [](const fs::path& _inner, const fs::path& _outer) {
        const fs::path relative = _inner.lexically_relative(_outer);
        return !relative.empty() && *relative.begin() != "..";
    };
    if (error || output == output.root_path() || inside(source, output) || inside(output, source) ||
        inside(texts, output) || inside(output, texts))
    {
        std::cerr << "hm_sampledata: " << argv[3] << " cannot be the output folder\n";
        return 1;
    }
    if (!Tools::MakeSampleData(source, texts, output))
        return 1;
    std::cout << "data made in " << output.string() << '\n';
    return 0;
}
