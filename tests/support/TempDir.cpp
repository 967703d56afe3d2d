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
