#pragma once

#include "base/Buffer.h"
#include "base/Exception.h"

#include <cstddef>
#include <cstdint>

namespace Engine
{
    class CResourceManager;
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

    // Feeds the input to the loader registered for the extension, as the
    // data of a resource file: a resource file header at the front (the
    // form the tests' files have) is read and skipped, anything else is all
    // data.
    void LoadThroughLoader(const char* _szExtension, const std::uint8_t* _pData, std::size_t _uSize);
}
