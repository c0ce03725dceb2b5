/*
 * Queues the simulated networks' callbacks with a due time and runs them, frame by frame, on the
 * main thread or on a network's own thread. A network calls Schedule while it holds `mutex`;
 * BeginFrame later moves the clock, releases what is due and runs it, and EndFrame waits for the
 * threads. Callbacks run with `mutex` released, because they may lock it themselves and it is not
 * recursive. Faults thrown by callbacks are turned into text and reported on the main thread.
 */
#include "platform/ads/sim_core.h"

#include <algorithm>
#include <exception>

#include "platform/core/engine.h"

namespace platform::ads {

namespace {

// Frame times are floats summed into a double; a callback due at exactly
// the clock's value must not slip a frame on rounding.
constexpr double kClockSlack = 1e-6;

// An exception_ptr cannot be inspected directly, so it is thrown again here to reach its text.
std::string FaultText(std::exception_ptr fault) {
  try {
    std::rethrow_exception(fault);
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "unknown fault";
  }
}

}  // namespace

SimCore::SimCore(AdSimConfig initial) : config(std::move(initial)) {}

SimCore::~SimCore() {
  // Each thread runs what it still holds; a job waiting for the other
  // thread's turn gets it, because that thread is still running.
  primary_thread_.reset();
  secondary_thread_.reset();
}

void SimCore::Schedule(SimNetwork network, CallbackThread thread, double delay, std::function<void()> callback) {
  // The running number settles ties: three callbacks scheduled with delay 0 at one clock value
  // share a due time and still run in the order they were scheduled.
  pending_.push_back(Delivery{clock_ + std::max(0.0, delay), next_order_++, network, thread, std::move(callback)});
}

void SimCore::Record(std::string text) {
  calls_.push_back(CallRecord{std::move(text), std::this_thread::get_id() == main_thread_});
}

std::string SimCore::NextResponseId() { return "sim-" + std::to_string(++next_response_); }

// Replaces whatever is in the slot without calling its close, so the caller checks HasOpenAd
// first, under the same lock.
void SimCore::Open(OpenAd ad) {
  ad.openedAt = clock_;
  open_ = std::move(ad);
}

std::optional<FullScreenAdOnScreen> SimCore::OpenView() const {
  if (!open_) return std::nullopt;
  return open_->view;
}

double SimCore::CloseCountdown() const {
  if (!open_) return 0.0;
  // Opened at 10 with a delay of 3, the ad shows 1.5 seconds left when the clock stands at 11.5.
  const double left = open_->openedAt + config.closeDelaySeconds - clock_;
  return left > kClockSlack ? left : 0.0;
}

void SimCore::PostToMain(std::function<void()> job) {
  std::lock_guard lock(executor_mutex_);
  executor_jobs_.push_back(std::move(job));
}

bool SimCore::CloseOpenAd(AdCloseChoice choice) {
  std::function<void(AdCloseChoice)> close;
  {
    std::lock_guard lock(mutex);
    if (!open_) return false;
    // The slot is emptied before `close` runs, so a second close finds no ad and the callback runs
    // once.
    close = std::move(open_->close);
    open_.reset();
  }
  if (close) close(choice);
  return true;
}

bool SimCore::ClickOpenAd() {
  std::function<void()> click;
  {
    std::lock_guard lock(mutex);
    if (!open_) return false;
    // Copied, not moved: the ad stays open and may be clicked again.
    click = open_->click;
  }
  if (click) click();
  return true;
}

std::vector<CallRecord> SimCore::Calls() const {
  std::lock_guard lock(mutex);
  return calls_;
}

void SimCore::ClearCalls() {
  std::lock_guard lock(mutex);
  calls_.clear();
}

void SimCore::BeginFrame(Engine& engine, double unscaledDelta) {
  RunExecutorJobs(engine);
  {
    std::lock_guard lock(mutex);
    clock_ += unscaledDelta;
  }
  // Closing comes before the due list is taken, so the closing events, scheduled with no delay,
  // still go out this frame.
  AutoCloseIfDue();
  for (Delivery& d : TakeDueDeliveries()) {
    if (d.thread == CallbackThread::Network) {
      DeliverOnNetworkThread(d);
      continue;
    }
    try {
      d.callback();
    } catch (...) {
      engine.ReportFault(nullptr, "ad network callback", FaultText(std::current_exception()).c_str());
    }
  }
}

void SimCore::AdvanceClock(double seconds) {
  {
    std::lock_guard lock(mutex);
    clock_ += std::max(0.0, seconds);
  }
  AutoCloseIfDue();
}

void SimCore::EndFrame(Engine& engine) {
  std::vector<std::string> faults;
  {
    std::unique_lock lock(done_mutex_);
    turn_done_.wait(lock, [this] { return turns_done_ == turns_given_; });
    faults.swap(thread_faults_);
  }
  for (const std::string& fault : faults) engine.ReportFault(nullptr, "ad network thread callback", fault.c_str());
}

void SimCore::RunExecutorJobs(Engine& engine) {
  std::vector<std::function<void()>> jobs;
  {
    std::lock_guard lock(executor_mutex_);
    jobs.swap(executor_jobs_);
  }
  // A job queued by one of these runs next frame, not in this loop.
  for (auto& job : jobs) {
    try {
      job();
    } catch (...) {
      engine.ReportFault(nullptr, "ad main-thread job", FaultText(std::current_exception()).c_str());
    }
  }
}

std::vector<SimCore::Delivery> SimCore::TakeDueDeliveries() {
  std::vector<Delivery> due;
  std::lock_guard lock(mutex);
  std::erase_if(pending_, [&](Delivery& d) {
    if (d.due > clock_ + kClockSlack) return false;
    due.push_back(std::move(d));
    return true;
  });
  // pending_ is in order of scheduling, not of time: a delay of 1.0 queued before one of 0.5 has
  // to run after it.
  std::sort(due.begin(), due.end(),
            [](const Delivery& a, const Delivery& b) { return a.due != b.due ? a.due < b.due : a.order < b.order; });
  return due;
}

void SimCore::DeliverOnNetworkThread(const Delivery& delivery) {
  const uint64_t turn = turns_given_++;
  ThreadOf(delivery.network).Post([this, turn, callback = delivery.callback] {
    {
      std::unique_lock lock(turn_mutex_);
      turn_passed_.wait(lock, [&] { return turns_finished_ == turn; });
    }
    std::string fault;
    try {
      callback();
    } catch (...) {
      fault = FaultText(std::current_exception());
    }
    {
      // The turn is passed on even after a fault. Otherwise later turns, and the main thread in
      // EndFrame, would wait for ever.
      std::lock_guard lock(turn_mutex_);
      ++turns_finished_;
    }
    turn_passed_.notify_all();
    {
      std::lock_guard lock(done_mutex_);
      if (!fault.empty()) thread_faults_.push_back(fault);
      ++turns_done_;
    }
    turn_done_.notify_all();
  });
}

NetworkThread& SimCore::ThreadOf(SimNetwork network) {
  std::unique_ptr<NetworkThread>& thread = network == SimNetwork::Primary ? primary_thread_ : secondary_thread_;
  if (!thread) thread = std::make_unique<NetworkThread>();
  return *thread;
}

void SimCore::AutoCloseIfDue() {
  {
    std::lock_guard lock(mutex);
    if (!open_ || config.autoCloseSeconds <= 0.0) return;
    if (clock_ + kClockSlack < open_->openedAt + config.autoCloseSeconds) return;
  }
  // Called after the lock is released, since CloseOpenAd takes it. The choice counts as watched to
  // the end, so a rewarded ad pays out.
  CloseOpenAd(AdCloseChoice::WatchedToEnd);
}

}  // namespace platform::ads
