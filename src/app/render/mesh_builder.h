#pragma once
// The window's own shapes, for mesh renderers without a model (or whose
// model's file is missing) and for the bodies and limbs of figures: flat
// shaded, in the models' vertex layout, painted all over in the scene
// material's colour. Shapes fill the unit box round their origin
// (-0.5 .. 0.5) and are scaled by the mesh renderer's size.

#include <span>
#include <string>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/model_library.h"

namespace farmapp::window {

// The shape for thin boxes (road surfaces, field pieces): only their top is drawn.
inline constexpr const char* kSlab = "#slab";

// Every shape the window draws of its own, by name.
std::span<const char* const> ShapeNames();

// A shape's triangles; a shape the window does not know is a box.
std::vector<ModelVertex> BuildShape(const std::string& shape);

}  // namespace farmapp::window
