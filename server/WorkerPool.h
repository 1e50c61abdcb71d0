// WorkerPool: a few threads for work that may block (playing a run, a database call), fed from a
// bounded queue: a job that finds the queue full is turned away at once, so the caller can
// answer busy instead of letting work pile up without end. On destruction the jobs in hand
// finish and those still waiting are dropped unrun. A job that throws ends there, and the thread
// goes on. Thread-safe.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

class WorkerPool {
public:
    WorkerPool(int threads, std::size_t capacity);
    ~WorkerPool();
    WorkerPool(const WorkerPool&) = delete;
    WorkerPool& operator=(const WorkerPool&) = delete;

    // False when capacity jobs already wait.
    bool tryPost(std::function<void()> job);
    std::size_t waiting() const;
    int threads() const { return static_cast<int>(threads_.size()); }

private:
    void work();

    std::size_t capacity_;
    mutable std::mutex mutex_;
    std::condition_variable wake_;
    std::deque<std::function<void()>> jobs_;
    bool stopping_ = false;
    std::vector<std::thread> threads_;
};
