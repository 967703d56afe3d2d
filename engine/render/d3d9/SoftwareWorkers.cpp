/*
 * Implements the job pool and the single drawing thread, each built on one mutex and two condition
 * variables. Run publishes the job under the mutex and raises the generation to wake the workers.
 * It then claims jobs itself from the shared atomic counter and sleeps until the busy count
 * reaches zero; each worker lowers that count after its own TakeJobs returns. The drawing thread
 * keeps one job slot guarded by m_bBusy. Post waits for the previous job before filling the slot,
 * and Loop clears the flag and signals m_Done once the job has run.
 */
#include "engine/render/d3d9/SoftwareWorkers.h"

#include <sched.h>

#include <algorithm>
#include <exception>

namespace D3D9
{
    namespace
    {
        // Past the cores a machine is likely to have: more threads than this
        // only add switching.
        constexpr std::uint32_t s_uMaxThreads = 64;
    }

    // The machine's count when the system does not tell the set.
    std::uint32_t CSoftwareWorkers::CountUsableProcessors()
    {
        // sched_getaffinity with pid 0 reads the calling thread's CPU set. A failing call or an
        // empty count falls back to hardware_concurrency, which may itself report 0, hence the max
        // with 1.
        cpu_set_t set;
        CPU_ZERO(&set);
        if (sched_getaffinity(0, sizeof(set), &set) == 0)
        {
            const int iCount = CPU_COUNT(&set);
            if (iCount > 0)
                return static_cast<std::uint32_t>(iCount);
        }
        return std::max(1u, std::thread::hardware_concurrency());
    }

    CSoftwareWorkers::CSoftwareWorkers(std::uint32_t _uThreads) : m_uThreads(_uThreads)
    {
        // 0 asks for the usable processors; the result is then clamped, so a 96-processor set
        // gives 64 threads.
        if (m_uThreads == 0)
            m_uThreads = CountUsableProcessors();
        m_uThreads = std::min(m_uThreads, s_uMaxThreads);
    }

    CSoftwareWorkers::~CSoftwareWorkers()
    {
        {
            // The flag is set under the mutex so that a worker between its predicate check and its
            // wait cannot miss the notify.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStop = true;
        }
        m_Wake.notify_all();
        for (std::thread& thread : m_vThreads)
            thread.join();
    }

    void CSoftwareWorkers::Start()
    {
        try
        {
            // One thread fewer than m_uThreads, because the caller takes jobs too.
            m_vThreads.reserve(m_uThreads - 1);
            for (std::uint32_t i = 1; i < m_uThreads; ++i)
                m_vThreads.emplace_back([this] { WorkerLoop(); });
        }
        catch (const std::exception&)
        {
            // The system would not give more threads: the ones started share
            // the work with the caller.
        }
        // Recounted from the threads that did start, so 3 started of 7 gives 4. Start therefore
        // runs at most once: afterwards either threads exist or m_uThreads has dropped to 1.
        m_uThreads = static_cast<std::uint32_t>(m_vThreads.size()) + 1;
    }

    void CSoftwareWorkers::Run(std::uint32_t _uJobs, JobFunction _pJob, void* _pContext)
    {
        if (m_uThreads > 1 && _uJobs > 1 && m_vThreads.empty())
            Start();
        // One thread or one job runs in order on the caller without locking; zero jobs returns at
        // once.
        if (m_uThreads <= 1 || _uJobs <= 1)
        {
            for (std::uint32_t uJob = 0; uJob < _uJobs; ++uJob)
                _pJob(_pContext, uJob);
            return;
        }
        {
            // Everything is set under the mutex before the generation rises, so a woken worker
            // sees it all. m_uBusy counts only pool threads, since the caller never lowers it.
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_pJob = _pJob;
            m_pContext = _pContext;
            m_uJobs = _uJobs;
            m_uNextJob.store(0, std::memory_order_relaxed);
            m_uBusy = static_cast<std::uint32_t>(m_vThreads.size());
            ++m_uGeneration;
        }
        m_Wake.notify_all();
        // The caller claims jobs beside the workers, then waits until every worker has left
        // TakeJobs, so all jobs have finished, not merely been claimed, before Run returns.
        TakeJobs();
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return m_uBusy == 0; });
    }

    void CSoftwareWorkers::TakeJobs()
    {
        for (;;)
        {
            // Each number goes to exactly one thread, and each thread makes one failing claim.
            // With 5 jobs and 4 threads the counter ends at 9.
            const std::uint32_t uJob = m_uNextJob.fetch_add(1, std::memory_order_relaxed);
            if (uJob >= m_uJobs)
                return;
            m_pJob(m_pContext, uJob);
        }
    }

    void CSoftwareWorkers::WorkerLoop()
    {
        // Start runs before the first generation is raised, so a new worker sleeps until that
        // first run.
        std::uint64_t uSeen = 0;
        for (;;)
        {
            {
                std::unique_lock<std::mutex> lock(m_Mutex);
                m_Wake.wait(lock, [&] { return m_bStop || m_uGeneration != uSeen; });
                if (m_bStop)
                    return;
                uSeen = m_uGeneration;
            }
            TakeJobs();
            bool bLast = false;
            {
                std::lock_guard<std::mutex> lock(m_Mutex);
                // Run tests m_uBusy under the mutex, so signalling after unlocking cannot be lost.
                bLast = --m_uBusy == 0;
            }
            if (bLast)
                m_Done.notify_one();
        }
    }

    CSoftwareDrawingThread::~CSoftwareDrawingThread()
    {
        // Nothing to stop when no thread was ever started or it was refused.
        if (!m_Thread.joinable())
            return;
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_bStop = true;
        }
        m_Wake.notify_one();
        m_Thread.join();
    }

    void CSoftwareDrawingThread::Post(JobFunction _pJob, void* _pContext)
    {
        // Waiting first keeps a single job in the slot, fully done before the next is published.
        Wait();
        // Once creation fails, m_bRefused stays set and every later job runs on the caller.
        if (!m_Thread.joinable() && !m_bRefused)
        {
            try
            {
                m_Thread = std::thread([this] { Loop(); });
            }
            catch (const std::exception&)
            {
                m_bRefused = true;
            }
        }
        if (m_bRefused)
        {
            _pJob(_pContext);
            return;
        }
        {
            std::lock_guard<std::mutex> lock(m_Mutex);
            m_pJob = _pJob;
            m_pContext = _pContext;
            // Set under the mutex, so a Wait that follows blocks until Loop clears it.
            m_bBusy = true;
        }
        m_Wake.notify_one();
    }

    void CSoftwareDrawingThread::Wait()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        m_Done.wait(lock, [this] { return !m_bBusy; });
    }

    void CSoftwareDrawingThread::Loop()
    {
        std::unique_lock<std::mutex> lock(m_Mutex);
        for (;;)
        {
            m_Wake.wait(lock, [this] { return m_bStop || m_bBusy; });
            // A job posted before the stop is done first.
            if (m_bBusy)
            {
                // The job is copied under the lock, then run with the mutex released so the owner
                // can take it in Wait meanwhile.
                const JobFunction pJob = m_pJob;
                void* pContext = m_pContext;
                lock.unlock();
                pJob(pContext);
                lock.lock();
                m_bBusy = false;
                m_Done.notify_all();
                continue;
            }
            return;
        }
    }
}
