#include "support/TempDir.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <stdexcept>

namespace Test
{
    CTempDir::CTempDir()
    {
        std::string pattern = (std::filesystem::temp_directory_path() / "hollowmere-test-XXXXXX").string();
        if (!::mkdtemp(pattern.data()))
            throw std::runtime_error("cannot create a temporary folder");
        m_strPath = pattern + "/";
    }

    CTempDir::~CTempDir()
    {
        std::error_code error;
        std::filesystem::remove_all(m_strPath, error);
    }

    CWorkingFolder::CWorkingFolder(const std::string& _strPath)
    {
        std::error_code error;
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
        content << file.rdbuf();
        return content.str();
    }

    void WriteWholeFile(const std::string& _strPath, const std::string& _strContent)
    {
        std::ofstream file(_strPath, std::ios::binary | std::ios::trunc);
        file << _strContent;
    }
}
