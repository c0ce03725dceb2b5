/*
 * Turns the ad enums into fixed text and keeps no state. The switches have no default case, so a
 * value they do not list drops out to "?" and the caller never gets a null pointer. Every result
 * is a string literal, valid for the whole run and not to be freed.
 */
#include "platform/ads/ad_types.h"

#include "platform/ads/consent_service.h"
#include "platform/ads/secondary_ad_network.h"

namespace platform::ads {

// A two-way test with no "?": whatever is not Foreground reads as "Background".
const char* AppStateName(AppState state) { return state == AppState::Foreground ? "Foreground" : "Background"; }

const char* AdPositionName(AdPosition position) {
  switch (position) {
    case AdPosition::Top:
      return "Top";
    case AdPosition::Bottom:
      return "Bottom";
    case AdPosition::TopLeft:
      return "TopLeft";
    case AdPosition::TopRight:
      return "TopRight";
    case AdPosition::BottomLeft:
      return "BottomLeft";
    case AdPosition::BottomRight:
      return "BottomRight";
    case AdPosition::Center:
      return "Center";
  }
  return "?";
}

// Unspecified has its own text, so a log can tell a tag that was never set from one set to false.
const char* TagName(TagForChildDirectedTreatment tag) {
  switch (tag) {
    case TagForChildDirectedTreatment::Unspecified:
      return "unspecified";
    case TagForChildDirectedTreatment::False:
      return "false";
    case TagForChildDirectedTreatment::True:
      return "true";
  }
  return "?";
}

const char* OrientationName(ScreenOrientation orientation) {
  switch (orientation) {
    case ScreenOrientation::Portrait:
      return "Portrait";
    case ScreenOrientation::LandscapeLeft:
      return "LandscapeLeft";
    case ScreenOrientation::LandscapeRight:
      return "LandscapeRight";
  }
  return "?";
}

// Unknown is an ordinary status with its own text; "?" is left for values outside the list.
const char* ConsentStatusName(ConsentStatus status) {
  switch (status) {
    case ConsentStatus::Unknown:
      return "unknown";
    case ConsentStatus::NotRequired:
      return "not required";
    case ConsentStatus::Required:
      return "required";
    case ConsentStatus::Obtained:
      return "obtained";
  }
  return "?";
}

const char* CompletionStateName(ShowCompletionState state) {
  switch (state) {
    case ShowCompletionState::Skipped:
      return "skipped";
    case ShowCompletionState::Completed:
      return "completed";
    case ShowCompletionState::Unknown:
      return "unknown";
  }
  return "?";
}

}  // namespace platform::ads
