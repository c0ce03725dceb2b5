/*
 * Turns a parsed asset document into a table of named assets, gathering faults instead of stopping
 * at the first. ReadAssetTable first makes an empty asset for each sound entry and puts it in the
 * table, then fills in the fields through an AssetContext that looks references up in that same
 * table, and last runs the resolves the context was handed to keep for later. The order matters: a
 * lookup made before the table is full would miss assets listed further down.
 */
#include "platform/scene/asset_table.h"

#include <algorithm>

#include "platform/scene/file_errors.h"
#include "platform/scene/name_suggestion.h"

namespace platform {

std::shared_ptr<Asset> AssetTable::Find(std::string_view name) const {
  auto it = by_name_.find(name);
  return it == by_name_.end() ? nullptr : it->second;
}

std::vector<std::shared_ptr<Asset>> AssetTable::ByName() const {
  std::vector<std::shared_ptr<Asset>> all;
  all.reserve(by_name_.size());
  for (const auto& [name, asset] : by_name_) all.push_back(asset);
  // The hash map's order is arbitrary, so the sort is what gives callers a repeatable list.
  std::sort(all.begin(), all.end(), [](const auto& a, const auto& b) { return a->name < b->name; });
  return all;
}

void AssetTable::Add(std::shared_ptr<Asset> asset) {
  // The key is its own copy of the name: renaming an asset after this leaves it filed under the
  // old name.
  std::string name = asset->name;
  by_name_[std::move(name)] = std::move(asset);
}

namespace {

// `entry` points into the document being read, so a PendingAsset must not outlive it.
struct PendingAsset {
  std::shared_ptr<Asset> asset;
  const TypeInfo* type;
  const SceneValue* entry;
};

// Assets refer only to other assets (a material's texture), never to scene objects.
class AssetContext : public LoadContext {
 public:
  explicit AssetContext(const AssetTable& table) : table_(table) {}

  Target ResolvePath(const SceneValue& value) override {
    // Fail has to leave by throwing, since there is no Target to return; the caller's catch turns
    // the throw into a listed fault.
    Fail(value, "an asset cannot refer to scene objects");
  }
  std::vector<SceneObject*> ExpandChildren(const SceneValue& value) override {
    Fail(value, "an asset cannot refer to scene objects");
  }
  std::shared_ptr<Asset> ResolveAsset(const SceneValue& value) override {
    std::shared_ptr<Asset> found = table_.Find(value.text);
    if (!found) Fail(value, "no asset \"" + value.text + "\" in the asset table");
    return found;
  }
  // Subject and field are copied now because the reading loop will have moved on to other assets
  // by the time the resolve runs.
  void Defer(std::function<void()> resolve) override { deferred.push_back({std::move(resolve), subject, field}); }

  struct Deferred {
    std::function<void()> resolve;
    std::string subject;
    std::string field;
  };
  std::vector<Deferred> deferred;
  // The asset and field being read, set by ReadAssetTable before each read so that Defer can label
  // what it stores.
  std::string subject;
  std::string field;

 private:
  const AssetTable& table_;
};

}  // namespace

AssetTable ReadAssetTable(const SceneValue& document, const std::string& file_name,
                          std::vector<SceneFileError>& out_errors) {
  FileErrors errors(file_name);
  AssetTable table;
  std::vector<PendingAsset> pending;

  const SceneValue* list = nullptr;
  if (!document.IsObject()) {
    errors.Add(document, "an asset table is {\"assets\": [ ... ]}");
  } else {
    for (const auto& [key, value] : document.members) {
      if (key == "assets") {
        list = &value;
      } else {
        errors.Add(value, "unknown key \"" + key + "\" (an asset table holds only \"assets\")");
      }
    }
    if (!list) errors.Add(document, "an asset table is {\"assets\": [ ... ]}");
    else if (!list->IsArray()) errors.Add(*list, "\"assets\" is an array of assets");
  }

  if (list && list->IsArray()) {
    for (const SceneValue& entry : list->items) {
      if (!entry.IsObject()) {
        errors.Add(entry, "expected an asset {\"type\": ..., \"name\": ...}");
        continue;
      }
      const SceneValue* type_value = entry.Find("type");
      const SceneValue* name_value = entry.Find("name");
      // The name is checked before the type, so the faults below can say which asset they belong
      // to.
      if (!name_value || !name_value->IsString() || name_value->text.empty()) {
        errors.Add(name_value ? *name_value : entry, "an asset needs a \"name\"");
        continue;
      }
      const std::string& name = name_value->text;
      if (!type_value || !type_value->IsString()) {
        errors.Add(entry.line, entry.column, "asset", name, "", "an asset needs a \"type\"");
        continue;
      }
      const TypeInfo* type = TypeRegistry::Get().Find(type_value->text);
      if (!type) {
        errors.Add(type_value->line, type_value->column, "asset", name, "",
                   "unknown asset type \"" + type_value->text + "\"");
        continue;
      }
      if (type->kind != TypeInfo::Kind::Asset || !type->make_asset) {
        errors.Add(type_value->line, type_value->column, "asset", name, "",
                   "\"" + type_value->text + "\" is not an asset type");
        continue;
      }
      // Add would replace the earlier asset, so a repeat is turned away here: the first one stays
      // and the second's fields are not read.
      if (table.Find(name)) {
        errors.Add(name_value->line, name_value->column, "asset", name, "", "a second asset named \"" + name + "\"");
        continue;
      }
      std::shared_ptr<Asset> asset = type->make_asset();
      asset->name = name;
      table.Add(asset);
      // The table and the pending list share one asset, so fields read later show up in the table.
      pending.push_back({std::move(asset), type, &entry});
    }
  }

  // Fields after every asset exists, so a material may name a texture listed below it.
  AssetContext context(table);
  for (const PendingAsset& p : pending) {
    context.subject = p.asset->name;
    for (const auto& [key, value] : p.entry->members) {
      if (key == "type" || key == "name") continue;
      const FieldInfo* field = p.type->FindField(key);
      if (!field) {
        std::vector<std::string_view> names;
        for (const FieldInfo& f : p.type->fields) names.push_back(f.name);
        errors.Add(value.line, value.column, "asset", p.asset->name, key,
                   "\"" + p.type->name + "\" has no field \"" + key + "\"" + DidYouMean(key, names));
        continue;
      }
      context.field = key;
      // Caught per field, so a bad value costs only that field and the asset stays in the table.
      try {
        field->read(p.asset.get(), value, context);
      } catch (const SceneValueError& e) {
        errors.Add(e.line, e.column, "asset", p.asset->name, key, e.message);
      }
    }
  }
  // A resolve must not call Defer, as growing the list would invalidate this loop.
  for (auto& d : context.deferred) {
    try {
      d.resolve();
    } catch (const SceneValueError& e) {
      errors.Add(e.line, e.column, "asset", d.subject, d.field, e.message);
    }
  }

  for (auto& e : errors.Take()) out_errors.push_back(std::move(e));
  return table;
}

}  // namespace platform
