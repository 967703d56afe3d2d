#pragma once

#include "base/Buffer.h"
#include "base/Exception.h"
#include "base/Stream.h"
#include "base/TypeInfo.h"

#include <cstddef>
#include <cstdint>

namespace Engine
{
    class CAnimationPlayer;
    class CResourceLoader;
    class CResourceManager;
    class CSoundDecoder;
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
    // the input once the manager is released.
    void LoadGameData(const CGameDataType* _pTypes, std::size_t _uTypeCount, std::size_t _uLoadedCount,
                      const std::uint8_t* _pData, std::size_t _uSize);

    // Feeds the input to a sound decoder: the header, then every sample.
    void DecodeSound(Engine::CSoundDecoder& _decoder, const std::uint8_t* _pData, std::size_t _uSize);
}
