#pragma once
// The secondary ad network as the game uses it: initialisation with a
// listener, placements loaded and shown with listeners, and one banner.
//
// Listeners are shared with the network until it has called them; a load or
// show given no listener reports nothing. Callbacks may come on the main
// thread or on a thread of the network's own.

#include <functional>
#include <memory>
#include <string>

namespace platform {
class Engine;
}

namespace platform::ads {

enum class InitializationError { Unknown, InternalError, InvalidArgument, AdBlockerDetected };
enum class LoadError { Unknown, InitializeFailed, InternalError, InvalidArgument, NoFill, Timeout };
enum class ShowError {
  NotInitialized,
  NotReady,
  VideoPlayerError,
  InvalidArgument,
  NoConnection,
  AlreadyShowing,
  InternalError
};
enum class ShowCompletionState { Skipped, Completed, Unknown };
const char* CompletionStateName(ShowCompletionState state);

enum class BannerPosition { TopLeft, TopCenter, TopRight, BottomLeft, BottomCenter, BottomRight, Center };

class InitializationListener {
 public:
  virtual ~InitializationListener() = default;
  virtual void OnInitializationComplete() = 0;
  virtual void OnInitializationFailed(InitializationError error, const std::string& message) = 0;
};

class LoadListener {
 public:
  virtual ~LoadListener() = default;
  virtual void OnPlacementLoaded(const std::string& placementId) = 0;
  virtual void OnPlacementFailedToLoad(const std::string& placementId, LoadError error, const std::string& message) = 0;
};

class ShowListener {
 public:
  virtual ~ShowListener() = default;
  virtual void OnShowFailure(const std::string& placementId, ShowError error, const std::string& message) = 0;
  virtual void OnShowStart(const std::string& placementId) = 0;
  virtual void OnShowClick(const std::string& placementId) = 0;
  virtual void OnShowComplete(const std::string& placementId, ShowCompletionState state) = 0;
};

struct BannerLoadOptions {
  std::function<void()> loadCallback;
  std::function<void(const std::string& message)> errorCallback;
};

class SecondaryAdNetwork {
 public:
  virtual ~SecondaryAdNetwork() = default;
  static std::shared_ptr<SecondaryAdNetwork> CreateDefault(Engine& engine);

  virtual void Initialize(const std::string& gameId, bool testMode,
                          std::shared_ptr<InitializationListener> listener) = 0;
  virtual bool IsInitialized() const = 0;
  // `listener` may be null: the outcome is then not reported.
  virtual void Load(const std::string& placementId, std::shared_ptr<LoadListener> listener) = 0;
  virtual void Show(const std::string& placementId, std::shared_ptr<ShowListener> listener) = 0;

  virtual void SetBannerPosition(BannerPosition position) = 0;
  virtual void LoadBanner(const std::string& placementId, BannerLoadOptions options) = 0;
};

}  // namespace platform::ads
