#include "engine/resources/KvsChunk.h"
#include "engine/resources/KvsTree.h"

#include "base/Buffer.h"
#include "base/StreamReader.h"
#include "base/StreamWriter.h"

#include <benchmark/benchmark.h>

#include <cstdint>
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

    void BM_KvsRead(benchmark::State& _state)
    {
        Base::CBuffer bytes = TenMegabytes();
        for (auto _ : _state)
        {
            Engine::CKvsTree tree;
            tree.CreateRoot(0);
            Base::CStreamReader reader(&bytes);
            tree.Read(reader);
            if (!tree.GetRoot()->IsValid())
                _state.SkipWithError("the tree read back is not valid");
            benchmark::DoNotOptimize(tree.GetRoot()->GetFirstChild());
        }
        _state.SetBytesProcessed(static_cast<std::int64_t>(_state.iterations()) * bytes.GetSize());
    }
}

BENCHMARK(BM_KvsRead)->Unit(benchmark::kMillisecond);
