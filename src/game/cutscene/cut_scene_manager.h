#pragma once
// The cutscene scene's one component: it shows the chosen level's set piece,
// plays that level's phone call line by line with its voice clips, then
// blurs the screen and loads the gameplay scene. The skip control ends the
// scene early the same way.

#include <memory>
#include <string>
#include <vector>

#include "game/cutscene/dialogue_script.h"
#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/ui/ui.h"

namespace game {

class CutSceneManager : public platform::Component {
 public:
  using ObjectRef = platform::Ref<platform::SceneObject>;
  using ClipList = std::vector<std::shared_ptr<platform::AudioClip>>;

  // Scene fields, in declaration order.
  std::vector<ObjectRef> Levels;  // set pieces, by level index - 12
  ClipList Collect;               // dialogue 1's voice clips, one per step
  ClipList Collect1;              // dialogue 2's
  ClipList Collect2;              // dialogue 3's
  ClipList Collect3;              // dialogue 4's (no level plays it)
  ObjectRef blurPanal;            // shown over the scene at its end
  platform::Ref<platform::Text> textchange;  // the current line

  // The skip control.
  void SkipButton();

  // The calls, each a timed sequence; the clips play on the audio source of
  // this component's own object.
  platform::Sequence InstructionLevel1();
  platform::Sequence InstructionLevel2();
  platform::Sequence InstructionLevel3();
  platform::Sequence InstructionLevel4();
  // What the skip control starts.
  platform::Sequence StopCutScenr();

  bool skipped() const { return skipped_; }

  void Start() override;
  static void Describe(platform::Fields<CutSceneManager>& f);

 private:
  platform::Sequence PlayDialogue(const cutscene::CallerLines& caller, ClipList CutSceneManager::*clips,
                                  const char* clips_name);
  platform::AudioSource& Speaker() const;

  bool skipped_ = false;
};

}  // namespace game
