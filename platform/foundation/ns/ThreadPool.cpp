#include "ns/ThreadPool.h"

#include "ns/RunLoop.h"

#include <algorithm>

namespace ns {

ThreadPool& ThreadPool::shared()
{
    // Never destroyed: its workers may be busy while the process exits.
    static ThreadPool* pool = new ThreadPool(std::clamp<size_t>(std::thread::hardware_concurrency(), 2, 4));
    return *pool;
}

ThreadPool::ThreadPool(size_t threadCount)
{
    threadCount = std::max<size_t>(1, threadCount);
    threads_.reserve(threadCount);
    for (size_t i = 0; i < threadCount; ++i)
        threads_.emplace_back([this] { workerLoop(); });
}

ThreadPool::~ThreadPool()
{
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stopping_ = true;
    }
    ready_.notify_all();
    for (auto& t : threads_)
        t.join();
}

void ThreadPool::submit(std::function<void()> work, std::function<void()> completion)
{
    if (!work)
        return;
    RunLoop::main().beginBackgroundWork();
    {
        std::lock_guard<std::mutex> lock(mutex_);
        jobs_.push_back({std::move(work), std::move(completion)});
    }
    ready_.notify_one();
}

void ThreadPool::workerLoop()
{
    for (;;) {
        Job job;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            ready_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
            if (jobs_.empty())
                return;  // stopping, and every queued job has run
            job = std::move(jobs_.front());
            jobs_.pop_front();
        }
        job.work();
        job.work = nullptr;
        auto& loop = RunLoop::main();
        // Queued before the job stops counting, so a loop that sees no
        // outstanding work also sees the completion.
        if (job.completion)
            loop.async(std::move(job.completion));
        loop.endBackgroundWork();
    }
}

} // namespace ns
