/*
 * Writes a generated data folder through a private application's resource manager. The constructor
 * registers the game's file types on that manager and points its data directory at a hidden
 * partial folder beside the output. Raw writes go through PathOf, and resource saves go through
 * the manager; both land in that partial folder. WriteMasterFile must be the last call: it lists
 * the folder and then ReplaceOutput moves it into the output's place, setting m_bReplaced. If that
 * never happens, the destructor deletes the partial folder.
 */
#include "tools/sampledata/SampleDataWriter.h"

#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/StreamWriter.h"
#include "base/String.h"
#include "engine/render/Material.h"
#include "engine/render/Texture.h"
#include "engine/resources/ResourceFileHeader.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceSaverManager.h"
#include "game/GameInitActions.h"
#include "maths/Vector2D.h"
#include "gui/core/GuiManager.h"
#include "tools/MasterFileMaking.h"
#include "veve/levels/VeveInitActions.h"

#include <fcntl.h>
#include <stdio.h>

#include <algorithm>
#include <fstream>
#include <iostream>
#include <iterator>
#include <system_error>

namespace Tools
{
    namespace fs = std::filesystem;

    // Loaders and savers must both be registered: CopyTexts and WriteHeaderedText look types up in
    // the loader manager, and Save and CopyTexts look them up in the saver manager.
    void RegisterGameFileTypes(Engine::CResourceManager& _manager)
    {
        Game::AddScriptLoaders(_manager);
        Game::AddGameLoaders(_manager);
        Game::AddGameSavers(_manager);
        GUI::AddGuiLoaders(_manager);
        Orx::AddFileTypes(_manager, Orx::GetFileTypes());
    }

    // Undoes RegisterGameFileTypes in the reverse order; the game's script loaders, loaders and
    // savers go in a single call.
    void UnregisterGameFileTypes(Engine::CResourceManager& _manager)
    {
        Orx::RemoveFileTypes(_manager);
        GUI::RemoveGuiLoaders(_manager);
        Game::RemoveGameFileTypes(_manager);
    }

    // Any early return leaves m_bReady false, so IsReady stops MakeSampleData and the destructor
    // unregisters nothing. A refused output also leaves m_Output empty, so the destructor deletes
    // nothing.
    CSampleDataWriter::CSampleDataWriter(const fs::path& _output)
        : m_Final(fs::absolute(_output).lexically_normal())
    {
        if (m_Final.filename().empty())
            m_Final = m_Final.parent_path();
        // Only a folder this tool made (it has a master file) or an empty one
        // is replaced: a wrong name on the command line must not wipe a
        // folder of someone's own files.
        std::error_code error;
        // A missing output or an empty one passes. A non-empty one needs MasterFile.kvsmasterfile,
        // which WriteMasterFile puts into every folder this class completes.
        if (fs::exists(m_Final, error) && !fs::is_empty(m_Final, error) &&
            !fs::exists(m_Final / "MasterFile.kvsmasterfile", error))
        {
            std::cerr << "hm_sampledata: " << m_Final << " is not a data folder made by hm_sampledata; not emptied\n";
            return;
        }
        // A folder of that name is what a killed run left.
        m_Output = m_Final.parent_path() / ("." + m_Final.filename().string() + ".hm_sampledata-partial");
        // remove_all reports no error for a missing path, so a first run goes straight on to
        // create the folder.
        fs::remove_all(m_Output, error);
        if (!error)
            fs::create_directories(m_Output, error);
        if (error)
        {
            std::cerr << "hm_sampledata: cannot make " << m_Output << ": " << error.message() << '\n';
            return;
        }
        RegisterGameFileTypes(GetManager());
        // The trailing "/" makes the partial folder a directory name for the manager, which
        // resolves the "Data/..." names that Save is given.
        GetManager().SetDataDirectory(Base::CDirName(fs::absolute(m_Output).lexically_normal().string() + "/"));
        m_bReady = true;
    }

    CSampleDataWriter::~CSampleDataWriter()
    {
        if (m_bReady)
            UnregisterGameFileTypes(GetManager());
        std::error_code error;
        // After a successful ReplaceOutput, m_Output's name either no longer exists or may hold a
        // leftover of the previous output; such a leftover is removed by the next run's
        // constructor.
        if (!m_bReplaced && !m_Output.empty())
            fs::remove_all(m_Output, error);
    }

    // Drops the first five characters, whatever they are: "Data/Textures/Farm/Ground.png" becomes
    // m_Output / "Textures/Farm/Ground.png". The min keeps substr from throwing on a name shorter
    // than five characters, which maps to m_Output itself.
    fs::path CSampleDataWriter::PathOf(const std::string& _strName) const
    {
        // "Data/..." or "Data\..." names the output folder.
        std::string strInside = _strName.substr(std::min<std::size_t>(_strName.size(), 5));
        std::replace(strInside.begin(), strInside.end(), '\\', '/');
        return m_Output / strInside;
    }

    namespace
    {
        // The regular files below the folder, in the order of their paths;
        // false, with the reason on standard error, when it cannot be listed.
        bool ListFiles(const fs::path& _folder, std::vector<fs::path>& _files)
        {
            std::error_code error;
            for (fs::recursive_directory_iterator it(_folder, error), end; !error && it != end; it.increment(error))
            {
                if (it->is_regular_file())
                    _files.push_back(it->path());
            }
            if (error)
            {
                std::cerr << "hm_sampledata: cannot list " << _folder << ": " << error.message() << '\n';
                return false;
            }
            std::sort(_files.begin(), _files.end());
            return true;
        }

        bool ReadText(const fs::path& _path, std::string& _strText)
        {
            // Binary mode keeps the bytes, line ends included, exactly as they are in the source.
            std::ifstream file(_path, std::ios::binary);
            _strText.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
            if (!file.is_open() || file.bad())
            {
                std::cerr << "hm_sampledata: cannot read " << _path << '\n';
                return false;
            }
            return true;
        }
    }

    // "<texts>/Levels/One.txt" becomes "Data/Levels/One.txt". Whether a file takes a header is
    // decided by that name's extension.
    bool CSampleDataWriter::CopyTexts(const fs::path& _texts)
    {
        std::vector<fs::path> files;
        if (!ListFiles(_texts, files))
            return false;
        for (const fs::path& file : files)
        {
            const std::string strName = "Data/" + file.lexically_relative(_texts).generic_string();
            const Base::CFileName fileName(strName.c_str());
            // This check comes before the file is read, so a text of a saver's type fails the
            // whole run rather than producing a file that the saver would write differently.
            const Engine::CResourceInfo* pSaver = GetManager().GetSaverManager()->FindResourceInfo(fileName);
            if (pSaver && pSaver->m_pSaver)
            {
                std::cerr << "hm_sampledata: " << file << " is of a type the generator saves itself\n";
                return false;
            }
            const Engine::CResourceInfo* pLoader = GetManager().GetLoaderManager()->FindResourceInfo(fileName);
            std::string strText;
            if (!ReadText(file, strText))
                return false;
            const bool bWritten = pLoader && pLoader->m_bHasHeader ? WriteHeaderedText(strName, strText)
                                                                    : WriteText(strName, strText);
            if (!bWritten)
                return false;
        }
        return true;
    }

    bool CSampleDataWriter::CopyTree(const fs::path& _source)
    {
        std::error_code error;
        std::vector<fs::path> files;
        if (!ListFiles(_source, files))
            return false;
        for (const fs::path& file : files)
        {
            // copy_file's overwrite_existing lets a later source file at the same relative path
            // replace the earlier one. The first failure stops the copy.
            const fs::path target = m_Output / file.lexically_relative(_source);
            fs::create_directories(target.parent_path(), error);
            if (!error)
                fs::copy_file(file, target, fs::copy_options::overwrite_existing, error);
            if (error)
            {
                std::cerr << "hm_sampledata: cannot copy " << file << ": " << error.message() << '\n';
                return false;
            }
        }
        return true;
    }

    bool CSampleDataWriter::WriteBytes(const std::string& _strName, const std::vector<std::uint8_t>& _vBytes)
    {
        const fs::path path = PathOf(_strName);
        std::error_code error;
        fs::create_directories(path.parent_path(), error);
        // The stream is opened even when making the folders failed; the write is then skipped, and
        // the failure is reported below.
        std::ofstream file(path, std::ios::binary | std::ios::trunc);
        if (!error && file)
            file.write(reinterpret_cast<const char*>(_vBytes.data()), static_cast<std::streamsize>(_vBytes.size()));
        if (error || !file.good())
        {
            std::cerr << "hm_sampledata: cannot write " << path << '\n';
            return false;
        }
        return true;
    }

    bool CSampleDataWriter::WriteText(const std::string& _strName, const std::string& _strText)
    {
        return WriteBytes(_strName, std::vector<std::uint8_t>(_strText.begin(), _strText.end()));
    }

    bool CSampleDataWriter::WriteHeaderedText(const std::string& _strName, const std::string& _strText)
    {
        // The header's type comes from the loader registration that matches the name's extension;
        // no such registration means there is no header to write.
        const Engine::CResourceInfo* pInfo =
            GetManager().GetLoaderManager()->FindResourceInfo(Base::CFileName(_strName.c_str()));
        if (!pInfo || !pInfo->m_bHasHeader)
        {
            std::cerr << "hm_sampledata: no file type with a header for " << _strName << '\n';
            return false;
        }
        const Base::CBuffer data(_strText.data(), static_cast<std::uint32_t>(_strText.size()));
        Engine::CResourceFileHeader header(false);
        header.InitFromInfo(*pInfo);
        // The length and CRC are taken over the text alone, not over the header.
        header.SetDataLength(data.GetSize());
        header.SetDataCRC(Base::CCRC32(data));
        Base::CBuffer whole;
        {
            Base::CStreamWriter writer(&whole);
            header.Write(writer);
            writer.WriteBuffer(data);
            writer.Flush();
        }
        const std::uint8_t* pBytes = static_cast<const std::uint8_t*>(whole.GetData());
        return WriteBytes(_strName, std::vector<std::uint8_t>(pBytes, pBytes + whole.GetSize()));
    }

    void CSampleDataWriter::Save(const Engine::CResourceHandle& _handle, const std::string& _strName)
    {
        std::error_code error;
        // The folders are made before the saver runs; an error from creating them is dropped, and
        // a write failure then surfaces through the saver.
        fs::create_directories(PathOf(_strName).parent_path(), error);
        GetManager().Save(_handle, Base::CFileName(_strName.c_str()));
    }

    bool CSampleDataWriter::WriteImage(const std::string& _strName, const CSampleImage& _image)
    {
        // The bleeding is done on a copy, so the caller's picture keeps its clear pixels as drawn.
        CSampleImage bled = _image;
        bled.BleedIntoTransparent();
        std::vector<std::uint8_t> vFile;
        if (!bled.EncodePng(vFile))
        {
            std::cerr << "hm_sampledata: cannot encode " << _strName << '\n';
            return false;
        }
        return WriteBytes(_strName, vFile);
    }

    void CSampleDataWriter::SaveMaterial(const std::string& _strName, const std::string& _strTexture)
    {
        Engine::CResourceManager& manager = GetManager();
        // Both names are turned into resource names, so the material refers to its texture under
        // the name the game's loader gives it. UVs from 0 to 1 show the whole texture.
        const Engine::CTypedResourceHandle<Engine::CMaterial> hMaterial =
            manager.GetOrCreateResource<Engine::CMaterial>(ResourceNameOf(_strName).c_str());
        hMaterial->SetTexture(manager.GetOrCreateResource<Engine::CTexture>(ResourceNameOf(_strTexture).c_str()));
        hMaterial->SetUVMin(Maths::C2DVector<float>(0.0f, 0.0f));
        hMaterial->SetUVMax(Maths::C2DVector<float>(1.0f, 1.0f));
        Save(hMaterial, _strName);
    }

    std::string CSampleDataWriter::ResourceNameOf(std::string _strName)
    {
        // "Data/Textures/GUI/Title.png" becomes "Data\Textures\GUI\Title.png".
        std::replace(_strName.begin(), _strName.end(), '/', '\\');
        return _strName;
    }

    bool CSampleDataWriter::WriteMasterFile()
    {
        std::size_t uCount = 0;
        // The output is replaced only when the master file was written.
        return WriteMasterFileOf(m_Output, m_Output / "MasterFile.kvsmasterfile", uCount, &GetManager()) &&
               ReplaceOutput();
    }

    bool CSampleDataWriter::ReplaceOutput()
    {
        std::error_code error;
        // When there is no output yet, a plain rename is enough.
        if (!fs::exists(m_Final, error))
        {
            fs::rename(m_Output, m_Final, error);
        }
        else if (::renameat2(AT_FDCWD, m_Output.c_str(), AT_FDCWD, m_Final.c_str(), RENAME_EXCHANGE) == 0)
        {
            // One step: the new folder is the output, the new folder's name
            // holds the previous output, which goes.
            fs::remove_all(m_Output, error);
            error.clear();
        }
        else
        {
            // A file system that cannot exchange: the previous output steps
            // aside and goes; between the two renames the output is
            // missing, never half made.
            const fs::path previous = m_Output.string() + "-old";
            // With m_Output "/tmp/.Data.hm_sampledata-partial", the previous output steps aside to
            // "/tmp/.Data.hm_sampledata-partial-old".
            fs::remove_all(previous, error);
            if (!error)
                fs::rename(m_Final, previous, error);
            if (!error)
            {
                fs::rename(m_Output, m_Final, error);
                if (error)
                {
                    std::error_code ignored;
                    // The previous output is put back, and the failure of this restoring rename is
                    // ignored, so the error reported is the failed move of the new folder.
                    fs::rename(previous, m_Final, ignored);
                }
                else
                {
                    fs::remove_all(previous, error);
                    // The new folder is already in place, so a failure to delete the old one is
                    // cleared.
                    error.clear();
                }
            }
        }
        if (error)
        {
            std::cerr << "hm_sampledata: cannot put the data in " << m_Final << ": " << error.message() << '\n';
            return false;
        }
        // Setting this stops the destructor from deleting anything under m_Output's name.
        m_bReplaced = true;
        return true;
    }
}
