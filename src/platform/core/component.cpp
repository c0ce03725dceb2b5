/*
 * Forwards a component's requests to the engine that its object belongs to. Sequences and
 * scheduled calls need Attach to have run first, since engine() goes through object_ unchecked.
 * The two setters also work before that: they store the flag and tell no engine.
 */
#include "platform/core/component.h"

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

Transform& Component::transform() const { return object_->transform(); }
Engine& Component::engine() const { return object_->engine(); }
const std::string& Component::TypeName() const { return type_->name; }

bool Component::isActiveAndEnabled() const { return enabled_ && object_ && object_->activeInHierarchy(); }

void Component::SetEnabled(bool enabled) {
  // Setting the same value again does nothing, so the engine hears only of real changes.
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  if (object_) engine().OnComponentEnabledChanged(*this);
}

void Component::SetUpdatesPaused(bool paused) {
  if (state_.updates_paused == paused) return;
  state_.updates_paused = paused;
  if (object_) engine().OnUpdatesPausedChanged(*this);
}

void Component::StartSequence(Sequence sequence) { engine().StartSequence(*this, std::move(sequence)); }
void Component::StopAllSequences() { engine().StopSequences(*this); }
void Component::Invoke(std::string_view operation, float delay_seconds) {
  engine().Invoke(*this, operation, delay_seconds);
}
void Component::CancelInvoke(std::string_view operation) { engine().CancelInvoke(*this, operation); }
void Component::CancelInvoke() { engine().CancelInvoke(*this, {}); }
bool Component::IsInvoking(std::string_view operation) const { return engine().IsInvoking(*this, operation); }

bool Component::CallOperation(std::string_view operation, const OpArg& argument) {
  // A component without a type, or a name its type does not know, gives false; otherwise the
  // operation's own answer is returned.
  const OperationInfo* op = type_ ? type_->FindOperation(operation) : nullptr;
  if (!op) return false;
  return op->call(this, argument);
}

}  // namespace platform
