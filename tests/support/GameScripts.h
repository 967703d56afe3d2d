#pragma once

#include "support/TempDir.h"

#include <sys/stat.h>

#include <string>
#include <utility>
#include <vector>

namespace Test
{
    // The script project every start of the game compiles,
    // "Data/Scripts/Game.kvsproj", named "Game", with one source,
    // "Data/Scripts/Game.kvass", of the given text.
    inline std::string GameProjectText()
    {
        return "ROOT\r\n{\r\n\tName Game\r\n\tFiles\r\n\t{\r\n\t\tFile Data\\Scripts\\Game.kvass\r\n\t}\r\n}\r\n";
    }

    // The data files of the game scripts as (name as the game writes it,
    // bytes), for a test's data folder and its master file.
    inline std::vector<std::pair<std::string, std::string>> GameScriptFiles(
        const std::string& _strSource = "void InitScripts()\n{\n}\n")
    {
        return {{"Data\\Scripts\\Game.kvsproj", GameProjectText()}, {"Data\\Scripts\\Game.kvass", _strSource}};
    }

    // Writes them under the folder (with a final "/"), which holds "Data".
    inline void WriteGameScripts(const std::string& _strFolder,
                                 const std::string& _strSource = "void InitScripts()\n{\n}\n")
    {
        mkdir((_strFolder + "Data/Scripts").c_str(), 0755);
        for (const auto& [strName, strData] : GameScriptFiles(_strSource))
        {
            std::string strPath = strName;
            for (char& c : strPath)
                c = c == '\\' ? '/' : c;
            WriteWholeFile(_strFolder + strPath, strData);
        }
    }
}
