#pragma once

#include <string>

namespace Test
{
    // A fresh folder under the system's temporary folder, removed with all it
    // holds when the object goes away.
    class CTempDir
    {
    public:
        CTempDir();
        ~CTempDir();
        CTempDir(const CTempDir&) = delete;
        CTempDir& operator=(const CTempDir&) = delete;

        // The folder, with a final "/".
        const std::string& GetPath() const { return m_strPath; }
        std::string File(const std::string& _strName) const { return m_strPath + _strName; }

    private:
        std::string m_strPath;
    };

    // Makes the folder the working folder for the life of the object, then
    // goes back to the one before.
    class CWorkingFolder
    {
    public:
        explicit CWorkingFolder(const std::string& _strPath);
        ~CWorkingFolder();
        CWorkingFolder(const CWorkingFolder&) = delete;
        CWorkingFolder& operator=(const CWorkingFolder&) = delete;

    private:
        std::string m_strPrevious;
    };

    // Whole-file helpers for fixtures and checks.
    std::string ReadWholeFile(const std::string& _strPath);
    void WriteWholeFile(const std::string& _strPath, const std::string& _strContent);
}
