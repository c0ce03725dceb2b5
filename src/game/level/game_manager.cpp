#include "game/level/game_manager.h"

// Placeholder bodies so the game links while the level director is written.
namespace game {
void GameManager::LevelComplete() {}
void GameManager::LevelFailed() {}
int GameManager::GetLeftMinutes() const { return 0; }
int GameManager::GetLeftSeconds() const { return 0; }
float GameManager::GetInitialTime() const { return 0.0f; }
void GameManager::GamePlayUIFunc(const std::string&) {}
void GameManager::Awake() {}
void GameManager::Start() {}
void GameManager::Update() {}
void GameManager::Describe(platform::Fields<GameManager>&) {}
FARM_REGISTER_TYPE(GameManager);
}  // namespace game
