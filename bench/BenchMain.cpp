// The benchmark program's entry: Google Benchmark's own, except that a
// benchmark ending in an error (a figure that cannot be trusted, such as two
// renderers that drew different frames or pictures) makes the program exit
// with 1, so that a script running it sees the failure, not just a line of
// output.
#include <benchmark/benchmark.h>

#include <vector>

namespace
{
    // The reporter the command line asks for, noting whether any run ended
    // in an error.
    class CErrorNotingReporter : public benchmark::BenchmarkReporter
    {
    public:
        // The library keeps the reporter it makes for the whole program.
        CErrorNotingReporter() : m_pReporter(benchmark::CreateDefaultDisplayReporter()) {}

        bool ReportContext(const Context& _context) override { return m_pReporter->ReportContext(_context); }

        void ReportRuns(const std::vector<Run>& _runs) override
        {
            for (const Run& run : _runs)
                m_bError = m_bError || run.error_occurred;
            m_pReporter->ReportRuns(_runs);
        }

        void Finalize() override { m_pReporter->Finalize(); }

        bool HasSeenError() const { return m_bError; }

    private:
        benchmark::BenchmarkReporter* m_pReporter;
        bool m_bError = false;
    };
}

int main(int _iArgc, char** _ppArgv)
{
    benchmark::Initialize(&_iArgc, _ppArgv);
    if (benchmark::ReportUnrecognizedArguments(_iArgc, _ppArgv))
        return 1;
    CErrorNotingReporter reporter;
    benchmark::RunSpecifiedBenchmarks(&reporter);
    benchmark::Shutdown();
    return reporter.HasSeenError() ? 1 : 0;
}
