/*
 * Turns a parsed scene document into live objects in three passes. The first walks the object
 * list, merges prefabs, expands repeats, creates objects and components, and only queues the
 * components' fields; the second reads those fields, when every path can be looked up; the third
 * runs what the field readers deferred. Faults are collected along the way, and a faulty piece is
 * skipped so that the rest can still be checked. Views, queues and prefab tables point into the
 * document, which must stay alive and unmoved until the build is done.
 */
#include "platform/scene/scene_loader.h"

#include <algorithm>
#include <deque>
#include <functional>
#include <memory>
#include <string_view>
#include <unordered_map>

#include "platform/core/engine.h"
#include "platform/core/fields.h"
#include "platform/core/object_pool.h"
#include "platform/scene/asset_table.h"
#include "platform/scene/file_errors.h"
#include "platform/scene/name_suggestion.h"

namespace platform {

namespace {

// A runaway prefab (one whose children hold copies of a bigger prefab, and so
// on) could otherwise fill the memory before it reports anything.
constexpr size_t kMaxObjects = 1'000'000;
// Limits each count of a repeat and also their product; exactly this many is still allowed.
constexpr long long kMaxRepeatCopies = 100'000;

// Together with std::equal_to<>, is_transparent lets a map keyed by std::string be searched with a
// string_view without making a string.
struct StringHash {
  using is_transparent = void;
  size_t operator()(std::string_view s) const { return std::hash<std::string_view>{}(s); }
};

// An object as written plus whatever its prefab gives it: the instance's
// top-level keys replace the prefab's, and "set" entries pile up, the
// prefab's first, so the instance has the last word.
struct ObjectView {
  // Kept in order of first appearance and searched from the front; an object has few keys.
  std::vector<std::pair<std::string_view, const SceneValue*>> keys;
  // Never merged: when two entries name the same target, both are applied in order and the later
  // one stands.
  std::vector<std::pair<std::string_view, const SceneValue*>> sets;
  std::vector<std::string_view> prefabs;  // the chain of prefabs it was made from

  const SceneValue* Find(std::string_view key) const {
    for (const auto& [k, v] : keys) {
      if (k == key) return v;
    }
    return nullptr;
  }
  // A replaced key keeps its place in the order, so each key is applied once, with its last value.
  void Put(std::string_view key, const SceneValue* value) {
    for (auto& [k, v] : keys) {
      if (k == key) {
        v = value;
        return;
      }
    }
    keys.emplace_back(key, value);
  }
};

// One copy made by a repeat block.
struct Placement {
  std::string name;
  // Added to the object's own position, not put in its place.
  glm::vec3 offset{0.0f};
};

using FieldValue = std::pair<std::string_view, const SceneValue*>;

// A component made and waiting for its fields, which are read once every
// object exists (a field may name any object of the file). Its own fields
// are a run of the builder's one list: a scene holds tens of thousands of
// components, and one list each would be as many allocations to make and
// free. Fields a "set" adds that the component did not list go in `added`.
struct PendingComponent {
  Component* component;
  const TypeInfo* type;
  std::string_view object_path;  // in the builder's text of paths, kept while it builds
  // An index and not a pointer, because the shared list moves its elements as it grows.
  size_t first_field = 0;
  size_t field_count = 0;
  std::vector<FieldValue> added;
};

// Paths joined one after another in large blocks that never move, so a
// string_view into them holds as long as the text.
class PathText {
 public:
  // "Levels" and "L3" take 6 + 1 + 2 = 9 characters and give "Levels/L3"; an empty parent adds no
  // slash.
  std::string_view Join(std::string_view parent, std::string_view name) {
    const size_t size = parent.empty() ? name.size() : parent.size() + 1 + name.size();
    // What is left of the old block stays unused. A path longer than a whole block gets a block of
    // its own length, so a path is never split.
    if (blocks_.empty() || used_ + size > block_size_) {
      block_size_ = std::max(kBlockSize, size);
      blocks_.push_back(std::make_unique<char[]>(block_size_));
      used_ = 0;
    }
    char* at = blocks_.back().get() + used_;
    char* out = at;
    if (!parent.empty()) {
      out = std::copy(parent.begin(), parent.end(), out);
      *out++ = '/';
    }
    std::copy(name.begin(), name.end(), out);
    used_ += size;
    return {at, size};
  }

 private:
  static constexpr size_t kBlockSize = 64 * 1024;
  // Growing this vector moves the pointers, not the characters they own, so earlier views stay
  // valid.
  std::vector<std::unique_ptr<char[]>> blocks_;
  size_t block_size_ = 0;
  size_t used_ = 0;
};

// May leave `out` partly written when it fails: [1, 2, "x"] sets x and y before returning false.
// Callers use the result only on true.
bool ReadVec3(const SceneValue& v, glm::vec3& out) {
  if (!v.IsArray() || v.items.size() != 3) return false;
  for (int i = 0; i < 3; ++i) {
    if (!v.items[static_cast<size_t>(i)].IsNumber()) return false;
    out[i] = static_cast<float>(v.items[static_cast<size_t>(i)].number);
  }
  return true;
}

// The number must also be written as a whole one: 3.0 has `integral` false and is refused.
bool IsCount(const SceneValue& v) { return v.IsNumber() && v.integral && v.number >= 0.0; }

// Copies count from a repeat's start; the numbers in their names stay far
// inside what a long long holds, whatever the count.
constexpr double kMaxRepeatStart = 1e9;
// With at most 100000 copies, the highest number a name can get is 1000000000 + 99999.
bool IsStart(const SceneValue& v) {
  return v.IsNumber() && v.integral && v.number >= -kMaxRepeatStart && v.number <= kMaxRepeatStart;
}

// Replaces every occurrence and goes on searching after the inserted text, so what was put in is
// not searched again. "P_{i}_{i}" with "7" becomes "P_7_7".
std::string Replace(std::string text, std::string_view placeholder, const std::string& with) {
  for (size_t at = text.find(placeholder); at != std::string::npos; at = text.find(placeholder, at + with.size())) {
    text.replace(at, placeholder.size(), with);
  }
  return text;
}

// Entry d stands for the index of count d, which is why a repeat takes at most three counts.
constexpr std::string_view kIndexPlaceholders[] = {"{i}", "{j}", "{k}"};
// Used only to suggest a spelling. What a key does is decided in ResolveInto, BuildOne,
// ApplyObjectKey and BuildList, so a new key has to be handled there as well as listed here.
constexpr std::string_view kObjectKeys[] = {"name",       "tag",      "active", "position", "rotation", "scale",
                                            "components", "children", "prefab", "repeat",   "set"};

// Serves one document: the paths, queues and counters are not reset between builds. It is also the
// LoadContext handed to the field readers, which call back into it to resolve paths and assets or
// to defer work.
class SceneFileBuilder : public LoadContext {
 public:
  SceneFileBuilder(Engine& engine, const AssetTable& assets, const std::string& file_name)
      : engine_(engine), assets_(assets), errors_(file_name) {}

  SceneBuildResult Build(const SceneValue& document) {
    if (const SceneValue* objects = ReadTopLevel(document)) BuildList(*objects, nullptr, "");
    // Must follow the whole of BuildList: a field may name an object further down the file, and a
    // "set" on an outer object may still replace a field of an inner one.
    ReadFields();
    ResolveDeferred();
    return SceneBuildResult{std::move(roots_), errors_.Take()};
  }

  // ---- LoadContext ---------------------------------------------------------

  Target ResolvePath(const SceneValue& v) override {
    const std::string_view text = v.text;
    // "Levels/L3#Route" splits into the path "Levels/L3" and the type "Route". Without a '#' the
    // position is npos and substr keeps the whole text.
    const size_t hash = text.find('#');
    const std::string_view path = text.substr(0, hash);
    if (path.ends_with("/*") || path == "*") {
      Fail(v, "\"" + v.text + "\" lists children; it fits only an array of objects or transforms");
    }
    SceneObject* object = LookupUnique(v, path);
    Target target{object, ""};
    if (hash == std::string_view::npos) return target;
    target.component_type = std::string(text.substr(hash + 1));
    const std::string& type = target.component_type;
    if (type.empty()) Fail(v, "expected a component type after '#'");
    const TypeInfo* info = TypeRegistry::Get().Find(type);
    if (!info || info->kind != TypeInfo::Kind::Component) {
      Fail(v, "unknown component type \"" + type + "\" after '#'" + SuggestTypeName(type, TypeInfo::Kind::Component));
    }
    const auto& comps = object->components();
    // The names must be equal, and the search covers all the components the object has, not only
    // those the file lists.
    const bool has = std::any_of(comps.begin(), comps.end(), [&](const auto& c) { return c->TypeName() == type; });
    if (!has) Fail(v, "\"" + std::string(path) + "\" has no \"" + type + "\" component");
    return target;
  }

  std::vector<SceneObject*> ExpandChildren(const SceneValue& v) override {
    const std::string_view text = v.text;
    if (!text.ends_with("/*")) return {ResolvePath(v).object};
    const std::string_view parent_path = text.substr(0, text.size() - 2);
    if (parent_path.empty()) return roots_;
    SceneObject* parent = LookupUnique(v, parent_path);
    std::vector<SceneObject*> out;
    out.reserve(parent->children().size());
    for (const auto& child : parent->children()) out.push_back(child.get());
    return out;
  }

  std::shared_ptr<Asset> ResolveAsset(const SceneValue& v) override {
    std::shared_ptr<Asset> asset = assets_.Find(v.text);
    if (!asset) Fail(v, "no asset \"" + v.text + "\" in the asset table");
    return asset;
  }

  void Defer(std::function<void()> resolve) override {
    // The path and field are stored with the callback, since by the time it runs current_path_ and
    // current_field_ have moved on and an error could not name its source.
    deferred_.push_back(Deferred{std::move(resolve), current_path_, current_field_});
  }

  bool AssetsReady() const override { return true; }  // the asset table is read before any scene

 private:
  struct PathEntry {
    // The first object made at this path; `count` tells how many share it.
    SceneObject* object = nullptr;
    int count = 0;
    // The object's components in pending_, for a "set" that names one.
    size_t first_pending = 0;
    size_t pending_count = 0;
  };
  struct Deferred {
    std::function<void()> resolve;
    std::string_view object_path;
    std::string_view field;
  };

  // An empty path means the fault is not inside an object, so the error names none.
  void Error(const SceneValue& at, std::string_view path, std::string_view field, std::string message) {
    errors_.Add(at.line, at.column, path.empty() ? "" : "object", std::string(path), std::string(field),
                std::move(message));
  }

  // ---- the file's top level -------------------------------------------------

  const SceneValue* ReadTopLevel(const SceneValue& document) {
    static const std::string kShape = "a scene file is {\"prefabs\": {...}, \"objects\": [...]}";
    if (!document.IsObject()) {
      errors_.Add(document, kShape);
      return nullptr;
    }
    const SceneValue* objects = nullptr;
    for (const auto& [key, value] : document.members) {
      if (key == "objects") {
        if (value.IsArray()) {
          objects = &value;
        } else {
          errors_.Add(value, "\"objects\" is an array of objects");
        }
      } else if (key == "prefabs") {
        if (!value.IsObject()) {
          errors_.Add(value, "\"prefabs\" is an object of named prefabs, {\"Piece\": {...}}");
          continue;
        }
        for (const auto& [name, body] : value.members) {
          if (!body.IsObject()) {
            errors_.Add(body, "prefab \"" + name + "\" is not an object");
            continue;
          }
          prefabs_.emplace(name, &body);
        }
      } else {
        errors_.Add(value, "unknown key \"" + key + "\" (" + kShape + ")");
      }
    }
    // An "objects" key of the wrong kind was reported in the loop; only a missing one is reported
    // here.
    if (!objects && !document.Find("objects")) errors_.Add(document, kShape);
    return objects;
  }

  // ---- objects ----------------------------------------------------------------

  void BuildList(const SceneValue& list, SceneObject* parent, std::string_view parent_path) {
    for (const SceneValue& item : list.items) {
      if (objects_made_ >= kMaxObjects) return;
      if (!item.IsObject()) {
        Error(item, parent_path, "", "expected an object {\"name\": ...}");
        continue;
      }
      if (const SceneValue* repeat = item.Find("repeat")) {
        BuildRepeat(item, *repeat, parent, parent_path);
      } else {
        BuildOne(item, ResolveOnce(item, parent_path), parent, parent_path, nullptr);
      }
    }
  }

  // What an error names before the object exists.
  static std::string ProvisionalPath(const SceneValue& item, std::string_view parent_path) {
    std::string name = "(unnamed)";
    if (const SceneValue* n = item.Find("name"); n && n->IsString()) name = n->text;
    if (const SceneValue* r = item.Find("repeat"); r && r->IsObject()) {
      if (const SceneValue* n = r->Find("name"); n && n->IsString()) name = n->text;
    }
    return parent_path.empty() ? name : std::string(parent_path) + "/" + name;
  }

  // An object of a prefab's children is resolved the same in every copy of
  // the prefab (a field's thousands of pieces), so once; again only where a
  // prefab it is made from is being expanded around it, so that the file's
  // fault (a prefab holding itself) is found there.
  const ObjectView& ResolveOnce(const SceneValue& item, std::string_view parent_path) {
    // Keyed by the item's address in the document. The returned reference is held while children
    // are built and more items are resolved; neither map nodes nor deque elements move when the
    // container grows, so it stays valid.
    auto [it, inserted] = resolved_.try_emplace(&item);
    if (inserted) {
      it->second = Resolve(item, parent_path);
    } else if (std::any_of(it->second.prefabs.begin(), it->second.prefabs.end(), [&](std::string_view prefab) {
                 return std::find(expanding_.begin(), expanding_.end(), prefab) != expanding_.end();
               })) {
      return resolved_again_.emplace_back(Resolve(item, parent_path));  // the one kept may be in use above
    }
    return it->second;
  }

  ObjectView Resolve(const SceneValue& item, std::string_view parent_path) {
    ObjectView view;
    const std::string path = ProvisionalPath(item, parent_path);
    ResolveInto(item, view, path);
    return view;
  }

  // Recurses into the prefab first and puts the object's own keys on top. If P has position [1, 0,
  // 0] and tag "A", an object made from P with position [5, 0, 0] ends with that position and tag
  // "A". An unusable prefab is reported and left out, while the object's own keys still count.
  void ResolveInto(const SceneValue& object, ObjectView& view, std::string_view path) {
    if (const SceneValue* p = object.Find("prefab")) {
      if (!p->IsString()) {
        Error(*p, path, "prefab", "expected a prefab name");
      } else if (auto it = prefabs_.find(p->text); it == prefabs_.end()) {
        Error(*p, path, "prefab", "unknown prefab \"" + p->text + "\"" + SuggestPrefab(p->text));
      } else if (std::find(view.prefabs.begin(), view.prefabs.end(), p->text) != view.prefabs.end() ||
                 std::find(expanding_.begin(), expanding_.end(), p->text) != expanding_.end()) {
        Error(*p, path, "prefab", "prefab \"" + p->text + "\" contains itself");
      } else {
        // A view of the map's own key, which stays valid because no prefab is added once building
        // has begun.
        view.prefabs.push_back(it->first);
        if (const SceneValue* r = it->second->Find("repeat")) {
          Error(*r, "", "repeat", "a prefab cannot hold \"repeat\"; put it on the object that uses the prefab");
        }
        ResolveInto(*it->second, view, path);
      }
    }
    for (const auto& [key, value] : object.members) {
      if (key == "prefab" || key == "repeat") continue;
      if (key == "set") {
        if (!value.IsObject()) {
          Error(value, path, "set", "expected {\"Child/Path#Type.field\": value, ...}");
          continue;
        }
        for (const auto& [target, v] : value.members) view.sets.emplace_back(target, &v);
        continue;
      }
      view.Put(key, &value);
    }
  }

  // Makes one object with all that is below it. The order is fixed: its own keys and components,
  // the repeat's offset, its children, then its "set" entries. An object whose name is refused is
  // skipped together with its children.
  void BuildOne(const SceneValue& item, const ObjectView& view, SceneObject* parent, std::string_view parent_path,
                const Placement* placement) {
    std::string name;
    if (placement) {
      // A copy takes its name from the repeat's pattern; a "name" key on the object is not used.
      name = placement->name;
    } else {
      const SceneValue* n = view.Find("name");
      if (!n) {
        Error(item, parent_path, "", "an object needs a \"name\"");
        return;
      }
      if (!n->IsString() || n->text.empty()) {
        Error(*n, ProvisionalPath(item, parent_path), "name", "expected a name (a string that is not empty)");
        return;
      }
      name = n->text;
    }
    // With a slash in it, the name "A/B" would have the same path as a child B of A.
    if (name.find_first_of("/#") != std::string::npos) {
      const SceneValue* n = view.Find("name");
      Error(n ? *n : item, parent_path, "name", "\"" + name + "\": a name cannot hold '/' or '#', paths use them");
      return;
    }
    if (++objects_made_ > kMaxObjects) {
      Error(item, parent_path, "",
            "more than " + std::to_string(kMaxObjects) + " objects; is a prefab contained in itself?");
      return;
    }

    SceneObject& object = parent ? engine_.CreateChild(*parent, name) : engine_.CreateObject(name);
    // The path as the table of paths keeps it: what the object's components
    // and their errors name, without a string of its own each.
    const std::string_view path = path_text_.Join(parent ? parent_path : std::string_view(), name);
    PathEntry* entry = RecordPath(path, object);
    if (!parent) roots_.push_back(&object);
    // Everything queued from here until the children are built belongs to this object, which lets
    // two numbers describe its components.
    const size_t first_pending = pending_.size();

    const SceneValue* children = nullptr;
    for (const auto& [key, value] : view.keys) {
      if (key == "name") continue;
      if (key == "components") {
        if (!value->IsArray()) {
          Error(*value, path, "components", "expected an array of components");
          continue;
        }
        for (const SceneValue& c : value->items) BuildComponent(c, object, path);
      } else if (key == "children") {
        if (value->IsArray()) {
          // Held back until all keys are done. Built at once, children written before "components"
          // would queue their own components first and break into this object's run.
          children = value;
        } else {
          Error(*value, path, "children", "expected an array of objects");
        }
      } else if (!ApplyObjectKey(object, path, key, *value)) {
        Error(*value, path, key,
              "unknown key \"" + std::string(key) +
                  "\" (an object has name, tag, active, position, rotation, scale, components, children, prefab, "
                  "repeat, set)" +
                  DidYouMean(key, {std::begin(kObjectKeys), std::end(kObjectKeys)}));
      }
    }
    // Has to come after the keys, as "position" overwrites what was there. A position of [1, 0, 0]
    // and an offset of [2, 0, 0] give [3, 0, 0].
    if (placement) object.transform().SetLocalPosition(object.transform().localPosition() + placement->offset);
    const Range own{first_pending, pending_.size() - first_pending};
    // When several objects share the path, the entry keeps the first one, and the range has to
    // belong to that same object.
    if (entry->object == &object) {
      entry->first_pending = own.first;
      entry->pending_count = own.count;
    }

    if (children) {
      const size_t depth = expanding_.size();
      // Marks this object's prefabs as open while its children are built, and the resize
      // afterwards drops just those, so siblings may use the same prefab again.
      expanding_.insert(expanding_.end(), view.prefabs.begin(), view.prefabs.end());
      BuildList(*children, &object, path);
      expanding_.resize(depth);
    }
    // Last, because its entries may name children. Inner objects have applied theirs by now, so
    // where two levels set the same field the outer one decides.
    ApplySets(object, path, own, view.sets);
  }

  // The object's own keys (not its components or children); false for a key it does not know.
  bool ApplyObjectKey(SceneObject& object, std::string_view path, std::string_view key, const SceneValue& value) {
    if (key == "tag") {
      if (!value.IsString() || value.text.empty()) {
        Error(value, path, key, std::string("expected a tag name, found ") + SceneValue::KindName(value.kind));
      } else {
        object.SetTag(value.text);
      }
    } else if (key == "active") {
      if (!value.IsBool()) {
        Error(value, path, key, std::string("expected true or false, found ") + SceneValue::KindName(value.kind));
      } else {
        object.SetActive(value.boolean);
      }
    } else if (key == "position" || key == "rotation" || key == "scale") {
      glm::vec3 v{0.0f};
      if (!ReadVec3(value, v)) {
        Error(value, path, key, "expected an array of 3 numbers");
      } else if (key == "position") {
        object.transform().SetLocalPosition(v);
      } else if (key == "rotation") {
        object.transform().SetLocalEulerAngles(v);
      } else {
        object.transform().SetLocalScale(v);
      }
    } else {
      return false;
    }
    // True also for a known key with a bad value: that was reported above, and the caller must not
    // call the key unknown as well.
    return true;
  }

  // Creates the component at once but only queues its fields, unread. "enabled" is the exception,
  // since it needs no other object. A component whose type is missing or unknown is reported and
  // not made.
  void BuildComponent(const SceneValue& c, SceneObject& object, std::string_view path) {
    if (!c.IsObject()) {
      Error(c, path, "components", "expected a component {\"type\": ...}");
      return;
    }
    const SceneValue* t = c.Find("type");
    if (!t || !t->IsString()) {
      Error(t ? *t : c, path, "", "a component needs a \"type\"");
      return;
    }
    const TypeInfo* type = TypeRegistry::Get().Find(t->text);
    if (!type) {
      Error(*t, path, "",
            "unknown component type \"" + t->text + "\"" + SuggestTypeName(t->text, TypeInfo::Kind::Component));
      return;
    }
    if (type->kind != TypeInfo::Kind::Component || !type->make_component) {
      Error(*t, path, "", "\"" + t->text + "\" is not a component type");
      return;
    }
    Component& component = object.AddComponent(type->make_component(), type);
    // The run starts at the present end of fields_; its length is filled in once the members have
    // been queued.
    PendingComponent pending{&component, type, path, fields_.size(), 0, {}};
    for (const auto& [key, value] : c.members) {
      if (key == "type") continue;
      if (key == "enabled") {
        if (!value.IsBool()) {
          Error(value, path, key, std::string("expected true or false, found ") + SceneValue::KindName(value.kind));
        } else {
          component.SetEnabled(value.boolean);
        }
        continue;
      }
      fields_.emplace_back(key, &value);
    }
    pending.field_count = fields_.size() - pending.first_field;
    pending_.push_back(std::move(pending));
  }

  // A field given again (by a "set") replaces the one the component listed.
  void PutField(PendingComponent& pending, std::string_view key, const SceneValue* value) {
    // Only the pointer is exchanged, so the field is still read once and in its listed place. The
    // value it replaces is never read, and a fault in it is not reported.
    for (size_t i = pending.first_field; i < pending.first_field + pending.field_count; ++i) {
      if (fields_[i].first == key) {
        fields_[i].second = value;
        return;
      }
    }
    for (auto& [k, v] : pending.added) {
      if (k == key) {
        v = value;
        return;
      }
    }
    // A field the component did not list cannot join its run, as the next component's fields may
    // already follow it.
    pending.added.emplace_back(key, value);
  }

  // "set": {"Child/Path#Type.field": value, "Child/Path.position": [..], "#Type.field": value}
  struct Range {
    // Indexes into pending_, since that vector moves as it grows.
    size_t first = 0;
    size_t count = 0;
  };

  void ApplySets(SceneObject& object, std::string_view path, Range own,
                 const std::vector<std::pair<std::string_view, const SceneValue*>>& sets) {
    for (const auto& [key, value] : sets) {
      // The last dot divides target from field, so object names may hold dots: "Gate.01.position"
      // is the field "position" of "Gate.01". In "Wheel/Hub#Spin.speed" the target is
      // "Wheel/Hub#Spin", which the '#' splits further into a path and a type.
      const size_t dot = key.rfind('.');
      if (dot == std::string_view::npos || dot + 1 == key.size()) {
        Error(*value, path, key, "a \"set\" key is \"Child/Path#Type.field\" or \"Child/Path.position\"");
        continue;
      }
      const std::string_view target = key.substr(0, dot);
      const std::string_view field = key.substr(dot + 1);
      const size_t hash = target.find('#');
      const std::string_view relative = target.substr(0, hash);
      const std::string target_path =
          relative.empty() ? std::string(path) : std::string(path) + "/" + std::string(relative);
      SceneObject* at = &object;
      // The object's own range is passed in and not looked up, because the table's entry may
      // describe another object with the same path.
      Range made = own;  // the components of `at` the builder made
      if (!relative.empty()) {
        auto it = paths_.find(target_path);
        if (it == paths_.end()) {
          Error(*value, path, key, "no object \"" + std::string(relative) + "\" inside this object");
          continue;
        }
        at = it->second.object;
        made = Range{it->second.first_pending, it->second.pending_count};
      }
      // Without a '#' the key changes the object itself and takes effect at once; component fields
      // are only queued.
      if (hash == std::string_view::npos) {
        if (!ApplyObjectKey(*at, target_path, field, *value)) {
          Error(*value, path, key, "\"set\" changes tag, active, position, rotation, scale or \"#Type.field\"");
        }
        continue;
      }
      const std::string_view type = target.substr(hash + 1);
      PendingComponent* pending = nullptr;
      // Finds the first component of that type among those the file listed for the object; others
      // the object may have cannot be set this way.
      for (size_t i = made.first; i < made.first + made.count; ++i) {
        if (pending_[i].type->name == type) {
          pending = &pending_[i];
          break;
        }
      }
      if (!pending) {
        const std::string holder = relative.empty() ? "this object" : "\"" + std::string(relative) + "\"";
        Error(*value, path, key, holder + " has no \"" + std::string(type) + "\" component");
        continue;
      }
      PutField(*pending, field, value);
    }
  }

  // A count is checked before it is converted: a double past what a long
  // long holds has no defined conversion.
  bool CheckCount(const SceneValue& count, std::string_view path) {
    if (!IsCount(count)) {
      Error(count, path, "repeat", "a count is a whole number, 0 or more");
      return false;
    }
    if (count.number > static_cast<double>(kMaxRepeatCopies)) {
      Error(count, path, "repeat", "more than " + std::to_string(kMaxRepeatCopies) + " copies");
      return false;
    }
    return true;
  }

  // Checks the whole block before it makes any copy, so a faulty repeat builds nothing. Faults
  // that leave the rest readable only clear `ok`, so that later ones are reported too; the others
  // return at once.
  void BuildRepeat(const SceneValue& item, const SceneValue& repeat, SceneObject* parent,
                   std::string_view parent_path) {
    const std::string path = ProvisionalPath(item, parent_path);
    if (!repeat.IsObject()) {
      Error(repeat, path, "repeat", "expected {\"count\": ..., \"step\": ..., \"name\": \"Piece_{i}\"}");
      return;
    }
    const SceneValue* count = nullptr;
    const SceneValue* step = nullptr;
    const SceneValue* name = nullptr;
    long long start = 0;
    bool ok = true;
    for (const auto& [key, value] : repeat.members) {
      if (key == "count") {
        count = &value;
      } else if (key == "step") {
        step = &value;
      } else if (key == "name") {
        name = &value;
      } else if (key == "start") {
        if (!IsStart(value)) {
          Error(value, path, "repeat",
                "\"start\" is the whole number the copies count from, -1000000000 to 1000000000");
          ok = false;
        } else {
          start = static_cast<long long>(value.number);
        }
      } else {
        Error(value, path, "repeat", "unknown key \"" + key + "\" (a repeat has count, step, name, start)");
        ok = false;
      }
    }

    std::vector<long long> counts;
    const bool one_dimension = count && count->IsNumber();
    if (!count) {
      Error(repeat, path, "repeat", "a repeat needs a \"count\"");
      return;
    }
    if (one_dimension) {
      if (!CheckCount(*count, path)) return;
      counts.push_back(static_cast<long long>(count->number));
    } else if (count->IsArray() && !count->items.empty() && count->items.size() <= 3) {
      for (const SceneValue& c : count->items) {
        if (!CheckCount(c, path)) return;
        counts.push_back(static_cast<long long>(c.number));
      }
    } else {
      Error(*count, path, "repeat", "\"count\" is a number or an array of 1 to 3 numbers");
      return;
    }

    // Without a "step" every offset is zero and the copies share one position.
    std::vector<glm::vec3> steps(counts.size(), glm::vec3(0.0f));
    if (step) {
      glm::vec3 single{0.0f};
      // A single count takes a plain [x, y, z] or the same offset inside an array. Counts of [2,
      // 3] need two offsets, such as [[10, 0, 0], [0, 0, 2]].
      if (counts.size() == 1 && ReadVec3(*step, single)) {
        steps[0] = single;
      } else if (step->IsArray() && step->items.size() == counts.size() &&
                 std::all_of(step->items.begin(), step->items.end(), [](const SceneValue& s) {
                   glm::vec3 unused;
                   return ReadVec3(s, unused);
                 })) {
        for (size_t d = 0; d < counts.size(); ++d) ReadVec3(step->items[d], steps[d]);
      } else {
        Error(*step, path, "repeat",
              counts.size() == 1 ? "\"step\" is an offset [x, y, z]"
                                 : "\"step\" is one offset [x, y, z] for each count: " + std::to_string(counts.size()));
        return;
      }
    }

    if (!name || !name->IsString() || name->text.empty()) {
      Error(name ? *name : repeat, path, "repeat", "a repeat needs a \"name\" such as \"Piece_{i}\"");
      return;
    }
    const std::string& pattern = name->text;
    const bool numbered = pattern.find("{n}") != std::string::npos;
    for (size_t d = 0; d < counts.size(); ++d) {
      // A count of 0 or 1 cannot repeat a name, so counts of [4, 1] need only "{i}".
      if (counts[d] > 1 && !numbered && pattern.find(kIndexPlaceholders[d]) == std::string::npos) {
        Error(*name, path, "repeat",
              "the name needs " + std::string(kIndexPlaceholders[d]) + " (or {n}), or the copies would share a name");
        ok = false;
      }
    }
    long long total = 1;
    // Capped at each step, so the product stays small: counts of 100000 three times give 100001
    // after the second and again after the third, where the plain product would be 10^15. A zero
    // makes the total 0.
    for (long long c : counts) total = std::min(total * std::max(c, 0LL), kMaxRepeatCopies + 1);
    if (total > kMaxRepeatCopies) {
      Error(*count, path, "repeat", "more than " + std::to_string(kMaxRepeatCopies) + " copies");
      return;
    }
    if (!ok) return;

    // Resolved once for all the copies, so a fault in the prefab is reported once and not per
    // copy, and is still found when the total is 0.
    const ObjectView view = Resolve(item, parent_path);
    std::vector<long long> index(counts.size(), 0);
    for (long long n = 0; n < total; ++n) {
      Placement placement;
      // "{n}" numbers the copies straight through. With counts [2, 3] and start 1 it runs from 1
      // to 6, while "{i}" runs from 1 to 2 and "{j}" from 1 to 3.
      placement.name = Replace(pattern, "{n}", std::to_string(start + n));
      for (size_t d = 0; d < counts.size(); ++d) {
        placement.name = Replace(std::move(placement.name), kIndexPlaceholders[d], std::to_string(start + index[d]));
        // `start` changes the names only: the first copy has index 0 and no offset. Index [1, 1]
        // with steps [10, 0, 0] and [0, 0, 2] lands at [10, 0, 2].
        placement.offset += static_cast<float>(index[d]) * steps[d];
      }
      BuildOne(item, view, parent, parent_path, &placement);
      // Odometer: the last count turns fastest, so "Piece_{i}_{j}" runs Piece_0_0, Piece_0_1, ...
      for (size_t d = counts.size(); d-- > 0;) {
        // With counts [2, 3], index [0, 2] overflows in the last place, goes back to 0 and
        // carries, giving [1, 0].
        if (++index[d] < counts[d]) break;
        index[d] = 0;
      }
    }
  }

  // The path's entry, which stays put while the table grows.
  PathEntry* RecordPath(std::string_view path, SceneObject& object) {
    PathEntry& entry = paths_.try_emplace(path).first->second;
    // A repeated path is not a fault in itself: the first object is kept and the count goes up,
    // and LookupUnique complains only if a field refers to the path.
    if (entry.count++ == 0) entry.object = &object;
    return &entry;
  }

  SceneObject* LookupUnique(const SceneValue& v, std::string_view path) {
    if (path.empty()) Fail(v, "expected an object path such as \"Levels/L3/Route\"");
    auto it = paths_.find(path);
    if (it == paths_.end()) Fail(v, "no object \"" + std::string(path) + "\" in this scene");
    if (it->second.count > 1) {
      Fail(v, "\"" + std::string(path) + "\" names " + std::to_string(it->second.count) +
                  " objects; give them different names");
    }
    return it->second.object;
  }

  // ---- fields and references ----------------------------------------------------

  void ReadFields() {
    for (PendingComponent& p : pending_) {
      // Set for Defer, which a field reader may call while it runs.
      current_path_ = p.object_path;
      for (size_t i = p.first_field; i < p.first_field + p.field_count; ++i) ReadField(p, fields_[i]);
      // Fields that only a "set" named are read after the listed ones.
      for (const FieldValue& added : p.added) ReadField(p, added);
    }
  }

  // Reads one field through its registered reader. Whatever goes wrong ends only this field, so
  // the next ones are still checked.
  void ReadField(const PendingComponent& p, const FieldValue& field_value) {
    const auto& [key, value] = field_value;
    const FieldInfo* field = p.type->FindField(key);
    if (!field) {
      Error(*value, p.object_path, key,
            "\"" + p.type->name + "\" has no field \"" + std::string(key) + "\"" + SuggestField(*p.type, key));
      return;
    }
    current_field_ = key;
    try {
      field->read(p.component, *value, *this);
    } catch (const SceneValueError& e) {
      // This exception brings its own position, which can be that of an element inside the value;
      // any other exception is placed at the value as a whole.
      errors_.Add(e.line, e.column, "object", std::string(p.object_path), std::string(key), e.message);
    } catch (const std::exception& e) {
      Error(*value, p.object_path, key, e.what());
    }
  }

  void ResolveDeferred() {
    for (size_t i = 0; i < deferred_.size(); ++i) {
      Deferred& d = deferred_[i];
      try {
        d.resolve();
      } catch (const SceneValueError& e) {
        errors_.Add(e.line, e.column, "object", std::string(d.object_path), std::string(d.field), e.message);
      } catch (const std::exception& e) {
        errors_.Add(0, 0, "object", std::string(d.object_path), std::string(d.field), e.what());
      }
    }
  }

  // ---- suggestions ------------------------------------------------------------------

  std::string SuggestPrefab(const std::string& wrong) const {
    std::vector<std::string_view> names;
    for (const auto& [name, body] : prefabs_) names.push_back(name);
    return DidYouMean(wrong, names);
  }

  static std::string SuggestTypeName(const std::string& wrong, TypeInfo::Kind kind) {
    std::vector<std::string_view> names;
    for (const TypeInfo* t : TypeRegistry::Get().All()) {
      // Limited to the wanted kind, so a misspelt component is not answered with the name of some
      // other sort of type.
      if (t->kind == kind) names.push_back(t->name);
    }
    return DidYouMean(wrong, names);
  }

  static std::string SuggestField(const TypeInfo& type, std::string_view wrong) {
    std::vector<std::string_view> names;
    for (const FieldInfo& f : type.fields) names.push_back(f.name);
    return DidYouMean(wrong, names);
  }

  Engine& engine_;
  const AssetTable& assets_;
  FileErrors errors_;
  // Names to bodies inside the document, filled by ReadTopLevel and only read afterwards.
  std::unordered_map<std::string, const SceneValue*, StringHash, std::equal_to<>> prefabs_;
  // Every object's path, in a text of their own: one block of characters
  // for thousands of paths, the table's nodes from the object pool.
  PathText path_text_;
  std::unordered_map<std::string_view, PathEntry, StringHash, std::equal_to<>,
                     PoolAllocator<std::pair<const std::string_view, PathEntry>>>
      paths_;
  // Works as a stack: BuildOne adds an object's prefabs before its children and cuts back to the
  // old length after them.
  std::vector<std::string_view> expanding_;  // prefabs whose children are being built
  std::unordered_map<const SceneValue*, ObjectView> resolved_;  // ResolveOnce's
  std::deque<ObjectView> resolved_again_;
  std::vector<SceneObject*> roots_;
  std::vector<PendingComponent> pending_;
  std::vector<FieldValue> fields_;  // the pending components' own fields, each a run
  std::vector<Deferred> deferred_;
  // The object path and field being read, valid during ReadFields.
  std::string_view current_path_;
  std::string_view current_field_;
  size_t objects_made_ = 0;
};

}  // namespace

// Returns the root objects and the errors together; with errors present, what could be built is in
// the engine all the same.
SceneBuildResult BuildSceneObjects(Engine& engine, const SceneValue& document, const std::string& file_name,
                                   const AssetTable& assets) {
  SceneFileBuilder builder(engine, assets, file_name);
  return builder.Build(document);
}

std::vector<SceneObject*> BuildSceneOrThrow(Engine& engine, const SceneValue& document, const std::string& file_name,
                                            const AssetTable& assets) {
  SceneBuildResult result = BuildSceneObjects(engine, document, file_name, assets);
  // The check comes after the build, so when this throws, the objects already made are still in
  // the engine and the caller has to deal with them.
  if (!result.errors.empty()) throw SceneLoadFailure(std::move(result.errors));
  return std::move(result.roots);
}

}  // namespace platform
