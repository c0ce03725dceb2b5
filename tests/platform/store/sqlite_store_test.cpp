/*
 * Drives the key and int store through its public calls and judges it by what it returns, what the
 * log captured and what lies on disk. The usual path is to open a store on a scratch file, write,
 * destroy it, then open the same path again and read. Damaged, foreign, read-only and unusable
 * files are built first with raw bytes, raw SQL or file system calls, and the store must then go
 * on, in the file or in memory. Order matters: a store has to be flushed or gone before a test
 * reads the main file's bytes, since in WAL mode recent writes may still sit in the log beside it.
 */
#include "platform/store/sqlite_store.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <climits>
#include <functional>
#include <thread>

#include "platform/core/log.h"
#include "store_test_support.h"
#include "support/file_size_limit.h"

using platform::LogCapture;
using platform::LogLevel;
using platform::SqliteStore;
using storetest::RawSql;
using storetest::ReadBytes;
using storetest::ScratchFolder;
using storetest::WriteBytes;

namespace {

class SqliteStoreTest : public ::testing::Test {
 protected:
  ScratchFolder folder;
  // Built from folder, so it must stay declared after it: members are initialised in declaration
  // order.
  std::string path = folder.File("prefs.db");
  LogCapture log;
};

TEST_F(SqliteStoreTest, AbsentKeysReadZeroAndKeysAreCaseSensitive) {
  auto store = SqliteStore::Open(path);
  EXPECT_FALSE(store->HasKey("LevelsUnlocked"));
  EXPECT_EQ(store->GetInt("LevelsUnlocked"), 0);

  store->SetInt("LevelsUnlocked", 3);
  EXPECT_TRUE(store->HasKey("LevelsUnlocked"));
  EXPECT_FALSE(store->HasKey("levelsunlocked"));
  // A key that differs in case misses and reads as the absent value 0, not as the 3 stored above.
  EXPECT_EQ(store->GetInt("LEVELSUNLOCKED"), 0);

  // A written 0 is a present key: the first-run defaults rely on it.
  store->SetInt("CO", 0);
  EXPECT_TRUE(store->HasKey("CO"));
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0);
}

TEST_F(SqliteStoreTest, ValuesSurviveReopen) {
  {
    // The block ends this store's life before the path is opened again, so the values compared
    // below have come through the file.
    auto store = SqliteStore::Open(path);
    store->SetInt("LevelsUnlocked", 4);
    store->SetInt("levelsunlocked", -1);
    store->SetInt("min", INT_MIN);
    store->SetInt("max", INT_MAX);
    store->SetInt("", 5);
    store->SetInt("LevelsUnlocked", 5);  // the later write wins
  }
  auto reopened = SqliteStore::Open(path);
  // Six writes leave five entries, as LevelsUnlocked was written twice, 4 and then 5. Comparing
  // the whole map also catches a stray extra key, which single GetInt calls would miss.
  const std::map<std::string, int> expected{
      {"", 5}, {"LevelsUnlocked", 5}, {"levelsunlocked", -1}, {"max", INT_MAX}, {"min", INT_MIN}};
  EXPECT_EQ(reopened->All(), expected);
  // WAL mode is recorded in the database file itself, so RawSql's separate connection reports the
  // mode the store chose.
  EXPECT_EQ(RawSql(path, "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0);
}

// The process that wrote is gone without closing the store: killed, or
// exited without running destructors. Each write must already be on disk.
TEST_F(SqliteStoreTest, ValueSurvivesTheWritingProcessBeingKilled) {
  // One way for the writing process to end, with the wait status the parent should then see.
  struct Ending {
    const char* name;
    std::function<void()> end;
    int expected_signal;  // 0: a plain exit
  };
  const Ending endings[] = {
      {"SIGKILL", [] { kill(getpid(), SIGKILL); }, SIGKILL},
      {"_exit", [] { _exit(0); }, 0},
  };
  // Makes the values differ between endings, 1 and 13, then 2 and 14, so the second pass cannot
  // succeed on what the first left in the same file.
  int round = 0;
  for (const Ending& ending : endings) {
    SCOPED_TRACE(ending.name);
    ++round;
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
      platform::Log::SetEcho(false);
      // Opened after the fork, because an SQLite connection must not be carried across one. The
      // parent's store from the previous round is already destroyed by then.
      auto store = SqliteStore::Open(path);
      store->SetInt("LevelsUnlocked", round);
      store->SetInt("LevelsUnlocked1", 12 + round);
      ending.end();
      // Differs from both expected endings, so the status checks below would fail if end() ever
      // returned.
      _exit(3);  // not reached
    }
    int status = 0;
    // Collected before the reopen: the child is then known to be gone, and with it the locks it
    // held on the file.
    ASSERT_EQ(waitpid(child, &status, 0), child);
    if (ending.expected_signal) {
      ASSERT_TRUE(WIFSIGNALED(status));
      EXPECT_EQ(WTERMSIG(status), ending.expected_signal);
    } else {
      ASSERT_TRUE(WIFEXITED(status));
      EXPECT_EQ(WEXITSTATUS(status), 0);
    }
    auto reopened = SqliteStore::Open(path);
    EXPECT_EQ(reopened->GetInt("LevelsUnlocked"), round);
    EXPECT_EQ(reopened->GetInt("LevelsUnlocked1"), 12 + round);
  }
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0);
}

TEST_F(SqliteStoreTest, FlushLeavesEveryValueInTheDatabaseFile) {
  auto store = SqliteStore::Open(path);
  store->SetInt("isnext", 1);
  store->Flush();
  EXPECT_EQ(store->flushes(), 1);
  // Without the log beside it, the file alone still holds the value.
  const std::string copy = folder.File("copy.db");
  // Copied while the store is still open, so closing it cannot be what moved the row into the main
  // file.
  WriteBytes(copy, ReadBytes(path));
  EXPECT_EQ(RawSql(copy, "SELECT value FROM prefs WHERE key = 'isnext'"), "1");
}

TEST_F(SqliteStoreTest, BatchCommitsTogetherAndNests) {
  auto store = SqliteStore::Open(path);
  {
    // Batches are scope guards on one store. The inner one ends while the outer is still open, and
    // both writes must be found after the reopen.
    SqliteStore::Batch outer(*store);
    store->SetInt("a", 1);
    {
      SqliteStore::Batch inner(*store);
      store->SetInt("b", 2);
    }
    // Reads inside a batch see the writes at once.
    EXPECT_EQ(store->GetInt("b"), 2);
  }
  // Comes after the batches, which refer to the store, and before the reopen, so the map is read
  // back from the file.
  store.reset();
  auto reopened = SqliteStore::Open(path);
  EXPECT_EQ(reopened->All(), (std::map<std::string, int>{{"a", 1}, {"b", 2}}));
}

TEST_F(SqliteStoreTest, ValuesThatAreNotIntegersReadAsAbsent) {
  // The temporary store makes the table and one sound row, and is destroyed at the end of this
  // statement, before RawSql opens the file.
  SqliteStore::Open(path)->SetInt("good", 1);
  // 4294967296 is an integer to SQLite but equals 2^32, beyond an int. Cut to 32 bits it would
  // read as 0, so the row has to be dropped, not narrowed.
  RawSql(path,
         "INSERT INTO prefs VALUES ('text', 'seven'), ('big', 4294967296), ('real', 1.5), ('null', NULL)");
  auto store = SqliteStore::Open(path);
  EXPECT_EQ(store->All(), (std::map<std::string, int>{{"good", 1}}));
  // Four stray rows give one warning in all, over the open and the All() call together.
  EXPECT_EQ(log.CountOf(LogLevel::Warning), 1);
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0);
  // Writing the key again replaces the stray value.
  store->SetInt("big", 2);
  // The first store is still alive here, so the new value must already be visible to another
  // connection.
  EXPECT_EQ(SqliteStore::Open(path)->GetInt("big"), 2);
}

TEST_F(SqliteStoreTest, InMemoryStoreKeepsNoFile) {
  auto store = SqliteStore::OpenInMemory();
  store->SetInt("x", 9);
  store->Flush();
  EXPECT_TRUE(store->in_memory());
  EXPECT_EQ(store->GetInt("x"), 9);
  // A second in-memory store shares nothing with the first: x is absent there, though the first
  // holds 9.
  EXPECT_EQ(SqliteStore::Open(":memory:")->GetInt("x"), 0);
  EXPECT_TRUE(std::filesystem::is_empty(folder.path()));
}

TEST_F(SqliteStoreTest, WritesFromAnotherThreadAreSafe) {
  auto store = SqliteStore::Open(path);
  std::thread other([&] {
    // Alternates 0 and 1 and ends with i = 49, so the last value written is 1.
    for (int i = 0; i < 50; ++i) store->SetInt("CO", i % 2);
  });
  // Times 0 keeps the written value constant whatever the other thread has stored; what counts is
  // that reads and writes here overlap the writes there.
  for (int i = 0; i < 50; ++i) store->SetInt("RemoveAD", store->GetInt("CO") * 0);
  // The final read must wait for this, or CO could still hold a value from the middle of the run.
  other.join();
  EXPECT_EQ(store->GetInt("CO"), 1);
}

// ---- damaged files --------------------------------------------------------

// A store file with enough values to fill several pages, closed cleanly so
// everything is in the main file.
std::string MakeFullStoreFile(const std::string& path) {
  {
    auto store = SqliteStore::Open(path);
    // Declared after the store, so it is destroyed first and the rows are committed before the
    // store closes.
    SqliteStore::Batch batch(*store);
    // The 400 keys are 45 to 47 characters long, 18690 bytes of key text together, so damage a few
    // kilobytes into the file lands on content.
    for (int i = 0; i < 400; ++i) store->SetInt("key-" + std::to_string(i) + std::string(40, 'x'), i);
  }
  return ReadBytes(path);
}

// Overwrites count bytes from offset at with a fixed pattern and keeps the length; the part of a
// range past the end is ignored. Byte i becomes the low 8 bits of 0xA5 ^ (i * 7), so the first
// three are 0xA5, 0xA2 and 0xAB, and a failure repeats with the same bytes.
std::string Damaged(std::string bytes, size_t at, size_t count) {
  for (size_t i = 0; i < count && at + i < bytes.size(); ++i) bytes[at + i] = static_cast<char>(0xA5 ^ (i * 7));
  return bytes;
}

struct DamageCase {
  // Also becomes the end of the test's name, so it must be unique in the table and made of letters
  // and digits.
  const char* name;
  // Writes the damaged file at the path.
  std::function<void(const std::string& path)> make;
};

class DamagedStoreTest : public SqliteStoreTest, public ::testing::WithParamInterface<DamageCase> {};

TEST_P(DamagedStoreTest, IsKeptAsideAndTheGameGoesOnWithAnEmptyStore) {
  GetParam().make(path);
  // Taken after the damage and before Open, which moves the file away.
  const std::string damaged_bytes = ReadBytes(path);
  // Building a case may itself open a store, so its messages are dropped before counting.
  log.Clear();

  auto store = SqliteStore::Open(path);

  // Must stop the test on failure, since the next line takes element 0 of the error texts.
  ASSERT_EQ(log.CountOf(LogLevel::Error), 1) << ::testing::PrintToString(log.Texts());
  EXPECT_NE(log.Texts(LogLevel::Error)[0].find(path + ".damaged-1"), std::string::npos);
  EXPECT_EQ(store->set_aside_path(), path + ".damaged-1");
  // Compared as a flag: a failure would print kilobytes of file.
  EXPECT_TRUE(ReadBytes(path + ".damaged-1") == damaged_bytes) << "the kept file differs from the damaged one";
  EXPECT_FALSE(store->in_memory());
  // Nothing is salvaged, even where the damage left some pages readable.
  EXPECT_TRUE(store->All().empty());

  store->SetInt("LevelsUnlocked", 2);
  store.reset();
  // The first open's error would still be counted; the reopen must add none, which shows the
  // replacement is an ordinary store file.
  log.Clear();
  auto reopened = SqliteStore::Open(path);
  EXPECT_EQ(reopened->GetInt("LevelsUnlocked"), 2);
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0);
}

// The cases run from bytes that are no database to a sound one with the wrong columns. The header
// case hits the 16 bytes that name the SQLite format; the page case overwrites offsets 4104 to
// 4703. The foreign prefs table is set aside like damage, while a database without prefs is
// refused and left in place, as a later test shows.
const DamageCase kDamageCases[] = {
    {"TextFile", [](const std::string& p) { WriteBytes(p, "LevelsUnlocked=3\nCO=1\n"); }},
    {"RandomBytes",
     [](const std::string& p) {
       std::string bytes(8192, '\0');
       unsigned x = 12345;
       // A linear congruential generator with a fixed seed. Unsigned overflow wraps by definition
       // and bits 16 to 23 of each state are kept, so every run writes the same bytes.
       for (char& c : bytes) c = static_cast<char>((x = x * 1103515245u + 12345u) >> 16);
       WriteBytes(p, bytes);
     }},
    {"HeaderOverwritten", [](const std::string& p) { WriteBytes(p, Damaged(MakeFullStoreFile(p), 0, 16)); }},
    {"PageOverwritten", [](const std::string& p) { WriteBytes(p, Damaged(MakeFullStoreFile(p), 4096 + 8, 600)); }},
    {"Truncated",
     [](const std::string& p) {
       const std::string bytes = MakeFullStoreFile(p);
       // The extra 100 bytes keep the cut off a page boundary: with 4096-byte pages, 24576 bytes
       // become 12388, three pages and 100 bytes.
       WriteBytes(p, bytes.substr(0, bytes.size() / 2 + 100));
     }},
    {"ForeignPrefsTable", [](const std::string& p) { RawSql(p, "CREATE TABLE prefs(name TEXT, score REAL)"); }},
};

INSTANTIATE_TEST_SUITE_P(Files, DamagedStoreTest, ::testing::ValuesIn(kDamageCases),
                         [](const auto& info) { return std::string(info.param.name); });

TEST_F(SqliteStoreTest, DamagedFileNeverOverwritesAnEarlierOne) {
  WriteBytes(path + ".damaged-1", "first");
  WriteBytes(path + ".damaged-2", "second");
  WriteBytes(path, "third");
  auto store = SqliteStore::Open(path);
  // The number counts up past the names already taken: 1 and 2 exist, so this file becomes 3.
  EXPECT_EQ(store->set_aside_path(), path + ".damaged-3");
  EXPECT_EQ(ReadBytes(path + ".damaged-1"), "first");
  EXPECT_EQ(ReadBytes(path + ".damaged-2"), "second");
  EXPECT_EQ(ReadBytes(path + ".damaged-3"), "third");
}

TEST_F(SqliteStoreTest, LogBesideADamagedFileGoesWithIt) {
  WriteBytes(path, "not a database");
  // SQLite finds a log by the database's name plus -wal, so an old log left behind would sit
  // beside the new file as if it were its own.
  WriteBytes(path + "-wal", "log of the damaged file");
  WriteBytes(path + "-shm", "index of that log");
  auto store = SqliteStore::Open(path);
  EXPECT_TRUE(store->All().empty());
  EXPECT_EQ(ReadBytes(path + ".damaged-1-wal"), "log of the damaged file");
  // The new store may have a log of its own under this name, so the content is compared instead of
  // asking whether the file is there.
  EXPECT_NE(ReadBytes(path + "-wal"), "log of the damaged file");
}

TEST_F(SqliteStoreTest, UnusablePathFallsBackToMemoryWithOneError) {
  std::filesystem::create_directory(path);  // a folder where the file should be
  auto store = SqliteStore::Open(path);
  EXPECT_TRUE(store->in_memory());
  EXPECT_EQ(log.CountOf(LogLevel::Error), 1);
  EXPECT_TRUE(store->set_aside_path().empty());
  EXPECT_TRUE(std::filesystem::is_directory(path));  // a healthy path is never moved
  store->SetInt("LevelsUnlocked", 1);
  EXPECT_EQ(store->GetInt("LevelsUnlocked"), 1);
}

// What SQLite would make beside a path that is no file of its own (its
// journal, its log), and an empty file left where a store could not be set
// up, would be litter the player never asked for.
TEST_F(SqliteStoreTest, NothingIsLeftBesideAPlaceWhereNoStoreCanBe) {
  // What stands at the path, a cap on file growth, and a text the single error must contain. The
  // full disk is imitated with nothing at the path and a cap of 0 bytes.
  struct Case {
    const char* what;
    std::function<void()> make;
    long size_limit;  // bytes a file may grow to; -1: no limit
    const char* says;
  } cases[] = {
      {"a FIFO", [&] { ASSERT_EQ(mkfifo(path.c_str(), 0600), 0); }, -1, "cannot be opened (not a regular file)"},
      {"a folder", [&] { std::filesystem::create_directory(path); }, -1, "cannot be opened (is a directory)"},
      {"a full disk", [] {}, 0, "cannot be opened"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // The cases share one path, so what the last one made goes first. remove_all takes folders too
    // and accepts a missing path.
    std::filesystem::remove_all(path);
    log.Clear();
    c.make();
    // Noted before Open, so the count at the end can tell what was there from what the store
    // added: 1 for the FIFO and the folder, 0 for the full disk.
    const bool was_there = std::filesystem::exists(std::filesystem::symlink_status(path));
    std::shared_ptr<SqliteStore> store;
    {
      // The guard lives just for the Open call, while the store outlives the block, so the checks
      // below run without the cap.
      std::unique_ptr<farmtest::FileSizeLimit> full;
      if (c.size_limit >= 0) full = std::make_unique<farmtest::FileSizeLimit>(c.size_limit);
      store = SqliteStore::Open(path);
    }
    EXPECT_TRUE(store->in_memory());
    EXPECT_EQ(log.CountOf(LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.says)) << testing::PrintToString(log.Texts());
    int files = 0;
    for ([[maybe_unused]] const auto& entry : std::filesystem::directory_iterator(folder.path())) ++files;
    EXPECT_EQ(files, was_there ? 1 : 0) << "only what was there before";
  }
}

}  // namespace

namespace {

// Runs `check` where file permissions hold: in this process, or, when the
// tests run as root (who may write any file), in a child that has become an
// ordinary user. Returns the check's verdict.
bool AsOrdinaryUser(const std::function<bool()>& check) {
  if (geteuid() != 0) return check();
  const pid_t child = fork();
  if (child == 0) {
    constexpr uid_t kNobody = 65534;
    // The group goes first, because after setuid the process may no longer change it. The && chain
    // also keeps the check from running as root when either call fails.
    const bool ok = setgid(kNobody) == 0 && setuid(kNobody) == 0 && check();
    // Ends the child without unwinding, so it neither runs on through the rest of the test nor
    // removes the parent's scratch folder.
    _exit(ok ? 0 : 1);
  }
  int status = 0;
  waitpid(child, &status, 0);
  return WIFEXITED(status) && WEXITSTATUS(status) == 0;
}

TEST_F(SqliteStoreTest, ReadOnlyFileIsReadAndProgressKeptInMemoryWithOneWarning) {
  {
    auto store = SqliteStore::Open(path);
    store->SetInt("LevelsUnlocked", 7);
    // Brings the row into the main file, which is what the check below has to read it from.
    store->Flush();
  }
  const std::string before = ReadBytes(path);
  namespace fs = std::filesystem;
  // Neither the file nor its folder may be written, so not even the log
  // beside the file can be made.
  fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
  // mkdtemp made the folder for its owner alone, so a child running as another user needs these
  // read and execute bits even to reach the file.
  fs::permissions(folder.path(), fs::perms::owner_all | fs::perms::group_read | fs::perms::group_exec |
                                     fs::perms::others_read | fs::perms::others_exec);
  const bool ok = AsOrdinaryUser([&] {
    // Made inside the check, as messages logged in a child process do not reach the parent's
    // capture. For the same reason the findings are folded into one bool.
    LogCapture child_log;
    auto store = SqliteStore::Open(path);
    store->SetInt("Coins", 3);
    return store->GetInt("LevelsUnlocked") == 7 && store->GetInt("Coins") == 3 && store->in_memory() &&
           !store->keeps_progress() && child_log.CountOf(LogLevel::Warning) == 1 &&
           child_log.CountOf(LogLevel::Error) == 0;
  });
  fs::permissions(folder.path(), fs::perms::owner_all);
  EXPECT_TRUE(ok) << "the progress in a read-only file is read, with one warning";
  EXPECT_EQ(ReadBytes(path), before);
}

TEST_F(SqliteStoreTest, AnotherProgramsDatabaseIsRefusedAndLeftAsItIs) {
  RawSql(path, "CREATE TABLE photos(id INTEGER, name TEXT); INSERT INTO photos VALUES(1, 'barn');");
  const std::string before = ReadBytes(path);
  auto store = SqliteStore::Open(path);
  EXPECT_TRUE(store->in_memory());
  EXPECT_FALSE(store->keeps_progress());
  EXPECT_EQ(log.CountOf(LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("another program's database")) << testing::PrintToString(log.Texts());
  // Written after the refusal, so the byte comparison below covers later writes and the store's
  // end as well as the open.
  store->SetInt("LevelsUnlocked", 2);
  store.reset();
  EXPECT_EQ(ReadBytes(path), before);
  EXPECT_FALSE(std::filesystem::exists(path + "-wal"));
  EXPECT_TRUE(std::filesystem::exists(path));
  EXPECT_EQ(RawSql(path, "SELECT count(*) FROM sqlite_schema WHERE name = 'prefs'"), "0");
}

TEST_F(SqliteStoreTest, AStoreWithTheGamesTableOnlyIsNotForeign) {
  // Made by hand, not by the store: a prefs table with key and value columns is enough for the
  // file to count as the game's own.
  RawSql(path, "CREATE TABLE prefs(key TEXT PRIMARY KEY, value INTEGER); INSERT INTO prefs VALUES('Coins', 4);");
  auto store = SqliteStore::Open(path);
  EXPECT_FALSE(store->in_memory());
  EXPECT_TRUE(store->keeps_progress());
  EXPECT_EQ(store->GetInt("Coins"), 4);
  EXPECT_EQ(log.CountOf(LogLevel::Error), 0);
}

}  // namespace
