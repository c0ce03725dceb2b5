// The primary network's twelve ad units: each one's settings key and scene
// field reach the service's own field, and no other.

#include "game/ads/ad_settings.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "game/ads/ad_manager.h"
#include "platform/core/fields.h"
#include "platform/settings/settings.h"
#include "support/engine_fixture.h"

namespace {

using game::ADManager;

// One row ties a unit's two outside names to the ADManager member they must reach. Both tests read
// the member through its pointer, so one loop body serves every row.
struct UnitCase {
  const char* settings_key;
  const char* scene_field;
  std::string ADManager::*member;
  // What the member holds while its settings key is not overridden, and the text the first test
  // writes back after each round.
  const char* fallback;
};

// The nine banner rows share one fallback, so a mix-up between two banners shows only through the
// value a test sets, not through the fallbacks.
const UnitCase kUnits[] = {
    {"ads.primary.banner_smart_top_id", "bannerSmartID", &ADManager::bannerSmartID, "test-unit/banner"},
    {"ads.primary.banner_bottom_left_small_id", "bannerBottomLeftSmallAU", &ADManager::bannerBottomLeftSmallAU,
     "test-unit/banner"},
    {"ads.primary.banner_bottom_right_small_id", "bannerBottomRightSmallAU", &ADManager::bannerBottomRightSmallAU,
     "test-unit/banner"},
    {"ads.primary.banner_top_left_small_id", "bannerTopLeftSmallAU", &ADManager::bannerTopLeftSmallAU,
     "test-unit/banner"},
    {"ads.primary.banner_top_right_small_id", "bannerTopRightSmallAU", &ADManager::bannerTopRightSmallAU,
     "test-unit/banner"},
    {"ads.primary.banner_bottom_right_large_id", "bannerBottomRightLargeAU", &ADManager::bannerBottomRightLargeAU,
     "test-unit/banner"},
    {"ads.primary.banner_bottom_left_large_id", "bannerBottomLeftLargeAU", &ADManager::bannerBottomLeftLargeAU,
     "test-unit/banner"},
    {"ads.primary.banner_top_left_large_id", "bannerTopLeftLargeAU", &ADManager::bannerTopLeftLargeAU,
     "test-unit/banner"},
    {"ads.primary.banner_top_right_large_id", "bannerTopRightLargeAU", &ADManager::bannerTopRightLargeAU,
     "test-unit/banner"},
    {"ads.primary.app_open_id", "openAdID", &ADManager::openAdID, "test-unit/app-open"},
    {"ads.primary.interstitial_id", "interstitialID", &ADManager::interstitialID, "test-unit/interstitial"},
    {"ads.primary.rewarded_id", "rewardedVideoID", &ADManager::rewardedVideoID, "test-unit/rewarded"},
};

// A scene value is read by the field itself; a string needs no look-ups.
class NoLookups : public platform::LoadContext {
 public:
  Target ResolvePath(const platform::SceneValue& value) override { Fail(value, "no paths here"); }
  std::vector<platform::SceneObject*> ExpandChildren(const platform::SceneValue&) override { return {}; }
  std::shared_ptr<platform::Asset> ResolveAsset(const platform::SceneValue&) override { return nullptr; }
  // Runs the work at once, because the test compares the member right after the read and no later
  // pass here would run a kept callback.
  void Defer(std::function<void()> resolve) override { resolve(); }
};

class AdUnits : public farmtest::EngineFixture {};

// Each round overrides one key and checks all twelve members, so a key that reaches a second
// member fails as surely as one that misses its own.
TEST_F(AdUnits, EachSettingsKeyOverridesItsOwnUnitOnly) {
  for (const UnitCase& unit : kUnits) {
    SCOPED_TRACE(unit.settings_key);
    // Set before the service is spawned, as the members are compared with no frame stepped in
    // between.
    engine.Service<platform::Settings>().Set(unit.settings_key, std::string("from-settings"));
    ADManager& service = Spawn<ADManager>(std::string("ADManager ") + unit.scene_field);
    for (const UnitCase& other : kUnits) {
      // The row's address tells whether it is the overridden one. With the app-open key set,
      // openAdID must read "from-settings" and interstitialID still "test-unit/interstitial".
      EXPECT_EQ(service.*other.member, &other == &unit ? "from-settings" : other.fallback) << other.scene_field;
    }
    // Without this, the next round would find this unit still at "from-settings" where it expects
    // the fallback.
    engine.Service<platform::Settings>().Set(unit.settings_key, std::string(unit.fallback));
  }
  EXPECT_TRUE(Warnings().empty());
}

// One service takes all the rows in turn. Each value carries its field's name, such as
// "scene-openAdID", so a field that wrote to another member would leave its own without the
// expected text.
TEST_F(AdUnits, EachSceneFieldSetsItsOwnUnit) {
  const platform::TypeInfo* type = platform::TypeRegistry::Get().Find("ADManager");
  ASSERT_NE(type, nullptr);
  ADManager& service = Spawn<ADManager>("ADManager");
  NoLookups context;
  for (const UnitCase& unit : kUnits) {
    const platform::FieldInfo* field = type->FindField(unit.scene_field);
    ASSERT_NE(field, nullptr) << unit.scene_field;
    platform::SceneValue value;
    value.kind = platform::SceneValue::Kind::String;
    value.text = std::string("scene-") + unit.scene_field;
    field->read(&service, value, context);
    EXPECT_EQ(service.*unit.member, value.text);
  }
}

}  // namespace
