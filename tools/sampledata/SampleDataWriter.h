#pragma once

#include "base/FileName.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceManager.h"
#include "tools/sampledata/GeneratorApplication.h"
#include "tools/sampledata/SampleImage.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace Tools
{
    // Registers every file type the game's start-up registers (the engine's
    // own, the GUI's, the scripts', the game framework's and the farm's), so
    // that files are written and read exactly as the game does. No script
    // runs and no window opens.
    void RegisterGameFileTypes(Engine::CResourceManager& _manager);
    // Removes them again, before the manager's Release.
    void UnregisterGameFileTypes(Engine::CResourceManager& _manager);

    // Writes one generated data folder, under an application of its own. Files are named as the game asks for
    // them ("Data/..."); the manager maps "Data" onto the folder being made.
    // Every write reports a failure on standard error and returns false; the
    // engine's saver ends the program when its file cannot be written.
    //
    // The files go to a new folder beside the output ("." + its name +
    // ".hm_sampledata-partial"), which takes the output's place only once
    // the master file is written: a run that fails or is killed before
    // leaves the previous output as it was (a killed run's folder is
    // removed by the next run).
    class CSampleDataWriter
    {
    public:
        // Makes the new folder. An output that exists is checked: only a
        // folder this tool made or an empty one is replaced later.
        explicit CSampleDataWriter(const std::filesystem::path& _output);
        // Removes the new folder when it did not take the output's place.
        ~CSampleDataWriter();
        CSampleDataWriter(const CSampleDataWriter&) = delete;
        CSampleDataWriter& operator=(const CSampleDataWriter&) = delete;

        // False when the output cannot be replaced or the new folder could
        // not be made.
        bool IsReady() const { return m_bReady; }
        Engine::CResourceManager& GetManager() { return *m_Application.GetResourceManager(); }

        // Copies every regular file below _source into the output, at the
        // same place.
        bool CopyTree(const std::filesystem::path& _source);
        // Every regular file below _texts, at the same place in the output:
        // a file of a type with a header (and no saver) gets its registered
        // header in front of its text, any other is copied as it is. A text
        // of a type with a saver is refused: the generator makes those
        // through their savers.
        bool CopyTexts(const std::filesystem::path& _texts);
        // Bytes as they are.
        bool WriteBytes(const std::string& _strName, const std::vector<std::uint8_t>& _vBytes);
        bool WriteText(const std::string& _strName, const std::string& _strText);
        // A file of a type that has a header and a loader but no saver: the
        // header the loader's registration gives (letter, tag, type, data
        // version), then the AHS text.
        bool WriteHeaderedText(const std::string& _strName, const std::string& _strText);
        // Through the saver of the name's extension.
        void Save(const Engine::CResourceHandle& _handle, const std::string& _strName);
        // The resource the file's name gives once loaded, created empty when
        // the manager has none: to fill and save, or for another file to
        // name (savers write a resource's file name, which it gets here).
        template <class T>
        Engine::CTypedResourceHandle<T> Resource(const std::string& _strName)
        {
            const Engine::CTypedResourceHandle<T> hResource =
                GetManager().GetOrCreateResource<T>(ResourceNameOf(_strName).c_str());
            if (hResource.IsValidHandle() && !hResource->GetFileName().IsValid())
                hResource->SetFileName(Base::CFileName(_strName.c_str()));
            return hResource;
        }
        // The picture as a PNG file, its clear pixels coloured as the
        // nearest drawn ones (CSampleImage::BleedIntoTransparent): every
        // generated picture is drawn by a material without the Additive
        // flag, which blends by alpha, where that colour shows only as the
        // filter's blend of an edge with its own colours. (Additive drawing
        // adds the colour whatever the alpha: its pictures' clear pixels
        // would have to stay black.)
        bool WriteImage(const std::string& _strName, const CSampleImage& _image);
        // A material that shows the whole of one generated texture.
        void SaveMaterial(const std::string& _strName, const std::string& _strTexture);

        // The name a resource of the file has once the game loaded it: the
        // file's name with back slashes.
        static std::string ResourceNameOf(std::string _strName);
        // The master file of everything written, the last file made; then
        // the new folder takes the output's place, and a previous output is
        // removed. False, the previous output untouched, when either fails.
        bool WriteMasterFile();

    private:
        std::filesystem::path PathOf(const std::string& _strName) const;
        // Puts the new folder in the output's place; false after a report.
        bool ReplaceOutput();

        std::filesystem::path m_Final;
        // The new folder, where every file is written.
        std::filesystem::path m_Output;
        CGeneratorApplication m_Application;
        bool m_bReady = false;
        bool m_bReplaced = false;
    };
}
