#pragma once
// The ad networks may call back on threads of their own, but the ad code's
// fields are main-thread state: the frame's ad moments read and write them.
// A relayed callback that arrives on the main thread is handled at once; one
// that arrives elsewhere is carried over by the primary network's main-thread
// executor and handled at the start of the next frame, after every callback
// delivered before it. Either way it is dropped if its component has been
// destroyed meanwhile.

#include <functional>
#include <memory>
#include <utility>

#include "platform/ads/primary_ad_network.h"
#include "platform/engine.h"

namespace game {

class MainThreadRelay {
 public:
  // Made on the main thread, while `owner` lives.
  explicit MainThreadRelay(platform::Component& owner) : MainThreadRelay(owner.engine(), owner.life_token()) {}
  // For an owner that is not a component: its work is dropped once `life` says it has gone.
  MainThreadRelay(platform::Engine& engine, std::shared_ptr<platform::Liveness> life)
      : engine_(&engine), life_(std::move(life)), executor_(&engine.Service<platform::ads::PrimaryAdNetwork>()) {}

  template <class F>
  void Run(F work) const {
    if (engine_->OnMainThread()) {
      if (life_->alive) work();
      return;
    }
    // Only the executor's queue is touched here; the liveness flag is read
    // on the main thread, where it is written.
    executor_->RunOnMainThread([life = life_, work = std::move(work)]() mutable {
      if (life->alive) work();
    });
  }

  // A network callback of parameters Args that runs `handler` through Run.
  template <class... Args, class F>
  std::function<void(Args...)> Wrap(F handler) const {
    return [relay = *this, handler = std::move(handler)](Args... args) {
      relay.Run([handler, args...] { handler(args...); });
    };
  }

 private:
  platform::Engine* engine_;
  std::shared_ptr<platform::Liveness> life_;
  platform::ads::PrimaryAdNetwork* executor_;
};

}  // namespace game
