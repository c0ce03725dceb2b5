// The game as a player's machine has it: this build installed with
// `cmake --install` under a scratch root, then run from outside the
// repository with no path given. The data must be found below the program,
// and the program's libraries beside it, not in the build tree.

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

#include "support/read_file.h"
#include "support/shell.h"
#include "support/temp_folder.h"

namespace {

namespace fs = std::filesystem;

using Outcome = farmtest::ShellOutcome;

// Every command here is read with its errors.
Outcome Shell(const std::string& command) { return farmtest::Shell(command + " 2>&1"); }

bool Contains(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

std::string Quoted(const fs::path& path) { return "'" + path.string() + "'"; }

using farmtest::ReadFile;

class InstalledTree : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    scratch_ = new farmtest::TempFolder("farm-install");
    root_ = &scratch_->path();
    install_ = new Outcome(Shell(std::string(FARM_CMAKE_COMMAND) + " --install " + Quoted(FARM_BINARY_DIR) +
                                 " --prefix " + Quoted(*root_ / "usr")));
  }
  static void TearDownTestSuite() {
    delete scratch_;
    delete install_;
  }

  // Runs the installed program from the scratch root, with no data folder
  // named anywhere.
  static Outcome Farmgame(const std::string& arguments) {
    return Shell("cd " + Quoted(*root_) + " && env -u FARMGAME_DATA usr/games/farmgame " + arguments);
  }
  static fs::path At(const std::string& path) { return *root_ / path; }

  static farmtest::TempFolder* scratch_;
  static const fs::path* root_;
  static Outcome* install_;
};

farmtest::TempFolder* InstalledTree::scratch_ = nullptr;
const fs::path* InstalledTree::root_ = nullptr;
Outcome* InstalledTree::install_ = nullptr;

TEST_F(InstalledTree, PlaysALevelFromAScratchRootWithNoPathGiven) {
  ASSERT_EQ(install_->exit_code, 0) << install_->output;

  const Outcome check = Farmgame("check");
  EXPECT_EQ(check.exit_code, 0) << check.output;
  EXPECT_TRUE(Contains(check.output, "of " + At("usr/share/games/farmgame/scenes").string() + " load"))
      << check.output;

  const Outcome run = Farmgame("run --autopilot --level 0 --store :memory:");
  EXPECT_EQ(run.exit_code, 0) << run.output;
  EXPECT_TRUE(Contains(run.output, "level 0: complete after")) << run.output;
  EXPECT_TRUE(Contains(run.output, "warnings logged: 0")) << run.output;  // every clip found
}

// The languages come with the game: their catalogues beside the installed
// scenes, where the installed program finds them, and their voices.
TEST_F(InstalledTree, CarriesEveryLanguageItsCataloguesAndItsVoices) {
  ASSERT_EQ(install_->exit_code, 0) << install_->output;
  for (const char* language : {"de", "es", "en@pseudo"}) {
    SCOPED_TRACE(language);
    EXPECT_TRUE(fs::is_regular_file(
        At(std::string("usr/share/games/farmgame/locale/") + language + "/LC_MESSAGES/farmgame.mo")));
    const Outcome check = Farmgame(std::string("check --text-size 200 --language ") + language);
    EXPECT_EQ(check.exit_code, 0) << check.output;
  }
  for (const char* language : {"de", "es"}) {
    EXPECT_TRUE(fs::is_regular_file(
        At(std::string("usr/share/games/farmgame/assets/voice/") + language + "/voice_instruction.ogg")))
        << language;
  }
}

TEST_F(InstalledTree, TheProgramLoadsItsOwnLibrariesFromBesideIt) {
  ASSERT_EQ(install_->exit_code, 0) << install_->output;
  const Outcome ldd = Shell("ldd " + Quoted(At("usr/games/farmgame")));
  ASSERT_EQ(ldd.exit_code, 0) << ldd.output;
  std::istringstream lines(ldd.output);
  int own = 0;
  for (std::string line; std::getline(lines, line);) {
    if (!Contains(line, "libplatform_") && !Contains(line, "libgame_")) continue;
    ++own;
    EXPECT_TRUE(Contains(line, "=> " + At("usr/games/../lib/games/farmgame/").string())) << line;
  }
  EXPECT_GT(own, 0) << ldd.output;
}

// The PNG signature, then the IHDR chunk's width and height (big-endian).
void ExpectSquarePng(const std::string& icon, unsigned size) {
  ASSERT_GE(icon.size(), 24u);
  EXPECT_EQ(icon.substr(1, 3), "PNG");
  const std::string side{'\0', '\0', static_cast<char>(size >> 8), static_cast<char>(size & 0xff)};
  EXPECT_EQ(icon.substr(16, 8), side + side) << size;
}

constexpr const char* kAppId = "org.farmgame.farmdriving";

TEST_F(InstalledTree, HoldsTheMenuEntryItsIconsTheMetainfoAndTheManualPage) {
  ASSERT_EQ(install_->exit_code, 0) << install_->output;
  const std::string entry = ReadFile(At(std::string("usr/share/applications/") + kAppId + ".desktop"));
  // The menu starts the program where the build was configured to install it.
  EXPECT_TRUE(Contains(entry, "\nExec=/")) << entry;
  EXPECT_TRUE(Contains(entry, "/games/farmgame\n")) << entry;
  EXPECT_TRUE(Contains(entry, std::string("\nIcon=") + kAppId + "\n")) << entry;
  EXPECT_TRUE(Contains(entry, "\nCategories=Game;")) << entry;

  for (unsigned size : {16u, 32u, 48u, 64u, 128u, 256u, 512u}) {
    const std::string folder = std::to_string(size) + "x" + std::to_string(size);
    ExpectSquarePng(ReadFile(At("usr/share/icons/hicolor/" + folder + "/apps/" + kAppId + ".png")), size);
  }
  const std::string svg = ReadFile(At(std::string("usr/share/icons/hicolor/scalable/apps/") + kAppId + ".svg"));
  EXPECT_TRUE(Contains(svg, "<svg ")) << svg.substr(0, 200);

  const std::string metainfo = ReadFile(At(std::string("usr/share/metainfo/") + kAppId + ".metainfo.xml"));
  EXPECT_TRUE(Contains(metainfo, std::string("<launchable type=\"desktop-id\">") + kAppId + ".desktop<"))
      << metainfo;
  EXPECT_TRUE(Contains(metainfo, "<release version=\"" FARM_VERSION "\"")) << metainfo;

  EXPECT_TRUE(fs::is_regular_file(At("usr/share/man/man6/farmgame.6.gz")));
  EXPECT_TRUE(fs::is_regular_file(At("usr/share/doc/farmgame/copyright")));
}

// The checkers Debian's own tools use, where they are installed.
TEST(PackagingFiles, TheMenuEntryAndTheManualPagePassTheirCheckers) {
  const fs::path packaging = fs::path(FARM_BINARY_DIR) / "packaging";
  if (Shell("command -v desktop-file-validate").exit_code != 0) GTEST_SKIP() << "no desktop-file-validate";
  const Outcome entry = Shell("desktop-file-validate " + Quoted(packaging / (std::string(kAppId) + ".desktop")));
  EXPECT_EQ(entry.exit_code, 0) << entry.output;
  EXPECT_EQ(entry.output, "");

  if (Shell("command -v appstreamcli").exit_code == 0) {
    const Outcome metainfo = Shell("appstreamcli validate --pedantic --no-net " +
                                   Quoted(packaging / (std::string(kAppId) + ".metainfo.xml")));
    EXPECT_EQ(metainfo.exit_code, 0) << metainfo.output;
    EXPECT_TRUE(Contains(metainfo.output, "Validation was successful.")) << metainfo.output;
  }

  if (Shell("command -v man").exit_code != 0) GTEST_SKIP() << "no man";
  // What lintian runs on a manual page: any groff warning is a fault.
  const Outcome manual =
      Shell("LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l -Tutf8 -Z " + Quoted(packaging / "farmgame.6") +
            " > /dev/null");
  EXPECT_EQ(manual.exit_code, 0) << manual.output;
  EXPECT_EQ(manual.output, "");
}

}  // namespace
