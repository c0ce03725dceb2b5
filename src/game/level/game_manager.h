#pragma once
// The level director of the gameplay scene: sets up the chosen level, runs
// the countdown, owns the outcome, and holds what the rest of a level play
// reads and writes.

#include <memory>
#include <string>
#include <vector>

#include "platform/audio/audio.h"
#include "platform/engine.h"
#include "platform/render/render.h"
#include "platform/ui/ui.h"

namespace game {

class GameManager : public platform::Component {
 public:
  template <class T>
  using Ref = platform::Ref<T>;
  using ObjectRef = platform::Ref<platform::SceneObject>;

  // Process-wide: the registered director, and whether the countdown runs.
  // Both outlive scene loads.
  static inline Ref<GameManager> instance;
  static inline bool m_startTimer = false;

  // Scene fields, in declaration order.
  ObjectRef Player;
  std::vector<ObjectRef> Levels;
  std::vector<ObjectRef> Vehicale;
  std::vector<ObjectRef> Field;
  std::vector<ObjectRef> Field1;
  std::vector<ObjectRef> items;
  std::vector<ObjectRef> PessMode;
  ObjectRef LevelCompPanal;
  ObjectRef LevelFailedPanal;
  ObjectRef LevelPausePanal;
  ObjectRef InstructionPanal;
  ObjectRef FlickerPanal;
  ObjectRef CheckPointPanal;
  ObjectRef ActiveTractor;
  ObjectRef Trollypum;
  ObjectRef TrollyCorn;
  int levelno = 0;
  int vheno = 0;
  Ref<platform::Transform> TractorStartPosition;
  Ref<platform::Transform> PlayerStartingPoint;
  std::vector<std::shared_ptr<platform::Material>> Tex;
  bool IsComp = false;
  bool IsFail = false;
  int FieldCount = 0;
  std::vector<std::string> Instruc;
  ObjectRef BGCanvas;
  ObjectRef KartCanvas;
  ObjectRef KartCam;
  ObjectRef THpsCam;
  Ref<platform::AudioSource> BgSound;
  Ref<platform::Text> m_timerLabel;
  Ref<platform::Text> Inst;
  int m_startingMinutes = 10;
  int m_seconds = 30;
  float m_leftTime = 0.0f;
  Ref<platform::Slider> FieldSlider;
  ObjectRef env;
  ObjectRef TS;
  std::shared_ptr<platform::AudioClip> L1;
  std::shared_ptr<platform::AudioClip> L2;

  // Outcomes (callable in any state; each panel shows at most once).
  void LevelComplete();
  void LevelFailed();
  int GetLeftMinutes() const;
  int GetLeftSeconds() const;
  float GetInitialTime() const;
  // Every button of the gameplay scene calls this with its fixed name.
  void GamePlayUIFunc(const std::string& Btn_Name);

  void Awake() override;
  void Start() override;
  void Update() override;
  static void Describe(platform::Fields<GameManager>& f);

 private:
  // The steps of the level setup that take more than a line.
  void StartLevelMusic();
  void PrepareFields();
  void PlaceVehicle();
  void PlacePlayerAtStartPoint();
  // The "Skip" button: closes the instruction and starts the level on foot.
  void StartLevelOnFoot();
  void ShowCarriedLoad();
  void CountDown(float elapsed);
  void WriteTimerLabel();

  // What rounding m_leftTime to a float has kept back, in seconds (see CountDown).
  double left_time_carry_ = 0.0;
};

}  // namespace game
