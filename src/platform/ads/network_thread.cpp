/*
 * Runs posted jobs one by one on a single thread. The mutex guards the queue and the stop flag,
 * and the loop ends only when stopping with an empty queue.
 */
#include "platform/ads/network_thread.h"

namespace platform::ads {

NetworkThread::NetworkThread() : thread_([this] { Loop(); }) {}

NetworkThread::~NetworkThread() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  wake_.notify_one();
  thread_.join();
}

void NetworkThread::Post(std::function<void()> job) {
  {
    std::lock_guard lock(mutex_);
    jobs_.push_back(std::move(job));
  }
  wake_.notify_one();
}

void NetworkThread::Loop() {
  for (;;) {
    std::function<void()> job;
    {
      std::unique_lock lock(mutex_);
      wake_.wait(lock, [this] { return stopping_ || !jobs_.empty(); });
      if (jobs_.empty()) return;  // stopping, and nothing left to run
      job = std::move(jobs_.front());
      jobs_.pop_front();
    }
    // Runs with the mutex released, so a job may itself call Post.
    job();
  }
}

}  // namespace platform::ads
