/*
 * Looks up types, fields and operations by name, and reads references and bindings from scene
 * values. A reference is read in two steps: the value's shape is checked at once, while the path
 * is resolved in a closure given to ctx.Defer, when its target exists. Those closures hold the
 * field, the scene value and the context by reference or pointer, so none of the three may move or
 * die before they run. A binding keeps its operation as a name, which is looked up again on each
 * call.
 */
#include "platform/core/fields.h"

#include <cxxabi.h>

#include <algorithm>
#include <cstdlib>

#include "platform/core/engine.h"
#include "platform/core/log.h"

namespace platform {

std::string DemangledTypeName(const char* mangled) {
  int status = 0;
  // With a null buffer the result is allocated by malloc, so it is copied into a string and then
  // released with free, which accepts the null of a failed call.
  char* readable = abi::__cxa_demangle(mangled, nullptr, nullptr, &status);
  std::string out = status == 0 && readable ? readable : mangled;
  std::free(readable);
  return out;
}

std::string TypeNameFromSignature(std::string_view signature) {
  // g++: "const char* FarmTypeSignature() [with T = game::CheckPoint]"
  // clang: "const char *FarmTypeSignature() [T = game::CheckPoint]"
  const size_t start = signature.find("T = ");
  if (start == std::string_view::npos) return std::string(signature);
  std::string_view name = signature.substr(start + 4);
  // g++ may list more entries after a ';', so the name ends there or at the last ']', whichever
  // comes first. A missing mark gives npos, the largest value, and so loses the min. Searching for
  // ']' from the back keeps brackets that belong to the name, as in "int[3]".
  const size_t end = std::min(name.find(';'), name.rfind(']'));
  name = name.substr(0, end);
  // Written as the run-time names read: "(anonymous namespace)::Probe".
  std::string out(name);
  constexpr std::string_view kShortAnonymous = "{anonymous}";
  for (size_t at = out.find(kShortAnonymous); at != std::string::npos; at = out.find(kShortAnonymous, at))
    out.replace(at, kShortAnonymous.size(), "(anonymous namespace)");
  return out;
}

std::string ShortTypeName(const std::string& demangled) {
  // "game::level::GameManager" -> "GameManager"; templates keep their arguments.
  const size_t angle = demangled.find('<');
  // Only the text before the first '<' is searched for "::", so "a::Box<b::Item>" gives
  // "Box<b::Item>" and not "Item>".
  const std::string head = demangled.substr(0, angle);
  const size_t colon = head.rfind("::");
  if (colon == std::string::npos) return demangled;
  return demangled.substr(colon + 2);
}

const char* SceneValue::KindName(Kind kind) {
  switch (kind) {
    case Kind::Null: return "null";
    case Kind::Bool: return "a boolean";
    case Kind::Number: return "a number";
    case Kind::String: return "a string";
    case Kind::Array: return "an array";
    case Kind::Object: return "an object";
  }
  return "a value";
}

// The result points into the fields vector, so it is valid only until that vector grows.
const FieldInfo* TypeInfo::FindField(std::string_view field) const {
  for (const auto& f : fields) {
    if (f.name == field) return &f;
  }
  return nullptr;
}

const OperationInfo* TypeInfo::FindOperation(std::string_view operation) const {
  for (const auto& o : operations) {
    if (o.name == operation) return &o;
  }
  return nullptr;
}

// Built on first use, because registrations run during static initialization, where the order
// between .cpp files is not fixed.
TypeRegistry& TypeRegistry::Get() {
  static TypeRegistry registry;
  return registry;
}

const TypeInfo* TypeRegistry::Find(std::string_view name) const {
  auto it = types_.find(name);
  return it == types_.end() ? nullptr : it->second;
}

std::vector<const TypeInfo*> TypeRegistry::All() const {
  std::vector<const TypeInfo*> out;
  for (const auto& [name, info] : types_) out.push_back(info);
  return out;
}

// Keeps a pointer, not a copy, so info must outlive the registry. A second type under the same
// name replaces the first.
void TypeRegistry::Add(TypeInfo& info) { types_[info.name] = &info; }

void FieldCodec<Ref<SceneObject>>::Read(Ref<SceneObject>& out, const SceneValue& v, LoadContext& ctx) {
  if (v.IsNull()) {
    out.Reset();
    return;
  }
  if (!v.IsString()) LoadContext::Fail(v, "expected an object path or null");
  ctx.Defer([&out, &v, &ctx] { out = Ref<SceneObject>(ctx.ResolvePath(v).object); });
}

void FieldCodec<Ref<Transform>>::Read(Ref<Transform>& out, const SceneValue& v, LoadContext& ctx) {
  if (v.IsNull()) {
    out.Reset();
    return;
  }
  if (!v.IsString()) LoadContext::Fail(v, "expected an object path or null");
  ctx.Defer([&out, &v, &ctx] { out = Ref<Transform>(&ctx.ResolvePath(v).object->transform()); });
}

// An empty type_name accepts any type; the first component in the object's order that also passes
// is_wanted is taken.
Component* FindComponentForField(SceneObject& object, const std::string& type_name,
                                 const std::function<bool(Component*)>& is_wanted) {
  for (const auto& c : object.components()) {
    if (!type_name.empty() && c->TypeName() != type_name) continue;
    if (is_wanted(c.get())) return c.get();
  }
  return nullptr;
}

bool OperationBinding::Call() const {
  Component* c = target.TryGet();
  if (!c) return false;
  return c->CallOperation(operation, argument);
}

void FieldCodec<OperationBinding>::Read(OperationBinding& out, const SceneValue& v, LoadContext& ctx) {
  // {"target": "Path#Type", "call": "Operation", "arg": "Skip"}
  if (!v.IsObject()) LoadContext::Fail(v, "expected {\"target\": ..., \"call\": ..., \"arg\": ...}");
  const SceneValue* target = v.Find("target");
  const SceneValue* call = v.Find("call");
  if (!target || !target->IsString()) LoadContext::Fail(v, "binding needs a \"target\" path");
  if (!call || !call->IsString()) LoadContext::Fail(v, "binding needs a \"call\" operation name");
  out.operation = call->text;
  // A missing or null "arg" leaves monostate, which suits operations without a parameter and
  // reaches string operations as an empty string.
  out.argument = std::monostate{};
  if (const SceneValue* arg = v.Find("arg")) {
    switch (arg->kind) {
      case SceneValue::Kind::String: out.argument = arg->text; break;
      case SceneValue::Kind::Bool: out.argument = arg->boolean; break;
      case SceneValue::Kind::Number:
        if (arg->integral) {
          // Checked before the cast, since converting an out-of-range double to int is undefined:
          // 2147483647 passes, 2147483648 fails.
          if (arg->number < -2147483648.0 || arg->number > 2147483647.0)
            LoadContext::Fail(*arg, "a whole-number argument must fit in 32 bits");
          out.argument = static_cast<int>(arg->number);
        } else {
          out.argument = static_cast<float>(arg->number);
        }
        break;
      case SceneValue::Kind::Null: break;
      default: LoadContext::Fail(*arg, "a binding's argument is a string, a number or a boolean");
    }
  }
  // Looking for the operation here makes a misspelled name fail the load. The argument's type is
  // not compared with the operation's parameter at this point.
  ctx.Defer([&out, target, call, &ctx] {
    LoadContext::Target t = ctx.ResolvePath(*target);
    Component* found = nullptr;
    for (const auto& c : t.object->components()) {
      if (!t.component_type.empty() && c->TypeName() != t.component_type) continue;
      if (c->type().FindOperation(call->text)) {
        found = c.get();
        break;
      }
    }
    if (!found) LoadContext::Fail(*call, "no component on \"" + target->text + "\" offers \"" + call->text + "\"");
    out.target = Ref<Component>(found);
  });
}

}  // namespace platform
