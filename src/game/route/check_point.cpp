#include "game/route/check_point.h"

// Placeholder bodies so the game links while the vehicle events are written.
namespace game {
platform::Sequence CheckPoint::MainPick() { co_return; }
platform::Sequence CheckPoint::Ckkk() { co_return; }
platform::Sequence CheckPoint::Finishing() { co_return; }
platform::Sequence CheckPoint::OpenGate() { co_return; }
platform::Sequence CheckPoint::PessMode() { co_return; }
platform::Sequence CheckPoint::Hitt() { co_return; }
void CheckPoint::Start() {}
void CheckPoint::Update() {}
void CheckPoint::OnTriggerEnter(platform::Collider&) {}
void CheckPoint::OnTriggerExit(platform::Collider&) {}
void CheckPoint::OnCollisionEnter(platform::Collision&) {}
void CheckPoint::Describe(platform::Fields<CheckPoint>&) {}
FARM_REGISTER_TYPE(CheckPoint);
}  // namespace game
