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
//
// CSoftwareDrawingThread runs one job at a time beside its owner: Post hands
// it the job and returns at once, Wait returns once that job is done. What
// the owner wrote before Post is seen by the job, what the job wrote is seen
// by the owner after Wait.
namespace D3D9
{
    class CSoftwareWorkers
    {
    public:
        using JobFunction = void (*)(void* _pContext, std::uint32_t _uJob);

        // _uThreads counts the calling thread: 1 runs every job on it; 0 takes
        // one thread per processor the process may run on.
        explicit CSoftwareWorkers(std::uint32_t _uThreads);
        ~CSoftwareWorkers();

        CSoftwareWorkers(const CSoftwareWorkers&) = delete;
        CSoftwareWorkers& operator=(const CSoftwareWorkers&) = delete;

        // The threads sharing the jobs, the caller's included; fewer than
        // asked when the system refuses threads.
        std::uint32_t GetThreadCount() const { return m_uThreads; }

        void Run(std::uint32_t _uJobs, JobFunction _pJob, void* _pContext);

        // The processors the calling thread may run on (its CPU set), at
        // least 1.
        static std::uint32_t CountUsableProcessors();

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

    class CSoftwareDrawingThread
    {
    public:
        using JobFunction = void (*)(void* _pContext);

        // The thread starts at the first Post.
        CSoftwareDrawingThread() = default;
        // Waits for the job posted last.
        ~CSoftwareDrawingThread();

        CSoftwareDrawingThread(const CSoftwareDrawingThread&) = delete;
        CSoftwareDrawingThread& operator=(const CSoftwareDrawingThread&) = delete;

        // Waits for the job posted before, then hands this one to the thread;
        // when the system refuses the thread, runs it on the caller before
        // returning.
        void Post(JobFunction _pJob, void* _pContext);
        // Returns once the job posted last is done; at once when none is.
        void Wait();

    private:
        void Loop();

        std::thread m_Thread;
        std::mutex m_Mutex;
        std::condition_variable m_Wake;
        std::condition_variable m_Done;
        JobFunction m_pJob = nullptr;
        void* m_pContext = nullptr;
        // A job is posted and not done.
        bool m_bBusy = false;
        bool m_bStop = false;
        bool m_bRefused = false;
    };
}
