#pragma once

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

// A fixed pool of threads that share out numbered jobs: Run hands the
// numbers 0 to count - 1 to the pool and to the calling thread, each number
// to exactly one of them, and returns once every job is done. The threads
// start at the first Run that has more than one job and wait, asleep, between
// runs.
namespace D3D9
{
    class CSoftwareWorkers
    {
    public:
        using JobFunction = void (*)(void* _pContext, std::uint32_t _uJob);

        // _uThreads counts the calling thread: 1 runs every job on it; 0 takes
        // one thread per processor core.
        explicit CSoftwareWorkers(std::uint32_t _uThreads);
        ~CSoftwareWorkers();

        CSoftwareWorkers(const CSoftwareWorkers&) = delete;
        CSoftwareWorkers& operator=(const CSoftwareWorkers&) = delete;

        // The threads sharing the jobs, the caller's included; fewer than
        // asked when the system refuses threads.
        std::uint32_t GetThreadCount() const { return m_uThreads; }

        void Run(std::uint32_t _uJobs, JobFunction _pJob, void* _pContext);

    private:
        void Start();
        void WorkerLoop();
        // Takes jobs until none is left.
        void TakeJobs();

        std::uint32_t m_uThreads;
        std::vector<std::thread> m_vThreads;
        std::mutex m_Mutex;
        std::condition_variable m_Wake;
        std::condition_variable m_Done;
        // Raised for every run; workers compare it with the last they saw.
        std::uint64_t m_uGeneration = 0;
        // Workers still inside the current run.
        std::uint32_t m_uBusy = 0;
        bool m_bStop = false;
        JobFunction m_pJob = nullptr;
        void* m_pContext = nullptr;
        std::uint32_t m_uJobs = 0;
        std::atomic<std::uint32_t> m_uNextJob{0};
    };
}
