#include "game/cutscene/cut_scene_manager.h"

#include "game/shared/level_state.h"

namespace game {

namespace {

using platform::At;

constexpr int kFirstLevelWithSetPiece = 12;
constexpr float kSkipSilenceSeconds = 1.0f;  // between cutting the voice and the blur

// The levels that open with a call: their set piece and the call played.
struct CallOfLevel {
  int level;
  platform::Sequence (CutSceneManager::*dialogue)();
};
constexpr CallOfLevel kCalls[] = {
    {12, &CutSceneManager::InstructionLevel1},
    {13, &CutSceneManager::InstructionLevel3},
    {17, &CutSceneManager::InstructionLevel2},
    {19, &CutSceneManager::InstructionLevel3},
};

}  // namespace

void CutSceneManager::Start() {
  // Chosen once per load of the scene; any other level shows nothing and
  // leaves only the skip control.
  const int level = LevelState::Level_num;
  for (const CallOfLevel& call : kCalls) {
    if (call.level != level) continue;
    At(Levels, level - kFirstLevelWithSetPiece, "Levels")->SetActive(true);
    StartSequence((this->*call.dialogue)());
    return;
  }
}

platform::Sequence CutSceneManager::InstructionLevel1() {
  return PlayDialogue(cutscene::kFarmerCall, &CutSceneManager::Collect, "Collect");
}
platform::Sequence CutSceneManager::InstructionLevel2() {
  return PlayDialogue(cutscene::kTruckCall, &CutSceneManager::Collect1, "Collect1");
}
platform::Sequence CutSceneManager::InstructionLevel3() {
  return PlayDialogue(cutscene::kBusCall, &CutSceneManager::Collect2, "Collect2");
}
platform::Sequence CutSceneManager::InstructionLevel4() {
  return PlayDialogue(cutscene::kSchoolBusCall, &CutSceneManager::Collect3, "Collect3");
}

// `caller` is one of the script's constants and `clips` names a member, so
// both outlive the sequence, which ends with this component at the latest.
// After a skip the call goes silent (no more lines, clips or its own blur)
// but keeps its clock: when its own end comes before the skip's, it still
// loads the level then.
platform::Sequence CutSceneManager::PlayDialogue(const cutscene::CallerLines& caller, ClipList CutSceneManager::*clips,
                                                 const char* clips_name) {
  for (int step = 0; step < cutscene::kStepCount; ++step) {
    if (!skipped_) {
      textchange->text = cutscene::LineOf(step, caller);
      // Once, over whatever still plays: a long clip overlaps the next line's.
      Speaker().PlayOneShot(At(this->*clips, step, clips_name));
    }
    co_await platform::Wait(cutscene::kDialogueSteps[static_cast<size_t>(step)].wait_seconds);
  }
  if (!skipped_) blurPanal->SetActive(true);
  co_await platform::Wait(cutscene::kBlurSeconds);
  platform::LoadScene("SampleScene");
}

void CutSceneManager::SkipButton() {
  // Our choice: a skip ends the call (no more lines or clips behind the
  // blur) and later presses of the skip control are ignored. The level
  // loads three seconds after the first press, or at the call's own end if
  // that comes first: whichever load is asked first wins the frame.
  if (skipped_) return;
  skipped_ = true;
  StartSequence(StopCutScenr());
}

platform::Sequence CutSceneManager::StopCutScenr() {
  Speaker().Stop();  // cuts the clip that is playing
  co_await platform::Wait(kSkipSilenceSeconds);
  blurPanal->SetActive(true);
  co_await platform::Wait(cutscene::kBlurSeconds);
  platform::LoadScene("SampleScene");
}

platform::AudioSource& CutSceneManager::Speaker() const {
  auto* source = sceneObject().GetComponent<platform::AudioSource>();
  if (!source) throw platform::SceneDataError("CutSceneManager on \"" + sceneObject().Path() + "\" has no AudioSource");
  return *source;
}

void CutSceneManager::Describe(platform::Fields<CutSceneManager>& f) {
  f.field("Levels", &CutSceneManager::Levels)
      .field("Collect", &CutSceneManager::Collect)
      .field("Collect1", &CutSceneManager::Collect1)
      .field("Collect2", &CutSceneManager::Collect2)
      .field("Collect3", &CutSceneManager::Collect3)
      .field("blurPanal", &CutSceneManager::blurPanal)
      .field("textchange", &CutSceneManager::textchange);
  f.call("SkipButton", &CutSceneManager::SkipButton);
}

FARM_REGISTER_TYPE(CutSceneManager);

}  // namespace game
