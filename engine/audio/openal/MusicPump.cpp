/*
 * Runs pump_ on a worker thread, once per interval, until the destructor sets stop_ and joins.
 */
#include "engine/audio/openal/MusicPump.h"

namespace engine::openal {

MusicPump::MusicPump(std::function<void()> pump, std::chrono::milliseconds interval)
    : pump_(std::move(pump)), interval_(interval), thread_([this] {
          std::unique_lock lock(mutex_);
          // Waiting releases the mutex; pump_ runs with it held, so the destructor waits out a
          // call in progress.
          while (!wake_.wait_for(lock, interval_, [this] { return stop_; })) {
              pump_();
          }
      }) {}

MusicPump::~MusicPump() {
    {
        std::lock_guard lock(mutex_);
        stop_ = true;
    }
    wake_.notify_all();
    thread_.join();
}

} // namespace engine::openal
