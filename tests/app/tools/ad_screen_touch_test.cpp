// The ad screen's controls measured for a finger: big enough on the smallest
// phone held sideways, and named one by one on a screen too small for them,
// so the check cannot pass by measuring nothing.

#include "app/tools/ad_screen_touch.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

namespace {

std::set<std::string> FaultyPaths(glm::vec2 window, float min_size) {
  std::set<std::string> paths;
  for (const platform::LayoutFault& fault : farmapp::CheckAdScreenTouchSizes(window, min_size)) {
    paths.insert(fault.path);
  }
  return paths;
}

TEST(AdScreenTouch, EveryControlIsBigEnoughOnAPhoneAndNamedWhereItIsNot) {
  const std::set<std::string> every = {
      "full-screen ad/Close", "full-screen ad/Skip",         "full-screen ad/Visit advertiser",
      "consent form/Consent", "consent form/Do not consent", "consent form/Close"};
  struct Case {
    const char* what;
    glm::vec2 window;
    float min_size;
    std::set<std::string> faulty;
  } cases[] = {
      {"a phone held sideways", platform::kPhoneScreen, 44.0f, {}},
      {"the reference screen", {1280.0f, 720.0f}, 44.0f, {}},
      {"a phone held upright", {390.0f, 844.0f}, 44.0f, every},
      {"a phone held sideways, asking 48", platform::kPhoneScreen, 48.0f, every},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(FaultyPaths(c.window, c.min_size), c.faulty);
  }
}

TEST(AdScreenTouch, TheFaultSaysHowBigTheControlIsShown) {
  for (const platform::LayoutFault& fault : farmapp::CheckAdScreenTouchSizes({640.0f, 320.0f})) {
    if (fault.path != "full-screen ad/Close") continue;
    EXPECT_EQ(fault.what, "the button is 67 x 37 pixels on a 640 x 320 phone screen, under the 44 x 44 a finger needs");
    return;
  }
  ADD_FAILURE() << "the close control on a 640 x 320 screen was not named";
}

}  // namespace
