// The engine's services: the seeded random source, the application service
// (quit, web addresses) and the log.

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>

#include "support/engine_fixture.h"
#include "support/temp_folder.h"

namespace {

using platform::App;
using platform::LogLevel;
using platform::Random;

// Exercises random draws, App's handling of web addresses and quitting, the lookup of services by
// type, and the log. An address takes one path: OpenURL refuses it with a warning or accepts and
// logs it, and with the system opener switched on it is either handed over at once or, if an asker
// is set, put to the player, whose yes arrives through OpenAsked. The App tests share a fixture,
// built anew for each test. The log is shared by the whole process, so its error count is compared
// with a reading taken beforehand.
TEST(RandomSource, TheSameSeedGivesTheSameRun) {
  Random a(7), b(7), c(8);
  std::vector<int> run_a, run_b, run_c;
  for (int i = 0; i < 20; ++i) {
    run_a.push_back(a.Range(0, 1000));
    run_b.push_back(b.Range(0, 1000));
    run_c.push_back(c.Range(0, 1000));
  }
  EXPECT_EQ(run_a, run_b);
  EXPECT_NE(run_a, run_c);
  // Seeding must discard everything left from the 20 draws already made, so that the next draw is
  // the first of seed 8.
  a.Seed(8);
  EXPECT_EQ(a.Range(0, 1000), run_c[0]);
}

TEST(RandomSource, IntegerRangeIsHalfOpenAndReachesBothEnds) {
  Random r(1);
  std::set<int> seen;
  // With four possible values, 400 draws leave a negligible chance of missing one, and the fixed
  // seed makes the outcome the same on each run.
  for (int i = 0; i < 400; ++i) {
    const int v = r.Range(2, 6);
    ASSERT_GE(v, 2);
    ASSERT_LT(v, 6);
    seen.insert(v);
  }
  EXPECT_EQ(seen, (std::set<int>{2, 3, 4, 5}));
}

TEST(RandomSource, AnEmptyRangeGivesItsMinimum) {
  Random r(1);
  EXPECT_EQ(r.Range(3, 3), 3);
  // A maximum below the minimum counts as empty too, so 5 comes back, not 1. Range(0, 1) is not
  // empty: 0 is the one value it holds.
  EXPECT_EQ(r.Range(5, 1), 5);
  EXPECT_EQ(r.Range(0, 1), 0);
  EXPECT_FLOAT_EQ(r.Range(2.0f, 2.0f), 2.0f);
}

TEST(RandomSource, TheEngineHasOne) {
  platform::Engine engine;
  engine.random().Seed(42);
  const int first = engine.random().Range(0, 100);
  // Seeding through a second random() call works only if the engine hands out its own generator; a
  // copy would take the seed and be thrown away.
  engine.random().Seed(42);
  EXPECT_EQ(engine.random().Range(0, 100), first);
}

class AppService : public farmtest::EngineFixture {
 protected:
  // The base class, and with it the engine, is constructed before this member, so the lookup runs
  // on a finished engine.
  App& app = engine.Service<App>();
};

TEST_F(AppService, HeadlessOpenURLLogsAndRecordsWebAddresses) {
  EXPECT_TRUE(app.OpenURL("https://example.org/farm?id=1"));
  EXPECT_TRUE(app.OpenURL("HTTP://example.org"));
  // The scheme is matched without regard to case, but the address is recorded and logged as it was
  // given.
  EXPECT_EQ(app.opened_urls(), (std::vector<std::string>{"https://example.org/farm?id=1", "HTTP://example.org"}));
  EXPECT_EQ(Infos(), (std::vector<std::string>{"Open URL: https://example.org/farm?id=1",
                                               "Open URL: HTTP://example.org"}));
}

TEST_F(AppService, AnythingButHttpOrHttpsIsRefused) {
  const char* refused[] = {
      "",
      "example.org",
      "file:///etc/passwd",
      "javascript:alert(1)",
      "ftp://example.org",
      "https://",                         // nothing after the scheme
      "https://example.org/a b",          // a space could split the address
      "https://example.org/\n--flag",     // so could a line break
      "market://details?id=farm",
  };
  for (const char* url : refused) {
    EXPECT_FALSE(app.OpenURL(url)) << url;
  }
  EXPECT_TRUE(app.opened_urls().empty());
  // One warning for each refused address, the empty one included.
  EXPECT_EQ(Warnings().size(), std::size(refused));
}

// The window hands addresses to the system's opener. A fake opener first on
// PATH writes down what it was given: the address as one argument, exactly,
// with none of its shell characters acted on.
TEST_F(AppService, TheSystemOpenerGetsAnAddressFullOfShellCharactersAsOneArgument) {
  farmtest::TempFolder folder("farm-opener");
  const std::string seen = folder.File("seen.txt");
  const std::string acted = folder.File("acted-on");
  {
    std::ofstream script(folder.File("xdg-open"));
    // The script writes the number of arguments, then each argument on its own line, into a .part
    // file and renames it. The rename happens in one step, so the waiting loop below cannot find a
    // half-written seen.txt.
    script << "#!/bin/sh\n"
           << "{ printf '%s\\n' \"$#\"; for a in \"$@\"; do printf '%s\\n' \"$a\"; done; } > '" << seen << ".part'\n"
           << "mv '" << seen << ".part' '" << seen << "'\n";
  }
  std::filesystem::permissions(folder.File("xdg-open"), std::filesystem::perms::owner_all);
  const char* old_path = std::getenv("PATH");
  const std::string path_before = old_path ? old_path : "";
  // The fake's folder goes first so that it is found before a real xdg-open; the old PATH stays
  // behind it because the script itself needs mv.
  setenv("PATH", (folder.path().string() + ":" + path_before).c_str(), 1);

  // ${IFS} stands where a space would be, since OpenURL refuses an address with a space in it. A
  // shell that ran either substitution would still split the command there and create the acted-on
  // file, which is checked for at the end.
  const std::string address = "https://example.org/farm?a=1&b=$(touch${IFS}" + acted + ")`touch${IFS}" + acted +
                              "`;c|d<e>f'g'\"h\"\\*?[x]~#!%";
  app.set_use_system_opener(true);
  EXPECT_TRUE(app.OpenURL(address));
  // The opener is a process of its own; wait (a bounded while) for its note.
  for (int i = 0; i < 1000 && !std::filesystem::exists(seen); ++i) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // Put back before the first ASSERT, which would leave the test early and pass the changed PATH
  // on to later tests.
  setenv("PATH", path_before.c_str(), 1);

  std::ifstream in(seen);
  ASSERT_TRUE(in) << "the fake opener was not started";
  std::string count, argument, rest;
  std::getline(in, count);
  std::getline(in, argument);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(argument, address);
  // The note holds two lines, the count and the address; a third would mean the address had been
  // split or had gained a line break.
  EXPECT_FALSE(std::getline(in, rest)) << rest;
  EXPECT_FALSE(std::filesystem::exists(acted)) << "a shell ran the address";
}

// With an asker, the opener starts only for an address the player said yes
// to; without the opener (a replay, a scripted run) not even a yes opens one.
TEST_F(AppService, AnAskedAddressOpensOnlyOnTheAnswerYes) {
  std::vector<std::string> asked;
  app.set_asker([&asked](const std::string& address) { asked.push_back(address); });
  EXPECT_TRUE(app.OpenURL("https://example.org/a"));
  EXPECT_TRUE(asked.empty()) << "without the system opener, only logged";
  EXPECT_FALSE(app.OpenAsked("https://example.org/a")) << "a headless run opens nothing";

  app.set_use_system_opener(true);
  // True means the address was accepted, not that it was opened: here it has only been passed to
  // the asker.
  EXPECT_TRUE(app.OpenURL("https://example.org/b"));
  EXPECT_FALSE(app.OpenURL("file:///etc/passwd"));
  EXPECT_EQ(asked, std::vector<std::string>{"https://example.org/b"}) << "a refused address is never asked about";
  // OpenAsked applies the address check itself, so an answer cannot bring in an address that
  // OpenURL would have turned away.
  EXPECT_FALSE(app.OpenAsked("javascript:alert(1)")) << "a yes does not open what OpenURL refuses";
  EXPECT_EQ(Infos(), (std::vector<std::string>{"Open URL: https://example.org/a",
                                               "Open URL: https://example.org/b (the player is asked first)"}));
}

TEST_F(AppService, QuitIsRecordedForTheFrontEnd) {
  EXPECT_FALSE(app.quit_requested());
  app.Quit();
  // Quit raises a flag and returns; ending the run is left to whoever reads quit_requested().
  EXPECT_TRUE(app.quit_requested());
  EXPECT_EQ(&engine.Service<App>(), &app) << "one service per engine";
}

// A lookup is remembered, the answer "none" too; a service provided (or
// provided again) afterwards is what the next lookup finds.
TEST(ServiceLookup, AServiceProvidedAfterALookupThatFoundNoneIsFound) {
  struct Weather {
    int rain = 0;
  };
  platform::Engine engine;
  EXPECT_EQ(engine.TryService<Weather>(), nullptr);
  // Asked twice so that a remembered "none" is in place before Provide, which has to displace it.
  EXPECT_EQ(engine.TryService<Weather>(), nullptr);
  auto first = std::make_shared<Weather>(Weather{1});
  engine.Provide(first);
  ASSERT_EQ(engine.TryService<Weather>(), first.get());
  auto second = std::make_shared<Weather>(Weather{2});
  // The first service is still held by this test, so the two objects have different addresses and
  // the pointer comparison really tells which one was found.
  engine.Provide(second);
  ASSERT_EQ(engine.TryService<Weather>(), second.get());
  EXPECT_EQ(engine.TryService<Weather>()->rain, 2);
}

TEST(LogService, CaptureSeesEveryLevelInOrder) {
  platform::LogCapture capture;
  const int64_t errors_before = platform::Log::Count(LogLevel::Error);
  platform::Log::Info("Banner loaded");
  platform::Log::Warning("slow");
  platform::Log::Error("broken");
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"Banner loaded", "slow", "broken"}));
  // The filter takes exactly the given level, not that level and above: the error line is left
  // out.
  EXPECT_EQ(capture.Texts(LogLevel::Warning), (std::vector<std::string>{"slow"}));
  EXPECT_EQ(capture.CountOf(LogLevel::Error), 1);
  EXPECT_TRUE(capture.Contains("Banner"));
  EXPECT_EQ(platform::Log::Count(LogLevel::Error), errors_before + 1);
  capture.Clear();
  EXPECT_TRUE(capture.lines().empty());
}

TEST(LogService, ACaptureSeesOnlyLinesWrittenWhileItLives) {
  platform::Log::Info("before");
  platform::LogCapture capture;
  {
    // Captures may overlap: the line written here reaches both, and the end of the inner one does
    // not stop the outer.
    platform::LogCapture inner;
    platform::Log::Info("during");
    EXPECT_EQ(inner.Texts(), (std::vector<std::string>{"during"}));
  }
  platform::Log::Info("after");
  EXPECT_EQ(capture.Texts(), (std::vector<std::string>{"during", "after"}));
}

TEST(LogService, LinesFromOtherThreadsAreNotLost) {
  platform::LogCapture capture;
  // The echo setting is static and outlives the test, so it is switched back on once the threads
  // have been joined.
  platform::Log::SetEcho(false);
  std::vector<std::thread> threads;
  for (int t = 0; t < 4; ++t) {
    threads.emplace_back([] {
      for (int i = 0; i < 50; ++i) platform::Log::Info("Interstitial loaded");
    });
  }
  // Four threads of 50 lines each make 200. Counting before the joins could miss lines still to be
  // written.
  for (auto& t : threads) t.join();
  platform::Log::SetEcho(true);
  EXPECT_EQ(capture.CountOf(LogLevel::Info), 200);
}

}  // namespace
