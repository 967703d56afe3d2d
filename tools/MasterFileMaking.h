#pragma once

#include <cstddef>
#include <filesystem>
#include <string>

namespace Engine
{
    class CResourceManager;
}

namespace Tools
{
    // The name the reasons on standard error start with: the running
    // program's ("hm_masterfile" unless set).
    void SetToolName(const std::string& _strName);

    // Writes the master file of a data folder: every regular file below
    // it, listed under "Data\" and its path inside the folder (back
    // slashes, exact case), with the data CRC the game's check compares
    // (after the resource file header when the file has one). The master
    // file itself is never listed. False, with the reason on standard
    // error, when a file cannot be read, a name is not one the game can ask
    // for or the master file's folder does not exist; the engine ends the
    // program when the file cannot be written. _uCount receives how many
    // files were listed. A program with a started resource manager passes
    // it; without one, a manager of its own is started for the writing.
    bool WriteMasterFileOf(const std::filesystem::path& _folder, const std::filesystem::path& _masterFile,
                           std::size_t& _uCount, Engine::CResourceManager* _pManager = nullptr);
}
