#pragma once
// Field reflection: each component (and asset) type lists its scene fields and
// its named operations once, in a static Describe(Fields<T>&). The scene
// loader, scheduled calls and button bindings all read this one table.

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

#include <glm/glm.hpp>

#include "platform/core/component.h"
#include "platform/core/ref.h"
#include "platform/core/scene_value.h"

namespace platform {

class SceneObject;
class Transform;

// Something loaded from the asset table by name: materials, textures, clips.
class Asset {
 public:
  virtual ~Asset() = default;
  std::string name;
};

// What a field reader needs from the scene loader.
class LoadContext {
 public:
  virtual ~LoadContext() = default;
  // Resolves "Path/From/Root" or "Path#Type"; reports a missing object as an error.
  struct Target {
    SceneObject* object = nullptr;
    std::string component_type;  // after '#', may be empty
  };
  virtual Target ResolvePath(const SceneValue& value) = 0;
  // Expands "Path/*" into the children of Path, in order; other paths as they are.
  virtual std::vector<SceneObject*> ExpandChildren(const SceneValue& value) = 0;
  virtual std::shared_ptr<Asset> ResolveAsset(const SceneValue& value) = 0;
  // References are resolved after every object of the file exists.
  virtual void Defer(std::function<void()> resolve) = 0;
  // Whether every asset a field may name exists already, so that an asset
  // field is read at once, not deferred: true for a scene's fields (tens of
  // thousands of them name a material), false for the asset table's own,
  // which may name an asset made after them.
  virtual bool AssetsReady() const { return false; }

  [[noreturn]] static void Fail(const SceneValue& at, std::string message) {
    throw SceneValueError{at.line, at.column, std::move(message)};
  }
};

// How one C++ field type reads from a scene value.
template <class M, class Enable = void>
struct FieldCodec;

struct FieldInfo {
  std::string name;
  std::string type_name;
  std::function<void(void* object, const SceneValue& value, LoadContext& ctx)> read;
  // Array fields may list "Path/*" entries; scalar fields may not.
  bool is_array = false;
};

struct OperationInfo {
  std::string name;
  // False when the argument does not fit the operation's parameter.
  std::function<bool(void* object, const OpArg& argument)> call;
};

// A pass of Update (or LateUpdate) over the engine's list, as a component
// type's run function sees it.
struct UpdatePass {
  std::vector<Component*>* list = nullptr;
  size_t index = 0;  // the entry being updated; the engine reads it when one leaves the list
  size_t end = 0;    // entries from here on joined during the pass and are checked one by one
};
using UpdateRun = void (*)(UpdatePass& pass);

struct TypeInfo {
  enum class Kind { Component, Asset, Other };
  std::string name;
  Kind kind = Kind::Other;
  std::vector<FieldInfo> fields;
  std::vector<OperationInfo> operations;
  std::function<std::unique_ptr<Component>()> make_component;
  std::function<std::shared_ptr<Asset>()> make_asset;
  // Only components that override Update/LateUpdate join those lists.
  bool has_update = false;
  bool has_late_update = false;
  // Update (LateUpdate) a run of this type's components, next to each other
  // in the list, with the type's own function called directly: no virtual
  // call per object. Null where the class keeps its override private; those
  // are updated one by one through the virtual call.
  UpdateRun update_run = nullptr;
  UpdateRun late_update_run = nullptr;

  const FieldInfo* FindField(std::string_view field) const;
  const OperationInfo* FindOperation(std::string_view operation) const;
};

template <class T>
class Fields {
 public:
  explicit Fields(TypeInfo& info) : info_(info) {}

  template <class M>
  Fields& field(std::string_view name, M T::*member) {
    FieldInfo f;
    f.name = std::string(name);
    f.type_name = FieldCodec<M>::Name();
    f.is_array = FieldCodec<M>::kIsArray;
    f.read = [member](void* object, const SceneValue& value, LoadContext& ctx) {
      FieldCodec<M>::Read(static_cast<T*>(object)->*member, value, ctx);
    };
    info_.fields.push_back(std::move(f));
    return *this;
  }

  template <class R>
  Fields& call(std::string_view name, R (T::*fn)()) {
    return op(name, [fn](T& self, const OpArg& arg) {
      if (!std::holds_alternative<std::monostate>(arg) && !IsEmptyString(arg)) return false;
      (self.*fn)();
      return true;
    });
  }
  template <class R, class P>
  Fields& call(std::string_view name, R (T::*fn)(P)) {
    using Plain = std::remove_cvref_t<P>;
    return op(name, [fn](T& self, const OpArg& arg) {
      if constexpr (std::is_same_v<Plain, std::string> || std::is_same_v<Plain, std::string_view>) {
        if (auto* s = std::get_if<std::string>(&arg)) {
          (self.*fn)(*s);
          return true;
        }
        if (std::holds_alternative<std::monostate>(arg)) {
          (self.*fn)(std::string());
          return true;
        }
        return false;
      } else if constexpr (std::is_same_v<Plain, int> || std::is_same_v<Plain, float> ||
                           std::is_same_v<Plain, bool>) {
        if (auto* v = std::get_if<int>(&arg)) {
          (self.*fn)(static_cast<Plain>(*v));
          return true;
        }
        if (auto* v = std::get_if<float>(&arg)) {
          (self.*fn)(static_cast<Plain>(*v));
          return true;
        }
        if (auto* v = std::get_if<bool>(&arg)) {
          (self.*fn)(static_cast<Plain>(*v));
          return true;
        }
        return false;
      } else {
        static_assert(sizeof(P) == 0, "named operations take no argument, a string, an int, a float or a bool");
      }
    });
  }

 private:
  static bool IsEmptyString(const OpArg& arg) {
    auto* s = std::get_if<std::string>(&arg);
    return s && s->empty();
  }
  template <class F>
  Fields& op(std::string_view name, F body) {
    OperationInfo o;
    o.name = std::string(name);
    o.call = [body](void* object, const OpArg& arg) { return body(*static_cast<T*>(object), arg); };
    info_.operations.push_back(std::move(o));
    return *this;
  }

  TypeInfo& info_;
};

template <class T>
concept Describable = requires(Fields<T>& f) { T::Describe(f); };

std::string ShortTypeName(const std::string& demangled);

// Whether T overrides Update (LateUpdate). Game classes often declare their
// callbacks private; Component's own are public, so a name T does not let us
// take must be T's own override.
template <class T>
constexpr bool OverridesUpdate() {
  if constexpr (requires { &T::Update; }) {
    return !std::is_same_v<decltype(&T::Update), void (Component::*)()>;
  } else {
    return true;
  }
}
template <class T>
constexpr bool OverridesLateUpdate() {
  if constexpr (requires { &T::LateUpdate; }) {
    return !std::is_same_v<decltype(&T::LateUpdate), void (Component::*)()>;
  } else {
    return true;
  }
}

// From pass.index on, while the entries are T's (or empty), calls T's own
// Update or LateUpdate on each. Stops at pass.end or at another type's entry.
// The list is read again after each call: an Update may add to it (which can
// move it) or take an entry out (which empties its place).
template <class T, bool kLate>
void RunOfType(UpdatePass& pass) {
  std::vector<Component*>& list = *pass.list;
  const TypeInfo* type = &list[pass.index]->type();
  for (; pass.index < pass.end; ++pass.index) {
    Component* c = list[pass.index];
    if (!c) continue;
    if (&c->type() != type) return;
    if constexpr (kLate) {
      static_cast<T*>(c)->T::LateUpdate();
    } else {
      static_cast<T*>(c)->T::Update();
    }
  }
}

template <class T>
TypeInfo& MutableTypeInfoFor() {
  static TypeInfo info = [] {
    TypeInfo i;
    i.name = ShortTypeName(TypeNameOf<T>());
    if constexpr (std::is_base_of_v<Component, T>) {
      i.kind = TypeInfo::Kind::Component;
      i.has_update = OverridesUpdate<T>();
      i.has_late_update = OverridesLateUpdate<T>();
      if constexpr (requires(T& t) { t.T::Update(); }) i.update_run = &RunOfType<T, false>;
      if constexpr (requires(T& t) { t.T::LateUpdate(); }) i.late_update_run = &RunOfType<T, true>;
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        i.make_component = [] { return std::unique_ptr<Component>(new T()); };
      }
    } else if constexpr (std::is_base_of_v<Asset, T>) {
      i.kind = TypeInfo::Kind::Asset;
      if constexpr (std::is_default_constructible_v<T> && !std::is_abstract_v<T>) {
        i.make_asset = [] { return std::shared_ptr<Asset>(new T()); };
      }
    }
    if constexpr (Describable<T>) {
      Fields<T> f(i);
      T::Describe(f);
    }
    return i;
  }();
  return info;
}

template <class T>
const TypeInfo& TypeInfoFor() {
  return MutableTypeInfoFor<T>();
}

// Every type a scene or asset file can name.
class TypeRegistry {
 public:
  static TypeRegistry& Get();
  const TypeInfo* Find(std::string_view name) const;
  std::vector<const TypeInfo*> All() const;
  void Add(TypeInfo& info);

  template <class T>
  static bool Register(std::string_view name) {
    TypeInfo& info = MutableTypeInfoFor<T>();
    info.name = std::string(name);
    Get().Add(info);
    return true;
  }

 private:
  std::map<std::string, TypeInfo*, std::less<>> types_;
};

// Put once in the type's .cpp file: FARM_REGISTER_TYPE(GameManager);
#define FARM_REGISTER_TYPE(Type) \
  [[maybe_unused]] static const bool farm_registered_##Type = ::platform::TypeRegistry::Register<Type>(#Type)
#define FARM_REGISTER_TYPE_AS(Type, Name)                          \
  [[maybe_unused]] static const bool farm_registered_##Name = \
      ::platform::TypeRegistry::Register<Type>(#Name)

// ---- codecs -------------------------------------------------------------

template <>
struct FieldCodec<bool> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "bool"; }
  static void Read(bool& out, const SceneValue& v, LoadContext&) {
    if (!v.IsBool()) LoadContext::Fail(v, std::string("expected true or false, found ") + SceneValue::KindName(v.kind));
    out = v.boolean;
  }
};

template <>
struct FieldCodec<int> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "int"; }
  static void Read(int& out, const SceneValue& v, LoadContext&) {
    if (!v.IsNumber() || !v.integral)
      LoadContext::Fail(v, std::string("expected a whole number, found ") + SceneValue::KindName(v.kind));
    if (v.number < -2147483648.0 || v.number > 2147483647.0) LoadContext::Fail(v, "number out of 32-bit range");
    out = static_cast<int>(v.number);
  }
};

template <>
struct FieldCodec<float> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "float"; }
  static void Read(float& out, const SceneValue& v, LoadContext&) {
    if (!v.IsNumber()) LoadContext::Fail(v, std::string("expected a number, found ") + SceneValue::KindName(v.kind));
    out = static_cast<float>(v.number);
  }
};

template <>
struct FieldCodec<double> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "double"; }
  static void Read(double& out, const SceneValue& v, LoadContext&) {
    if (!v.IsNumber()) LoadContext::Fail(v, std::string("expected a number, found ") + SceneValue::KindName(v.kind));
    out = v.number;
  }
};

template <>
struct FieldCodec<std::string> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "string"; }
  static void Read(std::string& out, const SceneValue& v, LoadContext&) {
    if (!v.IsString()) LoadContext::Fail(v, std::string("expected a string, found ") + SceneValue::KindName(v.kind));
    out = v.text;
  }
};

template <int N>
struct VecCodec {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "vec" + std::to_string(N); }
  template <class V>
  static void Read(V& out, const SceneValue& v, LoadContext&) {
    if (!v.IsArray() || v.items.size() != N)
      LoadContext::Fail(v, "expected an array of " + std::to_string(N) + " numbers");
    for (int i = 0; i < N; ++i) {
      if (!v.items[i].IsNumber()) LoadContext::Fail(v.items[i], "expected a number");
      out[i] = static_cast<float>(v.items[i].number);
    }
  }
};
template <>
struct FieldCodec<glm::vec2> : VecCodec<2> {};
template <>
struct FieldCodec<glm::vec3> : VecCodec<3> {};
template <>
struct FieldCodec<glm::vec4> : VecCodec<4> {};

template <>
struct FieldCodec<Ref<SceneObject>> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "object"; }
  static void Read(Ref<SceneObject>& out, const SceneValue& v, LoadContext& ctx);
};

template <>
struct FieldCodec<Ref<Transform>> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "transform"; }
  static void Read(Ref<Transform>& out, const SceneValue& v, LoadContext& ctx);
};

// Picks a component of type T (and of the named type, after '#') on an object.
Component* FindComponentForField(SceneObject& object, const std::string& type_name,
                                 const std::function<bool(Component*)>& is_wanted);

template <class T>
struct FieldCodec<Ref<T>, std::enable_if_t<std::is_base_of_v<Component, T>>> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "component"; }
  static void Read(Ref<T>& out, const SceneValue& v, LoadContext& ctx) {
    if (v.IsNull()) {
      out.Reset();
      return;
    }
    if (!v.IsString()) LoadContext::Fail(v, "expected a path such as \"Parent/Child#Type\" or null");
    ctx.Defer([&out, &v, &ctx] {
      LoadContext::Target target = ctx.ResolvePath(v);
      Component* c = FindComponentForField(*target.object, target.component_type,
                                           [](Component* c) { return dynamic_cast<T*>(c) != nullptr; });
      if (!c) LoadContext::Fail(v, "no component of the wanted type on \"" + v.text + "\"");
      out = Ref<T>(dynamic_cast<T*>(c));
    });
  }
};

template <class A>
struct FieldCodec<std::shared_ptr<A>, std::enable_if_t<std::is_base_of_v<Asset, A>>> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "asset"; }
  static void Read(std::shared_ptr<A>& out, const SceneValue& v, LoadContext& ctx) {
    if (v.IsNull()) {
      out.reset();
      return;
    }
    if (!v.IsString()) LoadContext::Fail(v, "expected an asset name or null");
    if (ctx.AssetsReady()) {
      Resolve(out, v, ctx);
    } else {
      ctx.Defer([&out, &v, &ctx] { Resolve(out, v, ctx); });
    }
  }
  static void Resolve(std::shared_ptr<A>& out, const SceneValue& v, LoadContext& ctx) {
    out = std::dynamic_pointer_cast<A>(ctx.ResolveAsset(v));
    if (!out) LoadContext::Fail(v, "asset \"" + v.text + "\" is not of the wanted kind");
  }
};

// Object-like element types accept "Path/*" in arrays.
template <class X>
constexpr bool kExpandsChildren = std::is_same_v<X, Ref<SceneObject>> || std::is_same_v<X, Ref<Transform>>;

template <class X>
struct FieldCodec<std::vector<X>> {
  static constexpr bool kIsArray = true;
  static std::string Name() { return "array of " + FieldCodec<X>::Name(); }
  static void Read(std::vector<X>& out, const SceneValue& v, LoadContext& ctx) {
    if (!v.IsArray()) LoadContext::Fail(v, std::string("expected an array, found ") + SceneValue::KindName(v.kind));
    out.clear();
    for (const SceneValue& item : v.items) {
      if constexpr (kExpandsChildren<X>) {
        if (item.IsString() && item.text.size() >= 2 && item.text.ends_with("/*")) {
          for (SceneObject* child : ctx.ExpandChildren(item)) out.push_back(MakeRef(child));
          continue;
        }
      }
      out.emplace_back();
    }
    // Read in place once the vector no longer grows, so deferred references stay valid.
    size_t slot = 0;
    for (const SceneValue& item : v.items) {
      if constexpr (kExpandsChildren<X>) {
        if (item.IsString() && item.text.size() >= 2 && item.text.ends_with("/*")) {
          slot += ctx.ExpandChildren(item).size();
          continue;
        }
      }
      FieldCodec<X>::Read(out[slot++], item, ctx);
    }
  }

 private:
  static X MakeRef(SceneObject* child);
};

// std::vector<bool> hands out proxies, not bool&, so it reads on its own.
template <>
struct FieldCodec<std::vector<bool>> {
  static constexpr bool kIsArray = true;
  static std::string Name() { return "array of bool"; }
  static void Read(std::vector<bool>& out, const SceneValue& v, LoadContext& ctx) {
    if (!v.IsArray()) LoadContext::Fail(v, std::string("expected an array, found ") + SceneValue::KindName(v.kind));
    out.assign(v.items.size(), false);
    for (size_t i = 0; i < v.items.size(); ++i) {
      bool item = false;
      FieldCodec<bool>::Read(item, v.items[i], ctx);
      out[i] = item;
    }
  }
};

// A button's binding: an operation of a component, with a fixed argument.
struct OperationBinding {
  Ref<Component> target;
  std::string operation;
  OpArg argument;
  // Calls it; false when the target is gone or has no such operation.
  bool Call() const;
};

template <>
struct FieldCodec<OperationBinding> {
  static constexpr bool kIsArray = false;
  static std::string Name() { return "binding"; }
  static void Read(OperationBinding& out, const SceneValue& v, LoadContext& ctx);
};

}  // namespace platform

#include "platform/core/scene_object.h"

namespace platform {
template <class X>
X FieldCodec<std::vector<X>>::MakeRef(SceneObject* child) {
  if constexpr (std::is_same_v<X, Ref<SceneObject>>) {
    return Ref<SceneObject>(child);
  } else {
    return Ref<Transform>(&child->transform());
  }
}
}  // namespace platform
