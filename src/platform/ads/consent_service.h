#pragma once
// The primary ad network's consent service: it keeps the player's consent
// information up to date and shows the consent form where the law asks for one.

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace platform {
class Engine;
}

namespace platform::ads {

enum class ConsentStatus { Unknown, NotRequired, Required, Obtained };
const char* ConsentStatusName(ConsentStatus status);

// Which region the service pretends the listed test devices are in.
enum class DebugGeography { Disabled, EEA, NotEEA };

struct ConsentDebugSettings {
  DebugGeography debugGeography = DebugGeography::Disabled;
  std::vector<std::string> testDeviceHashedIds;  // 32 upper-case hexadecimal characters each
};

struct ConsentRequestParameters {
  bool tagForUnderAgeOfConsent = false;
  ConsentDebugSettings debugSettings;
};

struct FormError {
  int code = 0;
  std::string message;
  std::string ToString() const { return message; }
};

class ConsentForm {
 public:
  virtual ~ConsentForm() = default;
  // `onDismissed` comes once the player has closed the form, or at once with
  // an error when it could not be shown.
  virtual void Show(std::function<void(std::optional<FormError>)> onDismissed) = 0;
};

class ConsentService {
 public:
  virtual ~ConsentService() = default;
  static std::shared_ptr<ConsentService> CreateDefault(Engine& engine);

  virtual void Update(const ConsentRequestParameters& parameters,
                      std::function<void(std::optional<FormError>)> onUpdated) = 0;
  virtual bool IsConsentFormAvailable() const = 0;
  virtual void LoadConsentForm(
      std::function<void(std::shared_ptr<ConsentForm>, std::optional<FormError>)> onLoaded) = 0;
  virtual ConsentStatus GetConsentStatus() const = 0;
};

}  // namespace platform::ads
