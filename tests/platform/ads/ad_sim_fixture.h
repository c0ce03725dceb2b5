#pragma once
// A test world with the simulated ad networks installed with a chosen
// behaviour: every callback on the main thread and short latencies unless a
// test says otherwise.

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "platform/ads/ad_simulation.h"
#include "support/engine_fixture.h"

namespace adtest {

using namespace platform::ads;

inline AdSimConfig MainThreadConfig() {
  AdSimConfig c;
  c.SetAllThreads(CallbackThread::Main);
  return c;
}

class AdSimFixture : public farmtest::EngineFixture {
 protected:
  AdSimulation& sim = AdSimulation::Install(engine, MainThreadConfig());
  const std::thread::id main_thread = std::this_thread::get_id();

  void Configure(void (*change)(AdSimConfig&)) {
    AdSimConfig c = sim.config();
    change(c);
    sim.SetConfig(c);
  }
  // The calls whose text starts with `prefix`.
  std::vector<std::string> CallsStartingWith(const std::string& prefix) const {
    std::vector<std::string> out;
    for (const std::string& c : sim.Calls()) {
      if (c.rfind(prefix, 0) == 0) out.push_back(c);
    }
    return out;
  }
};

}  // namespace adtest
