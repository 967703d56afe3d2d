#pragma once

#include "base/Buffer.h"
#include "base/Exception.h"
#include "base/Stream.h"
#include "base/TypeInfo.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace Engine
{
    class CAnimationPlayer;
    class CResourceHandle;
    class CResourceLoader;
    class CResourceManager;
    class CSoundDecoder;
}

namespace GUI
{
    class CForm;
    class CGuiManager;
    class CGuiModule;
    class CWindow;
}

// What every fuzz target shares. A target feeds one input to one reader of
// outside data inside Fuzz::Run: the endings the data is allowed to cause
// (a fatal report, a reader's Base::CException) end the input quietly;
// everything else (a sanitizer report, a crash, another exception, a hang,
// a leak, runaway memory) is left for the fuzzer to report as a finding.
namespace Fuzz
{
    // What a fatal report throws instead of ending the process.
    struct CFatalEnd
    {
    };

    // Installs the fatal-end seam once per process.
    void Prepare();
    // Drops the log entries the input left, so that memory stays flat over
    // millions of inputs.
    void Finish();

    template <class TBody>
    void Run(TBody&& _body)
    {
        Prepare();
        try
        {
            _body();
        }
        catch (const CFatalEnd&)
        {
        }
        catch (const Base::CException&)
        {
        }
        Finish();
    }

    Base::CBuffer BufferOf(const std::uint8_t* _pData, std::size_t _uSize);

    // The engine as the game's loaders see it: an application (the global
    // instance) with a renderer that keeps textures in memory and a fresh,
    // started resource manager with the engine's file types, loading
    // deferred so that the files an input names are only queued. Everything
    // is released when the object goes; a resource the input's load left
    // referenced is a finding.
    class CEngine
    {
    public:
        CEngine();
        ~CEngine();
        CEngine(const CEngine&) = delete;
        CEngine& operator=(const CEngine&) = delete;

        Engine::CResourceManager& Manager() { return *m_pManager; }

    private:
        Engine::CResourceManager* m_pManager;
    };

    // A started GUI manager on the application's null renderer, drawing
    // into a viewport of it, over a fresh engine (see CEngine): the GUI's
    // loaders registered and its built-in style loaded, as at the game's
    // start. The manager goes before the engine.
    class CGui
    {
    public:
        // Builds a GUI once, so that what is made once per process (the
        // viewport, the built-in data's buffers) is not counted against
        // the first input's time: the targets call it from
        // LLVMFuzzerInitialize.
        static void Prepare();

        CGui();
        ~CGui();
        CGui(const CGui&) = delete;
        CGui& operator=(const CGui&) = delete;

        Engine::CResourceManager& Resources() { return m_Engine.Manager(); }
        GUI::CGuiManager& Manager() { return *m_pManager; }

        // One frame of windows in a module of their own, so that the
        // module's style reaches them: Show places each window at once (a
        // form as it is, any other in one full-screen form; null is left
        // out), ShowFrame updates and draws them, plays the frame back on
        // the renderer and destroys the module with every window.
        void Show(GUI::CWindow* _pWindow);
        void ShowFrame();

    private:
        // Destroys the module of the frame with its windows.
        void DropFrame();

        CEngine m_Engine;
        GUI::CGuiManager* m_pManager;
        GUI::CGuiModule* m_pModule = nullptr;
        GUI::CForm* m_pHolder = nullptr;
    };

    // The window and those below it; 0 for null.
    std::size_t CountWindows(const GUI::CWindow* _pWindow);

    // A folder of this process for the files targets write, removed when
    // the process ends normally; HM_FUZZ_TMP may name a memory file system
    // for it. Ends with a slash.
    const std::string& TempFolder();
    // Writes the input as the file; a file that cannot be written ends the
    // process (the machine's fault, not the input's).
    void WriteWholeFile(const std::string& _strPath, const std::uint8_t* _pData, std::size_t _uSize);

    // Loads the input as a whole resource file of a type with a header, as
    // the file of a loader that keeps its data bytes: through the reporting
    // load of the player's files (TryLoadResource) or the ordinary load
    // (LoadResource, which reads it with CResourceLoader::LoadFile). The
    // input's length chooses the text ("ahs") or binary ("kvs") type and
    // whether the CRCs are checked.
    void LoadHeadedFile(const std::uint8_t* _pData, std::size_t _uSize, bool _bReporting);

    // Feeds the input to the manager's loader of the extension, as the data
    // of a resource file, into the resource "fuzz.<extension>" that the
    // handle is given: a resource file header at the front (the form the
    // tests' files have) is read and skipped, anything else is all data.
    void LoadFromMemory(Engine::CResourceManager& _manager, const char* _szExtension, Engine::CResourceHandle& _handle,
                        const std::uint8_t* _pData, std::size_t _uSize);

    // LoadFromMemory in a fresh engine (see CEngine), for the loaders
    // whose data needs nothing else.
    void LoadThroughLoader(const char* _szExtension, const std::uint8_t* _pData, std::size_t _uSize);

    // The input as the file the importer would open.
    class CInputStream : public Base::CStream
    {
        BASE_DECLARE_TYPE(CInputStream, Base::CStream)
    public:
        CInputStream(const std::uint8_t* _pData, std::size_t _uSize) : m_pData(_pData), m_uSize(_uSize) {}

        std::uint32_t GetSize() override { return static_cast<std::uint32_t>(m_uSize); }
        std::uint32_t Write(const Base::CBuffer& _buffer) override { return _buffer.GetSize(); }
        void Read(Base::CBuffer& _buffer, std::uint32_t _uOffset, std::uint32_t _uLength) override;
        bool HasData() override { return m_uPosition < m_uSize; }

    private:
        const std::uint8_t* m_pData;
        std::size_t m_uSize;
    };

    // The animation player of the running program, with its six message
    // handlers, made once.
    Engine::CAnimationPlayer& ProgramPlayer();
    // Fills the application's animation player slot, which the start-up
    // fills in the program; null empties it.
    void SetApplicationPlayer(Engine::CAnimationPlayer* _pPlayer);

    // One game data type of a target: its extension, type name, data
    // version and a maker of its loader.
    struct CGameDataType
    {
        const char* m_szExtension;
        const char* m_szTypeName;
        std::uint16_t m_uVersion;
        Engine::CResourceLoader* (*m_pCreate)();
    };

    // Feeds the input to the loaders of the first _uLoadedCount types, each
    // into a fresh resource of its own, under a game application (the
    // global instance, with the game's object factories) and a fresh,
    // started resource manager that knows every listed type and defers
    // loading, so that the files the input names are only queued. A
    // loader's Base::CException ends only its own turn; a fatal report ends
    // the input once the manager is released. Returns the number of loads
    // the input's files left queued.
    std::size_t LoadGameData(const CGameDataType* _pTypes, std::size_t _uTypeCount, std::size_t _uLoadedCount,
                      const std::uint8_t* _pData, std::size_t _uSize);

    // Feeds the input to a sound decoder: the header, then every sample.
    void DecodeSound(Engine::CSoundDecoder& _decoder, const std::uint8_t* _pData, std::size_t _uSize);
}
