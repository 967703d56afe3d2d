// What the master-file check costs per megabyte of data, against zlib's
// crc32 over the same bytes, and what a whole checked load of a file costs.
#include "base/Buffer.h"
#include "base/CRC32.h"
#include "base/FileName.h"
#include "base/StreamReader.h"
#include "engine/resources/MasterFileData.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceCheck.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceManager.h"

#include <benchmark/benchmark.h>
#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <unistd.h>
#include <vector>

namespace
{
    constexpr std::uint32_t s_uMegabyte = 1u << 20;

    // Random bytes, so that nothing in the CRC's path can take a short cut.
    const Base::CBuffer& RandomBytes(std::uint32_t _uSize)
    {
        static const std::vector<std::uint8_t> s_bytes = [] {
            std::mt19937 generator(4711);
            std::vector<std::uint8_t> bytes(10 * s_uMegabyte);
            for (std::uint8_t& byte : bytes)
                byte = static_cast<std::uint8_t>(generator());
            return bytes;
        }();
        static Base::CBuffer s_buffer;
        if (s_buffer.GetSize() != _uSize)
            s_buffer = Base::CBuffer(s_bytes.data(), _uSize);
        return s_buffer;
    }

    // A master file of the given number of entries, the checked file's last.
    Engine::CMasterFileData& MasterFile(std::uint32_t _uEntries, const Base::CFileName& _listed, const Base::CCRC32& _crc)
    {
        static Engine::CMasterFileData s_masterFile;
        s_masterFile.GetNameCRCs().clear();
        s_masterFile.GetDataCRCs().clear();
        for (std::uint32_t i = 1; i < _uEntries; ++i)
            s_masterFile.Add(Base::CFileName(("Data\\Levels\\Level" + std::to_string(i) + ".ahslevel").c_str()),
                             Base::CCRC32(i));
        s_masterFile.Add(_listed, _crc);
        return s_masterFile;
    }

    // The check a load makes of data it has read: the data's CRC, then the
    // entry the master file lists for the file (among 1000 others).
    void BM_MasterFileCheck(benchmark::State& _state)
    {
        const std::uint32_t uSize = static_cast<std::uint32_t>(_state.range(0)) * s_uMegabyte;
        const Base::CBuffer& bytes = RandomBytes(uSize);
        const Base::CFileName file("Data\\Sounds\\Music.ogg");
        const Engine::CMasterFileData& masterFile = MasterFile(1000, file, Base::CCRC32(bytes));
        for (auto _ : _state)
        {
            const Base::CCRC32 dataCRC(bytes);
            const bool bPassed = masterFile.GetDataCRC(file) == dataCRC;
            benchmark::DoNotOptimize(bPassed);
        }
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * uSize);
    }
    BENCHMARK(BM_MasterFileCheck)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

    void BM_MasterFileCheck_ZlibCrc32(benchmark::State& _state)
    {
        const std::uint32_t uSize = static_cast<std::uint32_t>(_state.range(0)) * s_uMegabyte;
        const Base::CBuffer& bytes = RandomBytes(uSize);
        for (auto _ : _state)
        {
            const uLong uCRC = ::crc32(0L, bytes.GetData(), uSize);
            benchmark::DoNotOptimize(uCRC);
        }
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * uSize);
    }
    BENCHMARK(BM_MasterFileCheck_ZlibCrc32)->Arg(1)->Arg(10)->Unit(benchmark::kMillisecond);

    // The lookup alone: the name's CRC and a walk of the entries.
    void BM_MasterFileLookup(benchmark::State& _state)
    {
        const std::uint32_t uEntries = static_cast<std::uint32_t>(_state.range(0));
        const Base::CFileName file("Data\\Sounds\\Music.ogg");
        const Engine::CMasterFileData& masterFile = MasterFile(uEntries, file, Base::CCRC32(7u));
        for (auto _ : _state)
            benchmark::DoNotOptimize(masterFile.GetDataCRC(file).GetValue());
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()));
    }
    BENCHMARK(BM_MasterFileLookup)->Arg(100)->Arg(1000)->Arg(10000);

    class CBenchResource : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CBenchResource, Engine::IResource)
    public:
        static CBenchResource* Create() { return new CBenchResource(); }
    };

    // Takes the data and keeps nothing: the load's cost is the file's.
    class CBenchLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CBenchLoader, Engine::CResourceLoader)
    public:
        void CreateResource(Engine::CResourceHandle&, const Base::CString&) override {}
        void Load(const Engine::CResourceHandle&, Base::CStreamReader& _reader, std::uint32_t _uSize) override
        {
            benchmark::DoNotOptimize(_reader.GetPosition() + _uSize);
        }
    };

    // The whole generic load of a header-less file of the size: read from
    // disk, CRC, master-file comparison; against the same load unchecked.
    void LoadFile(benchmark::State& _state, Engine::ResourceCheck::Type _eLevel)
    {
        const std::uint32_t uSize = static_cast<std::uint32_t>(_state.range(0)) * s_uMegabyte;
        const Base::CBuffer& bytes = RandomBytes(uSize);
        const std::string strPath = "/tmp/hollowmere_masterfile_bench_" + std::to_string(getpid()) + ".bin";
        if (std::FILE* pFile = std::fopen(strPath.c_str(), "wb"))
        {
            std::fwrite(bytes.GetData(), 1, uSize, pFile);
            std::fclose(pFile);
        }
        const Base::CFileName path(strPath.c_str());
        const Base::CCRC32 listed(bytes);

        Engine::CResourceManager manager;
        {
            Engine::CTypedResourceHandle<CBenchResource> handle = manager.GetOrCreateResource<CBenchResource>("bench");
            const Engine::CResourceInfo info(1, "", "bin", 1, false, nullptr, nullptr);
            CBenchLoader loader;
            for (auto _ : _state)
                loader.LoadFile(handle, path, info, _eLevel, listed);
        }
        manager.Release();
        std::remove(strPath.c_str());
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * uSize);
    }

    void BM_LoadFile_MasterFileChecked(benchmark::State& _state)
    {
        LoadFile(_state, Engine::ResourceCheck::UseMasterFile);
    }
    BENCHMARK(BM_LoadFile_MasterFileChecked)->Arg(10)->Unit(benchmark::kMillisecond);

    void BM_LoadFile_Unchecked(benchmark::State& _state)
    {
        LoadFile(_state, Engine::ResourceCheck::None);
    }
    BENCHMARK(BM_LoadFile_Unchecked)->Arg(10)->Unit(benchmark::kMillisecond);
}
