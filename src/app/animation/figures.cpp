/*
 * Keeps one constant table of walking figures, which callers get whole as a view or one entry at a
 * time by shape name.
 */
#include "app/animation/figures.h"

#include "app/animation/walk_animation.h"

namespace farmapp::window {
namespace {

// Order matters: FigureFor picks by index, person first, cow second. Equal signs swing together,
// so a person's leg at x -0.165 goes with the arm at x 0.43.
const Figure kFigures[] = {
    {"Person",
     "#person_body",
     WalkAnimation::kPersonStride,
     0.04f,
     {{"#person_leg", {-0.165f, -0.1f, 0.0f}, 28.0f},
      {"#person_leg", {0.165f, -0.1f, 0.0f}, -28.0f},
      {"#person_arm", {-0.43f, 0.2f, 0.0f}, -24.0f},
      {"#person_arm", {0.43f, 0.2f, 0.0f}, 24.0f}}},
    // Diagonal legs move together, as a cow walks.
    {"Cow",
     "#cow_body",
     WalkAnimation::kCowStride,
     0.03f,
     {{"#cow_leg", {-0.22f, -0.1f, 0.2f}, 20.0f},
      {"#cow_leg", {0.22f, -0.1f, 0.2f}, -20.0f},
      {"#cow_leg", {-0.22f, -0.1f, -0.3f}, -20.0f},
      {"#cow_leg", {0.22f, -0.1f, -0.3f}, 20.0f}}},
};

}  // namespace

std::span<const Figure> Figures() { return kFigures; }

// The match is exact, so "cow" or an empty name gets entry 0.
const Figure& FigureFor(std::string_view shape) { return shape == kFigures[1].shape ? kFigures[1] : kFigures[0]; }

}  // namespace farmapp::window
