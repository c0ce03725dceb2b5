#pragma once
// A component that writes every callback it gets into a shared journal, with
// optional hooks so a test can make it act at a chosen moment.

#include <functional>
#include <string>
#include <vector>

#include "platform/engine.h"

namespace coretest {

struct Journal {
  std::vector<std::string> events;
  void Add(const std::string& who, const char* what) { events.push_back(who + "." + what); }
  // Events of one callback kind, in order ("Start" -> {"A.Start", "B.Start"}).
  std::vector<std::string> Only(const std::string& what) const {
    std::vector<std::string> out;
    for (const auto& e : events) {
      if (e.size() > what.size() && e.compare(e.size() - what.size(), what.size(), what) == 0 &&
          e[e.size() - what.size() - 1] == '.') {
        out.push_back(e);
      }
    }
    return out;
  }
  void Clear() { events.clear(); }
};

class Probe : public platform::Component {
 public:
  using Hook = std::function<void()>;

  std::string label;
  Journal* journal = nullptr;
  Hook on_awake, on_enable, on_start, on_update, on_late_update, on_disable, on_destroy;
  int updates = 0;

  void Setup(std::string name, Journal& j) {
    label = std::move(name);
    journal = &j;
  }

  void Awake() override { Note("Awake", on_awake); }
  void OnEnable() override { Note("OnEnable", on_enable); }
  void Start() override { Note("Start", on_start); }
  void Update() override {
    ++updates;
    Note("Update", on_update);
  }
  void LateUpdate() override { Note("LateUpdate", on_late_update); }
  void OnDisable() override { Note("OnDisable", on_disable); }
  void OnDestroy() override { Note("OnDestroy", on_destroy); }

  void Ping() { Note("Ping", nullptr); }
  void Pong() { Note("Pong", nullptr); }
  static void Describe(platform::Fields<Probe>& f) { f.call("Ping", &Probe::Ping).call("Pong", &Probe::Pong); }

 private:
  void Note(const char* what, const Hook& hook) {
    if (journal) journal->Add(label, what);
    if (hook) hook();
  }
};

// Makes an object with a Probe labelled by the object's name. The journal
// reference is taken before the component is added, so that Awake and
// OnEnable raised at once by AddComponent are journalled too.
inline Probe& AddProbe(platform::SceneObject& object, Journal& journal,
                       const std::function<void(Probe&)>& configure = {}) {
  auto probe = std::make_unique<Probe>();
  probe->Setup(object.name(), journal);
  if (configure) configure(*probe);
  Probe& ref = *probe;
  object.AddComponent(std::move(probe), &platform::TypeInfoFor<Probe>());
  return ref;
}

}  // namespace coretest
