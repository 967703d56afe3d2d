// hm_masterfile: writes the master file of a data folder.
//
//     hm_masterfile <data folder> [<master file>]
//
// Every regular file below the data folder is listed under the name the game
// asks for it by: "Data\" followed by its path inside the folder, with back
// slashes and the exact letter case, whatever the folder itself is called.
// Its data CRC is the one the game's check compares: for a file that starts
// with a resource file header, the CRC of the data after the header; for
// any other file, the CRC of all its bytes. The master file goes to
// "<data folder>/MasterFile.kvsmasterfile" unless another is named; it is
// never listed itself. Symbolic links to folders are not followed.
//
// Exit code 0 when the master file was written, 1 otherwise (the reason on
// standard error).
#include "base/Assert.h"
#include "base/String.h"
#include "tools/LogEcho.h"
#include "tools/MasterFileMaking.h"

#include <cstddef>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace
{
    namespace fs = std::filesystem;
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: hm_masterfile <data folder> [<master file>]\n";
        return 1;
    }
    Tools::CLogEcho echo;
    // The engine ends the program when the master file cannot be written;
    // its report is already on standard error, and the tool's failure is
    // exit code 1 (the old master file is left as it was).
    Base::SetFatalEndFunction([] { std::_Exit(1); });

    std::error_code error;
    const fs::path folder = fs::canonical(argv[1], error);
    if (error || !fs::is_directory(folder))
    {
        std::cerr << "hm_masterfile: " << argv[1] << " is not a folder\n";
        return 1;
    }
    const fs::path masterFile = argc == 3 ? fs::absolute(argv[2], error).lexically_normal()
                                          : folder / "MasterFile.kvsmasterfile";
    if (error)
    {
        std::cerr << "hm_masterfile: " << argv[2] << " is not a file name\n";
        return 1;
    }

    std::size_t uCount = 0;
    if (!Tools::WriteMasterFileOf(folder, masterFile, uCount))
        return 1;
    std::cout << uCount << " files listed in " << masterFile.string() << '\n';
    return 0;
}
