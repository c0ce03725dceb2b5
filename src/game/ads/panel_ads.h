#pragma once
// Ad moments on panels. GamePlayAds sits on panels of the gameplay scene,
// LevelPauseAds on the pause panel: each opening shows the two top small
// banners and takes one turn of the interstitial rotation; closing hides the
// banners. MainMenuAds marks the main menu and does nothing: the menu shows
// its own banners.

#include "platform/engine.h"

namespace game {

class PanelAds : public platform::Component {
 public:
  void OnEnable() override;
  void OnDisable() override;
};

class GamePlayAds : public PanelAds {};
class LevelPauseAds : public PanelAds {};
class MainMenuAds : public platform::Component {};

}  // namespace game
