#include "engine/resources/KvsChunk.h"
#include "engine/resources/KvsTree.h"

#include "ThreadClock.h"
#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace
{
    constexpr std::uint32_t s_uTargetSize = 10u << 20;

    // About 10 MB of KVS tree shaped like a save file grown large: groups of
    // record chunks of a few sizes, and a few big data chunks.
    const Base::CBuffer& TenMegabytes()
    {
        static const Base::CBuffer s_bytes = [] {
            Engine::CKvsTree tree;
            tree.CreateRoot(0);
            Engine::CKvsChunk* pRoot = tree.GetRoot();
            std::uint32_t uTotal = 16;
            for (std::uint32_t uGroup = 0; uTotal < s_uTargetSize; ++uGroup)
            {
                Engine::CKvsChunk* pGroup = pRoot->AddChild(Engine::CKvsChunk::MakeID("LVLS"), Base::CCRC32(0u));
                for (std::uint32_t i = 0; i < 64; ++i)
                {
                    Engine::CKvsChunk* pRecord = pGroup->AddChild(uGroup * 64 + i, Base::CCRC32(0u));
                    const std::uint32_t uWords = 10 + (i % 7) * 30;
                    for (std::uint32_t uWord = 0; uWord < uWords; ++uWord)
                        pRecord->GetWriter() << (uGroup * 7919u + uWord * 31u);
                }
                if (uGroup % 16 == 15)
                {
                    // One block: a buffer writer grows the buffer only to
                    // the size each write needs.
                    std::vector<std::uint32_t> vecWords(16384);
                    for (std::uint32_t uWord = 0; uWord < vecWords.size(); ++uWord)
                        vecWords[uWord] = uWord * 2654435761u;
                    Engine::CKvsChunk* pBig = pRoot->AddChild(Engine::CKvsChunk::MakeID("BLOB"), Base::CCRC32(0u));
                    pBig->GetWriter().WriteBlock(vecWords.data(), static_cast<std::uint32_t>(vecWords.size() * 4));
                }
                uTotal = pRoot->GetTotalSize();
            }
            Base::CBuffer bytes;
            bytes.Reserve(uTotal);
            Base::CStreamWriter writer(&bytes);
            tree.Write(writer);
            return bytes;
        }();
        return s_bytes;
    }

    // Megabytes (10^6 bytes) per second of the bytes over the seconds.
    double MegabytesPerSecond(double _dBytes, double _dSeconds)
    {
        return _dSeconds > 0.0 ? _dBytes / _dSeconds / 1e6 : 0.0;
    }

    // Reading the tree, with the reference beside it in every iteration, both timed in the thread's processor time:
    // memcpy of the same bytes into a buffer of their size. Counters: the
    // read's and memcpy's MB/s; the label holds the read against its floor
    // of 1 GB/s.
    void BM_KvsRead(benchmark::State& _state)
    {
        Base::CBuffer bytes = TenMegabytes();
        std::vector<std::uint8_t> vecCopy(bytes.GetSize());
        double dRead = 0.0;
        double dCopy = 0.0;
        for (auto _ : _state)
        {
            const double dStart = Bench::ThreadSeconds();
            {
                Engine::CKvsTree tree;
                tree.CreateRoot(0);
                Base::CStreamReader reader(&bytes);
                tree.Read(reader);
                if (!tree.GetRoot()->IsValid())
                    _state.SkipWithError("the tree read back is not valid");
                benchmark::DoNotOptimize(tree.GetRoot()->GetFirstChild());
            }
            const double dMiddle = Bench::ThreadSeconds();
            std::memcpy(vecCopy.data(), bytes.GetData(), bytes.GetSize());
            benchmark::DoNotOptimize(vecCopy.data());
            benchmark::ClobberMemory();
            const double dEnd = Bench::ThreadSeconds();
            dRead += dMiddle - dStart;
            dCopy += dEnd - dMiddle;
        }
        const double dBytes = static_cast<double>(_state.iterations()) * bytes.GetSize();
        const double dReadRate = MegabytesPerSecond(dBytes, dRead);
        _state.counters["read_MB_s"] = dReadRate;
        _state.counters["memcpy_MB_s"] = MegabytesPerSecond(dBytes, dCopy);
        _state.SetLabel(dReadRate >= 1000.0 ? "read at least 1 GB/s (floor)" : "read BELOW the 1 GB/s floor");
    }
}

BENCHMARK(BM_KvsRead)->Unit(benchmark::kMillisecond);
