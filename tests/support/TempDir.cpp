/*
 * Gives tests a private scratch folder and whole-file helpers. CTempDir makes a uniquely named
 * folder under the system temporary folder. When destroyed, it first copies the folder's regular
 * files to a fuzz seed folder if HM_FUZZ_SEED_DIR is set, then deletes the folder. CWorkingFolder
 * switches the process's current folder and switches back when destroyed. ReadWholeFile and
 * WriteWholeFile move whole files in binary form and also do the seed copying.
 */
#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <sstream>
#include <stdexcept>

namespace Test
{
    CTempDir::CTempDir()
    {
        // mkdtemp replaces the trailing XXXXXX in place, so the pattern must be a writable buffer,
        // which pattern.data() provides.
        std::string pattern = (std::filesystem::temp_directory_path() / "hollowmere-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        // The trailing slash lets callers append a file name directly.
        m_strPath = pattern + "/";
    }

    namespace
    {
        // With HM_FUZZ_SEED_DIR set, every file a test leaves in a temporary
        // folder is kept under that folder, sorted by extension: the data
        // the tests generate seeds the fuzz targets.
        void KeepSeeds(const std::string& _strFolder)
        {
            const char* szSeedDir = std::getenv("HM_FUZZ_SEED_DIR");
            if (!szSeedDir || !*szSeedDir)
                return;
            std::error_code error;
            // The error_code overloads end the walk on a failure instead of throwing out of the
            // destructor that calls this.
            for (std::filesystem::recursive_directory_iterator it(_strFolder, error), end; !error && it != end;
                 it.increment(error))
            {
                if (!it->is_regular_file(error))
                    continue;
                std::string strExtension = it->path().extension().string();
                // Drops the dot, so .swf files go under swf/ and files without an extension under
                // none/.
                strExtension = strExtension.empty() ? "none" : strExtension.substr(1);
                const std::filesystem::path folder = std::filesystem::path(szSeedDir) / strExtension;
                std::filesystem::create_directories(folder, error);
                const std::string strContent = ReadWholeFile(it->path().string());
                // Each seed is named by the hash of its content, so identical files from different
                // tests land on one seed.
                const std::size_t uHash = std::hash<std::string>()(strContent);
                WriteWholeFile((folder / std::to_string(uHash)).string(), strContent);
            }
        }
    }

    CTempDir::~CTempDir()
    {
        // Seeds are copied before the removal deletes them.
        KeepSeeds(m_strPath);
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
    }

    CWorkingFolder::CWorkingFolder(const std::string& _strPath)
    {
        std::error_code error;
        // The previous folder is saved first so the destructor can return to it.
        m_strPrevious = std::filesystem::current_path(error).string();
        std::filesystem::current_path(_strPath, error);
        if (error)
            throw std::runtime_error("cannot enter " + _strPath);
    }

    CWorkingFolder::~CWorkingFolder()
    {
        std::error_code error;
        std::filesystem::current_path(m_strPrevious, error);
    }

    std::string ReadWholeFile(const std::string& _strPath)
    {
        std::ifstream file(_strPath, std::ios::binary);
        std::ostringstream content;
        // A file that cannot be opened gives an empty string rather than an exception.
        content << file.rdbuf();
        return content.str();
    }

    void WriteWholeFile(const std::string& _strPath, const std::string& _strContent)
    {
        // trunc replaces an existing file's content, and binary writes the bytes unchanged.
        std::ofstream file(_strPath, std::ios::binary | std::ios::trunc);
        file << _strContent;
    }
}
