// The main menu: creation, return flags, banners, the back key, the named
// buttons, level choice and the scene change.

#include <gtest/gtest.h>

#include "game/menu/menu_settings.h"
#include "menu_scene.h"
#include "platform/settings/settings.h"

namespace {

using namespace menutest;
namespace keys = game::keys;

// ---- creation --------------------------------------------------------------------

class MenuCreation : public MenuWorld {};

// The expected map is compared whole, so a fourth key written at creation would fail this as
// surely as a wrong default. OpenMenu loads the scene but runs no frame, which pins both the
// writes and the flush to the load itself.
TEST_F(MenuCreation, FreshStoreGetsItsThreeDefaultsAndOneFlushBeforeTheFirstFrame) {
  OpenMenu();
  EXPECT_EQ(store->All(), (std::map<std::string, int>{{"CO", 0}, {"LevelsUnlocked", 0}, {"LevelsUnlocked1", 12}}));
  EXPECT_EQ(store->flushes(), 1);
}

// The stored 5, 17 and 1 all differ from the defaults 0, 12 and 0, so a default written over a
// stored value would show. The flush is expected although nothing needed writing.
TEST_F(MenuCreation, LaterStartLeavesStoredValuesAndStillFlushes) {
  store->SetInt(keys::kLevelsUnlocked, 5);
  store->SetInt(keys::kLevelsUnlocked1, 17);
  store->SetInt(keys::kCO, 1);
  OpenMenuAndStep();
  EXPECT_EQ(store->All(), (std::map<std::string, int>{{"CO", 1}, {"LevelsUnlocked", 5}, {"LevelsUnlocked1", 17}}));
  EXPECT_EQ(store->flushes(), 1);
}

// Each key is decided by itself: one stored key must not make the menu skip the defaults of the
// other two.
TEST_F(MenuCreation, OnlyMissingKeysAreWritten) {
  store->SetInt(keys::kLevelsUnlocked1, 20);
  OpenMenu();
  EXPECT_EQ(store->GetInt(keys::kLevelsUnlocked), 0);
  EXPECT_EQ(store->GetInt(keys::kLevelsUnlocked1), 20);
  EXPECT_TRUE(store->HasKey(keys::kCO));
}

TEST_F(MenuCreation, ResetsThePausedTimeScaleAndRegistersItself) {
  // The scale is set before the load, so the 1.0 read below can only come from the menu being
  // created.
  engine.SetTimeScale(0.001f);
  MainMenuManager& m = OpenMenu();
  EXPECT_FLOAT_EQ(engine.time().timeScale, 1.0f);
  EXPECT_EQ(MainMenuManager::_instance.TryGet(), &m);
  // A second menu component while the first lives does not take over.
  auto& other = Spawn<MainMenuManager>("AnotherMenu");
  EXPECT_EQ(MainMenuManager::_instance.TryGet(), &m);
  // Each load of the menu scene registers its own component.
  engine.Destroy(other.sceneObject());
  // A Ref is taken while the first menu is alive, because the load below destroys that component
  // and leaves the plain reference m dangling. The Ref can still be tested afterwards and then
  // reads as false.
  platform::Ref<MainMenuManager> first(m);
  MainMenuManager& reloaded = OpenMenu();
  EXPECT_FALSE(first);
  EXPECT_EQ(MainMenuManager::_instance.TryGet(), &reloaded);
}

// ---- return flags -------------------------------------------------------------------

class ReturnFlags : public MenuWorld {};

// Each row gives the flags stored before the start, the screen expected after one frame and the
// flags left over. GetInt reads a missing key as 0, so an expected 0 means either cleared or never
// written; NoFlagWritesNothing tells those two apart.
TEST_F(ReturnFlags, TheFirstFlagAtOneOpensItsPanelOnTheFirstFrameAndIsCleared) {
  struct Row {
    const char* why;
    int isnext, isnext1, isnext2;  // -1: absent
    const char* showing;
    int after_isnext, after_isnext1, after_isnext2;
  };
  const Row rows[] = {
      {"no flag: the starting screen stays", -1, -1, -1, "MainCanvas", 0, 0, 0},
      {"after a first-panel level", 1, -1, -1, "LevelPanel1", 0, 0, 0},
      {"after a second-panel level", -1, 1, -1, "LevelPanel2", 0, 0, 0},
      {"after level 11 or 23", -1, -1, 1, "ModeSelection", 0, 0, 0},
      {"two at once: the first wins, the other waits", 1, 1, -1, "LevelPanel1", 0, 1, 0},
      {"all three: only the first is consumed", 1, 1, 1, "LevelPanel1", 0, 1, 1},
      {"flags at 0 open nothing", 0, 0, 0, "MainCanvas", 0, 0, 0},
      {"a value other than 1 opens nothing and stays", 2, -1, -1, "MainCanvas", 2, 0, 0},
      {"a stuck flag does not hide the next one", 2, -1, 1, "ModeSelection", 2, 0, 0},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // Each row needs its own store, put in place before the menu opens. With a shared one, the
    // flag left at 1 by the "two at once" row would open a panel in a later row.
    store = std::make_shared<platform::MemoryStore>();
    engine.Provide<platform::KeyValueStore>(store);
    // A -1 is skipped instead of stored, so the row really tests a missing key and not a key with
    // an odd value.
    if (row.isnext >= 0) store->SetInt(keys::kIsNext, row.isnext);
    if (row.isnext1 >= 0) store->SetInt(keys::kIsNext1, row.isnext1);
    if (row.isnext2 >= 0) store->SetInt(keys::kIsNext2, row.isnext2);
    OpenMenu();
    EXPECT_EQ(Showing(), "MainCanvas");  // nothing before the first frame
    Step();
    EXPECT_EQ(Showing(), row.showing);
    EXPECT_EQ(store->GetInt(keys::kIsNext), row.after_isnext);
    EXPECT_EQ(store->GetInt(keys::kIsNext1), row.after_isnext1);
    EXPECT_EQ(store->GetInt(keys::kIsNext2), row.after_isnext2);
  }
}

// The store is kept over three starts. The first turns IsNext from 1 to 0 and leaves IsNext1 at 1,
// the second consumes IsNext1, and the third finds no flag and stays on the main screen.
TEST_F(ReturnFlags, TwoFlagsSetOpenTheFirstPanelNowAndTheSecondOnTheNextStart) {
  store->SetInt(keys::kIsNext, 1);
  store->SetInt(keys::kIsNext1, 1);
  OpenMenuAndStep();
  EXPECT_EQ(Showing(), "LevelPanel1");
  OpenMenuAndStep();
  EXPECT_EQ(Showing(), "LevelPanel2");
  EXPECT_EQ(store->GetInt(keys::kIsNext1), 0);
  OpenMenuAndStep();
  EXPECT_EQ(Showing(), "MainCanvas");
}

// HasKey is used because GetInt could not show the difference between a missing flag and one
// written as 0.
TEST_F(ReturnFlags, NoFlagWritesNothing) {
  OpenMenuAndStep();
  EXPECT_FALSE(store->HasKey(keys::kIsNext));
  EXPECT_FALSE(store->HasKey(keys::kIsNext1));
  EXPECT_FALSE(store->HasKey(keys::kIsNext2));
}

// ---- the back key -------------------------------------------------------------------

class BackKey : public MenuWorld {};

// One press applies one rule, and the rows with two screens fix which rule wins. For "MainCanvas
// LevelPanel2" only the level panel gives way and the main screen stays; a second rule applied in
// the same press would have changed the main screen too.
TEST_F(BackKey, AppliesTheFirstMatchingRuleForEachState) {
  struct Row {
    const char* why;
    const char* before;
    const char* after;
  };
  const Row rows[] = {
      {"main screen: the quit confirmation", "MainCanvas", "Quite"},
      {"quit confirmation: closed again (our choice)", "Quite", "MainCanvas"},
      {"confirmation over the main screen: closed", "MainCanvas Quite", "MainCanvas"},
      {"mode selection: main screen", "ModeSelection", "MainCanvas"},
      {"first level panel: mode selection", "LevelPanel1", "ModeSelection"},
      {"second level panel: mode selection", "LevelPanel2", "ModeSelection"},
      {"both level panels: both closed", "LevelPanel1 LevelPanel2", "ModeSelection"},
      {"selection panel: first level panel", "SelectionPanal City", "LevelPanel1"},
      {"loading screen: nothing", "loading", "loading"},
      {"nothing shown: nothing", "", ""},
      {"a level panel comes before the main screen", "MainCanvas LevelPanel2", "MainCanvas ModeSelection"},
      {"the main screen comes before the mode selection", "MainCanvas ModeSelection",
       "Quite ModeSelection"},
      {"the mode selection comes before the confirmation", "Quite ModeSelection", "Quite MainCanvas"},
      {"the confirmation comes before the selection panel", "Quite SelectionPanal",
       "MainCanvas SelectionPanal"},
  };
  OpenMenuAndStep();
  for (const Row& row : rows) {
    SCOPED_TRACE(row.why);
    // SetShowing switches all eight screens on or off, so a row does not depend on what the row
    // before it left showing, and one menu serves the whole table.
    SetShowing(row.before);
    PressBack();
    // Showing() lists in a fixed order; compare as that order.
    std::string expected;
    // The row's words are put into kScreens order before comparing. For example "Quite MainCanvas"
    // becomes "MainCanvas Quite", which is how Showing() would list those two screens.
    for (const std::string& s : kScreens) {
      // Spaces are added around both strings so that only whole words match, including the first
      // and last word of the row.
      if ((" " + std::string(row.after) + " ").find(" " + s + " ") == std::string::npos) continue;
      if (!expected.empty()) expected += ' ';
      expected += s;
    }
    EXPECT_EQ(Showing(), expected);
  }
}

// Level 16 is chosen from the second panel, yet the back key leads to the first panel, since the
// selection panel has a single back rule.
TEST_F(BackKey, FromTheSelectionPanelHidesEverySelectionDisplayAlsoForTheSecondPanel) {
  OpenMenuAndStep();
  SetShowing("LevelPanel2");
  menu->Level1(16);
  ASSERT_EQ(ShownSel(), (std::vector<int>{16}));
  // A second display is switched on by hand. Hiding just the display of the chosen level would
  // pass without it, but then leave Sel3 showing.
  Object("Sel/Sel3").SetActive(true);
  PressBack();
  EXPECT_EQ(Showing(), "LevelPanel1");
  EXPECT_TRUE(ShownSel().empty());
}

// A held key that acted again would be visible: the second action closes the confirmation and
// brings back the main screen. "Quite" after five more frames therefore proves that holding does
// nothing.
TEST_F(BackKey, ActsOnlyOnTheFrameTheKeyGoesDown) {
  OpenMenuAndStep();
  auto& input = engine.Service<platform::Input>();
  input.PressKey(platform::Key::Escape);
  input.SetKeyHeld(platform::Key::Escape, true);
  Step();
  EXPECT_EQ(Showing(), "Quite");
  Step(5);  // held, not pressed again
  EXPECT_EQ(Showing(), "Quite");
}

// ---- the named buttons ------------------------------------------------------------------

class MenuButtons : public MenuWorld {};

// Rows run in order on one menu and one App, whose opened addresses and quit request add up over
// the table. That is why the address count is taken anew for each row and why the row that quits
// must stay at the end.
TEST_F(MenuButtons, EachNameHasItsEffectAndOtherNamesDoNothing) {
  const game::MenuWebAddresses urls = game::CurrentMenuWebAddresses();
  struct Row {
    std::string name;
    const char* before;
    const char* after;
    std::string opened;  // the address handed to the opener, if any
    bool quits;
  };
  const Row rows[] = {
      {"Play", "MainCanvas", "ModeSelection", "", false},
      {"Sound", "MainCanvas", "MainCanvas", "", false},
      {"SoundOff", "MainCanvas", "MainCanvas", "", false},
      {"Rate", "MainCanvas", "MainCanvas", urls.rate, false},
      {"Quit", "MainCanvas", "Quite", "", false},
      {"No", "Quite", "MainCanvas", "", false},
      {"Privacy", "MainCanvas", "MainCanvas", urls.privacy, false},
      {"Back", "ModeSelection", "MainCanvas", "", false},
      {"F1", "ModeSelection", "LevelPanel1", "", false},
      {"C1", "ModeSelection", "LevelPanel2", "", false},
      {"Zanbo", "MainCanvas", "MainCanvas", urls.zanbo, false},
      {"Quillet", "MainCanvas", "MainCanvas", urls.quillet, false},
      // Exact, case-sensitive comparison: near misses are ignored.
      {"play", "MainCanvas", "MainCanvas", "", false},
      {"QUIT", "MainCanvas", "MainCanvas", "", false},
      {" Yes", "Quite", "Quite", "", false},
      {"F1 ", "ModeSelection", "ModeSelection", "", false},
      {"", "MainCanvas", "MainCanvas", "", false},
      {"Level", "MainCanvas", "MainCanvas", "", false},
      // Last, as the quit request cannot be taken back.
      {"Yes", "Quite", "Quite", "", true},
  };
  OpenMenuAndStep();
  auto& app = engine.Service<platform::App>();
  for (const Row& row : rows) {
    SCOPED_TRACE("\"" + row.name + "\"");
    SetShowing(row.before);
    // The list of opened addresses is not emptied between rows, so each row is judged by its
    // growth: by one if the row names an address, otherwise by nothing.
    const size_t opened_before = app.opened_urls().size();
    Send(row.name);
    EXPECT_EQ(Showing(), row.after);
    if (row.opened.empty()) {
      EXPECT_EQ(app.opened_urls().size(), opened_before);
    } else {
      // This is an ASSERT because back() on the next line needs a list that is not empty.
      ASSERT_EQ(app.opened_urls().size(), opened_before + 1);
      EXPECT_EQ(app.opened_urls().back(), row.opened);
    }
    EXPECT_EQ(app.quit_requested(), row.quits);
  }
}

TEST_F(MenuButtons, SoundButtonsStopAndStartTheMusicAndSwapEachOther) {
  OpenMenuAndStep();
  // The event list is held by reference, so it grows with each Send and back() gives the latest
  // event. Copying it here would freeze it before the first button press.
  const auto& events = engine.Service<platform::AudioBackend>().events();
  Send("Sound");
  ASSERT_FALSE(events.empty());
  EXPECT_EQ(events.back().kind, platform::AudioEvent::Kind::Stop);
  EXPECT_EQ(events.back().source, "Music");
  EXPECT_FALSE(Active("MainCanvas/S1"));
  EXPECT_TRUE(Active("MainCanvas/S2"));
  Send("SoundOff");
  EXPECT_EQ(events.back().kind, platform::AudioEvent::Kind::Play);
  EXPECT_EQ(events.back().source, "Music");
  EXPECT_TRUE(Active("MainCanvas/S1"));
  EXPECT_FALSE(Active("MainCanvas/S2"));
  // Three entries are the three defaults written at creation, so a saved sound choice would make
  // it four.
  EXPECT_EQ(store->All().size(), 3u);  // the choice is not saved
}

// The four settings are stored before the menu opens, and each gets a different address, so two
// buttons with swapped settings would fail. The opened list must match the order of the presses.
TEST_F(MenuButtons, WebAddressesComeFromTheSettings) {
  auto& settings = engine.Service<platform::Settings>();
  settings.Set(game::kRateUrlSetting, std::string("https://rate.example.org/"));
  settings.Set(game::kPrivacyUrlSetting, std::string("https://privacy.example.org/"));
  settings.Set(game::kZanboUrlSetting, std::string("https://zanbo.example.org/"));
  settings.Set(game::kQuilletUrlSetting, std::string("https://quillet.example.org/"));
  OpenMenuAndStep();
  for (const char* name : {"Rate", "Privacy", "Zanbo", "Quillet"}) Send(name);
  EXPECT_EQ(engine.Service<platform::App>().opened_urls(),
            (Strings{"https://rate.example.org/", "https://privacy.example.org/", "https://zanbo.example.org/",
                     "https://quillet.example.org/"}));
}

// A newly made Settings object has none of the values that other tests set, so what is read here
// are the built-in defaults.
TEST_F(MenuButtons, TheDefaultAddressesAreWebAddresses) {
  const game::MenuWebAddresses urls = game::ReadMenuWebAddresses(platform::Settings());
  for (const std::string& url : {urls.rate, urls.privacy, urls.zanbo, urls.quillet}) {
    EXPECT_TRUE(platform::App::IsWebAddress(url)) << url;
  }
}

// ---- ads --------------------------------------------------------------------------------

class MenuAds : public MenuWorld {};

TEST_F(MenuAds, TwoSmallTopBannersShowAQuarterSecondAfterTheFirstFrame) {
  PlaceAdService();
  // Placing the service runs frames of its own and makes the banner slots. Clearing the calls
  // leaves only what the menu asks for.
  sim->ClearCalls();
  OpenMenuAndStep();
  // The delay is closed in from both sides: nothing at 0.2 seconds after the first frame, both
  // banners at 0.3. The further two seconds check that the request is not repeated.
  StepSeconds(0.2);
  EXPECT_TRUE(AdCalls("primary.BannerView.Show").empty());
  StepSeconds(0.1);
  EXPECT_EQ(AdCalls("primary.BannerView.Show"),
            (Strings{"primary.BannerView.Show(top-left-small)", "primary.BannerView.Show(top-right-small)"}));
  StepSeconds(2.0);
  EXPECT_EQ(AdCalls("primary.BannerView.Show").size(), 2u);
  EXPECT_TRUE(Errors().empty());
}

TEST_F(MenuAds, QuitAndBackButtonsRequestTheSecondaryInterstitialTheBackKeyDoesNot) {
  game::ADManager& service = PlaceAdService();
  OpenMenuAndStep();
  // Calls made while the menu was opening are dropped, so the counts of 1, 2 and 3 below belong to
  // the three button presses alone.
  sim->ClearCalls();
  const std::string show = "secondary.Show(" + service.interstitialPlacement + ")";

  PressBack();  // main screen -> confirmation, no ad
  EXPECT_EQ(Showing(), "Quite");
  EXPECT_TRUE(AdCalls("secondary.Show").empty());

  SetShowing("MainCanvas");
  Send("Back");  // the same rule, with the ad
  EXPECT_EQ(Showing(), "Quite");
  EXPECT_EQ(AdCalls("secondary.Show"), (Strings{show}));

  SetShowing("MainCanvas");
  Send("Quit");
  EXPECT_EQ(Showing(), "Quite");
  EXPECT_EQ(AdCalls("secondary.Show").size(), 2u);

  SetShowing("loading");
  Send("Back");  // no back rule matches: still the ad
  EXPECT_EQ(Showing(), "loading");
  EXPECT_EQ(AdCalls("secondary.Show").size(), 3u);
  EXPECT_TRUE(Errors().empty());
}

// The first error comes from the delayed banner request, which is why half a second passes before
// counting; both banners together give one error. Quit then adds the second.
TEST_F(MenuAds, WithoutAnAdServiceTheMenuLogsOneFaultPerRequestAndGoesOn) {
  OpenMenuAndStep();
  StepSeconds(0.5);
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("no ADManager"), std::string::npos) << Errors()[0];
  Send("Quit");
  EXPECT_EQ(Showing(), "Quite");  // the panels change before the ad request
  EXPECT_EQ(Errors().size(), 2u);
}

// ---- level choice --------------------------------------------------------------------------

class LevelChoice : public MenuWorld {
 protected:
  enum Panel { kFirst, kSecond };
  // The tractor texture left by choosing `level` on `panel`'s button: "Body<n>" or "Original".
  std::string TextureAfter(Panel panel, int level) {
    // The texture is put back before each choice. A result of "Original" therefore means that this
    // level left the material alone, not that an earlier level did.
    tractor_body->mainTexture = original_body;
    SetShowing(panel == kFirst ? "LevelPanel1" : "LevelPanel2");
    // The call goes through the engine's guard, so a fault in the menu lands in the error log,
    // where the tests count it, instead of ending the test.
    Guarded([&] {
      if (panel == kFirst) {
        menu->Level(level);
      } else {
        menu->Level1(level);
      }
    });
    if (!tractor_body->mainTexture) return "none";
    return tractor_body->mainTexture->name;
  }
};

// The first table repeats after six levels, so level 9 gives Body3 just as level 3 does. On the
// second panel level 16 gives Body4 (4 mod 5) and level 17 starts again at Body0.
TEST_F(LevelChoice, TractorTexturePerLevelOfEachPanel) {
  OpenMenuAndStep();
  // A dash in the game's table: the harvester levels 4 and 10 leave it.
  const char* first_panel[12] = {"Body0", "Body1", "Body2", "Body3",    "Original", "Body4",
                                 "Body0", "Body1", "Body2", "Body3",    "Original", "Body4"};
  for (int level = 0; level < 12; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(TextureAfter(kFirst, level), first_panel[level]);
  }
  // The second panel goes round the five looks: (level - 12) mod 5.
  const char* second_panel[12] = {"Body0", "Body1", "Body2", "Body3", "Body4", "Body0",
                                  "Body1", "Body2", "Body3", "Body4", "Body0", "Body1"};
  for (int level = 12; level < 24; ++level) {
    SCOPED_TRACE(level);
    EXPECT_EQ(TextureAfter(kSecond, level), second_panel[level - 12]);
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LevelChoice, ChoosingALevelOpensItsSelectionPanelAndRemembersIt) {
  OpenMenuAndStep();
  SetShowing("LevelPanel1");
  menu->Level(7);
  EXPECT_EQ(MainMenuManager::Level_num, 7);
  EXPECT_EQ(store->GetInt(keys::kLevelsNo), 7);
  EXPECT_EQ(Showing(), "SelectionPanal City");
  EXPECT_EQ(ShownSel(), (std::vector<int>{7}));

  SetShowing("LevelPanel2");
  menu->Level1(20);
  EXPECT_EQ(MainMenuManager::Level_num, 20);  // the index itself, no offset
  EXPECT_EQ(store->GetInt(keys::kLevelsNo), 20);
  EXPECT_EQ(Showing(), "SelectionPanal City");
  // Display 7 is still on because choosing a level shows its own display and hides no other.
  // SetShowing does not touch the displays either, as they are not in kScreens.
  EXPECT_EQ(ShownSel(), (std::vector<int>{7, 20}));
}

// Indices 12 and 23 go to the first panel's function and 0 and 11 to the second's. Each is outside
// that panel's texture table but inside the 24 displays, so the rest of the choice must go through
// without an error.
TEST_F(LevelChoice, AnIndexOutsideThePanelSkipsOnlyTheTexture) {
  OpenMenuAndStep();
  struct Row {
    Panel panel;
    int level;
  };
  const Row rows[] = {{kFirst, 12}, {kFirst, 23}, {kSecond, 0}, {kSecond, 11}};
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    // The displays are hidden for each row, since a choice leaves earlier ones on and ShownSel()
    // would otherwise list those too.
    for (int i = 0; i < sel_count; ++i) Object("Sel/Sel" + std::to_string(i)).SetActive(false);
    EXPECT_EQ(TextureAfter(row.panel, row.level), "Original");
    EXPECT_EQ(MainMenuManager::Level_num, row.level);
    EXPECT_EQ(store->GetInt(keys::kLevelsNo), row.level);
    EXPECT_EQ(Showing(), "SelectionPanal City");
    EXPECT_EQ(ShownSel(), (std::vector<int>{row.level}));
  }
  EXPECT_TRUE(Errors().empty());
}

TEST_F(LevelChoice, SelShorterThanTheIndexIsAFaultOfTheSceneAndOpensNothing) {
  // The count must be set before the menu opens, because the scene builder reads it while filling
  // Sel. Ten displays have the indices 0 to 9, so level 11 is past the end.
  sel_count = 10;
  OpenMenuAndStep();
  SetShowing("LevelPanel1");
  Guarded([&] { menu->Level(11); });
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("Sel[11]"), std::string::npos) << Errors()[0];
  EXPECT_EQ(Showing(), "LevelPanel1 City");  // the steps before the display have run
  EXPECT_EQ(MainMenuManager::Level_num, 11);
}

TEST_F(LevelChoice, FewerTexturesThanTheTableNamesIsAFaultOfTheScene) {
  // SetUp has already made five textures, and the builder hands the list to the menu when the
  // scene loads, so it is cut down between the two. Level 3 needs index 3, while the last one left
  // is 1.
  bodies.resize(2);
  OpenMenuAndStep();
  SetShowing("LevelPanel1");
  Guarded([&] { menu->Level(3); });
  ASSERT_EQ(Errors().size(), 1u);
  EXPECT_NE(Errors()[0].find("TextureTractor[3]"), std::string::npos) << Errors()[0];
  EXPECT_EQ(tractor_body->mainTexture, original_body);
}

// ---- start and scene change ---------------------------------------------------------------

class SceneChange : public MenuWorld {};

// The rows include neighbours on both sides of a change, such as 11 and 12, 13 and 14, or 17, 18
// and 19, so a simple range of levels would not pass.
TEST_F(SceneChange, SixGameSecondsAfterTheStartControlTheLevelsSceneLoads) {
  struct Row {
    int level;
    const char* scene;
  };
  const Row rows[] = {
      {12, "CutScene"}, {13, "CutScene"},    {17, "CutScene"},    {19, "CutScene"},    {0, "SampleScene"},
      {11, "SampleScene"}, {14, "SampleScene"}, {18, "SampleScene"}, {23, "SampleScene"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.level);
    // The menu is opened again for every row because the row before it ended in another scene.
    OpenMenuAndStep();
    SetShowing(row.level < 12 ? "LevelPanel1" : "LevelPanel2");
    if (row.level < 12) {
      menu->Level(row.level);
    } else {
      menu->Level1(row.level);
    }
    menu->StartMission();
    EXPECT_EQ(Showing(), "loading");
    // The wait is split to pin the moment of the load: at 5.95 seconds the menu is still active,
    // and 0.05 later, at 6.0, the new scene must be.
    StepSeconds(5.95);
    EXPECT_EQ(engine.ActiveScene().name(), "Menu");
    StepSeconds(0.05);
    EXPECT_EQ(engine.ActiveScene().name(), row.scene);
  }
}

TEST_F(SceneChange, TheSixSecondsAreGameTime) {
  OpenMenuAndStep();
  menu->Level(2);
  menu->StartMission();
  // The scale is halved after the menu has opened, because opening it sets the scale back to 1.
  engine.SetTimeScale(0.5f);
  engine.StepFrames(690, 1.0f / 60.0f);  // 11.5 real seconds, 5.75 of game time
  EXPECT_EQ(engine.ActiveScene().name(), "Menu");
  // Sixty more frames are one real second, or 0.5 of game time. That makes 6.25 in total, past the
  // six seconds.
  engine.StepFrames(60, 1.0f / 60.0f);
  EXPECT_EQ(engine.ActiveScene().name(), "SampleScene");
}

TEST_F(SceneChange, APendingSceneChangeLoadsOnceAndTheBackKeyCannotStopIt) {
  OpenMenuAndStep();
  SetShowing("LevelPanel1");
  menu->Level(5);
  menu->StartMission();
  StepSeconds(1.0);
  menu->StartMission();  // a second press while loading
  PressBack();
  EXPECT_EQ(Showing(), "loading");
  // The count is taken once the menu itself is loaded, so exactly one more load is expected.
  const int loads = engine.scene_loads();
  // If the second press started a timer of its own, it would end about seven seconds after the
  // first press. Waiting eight more seconds, to about nine, leaves room for such a second load to
  // be counted.
  StepSeconds(8.0);
  EXPECT_EQ(engine.ActiveScene().name(), "SampleScene");
  EXPECT_EQ(engine.scene_loads(), loads + 1);
}

// Level_num is static and keeps its 17 after the scene change, while _instance turns empty because
// the component it referred to went away with the menu scene.
TEST_F(SceneChange, TheChosenLevelOutlivesTheMenu) {
  OpenMenuAndStep();
  menu->Level1(17);
  menu->StartMission();
  StepSeconds(6.1);
  ASSERT_EQ(engine.ActiveScene().name(), "CutScene");
  EXPECT_EQ(MainMenuManager::Level_num, 17);
  EXPECT_FALSE(MainMenuManager::_instance);
}

}  // namespace
