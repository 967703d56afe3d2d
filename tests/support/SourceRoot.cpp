#include "support/SourceRoot.h"

#include <sys/stat.h>
#include <unistd.h>

namespace
{
    bool IsRoot(const std::string& _strFolder)
    {
        struct stat info;
        return stat((_strFolder + "/tests/data").c_str(), &info) == 0 && S_ISDIR(info.st_mode);
    }
}

namespace Test
{
    std::string SourceRoot()
    {
        // The build names the folder on this one file's command line only, so
        // every other object stays the same whatever folder the tree is in,
        // and the compiler cache serves clones in other folders.
#ifdef HM_SOURCE_DIR
        if (IsRoot(HM_SOURCE_DIR))
            return HM_SOURCE_DIR;
#endif
        // A moved tree: the test programs run in build folders inside it.
        char szFolder[4096];
        if (!getcwd(szFolder, sizeof(szFolder)))
            return ".";
        std::string strFolder = szFolder;
        while (!strFolder.empty())
        {
            if (IsRoot(strFolder))
                return strFolder;
            const std::size_t uSlash = strFolder.find_last_of('/');
            if (uSlash == std::string::npos)
                break;
            strFolder.resize(uSlash);
        }
        return ".";
    }
}
