#pragma once
// A small pool of worker threads for background work whose result comes back
// to the main loop.
//
// run(work, completion) runs `work` on a worker thread, then `completion` on
// the main loop (through RunLoop::async), with work's result when it has one.
// Every job counts as outstanding background work of the main loop until its
// completion is queued there, so in virtual time each pass of the loop waits
// for running jobs and runUntilIdle waits for all of them: tests stay
// deterministic. Work must therefore never wait for the main loop.
//
// shared() lives until the process exits; another pool finishes its queued
// jobs when destroyed.

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace ns {

class ThreadPool {
public:
    static ThreadPool& shared();

    explicit ThreadPool(size_t threadCount);
    ~ThreadPool();
    ThreadPool(const ThreadPool&) = delete;
    ThreadPool& operator=(const ThreadPool&) = delete;

    // Runs work on a worker thread.
    void run(std::function<void()> work) { submit(std::move(work), {}); }
    // Runs work on a worker thread, then completion on the main loop; when
    // work returns a value, completion receives it.
    template <class Work, class Completion>
    void run(Work work, Completion completion);

    size_t threadCount() const { return threads_.size(); }

private:
    struct Job {
        std::function<void()> work;
        std::function<void()> completion;
    };

    void submit(std::function<void()> work, std::function<void()> completion);
    void workerLoop();

    std::mutex mutex_;
    std::condition_variable ready_;
    std::deque<Job> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};

template <class Work, class Completion>
void ThreadPool::run(Work work, Completion completion)
{
    using Result = std::invoke_result_t<Work&>;
    if constexpr (std::is_void_v<Result>) {
        submit(std::function<void()>(std::move(work)), std::function<void()>(std::move(completion)));
    } else {
        auto slot = std::make_shared<std::optional<Result>>();
        submit([work = std::move(work), slot]() mutable { slot->emplace(work()); },
               [completion = std::move(completion), slot]() mutable { completion(std::move(**slot)); });
    }
}

} // namespace ns
