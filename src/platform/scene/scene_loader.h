#pragma once
// Builds the objects of one scene file into the engine.
//
// The loader first makes every object and component of the file (prefabs and
// repeat blocks expanded), then reads every field, then resolves references,
// so a field may name any object of the file wherever it stands. All of it
// happens inside the engine's scene-load batch: nothing is awoken until the
// whole file has loaded, and a file with a fault loads nothing.

#include <string>
#include <vector>

#include "platform/core/scene_value.h"
#include "platform/scene/scene_file_error.h"

namespace platform {

class AssetTable;
class Engine;
class SceneObject;

struct SceneBuildResult {
  std::vector<SceneObject*> roots;
  std::vector<SceneFileError> errors;  // every fault found; empty when the file loaded
};

// Builds `document` (a parsed scene file) into the engine's active scene. Call
// inside a batch (a scene load does this). On errors the objects made so far
// are left for the caller to drop, as the engine does when a builder throws.
SceneBuildResult BuildSceneObjects(Engine& engine, const SceneValue& document, const std::string& file_name,
                                   const AssetTable& assets);

// The same, throwing SceneLoadFailure with every fault when there is any.
std::vector<SceneObject*> BuildSceneOrThrow(Engine& engine, const SceneValue& document,
                                            const std::string& file_name, const AssetTable& assets);

}  // namespace platform
