#pragma once
// A small test world: one engine, a log capture, and stepping at a fixed
// frame time. Game-time behaviour is always tested by stepping frames, never
// by sleeping.
//
//   class MyTest : public farmtest::EngineFixture {};
//   TEST_F(MyTest, Something) {
//     auto& gm = Spawn<GameManager>("GameManager");
//     Step();                 // one frame at 1/60 s
//     StepSeconds(2.0);       // two seconds of scaled game time
//     EXPECT_TRUE(log.Contains("..."));
//   }

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace farmtest {

inline constexpr float kFrameTime = 1.0f / 60.0f;

// Usable on its own (inside a TEST) or through EngineFixture.
struct TestWorld {
  std::unique_ptr<platform::Engine> owned_engine = std::make_unique<platform::Engine>();
  platform::Engine& engine = *owned_engine;
  platform::LogCapture log;
  float frame_time = kFrameTime;

  // Tears the scenes down now, with their OnDisable and OnDestroy, while
  // whatever those callbacks touch (a test's journal, its counters) still
  // exists. EngineFixture does this in TearDown; `engine` is gone afterwards.
  void ShutDown() { owned_engine.reset(); }

  void Step(int frames = 1) { engine.StepFrames(frames, frame_time); }
  // Steps whole frames until `seconds` of scaled game time have passed.
  void StepSeconds(double seconds) { engine.StepGameSeconds(seconds, frame_time); }

  // A new active root object carrying one new component.
  template <class T>
  T& Spawn(const std::string& name) {
    return engine.CreateObject(name).AddComponent<T>();
  }
  // A new active child of `parent` carrying one new component.
  template <class T>
  T& SpawnChild(platform::SceneObject& parent, const std::string& name) {
    return engine.CreateChild(parent, name).AddComponent<T>();
  }

  std::vector<std::string> Errors() const { return log.Texts(platform::LogLevel::Error); }
  std::vector<std::string> Warnings() const { return log.Texts(platform::LogLevel::Warning); }
  std::vector<std::string> Infos() const { return log.Texts(platform::LogLevel::Info); }
};

// A fixture that overrides TearDown calls EngineFixture::TearDown() first.
class EngineFixture : public ::testing::Test, public TestWorld {
 protected:
  void TearDown() override { ShutDown(); }
};

}  // namespace farmtest
