/*
 * Measures a resource manager's load pump on small files held in memory. CBenchManager starts the
 * manager, registers a CBenchLoader under the "bench" type and builds the file names in advance.
 * Queue then asks the manager to load each name from a fresh reader over the same 64-byte buffer.
 * On each load the pump runs, the loader's CreateResource gets or creates a CBenchResource under
 * that name, and Load copies the bytes into it through the handle. The loader is removed before
 * the manager is released, in reverse of the constructor's order.
 */
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "engine/resources/Resource.h"
#include "engine/resources/ResourceHandle.h"
#include "engine/resources/ResourceInfo.h"
#include "engine/resources/ResourceLoader.h"
#include "engine/resources/ResourceLoaderManager.h"
#include "engine/resources/ResourceManager.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <string>
#include <vector>

namespace
{
    // A small resource that keeps the bytes it was loaded from.
    class CBenchResource : public Engine::IResource
    {
        BASE_DECLARE_TYPE(CBenchResource, Engine::IResource)
    public:
        static CBenchResource* Create() { return new CBenchResource(); }
        Base::CString m_strData;
    };

    class CBenchLoader : public Engine::CResourceLoader
    {
        BASE_DECLARE_TYPE(CBenchLoader, Engine::CResourceLoader)
    public:
        explicit CBenchLoader(Engine::CResourceManager* _pManager) : m_pManager(_pManager) {}
        void CreateResource(Engine::CResourceHandle& _handle, const Base::CString& _strName) override
        {
            // The handle is filled by the manager, so Load can later cast it back to
            // CBenchResource without a check.
            _handle = m_pManager->GetOrCreateResource<CBenchResource>(_strName);
        }
        void Load(const Engine::CResourceHandle& _handle, Base::CStreamReader& _reader, std::uint32_t _uSize) override
        {
            Engine::CTypedResourceHandle<CBenchResource>::CastUnchecked(_handle)->m_strData = _reader.Read(_uSize);
        }

    private:
        Engine::CResourceManager* m_pManager;
    };

    // A started manager with the "bench" type, loading from 64-byte files in memory.
    struct CBenchManager
    {
        Engine::CResourceManager m_Manager;
        Base::CBuffer m_File{std::string(64, 'x').data(), 64};
        std::vector<Base::CString> m_vecNames;

        // Names are built here, outside any timed region; for i = 3 the name is
        // Data\Bench\File3.bench.
        explicit CBenchManager(std::size_t _count)
        {
            m_Manager.Init();
            m_Manager.GetLoaderManager()->AddLoader(
                "bench", new Engine::CResourceInfo(0, "", "bench", 1, false, new CBenchLoader(&m_Manager), nullptr));
            for (std::size_t i = 0; i < _count; ++i)
                m_vecNames.push_back("Data\\Bench\\File" + std::to_string(i) + ".bench");
        }
        ~CBenchManager()
        {
            m_Manager.GetLoaderManager()->RemoveLoader("bench");
            m_Manager.Release();
        }

        // _count must not exceed the count given to the constructor, since m_vecNames is indexed
        // by i; each load gets its own reader, so each starts at the buffer's beginning.
        void Queue(std::size_t _count)
        {
            for (std::size_t i = 0; i < _count; ++i)
            {
                Base::CStreamReader reader(&m_File);
                m_Manager.LoadFromStream(m_vecNames[i], reader, "bench", m_File.GetSize());
            }
        }
    };

    // What the pump costs per resource beyond the loader's own work: queue
    // a batch, pump it out (create, queue, load, declare ready, release).
    void BM_ResourcePump_PerResource(benchmark::State& _state)
    {
        const std::size_t count = static_cast<std::size_t>(_state.range(0));
        CBenchManager bench(count);
        for (auto _ : _state)
        {
            bench.Queue(count);
            // Update runs with zero elapsed time until no load is left; how many calls that takes
            // is part of the measured cost.
            while (bench.m_Manager.IsLoading())
                bench.m_Manager.Update(0.0f);
        }
        // For example, 100 iterations of 256 loads report 25600 items.
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations()) * static_cast<std::int64_t>(count));
    }
    BENCHMARK(BM_ResourcePump_PerResource)->Arg(16)->Arg(256)->Arg(1024);

    // How many small in-memory files one frame loads within its 16 ms.
    void BM_ResourcePump_FilesPerFrame(benchmark::State& _state)
    {
        const std::size_t count = static_cast<std::size_t>(_state.range(0));
        CBenchManager bench(count);
        double dLoaded = 0.0;
        for (auto _ : _state)
        {
            // Queuing 60000 loads is left out of the timing, so only the single Update is
            // measured.
            _state.PauseTiming();
            bench.Queue(count);
            _state.ResumeTiming();
            bench.m_Manager.Update(0.0f);
            _state.PauseTiming();
            // What is still queued after one Update is subtracted: if 58000 remain, 2000 loads
            // went in that frame.
            dLoaded += static_cast<double>(count - bench.m_Manager.GetQueueSize());
            // The rest is drained without timing, so the next iteration starts from an empty
            // queue.
            while (bench.m_Manager.IsLoading())
                bench.m_Manager.Update(0.0f);
            _state.ResumeTiming();
        }
        _state.counters["files_per_frame"] = dLoaded / static_cast<double>(_state.iterations());
    }
    BENCHMARK(BM_ResourcePump_FilesPerFrame)->Arg(60000)->Iterations(5)->Unit(benchmark::kMillisecond);
}
