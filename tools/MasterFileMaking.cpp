#include "tools/MasterFileMaking.h"

#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "base/String.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"

#include <algorithm>
#include <cstdint>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>
#include <utility>
#include <vector>

namespace Tools
{
    namespace
    {
        namespace fs = std::filesystem;

        std::string& ToolName()
        {
            static std::string s_strName = "hm_masterfile";
            return s_strName;
        }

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
                std::cerr << ToolName() << ": cannot read " << _path << '\n';
                return false;
            }
            const std::string strBytes((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
            if (file.bad())
            {
                std::cerr << ToolName() << ": cannot read " << _path << '\n';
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
                    std::cerr << ToolName() << ": " << it->path() << " has a name the game cannot load (" << strName
                              << ")\n";
                    return false;
                }
                _entries.push_back(CEntry{strName, it->path()});
            }
            if (error)
            {
                std::cerr << ToolName() << ": cannot list " << _folder << ": " << error.message() << '\n';
                return false;
            }
            std::sort(_entries.begin(), _entries.end(),
                      [](const CEntry& _a, const CEntry& _b) { return _a.m_strName < _b.m_strName; });
            return true;
        }

        // Writes the master file through the engine's own saver. False, with the
        // reason on standard error, when its folder does not exist or its name
        // is not one the engine can write.
        // Fills and saves the master file through the manager.
        bool SaveMasterFile(Engine::CResourceManager& _manager, const std::vector<CEntry>& _entries,
                            const Base::CString& _strPath)
        {
            Engine::CTypedResourceHandle<Engine::CMasterFileData> hMasterFile =
                _manager.GetOrCreateResource<Engine::CMasterFileData>("MasterFile");
            for (const CEntry& entry : _entries)
            {
                Base::CBuffer bytes;
                if (!ReadFile(entry.m_Path, bytes))
                    return false;
                const Base::CFileName name(entry.m_strName);
                hMasterFile->Add(name, DataCRCOf(bytes));
                hMasterFile->GetFileNames().push_back(name);
            }
            _manager.Save(hMasterFile, Base::CFileName(_strPath));
            return true;
        }

        // Writes the master file through the given manager, else through a
        // manager of its own (one manager at a time holds the engine's
        // command names, so a program that has one must pass it).
        bool WriteMasterFile(const std::vector<CEntry>& _entries, const fs::path& _masterFile,
                             Engine::CResourceManager* _pManager)
        {
            const Base::CString strPath(_masterFile.string());
            if (!fs::is_directory(_masterFile.parent_path()) || !Base::CFileName::IsValidText(strPath))
            {
                std::cerr << ToolName() << ": cannot write " << _masterFile << '\n';
                return false;
            }
            if (_pManager)
                return SaveMasterFile(*_pManager, _entries, strPath);
            Engine::CResourceManager manager;
            manager.Init();
            const bool bSaved = SaveMasterFile(manager, _entries, strPath);
            manager.Release();
            return bSaved;
        }
    }

    void SetToolName(const std::string& _strName)
    {
        ToolName() = _strName;
    }

    bool WriteMasterFileOf(const fs::path& _folder, const fs::path& _masterFile, std::size_t& _uCount,
                           Engine::CResourceManager* _pManager)
    {
        std::vector<CEntry> entries;
        if (!ListFiles(_folder, _masterFile, entries) || !WriteMasterFile(entries, _masterFile, _pManager))
            return false;
        _uCount = entries.size();
        return true;
    }
}
