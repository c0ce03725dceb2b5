#pragma once
// Values the two ad networks and the game's ad service pass between them.

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>

namespace platform::ads {

// Which thread a network delivers a kind of callback on.
enum class CallbackThread { Main, Network };

// The app as the platform reports it: in front of the player or not.
enum class AppState { Foreground, Background };
const char* AppStateName(AppState state);  // "Foreground", "Background"

// A banner's size in density-independent units.
struct AdSize {
  int width = 0;
  int height = 0;
  friend bool operator==(const AdSize&, const AdSize&) = default;
};
// The primary network's named sizes.
inline constexpr AdSize kStandardBanner{320, 50};
inline constexpr AdSize kMediumRectangle{300, 250};

// The primary network's anchored screen positions ("Top" is top centre).
enum class AdPosition { Top, Bottom, TopLeft, TopRight, BottomLeft, BottomRight, Center };
const char* AdPositionName(AdPosition position);

// How every request of the app is to be treated; three-valued on purpose:
// "unspecified" is not the same as "false".
enum class TagForChildDirectedTreatment { Unspecified, False, True };
struct RequestConfiguration {
  TagForChildDirectedTreatment tagForChildDirectedTreatment = TagForChildDirectedTreatment::Unspecified;
};
const char* TagName(TagForChildDirectedTreatment tag);  // "unspecified", "false", "true"

// One ad request. A fresh one has nothing set.
struct AdRequest {
  std::set<std::string> keywords;
};

enum class ScreenOrientation { Portrait, LandscapeLeft, LandscapeRight };
const char* OrientationName(ScreenOrientation orientation);

// A load or show error of the primary network. Its text form is what the
// game writes to its log.
struct AdError {
  int code = 0;
  std::string message;
  std::string ToString() const { return message; }
};

// Where a delivered ad came from; the game only logs its text form.
struct ResponseInfo {
  std::string responseId;
  std::string ToString() const { return "ResponseId: " + responseId; }
};

// What an impression earned.
struct AdValue {
  int64_t value = 0;  // in millionths of the currency unit
  std::string currencyCode;
};

// What watching a rewarded ad to the end earns.
struct Reward {
  std::string type;
  double amount = 0.0;
};

// Result of the primary network's initialisation, per mediated source.
struct InitializationStatus {
  std::map<std::string, bool> adapterReady;
};

}  // namespace platform::ads
