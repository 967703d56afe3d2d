// What keeping the reports of damaged data for the error block costs as
// their number grows: a start whose data loaders report on many files.
//
// - BM_EarlierReportsKept: n reports, each on a file of its own (the
//   loaders' reports name the damaged file's load), two more on each of the
//   first hundred files, then one error block; at n = 20,000 and 160,000.
//   Finding a file's earlier report is constant time, so 8n costs about 8
//   times n.

#include "base/Assert.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

namespace
{
    void BM_EarlierReportsKept(benchmark::State& _state)
    {
        const std::size_t uFiles = static_cast<std::size_t>(_state.range(0));
        std::vector<Base::CString> contexts;
        contexts.reserve(uFiles);
        for (std::size_t i = 0; i < uFiles; ++i)
            contexts.push_back("loading /data/Levels/Level" + Base::CString(std::to_string(i)) + ".ahslevelinfo");
        const Base::CString strMessage("required key 'StepFileName' is missing");
        for (auto _ : _state)
        {
            Base::SetEarlierReportsKept(true);
            for (const Base::CString& strContext : contexts)
                Base::KeepReport(strContext, strMessage);
            for (std::size_t i = 0; i < 2 * std::min<std::size_t>(uFiles, 100); ++i)
                Base::KeepReport(contexts[i % 100], strMessage);
            benchmark::DoNotOptimize(Base::FormatErrorBlock("Null pointer access", {}, {}, "d"));
            Base::SetEarlierReportsKept(false);
        }
        _state.SetItemsProcessed(static_cast<std::int64_t>(_state.iterations() * uFiles));
    }
    BENCHMARK(BM_EarlierReportsKept)->Arg(20000)->Arg(160000)->Unit(benchmark::kMillisecond);
}
