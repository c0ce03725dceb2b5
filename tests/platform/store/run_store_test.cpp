/*
 * Checks which file a run's store is opened on and what the run gets when there is no place for
 * one. Two environment variables decide the default folder, and ScopedEnv changes them for the
 * whole process, so a test that depends on them has to set them before it resolves a path or opens
 * a store. Some tests write and read through the free functions of platform::store, which reach
 * the engine's store, and others use the store that OpenForRun hands back.
 */
#include "platform/store/run_store.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <optional>

#include "platform/core/engine.h"
#include "platform/settings/settings.h"
#include "platform/store/sqlite_store.h"
#include "store_test_support.h"

using platform::Settings;
namespace store = platform::store;

namespace {

// Sets an environment variable for one test and puts the old value back.
class ScopedEnv {
 public:
  ScopedEnv(const char* name, std::optional<std::string> value) : name_(name) {
    // The old value is copied before setenv runs, since setenv may change the very text that
    // getenv pointed to. No value means the variable is unset, which is not the same as set to an
    // empty string.
    if (const char* old = getenv(name)) old_ = old;
    if (value) {
      setenv(name, value->c_str(), 1);
    } else {
      unsetenv(name);
    }
  }
  ~ScopedEnv() {
    if (old_) {
      setenv(name_, old_->c_str(), 1);
    } else {
      unsetenv(name_);
    }
  }

 private:
  // Kept as a bare pointer, so the text must outlive this object; the tests pass literals.
  const char* name_;
  std::optional<std::string> old_;
};

TEST(RunStorePath, ChosenByFlagThenSettingThenDataFolder) {
  Settings with_path;
  with_path.Set("store.path", std::string("/from/setting.db"));
  Settings empty_path;
  empty_path.Set("store.path", std::string(""));
  struct Case {
    const char* what;
    const char* flag;
    const Settings* settings;
    std::optional<std::string> xdg;
    std::optional<std::string> home;
    std::string expected;
  } cases[] = {
      {"flag wins", "/from/flag.db", &with_path, "/xdg", "/home/p", "/from/flag.db"},
      {"setting next", "", &with_path, "/xdg", "/home/p", "/from/setting.db"},
      {"empty setting is no setting", "", &empty_path, "/xdg", "/home/p", "/xdg/farmgame/prefs.db"},
      {"data home", "", nullptr, "/xdg", "/home/p", "/xdg/farmgame/prefs.db"},
      {"relative data home ignored", "", nullptr, "rel/xdg", "/home/p", "/home/p/.local/share/farmgame/prefs.db"},
      {"home", "", nullptr, std::nullopt, "/home/p", "/home/p/.local/share/farmgame/prefs.db"},
      {"nothing", "", nullptr, std::nullopt, std::nullopt, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv xdg("XDG_DATA_HOME", c.xdg);
    ScopedEnv home("HOME", c.home);
    // A relative rel/xdg is passed over for .local/share under HOME, and with neither variable the
    // path comes back empty.
    EXPECT_EQ(store::ResolvePath(c.flag, c.settings), c.expected);
  }
}

TEST(RunStore, MakesTheDataFolderAndKeepsValuesAcrossRuns) {
  storetest::ScratchFolder folder;
  ScopedEnv xdg("XDG_DATA_HOME", folder.path().string());
  platform::LogCapture log;
  {
    platform::Engine engine;
    store::ProvideForRun(engine, "");
    platform::store::SetInt("LevelsUnlocked1", 14);
  }
  EXPECT_TRUE(std::filesystem::exists(folder.path() / "farmgame" / "prefs.db"));
  // A second engine, made after the first is gone, so the 14 has to come back through prefs.db.
  platform::Engine engine;
  store::ProvideForRun(engine, "");
  EXPECT_EQ(platform::store::GetInt("LevelsUnlocked1"), 14);
  EXPECT_EQ(log.CountOf(platform::LogLevel::Error), 0);
}

TEST(RunStore, UsesTheEnginesSettingsAndTheMemoryPath) {
  storetest::ScratchFolder folder;
  platform::Engine engine;
  // Neither nested nor deeper exists yet in the new folder, so opening has to make them.
  engine.Service<Settings>().Set("store.path", folder.File("nested/deeper/game.db"));
  store::ProvideForRun(engine, "");
  platform::store::SetInt("CO", 1);
  EXPECT_TRUE(std::filesystem::exists(folder.File("nested/deeper/game.db")));

  auto in_memory = store::OpenForRun(":memory:", nullptr);
  EXPECT_TRUE(dynamic_cast<platform::SqliteStore&>(*in_memory).in_memory());
}

TEST(RunStore, NoDataFolderMeansAStoreInMemory) {
  ScopedEnv xdg("XDG_DATA_HOME", std::nullopt);
  ScopedEnv home("HOME", std::nullopt);
  platform::LogCapture log;
  auto opened = store::OpenForRun("", nullptr);
  opened->SetInt("x", 1);
  EXPECT_EQ(opened->GetInt("x"), 1);
  // The store works as usual, and the lack of a place on disk is told once as an error.
  EXPECT_EQ(log.CountOf(platform::LogLevel::Error), 1);
}

TEST(MemoryStore, IsTheEnginesStoreWhenNoneIsProvided) {
  platform::Engine engine;
  platform::store::SetInt("isnext", 1);
  platform::store::Flush();
  auto& memory = dynamic_cast<platform::MemoryStore&>(platform::store::Current());
  EXPECT_EQ(memory.All(), (std::map<std::string, int>{{"isnext", 1}}));
  EXPECT_EQ(memory.flushes(), 1);
  EXPECT_FALSE(platform::store::HasKey("Isnext"));
  EXPECT_EQ(platform::store::GetInt("Isnext"), 0);
}

}  // namespace
