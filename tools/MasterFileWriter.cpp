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
#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/Logger.h"
#include "base/StreamReader.h"
#include "base/String.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <system_error>
#include <utility>
#include <vector>

namespace
{
    namespace fs = std::filesystem;

    // Every line the engine logs (its reports among them) goes to standard
    // error: the tool has no log file.
    class CLogEcho : public Base::CLogger::LogSubscriber
    {
    public:
        CLogEcho() { Base::CLogger::GetInstance().RegisterToLogEvent(this); }
        ~CLogEcho() override { Base::CLogger::GetInstance().UnregisterFromLogEvent(this); }
        CLogEcho(const CLogEcho&) = delete;
        CLogEcho& operator=(const CLogEcho&) = delete;

        void Invoke(const Base::CString& _strLine) override { std::cerr << _strLine << '\n'; }
    };

    struct CEntry
    {
        Base::CString m_strName;
        fs::path m_Path;
    };

    // False, with the reason on standard error, when the file cannot be read.
    bool ReadFile(const fs::path& _path, Base::CBuffer& _bytes)
    {
        std::ifstream file(_path, std::ios::binary);
        if (!file)
        {
            std::cerr << "hm_masterfile: cannot read " << _path << '\n';
            return false;
        }
        const std::string strBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
        if (file.bad())
        {
            std::cerr << "hm_masterfile: cannot read " << _path << '\n';
            return false;
        }
        _bytes = Base::CBuffer(strBytes.data(), static_cast<std::uint32_t>(strBytes.size()));
        return true;
    }

    // The CRC the game's check compares for a file of these bytes.
    Base::CCRC32 DataCRCOf(Base::CBuffer& _bytes)
    {
        Base::CStreamReader reader(&_bytes);
        Engine::CResourceFileHeader header(true);
        Base::CString strError;
        if (!header.TryRead(reader, strError))
            return Base::CCRC32(_bytes);
        Base::CBuffer data;
        reader.ReadAll(data);
        return Base::CCRC32(data);
    }

    // The files below the folder in the order of their names; false, with
    // the reason on standard error, when the folder cannot be listed or a
    // file's name is not one the game can ask for.
    bool ListFiles(const fs::path& _folder, const fs::path& _masterFile, std::vector<CEntry>& _entries)
    {
        std::error_code error;
        fs::recursive_directory_iterator it(_folder, error);
        for (; !error && it != fs::recursive_directory_iterator(); it.increment(error))
        {
            // A broken link or a master file not written yet is no listing error.
            std::error_code entryError;
            if (!it->is_regular_file(entryError) || fs::equivalent(it->path(), _masterFile, entryError))
                continue;
            Base::CString strName("Data");
            for (const fs::path& part : it->path().lexically_relative(_folder))
                strName += "\\" + part.string();
            if (!Base::CFileName::IsValidText(strName))
            {
                std::cerr << "hm_masterfile: " << it->path() << " has a name the game cannot load (" << strName
                          << ")\n";
                return false;
            }
            _entries.push_back(CEntry{strName, it->path()});
        }
        if (error)
        {
            std::cerr << "hm_masterfile: cannot list " << _folder << ": " << error.message() << '\n';
            return false;
        }
        std::sort(_entries.begin(), _entries.end(),
                  [](const CEntry& _a, const CEntry& _b) { return _a.m_strName < _b.m_strName; });
        return true;
    }

    // Writes the master file through the engine's own saver. False, with the
    // reason on standard error, when its folder does not exist or its name
    // is not one the engine can write.
    bool WriteMasterFile(const std::vector<CEntry>& _entries, const fs::path& _masterFile)
    {
        const Base::CString strPath(_masterFile.string());
        if (!fs::is_directory(_masterFile.parent_path()) || !Base::CFileName::IsValidText(strPath))
        {
            std::cerr << "hm_masterfile: cannot write " << _masterFile << '\n';
            return false;
        }

        Engine::CResourceManager manager;
        manager.Init();
        {
            Engine::CTypedResourceHandle<Engine::CMasterFileData> hMasterFile =
                manager.GetOrCreateResource<Engine::CMasterFileData>("MasterFile");
            for (const CEntry& entry : _entries)
            {
                Base::CBuffer bytes;
                if (!ReadFile(entry.m_Path, bytes))
                {
                    hMasterFile.Release();
                    manager.Release();
                    return false;
                }
                const Base::CFileName name(entry.m_strName);
                hMasterFile->Add(name, DataCRCOf(bytes));
                hMasterFile->GetFileNames().push_back(name);
            }
            manager.Save(hMasterFile, Base::CFileName(strPath));
        }
        manager.Release();
        return true;
    }
}

int main(int argc, char** argv)
{
    if (argc < 2 || argc > 3)
    {
        std::cerr << "usage: hm_masterfile <data folder> [<master file>]\n";
        return 1;
    }
    CLogEcho echo;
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

    std::vector<CEntry> entries;
    if (!ListFiles(folder, masterFile, entries) || !WriteMasterFile(entries, masterFile))
        return 1;
    std::cout << entries.size() << " files listed in " << masterFile.string() << '\n';
    return 0;
}
