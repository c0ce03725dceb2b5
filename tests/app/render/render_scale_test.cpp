// The render scale, fed frame times as a run would (no GL needed), and the
// settings that choose it and the software renderer's default quality.

#include <gtest/gtest.h>

#include <algorithm>
#include <string>

#include "app/render/graphics_quality.h"
#include "app/render/render_scale.h"
#include "platform/engine.h"
#include "platform/settings/settings.h"

namespace {

using farmapp::window::RenderScale;
using farmapp::window::RenderScaleChoice;

constexpr double kBudget = 1.0 / 60.0;

// Feeds `frames` frames whose time is `at_full` seconds at the full scale
// and goes with the pixels (the scale's square) below it, as a software
// renderer's does; returns the lowest scale seen.
float Drive(RenderScale& scale, int frames, double at_full) {
  float lowest = scale.scale();
  for (int i = 0; i < frames; ++i) {
    const double s = scale.scale();
    scale.FrameTook(at_full * s * s);
    lowest = std::min(lowest, scale.scale());
  }
  return lowest;
}

TEST(RenderScale, AutoHoldsFullScaleWhileFramesFitTheBudget) {
  for (double at_full : {0.004, 0.012, 0.0148}) {
    RenderScale scale(kBudget);
    EXPECT_EQ(Drive(scale, 600, at_full), 1.0f) << at_full;
  }
}

TEST(RenderScale, SlowFramesBringItDownUntilTheyFit_NeverBelowHalf) {
  struct Case {
    double at_full;  // seconds a frame takes at the full scale
    float lowest;    // the scale may not go below this
    float highest;   // and settles at or below this
  };
  const Case cases[] = {
      {0.025, 0.6f, 0.85f},  // one and a half budgets: a little lower
      {0.040, 0.5f, 0.7f},   // more than twice: about the square root
      {0.200, 0.5f, 0.5f},   // hopeless: half, no lower
  };
  for (const Case& c : cases) {
    RenderScale scale(kBudget);
    Drive(scale, 300, c.at_full);
    EXPECT_GE(scale.scale(), c.lowest) << c.at_full;
    EXPECT_LE(scale.scale(), c.highest) << c.at_full;
    if (c.at_full * scale.scale() * scale.scale() < kBudget * 0.99) {
      // Once it fits it stays put: no climbing back into slow frames and down again.
      const float settled = scale.scale();
      EXPECT_EQ(Drive(scale, 300, c.at_full), settled) << c.at_full;
      EXPECT_EQ(scale.scale(), settled) << c.at_full;
    }
  }
}

TEST(RenderScale, OneStutterDoesNotMoveIt) {
  RenderScale scale(kBudget);
  Drive(scale, 20, 0.008);
  scale.FrameTook(0.080);
  Drive(scale, 20, 0.008);
  EXPECT_EQ(scale.scale(), 1.0f);
}

TEST(RenderScale, ClimbsBackToFullWithinTwoSecondsOnceTheLoadStops) {
  RenderScale scale(kBudget);
  Drive(scale, 300, 0.060);
  ASSERT_EQ(scale.scale(), 0.5f);
  // Unloaded, a frame takes 8 ms at the full scale: within 2 s of such frames
  // (more than 120 of them) the scale is back.
  int frames = 0;
  while (scale.scale() < 1.0f && frames < 1000) {
    const double s = scale.scale();
    scale.FrameTook(0.008 * s * s);
    ++frames;
  }
  EXPECT_EQ(scale.scale(), 1.0f);
  EXPECT_LE(frames, 120);
}

TEST(RenderScale, AFixedChoiceOrARunWithAFixedStepHoldsWhateverTheTimes) {
  struct Case {
    RenderScaleChoice choice;
    bool adapting;
    float scale;
  };
  const Case cases[] = {
      {RenderScaleChoice::Full, true, 1.0f},
      {RenderScaleChoice::ThreeQuarters, true, 0.75f},
      {RenderScaleChoice::Half, true, 0.5f},
      {RenderScaleChoice::Auto, false, 1.0f},
  };
  for (const Case& c : cases) {
    RenderScale scale(kBudget);
    scale.Choose(c.choice);
    scale.SetAdapting(c.adapting);
    for (double at_full : {0.2, 0.001}) {
      Drive(scale, 200, at_full);
      EXPECT_EQ(scale.scale(), c.scale) << static_cast<int>(c.choice) << " " << at_full;
    }
  }
}

TEST(RenderScale, TheSettingNamesEachChoice_AnUnknownOneWarnsAndIsAuto) {
  struct Case {
    const char* value;  // nullptr: not set
    RenderScaleChoice choice;
    int warnings;
  };
  const Case cases[] = {
      {nullptr, RenderScaleChoice::Auto, 0}, {"auto", RenderScaleChoice::Auto, 0},
      {"100", RenderScaleChoice::Full, 0},   {"75", RenderScaleChoice::ThreeQuarters, 0},
      {"50", RenderScaleChoice::Half, 0},    {"25", RenderScaleChoice::Auto, 1},
  };
  for (const Case& c : cases) {
    platform::LogCapture log;
    platform::Settings settings;
    if (c.value) settings.Set(farmapp::window::kRenderScaleKey, std::string(c.value));
    EXPECT_EQ(farmapp::window::RenderScaleFrom(settings), c.choice) << (c.value ? c.value : "unset");
    EXPECT_EQ(log.CountOf(platform::LogLevel::Warning), c.warnings) << (c.value ? c.value : "unset");
    EXPECT_EQ(farmapp::window::ParseRenderScale(farmapp::window::RenderScaleName(c.choice)), c.choice);
  }
}

TEST(SoftwareRenderer, StartsAtLowQualityWithOneLogLine_UnlessTheQualityIsChosen) {
  struct Case {
    const char* renderer;
    const char* chosen;  // nullptr: no quality in the settings
    const char* quality;
    int lines;
  };
  const Case cases[] = {
      {"llvmpipe (LLVM 15.0.6, 256 bits)", nullptr, "low", 1},
      {"softpipe", nullptr, "low", 1},
      {"ANGLE (Google, Vulkan 1.3.0 (SwiftShader Device (Subzero)), SwiftShader driver)", nullptr, "low", 1},
      {"llvmpipe (LLVM 15.0.6, 256 bits)", "high", "high", 0},
      {"AMD Radeon RX 6600 (radeonsi, navi23)", nullptr, "high", 0},
  };
  for (const Case& c : cases) {
    platform::LogCapture log;
    platform::Settings settings;
    if (c.chosen) settings.Set(farmapp::window::kGraphicsQualityKey, std::string(c.chosen));
    farmapp::window::DefaultToLowOnSoftware(settings, c.renderer);
    EXPECT_EQ(farmapp::window::GraphicsQualityName(farmapp::window::GraphicsQualityFrom(settings)), c.quality)
        << c.renderer;
    EXPECT_EQ(log.CountOf(platform::LogLevel::Info), c.lines) << c.renderer;
  }
}

}  // namespace
