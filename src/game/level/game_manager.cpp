#include "game/level/game_manager.h"

#include <charconv>
#include <cmath>
#include <cstring>
#include <cstdio>

#include "game/audio/audio_manager_bg.h"
#include "game/level/saved_progress.h"
#include "game/shared/level_rules.h"
#include "game/shared/level_state.h"

namespace game {

namespace {

using platform::At;
using platform::SceneDataError;
using platform::SceneObject;

// The pause panel slows the game almost to a stop rather than freezing it.
constexpr float kPausedTimeScale = 0.001f;

// The menu's choice is only ever 0-23; anything else would index past the
// level tables, so the setup stops there instead.
void RequireLevelIndex(int level) {
  if (level < 0 || level >= kLevelCount) {
    throw SceneDataError("MainMenuManager.Level_num " + std::to_string(level) + " is not a level index (0-23)");
  }
}

SceneObject& FindTagged(const char* tag) {
  SceneObject* found = platform::FindWithTag(tag);
  if (!found) throw SceneDataError(std::string("no active object tagged \"") + tag + "\"");
  return *found;
}

platform::MeshRenderer& RendererOf(const SceneObject& piece) {
  auto* renderer = piece.GetComponent<platform::MeshRenderer>();
  if (!renderer) throw SceneDataError("field piece \"" + piece.Path() + "\" has no MeshRenderer");
  return *renderer;
}

// The label pattern "0 0": tens digit(s), a space, the units digit, with a
// leading 0 below ten (7 -> "0 7", 123 -> "12 3").
// Runs every frame, so it formats by hand rather than through printf.
int WriteTwoDigitPattern(char* out, size_t size, int value) {
  char* const end = out + size;
  char* at = out;
  if (value < 0 && at < end) *at++ = '-';
  const long long magnitude = std::llabs(static_cast<long long>(value));
  at = std::to_chars(at, end, magnitude / 10).ptr;
  if (at < end) *at++ = ' ';
  at = std::to_chars(at, end, magnitude % 10).ptr;
  return static_cast<int>(at - out);
}

}  // namespace

// ---- creation and level setup ------------------------------------------------

void GameManager::Awake() {
  platform::Time::SetTimeScale(1.0f);
  env->SetActive(true);
  // The director of an unloaded scene reads as destroyed, so each newly
  // loaded gameplay scene's director takes over here.
  if (!instance) instance = this;
}

void GameManager::Start() {
  FieldCount = 0;
  FieldSlider->value = 0.0f;

  levelno = LevelState::Level_num;
  RequireLevelIndex(levelno);
  const LevelRules& rules = RulesOf(levelno);
  At(Levels, levelno, "Levels")->SetActive(true);

  StartLevelMusic();
  // The vehicle the timed sequences hold still is picked with the scene's
  // vheno, before the field table may change it.
  ActiveTractor = At(Vehicale, vheno, "Vehicale");
  PrepareFields();
  PlaceVehicle();
  if (rules.on_foot_start) PlacePlayerAtStartPoint();

  if (rules.trolley == StartTrolley::TrollyCorn) TrollyCorn->SetActive(true);
  if (rules.trolley == StartTrolley::Trollypum) Trollypum->SetActive(true);

  TS = platform::FindObjectByName(kLevelSoundsName);
  Inst->text = At(Instruc, levelno, "Instruc");
  AudioManagerBG::instance1234->InStructionVoice();
}

void GameManager::StartLevelMusic() {
  // The second panel's levels keep whatever music the scene gave BgSound.
  if (levelno > kLastLevelOfFirstPanel) return;
  BgSound->clip = levelno % 2 == 0 ? L1 : L2;
  BgSound->Play();
}

void GameManager::PrepareFields() {
  const LevelRules& rules = RulesOf(levelno);
  if (rules.field == FieldArray::None) return;
  if (rules.vehicle >= 0) vheno = rules.vehicle;
  for (const ObjectRef& piece_ref : rules.field == FieldArray::Field1 ? Field1 : Field) {
    SceneObject& piece = *piece_ref;
    RendererOf(piece).material = At(Tex, levelno, "Tex");
    piece.child(0).SetActive(true);
    if (rules.field_look >= 0) piece.child(rules.field_look).SetActive(true);
  }
}

void GameManager::PlaceVehicle() {
  platform::Transform& start = FindTagged("StartingPoint").transform();
  TractorStartPosition = &start;
  SceneObject& vehicle = *At(Vehicale, vheno, "Vehicale");
  vehicle.transform().SetLocalPosition(start.position());
  vehicle.transform().SetLocalEulerAngles(start.localEulerAngles());
  // Activated last: the vehicle's own first frame comes after the route's,
  // later in this same start pass.
  vehicle.SetActive(true);
}

void GameManager::PlacePlayerAtStartPoint() {
  platform::Transform& point = FindTagged("PlayerStartingPoint").transform();
  PlayerStartingPoint = &point;
  platform::Transform& player = Player->transform();
  player.SetLocalPosition(point.position() + glm::vec3(0.0f, 1.0f, 0.0f));
  player.SetLocalEulerAngles(point.localEulerAngles());
}

// ---- countdown ---------------------------------------------------------------------

void GameManager::Update() {
  if (!m_startTimer || m_leftTime <= 0.0f) return;
  // Scaled time: the pause panel's 0.001 stretches the countdown a thousandfold.
  CountDown(platform::Time::deltaTime());
  m_startingMinutes = GetLeftMinutes();
  m_seconds = GetLeftSeconds();
  if (m_leftTime > 0.0f) {
    WriteTimerLabel();
    return;
  }
  m_timerLabel->text = "0 0 : 0 0";
  m_startTimer = false;
  LevelFailed();
}

// m_leftTime is a float, whose steps are 6e-5 s from 512 s up: a paused
// frame's 1.7e-5 s would be rounded away every frame and the countdown would
// stand still. What each subtraction rounds off is carried into the next, so
// the paused frames still add up.
void GameManager::CountDown(float elapsed) {
  const double exact = static_cast<double>(m_leftTime) - static_cast<double>(elapsed) - left_time_carry_;
  m_leftTime = static_cast<float>(exact);
  left_time_carry_ = static_cast<double>(m_leftTime) - exact;
}

void GameManager::WriteTimerLabel() {
  // Written into the label's own string, so a running countdown allocates
  // nothing per frame.
  char buffer[64];
  int length = WriteTwoDigitPattern(buffer, sizeof buffer, m_startingMinutes);
  constexpr char kSeparator[] = " : ";
  std::memcpy(buffer + length, kSeparator, sizeof kSeparator - 1);
  length += static_cast<int>(sizeof kSeparator - 1);
  length += WriteTwoDigitPattern(buffer + length, sizeof buffer - length, m_seconds);
  m_timerLabel->text.assign(buffer, static_cast<size_t>(length));
}

int GameManager::GetLeftMinutes() const { return static_cast<int>(std::floor(m_leftTime / 60.0f)); }

int GameManager::GetLeftSeconds() const { return static_cast<int>(std::floor(std::fmod(m_leftTime, 60.0f))); }

float GameManager::GetInitialTime() const { return static_cast<float>(m_startingMinutes * 60 + m_seconds); }

// ---- outcomes ------------------------------------------------------------------------

void GameManager::LevelComplete() {
  TS->SetActive(false);
  BgSound->Stop();
  progress::AdvanceUnlockCounter(levelno, LevelState::Level_num);
  // The countdown keeps running behind the complete panel; a later expiry
  // only stops the sounds again.
  if (!IsFail) {
    LevelCompPanal->SetActive(true);
    IsComp = true;
  }
}

void GameManager::LevelFailed() {
  TS->SetActive(false);
  BgSound->Stop();
  m_startTimer = false;
  if (!IsComp && !IsFail) {
    LevelFailedPanal->SetActive(true);
    IsFail = true;
  }
}

// ---- buttons -------------------------------------------------------------------------

void GameManager::GamePlayUIFunc(const std::string& Btn_Name) {
  if (Btn_Name == "Restart") {
    platform::LoadScene(platform::ActiveSceneName());
  } else if (Btn_Name == "Menu") {
    platform::LoadScene(0);
  } else if (Btn_Name == "Next") {
    progress::SetReturnFlag(levelno);
    platform::LoadScene(0);
  } else if (Btn_Name == "Pause") {
    LevelPausePanal->SetActive(true);
    TS->SetActive(false);
    BgSound->Pause();
    platform::Time::SetTimeScale(kPausedTimeScale);
  } else if (Btn_Name == "Resume") {
    LevelPausePanal->SetActive(false);
    TS->SetActive(true);
    BgSound->Play();
    platform::Time::SetTimeScale(1.0f);
  } else if (Btn_Name == "Skip") {
    StartLevelOnFoot();
  }
}

void GameManager::StartLevelOnFoot() {
  InstructionPanal->SetActive(false);
  ShowCarriedLoad();
  // Every level begins on foot; driving starts when the character reaches the vehicle.
  KartCam->SetActive(false);
  THpsCam->SetActive(true);
  BGCanvas->SetActive(true);
  Player->SetActive(true);
  m_leftTime = static_cast<float>(m_startingMinutes * 60 + m_seconds);
  left_time_carry_ = 0.0;
  m_startTimer = true;
  platform::Time::SetTimeScale(1.0f);
}

void GameManager::ShowCarriedLoad() {
  // The levels whose trolley is loaded before the player reaches the vehicle
  // (a setup stopped by a bad level index has none).
  if (levelno < 0 || levelno >= kLevelCount || !RulesOf(levelno).loaded_at_start) return;
  const LevelRules& rules = RulesOf(levelno);
  CarriedLoads& vehicle = *CarriedLoads::onVehicle;
  vehicle.ShowTractorItem(rules.tractor_item);
  vehicle.ShowLoad(rules.load);
}

// ---- scene fields --------------------------------------------------------------------

void GameManager::Describe(platform::Fields<GameManager>& f) {
  f.field("Player", &GameManager::Player)
      .field("Levels", &GameManager::Levels)
      .field("Vehicale", &GameManager::Vehicale)
      .field("Field", &GameManager::Field)
      .field("Field1", &GameManager::Field1)
      .field("items", &GameManager::items)
      .field("PessMode", &GameManager::PessMode)
      .field("LevelCompPanal", &GameManager::LevelCompPanal)
      .field("LevelFailedPanal", &GameManager::LevelFailedPanal)
      .field("LevelPausePanal", &GameManager::LevelPausePanal)
      .field("InstructionPanal", &GameManager::InstructionPanal)
      .field("FlickerPanal", &GameManager::FlickerPanal)
      .field("CheckPointPanal", &GameManager::CheckPointPanal)
      .field("ActiveTractor", &GameManager::ActiveTractor)
      .field("Trollypum", &GameManager::Trollypum)
      .field("TrollyCorn", &GameManager::TrollyCorn)
      .field("levelno", &GameManager::levelno)
      .field("vheno", &GameManager::vheno)
      .field("TractorStartPosition", &GameManager::TractorStartPosition)
      .field("PlayerStartingPoint", &GameManager::PlayerStartingPoint)
      .field("Tex", &GameManager::Tex)
      .field("IsComp", &GameManager::IsComp)
      .field("IsFail", &GameManager::IsFail)
      .field("FieldCount", &GameManager::FieldCount)
      .field("Instruc", &GameManager::Instruc)
      .field("BGCanvas", &GameManager::BGCanvas)
      .field("KartCanvas", &GameManager::KartCanvas)
      .field("KartCam", &GameManager::KartCam)
      .field("THpsCam", &GameManager::THpsCam)
      .field("BgSound", &GameManager::BgSound)
      .field("m_timerLabel", &GameManager::m_timerLabel)
      .field("Inst", &GameManager::Inst)
      .field("m_startingMinutes", &GameManager::m_startingMinutes)
      .field("m_seconds", &GameManager::m_seconds)
      .field("m_leftTime", &GameManager::m_leftTime)
      .field("FieldSlider", &GameManager::FieldSlider)
      .field("env", &GameManager::env)
      .field("TS", &GameManager::TS)
      .field("L1", &GameManager::L1)
      .field("L2", &GameManager::L2);
  // Every button of the gameplay scene binds this with its own fixed name.
  f.call("GamePlayUIFunc", &GameManager::GamePlayUIFunc);
}

FARM_REGISTER_TYPE(GameManager);

}  // namespace game
