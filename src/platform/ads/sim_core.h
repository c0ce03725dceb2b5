#pragma once
// The clockwork shared by the simulated ad networks: their one lock, the
// clock their latencies count on, the callbacks waiting to be delivered,
// the main-thread executor's queue, the network threads, the one full-screen
// slot of the screen, and the record of every call the game made.
//
// Frame contract (driven by AdSimulation, an engine system):
//  - BeginFrame runs the executor jobs queued since the last frame, advances
//    the clock by the frame's unscaled time, then delivers what is due: a
//    main-thread callback at once, a network-thread one on that network's
//    thread, where it runs while the main thread goes on with its frame.
//  - EndFrame waits until the network threads have delivered the frame's
//    callbacks. Network-thread callbacks of one frame run one at a time in
//    due order (the two threads take turns), so what they hand to the main
//    thread arrives in the same order every run.

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_screen.h"
#include "platform/ads/network_thread.h"
#include "platform/ads/sim_config.h"

namespace platform {
class Engine;
}

namespace platform::ads {

enum class SimNetwork { Primary, Secondary };

struct CallRecord {
  std::string text;
  bool onMainThread = true;
};

class SimCore {
 public:
  explicit SimCore(AdSimConfig config);
  ~SimCore();
  SimCore(const SimCore&) = delete;
  SimCore& operator=(const SimCore&) = delete;

  // Guards the members marked "locked" and the state of every simulated network.
  mutable std::mutex mutex;

  // ---- locked ---------------------------------------------------------------
  AdSimConfig config;
  bool pauseAppWhileShown = false;
  double Now() const { return clock_; }
  // `callback` runs `delay` unscaled seconds from now (never before the next frame).
  void Schedule(SimNetwork network, CallbackThread thread, double delay, std::function<void()> callback);
  void Record(std::string text);
  std::string NextResponseId();

  // The one full-screen ad the screen can hold.
  struct OpenAd {
    FullScreenAdOnScreen view;
    std::function<void(AdCloseChoice)> close;  // called without the lock
    std::function<void()> click;               // called without the lock
    double openedAt = 0.0;
  };
  bool HasOpenAd() const { return open_.has_value(); }
  void Open(OpenAd ad);
  std::optional<FullScreenAdOnScreen> OpenView() const;
  // Seconds until the open ad's close control works; 0 with no ad open.
  double CloseCountdown() const;

  // ---- unlocked: these take the lock themselves -------------------------------
  // The main-thread executor: any thread may queue; BeginFrame runs the queue.
  void PostToMain(std::function<void()> job);
  bool CloseOpenAd(AdCloseChoice choice);
  bool ClickOpenAd();
  std::vector<CallRecord> Calls() const;
  void ClearCalls();
  void BeginFrame(Engine& engine, double unscaledDelta);
  void EndFrame(Engine& engine);
  // The clock runs on between frames while the app is held under an ad;
  // what falls due is delivered at the next frame.
  void AdvanceClock(double seconds);

 private:
  struct Delivery {
    double due;
    uint64_t order;
    SimNetwork network;
    CallbackThread thread;
    std::function<void()> callback;
  };

  void RunExecutorJobs(Engine& engine);
  std::vector<Delivery> TakeDueDeliveries();
  void DeliverOnNetworkThread(const Delivery& delivery);
  NetworkThread& ThreadOf(SimNetwork network);
  void AutoCloseIfDue();

  const std::thread::id main_thread_ = std::this_thread::get_id();
  double clock_ = 0.0;
  uint64_t next_order_ = 0;
  uint64_t next_response_ = 0;
  std::vector<Delivery> pending_;
  std::vector<CallRecord> calls_;
  std::optional<OpenAd> open_;

  std::mutex executor_mutex_;
  std::vector<std::function<void()>> executor_jobs_;

  // Network-thread deliveries take turns: turn n runs after turns 0..n-1.
  // The threads pass turns under a mutex of their own, and tell the main
  // thread only once a callback has run. Were the main thread's end-of-frame
  // wait on the same mutex a callback waits on before it runs, everything the
  // main thread did that frame would be ordered before the callback, and a
  // race checker could never see a callback touching main-thread state.
  std::mutex turn_mutex_;  // network threads only
  std::condition_variable turn_passed_;
  uint64_t turns_finished_ = 0;  // under turn_mutex_
  std::mutex done_mutex_;
  std::condition_variable turn_done_;
  uint64_t turns_done_ = 0;                 // under done_mutex_
  std::vector<std::string> thread_faults_;  // under done_mutex_
  uint64_t turns_given_ = 0;                // main thread only

  // Declared last, so they join before the members their jobs use go away.
  std::unique_ptr<NetworkThread> primary_thread_;
  std::unique_ptr<NetworkThread> secondary_thread_;
};

}  // namespace platform::ads
