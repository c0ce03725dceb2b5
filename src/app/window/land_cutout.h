#pragma once
// The land's top without the parts the flat pieces lying on it hide.
//
// The land is one wide slab under everything; the field pieces, roads and
// yards lie over it, and a software rasteriser pays for every block of the
// land they cover even though the depth test then throws it away. Seen from
// an eye above, what a horizontal piece hides of the land is its shadow from
// the eye on the land's plane: the piece's rectangle scaled about the point
// under the eye by the eye's height over the land over its height over the
// piece. The land is handed back as the strips outside every such shadow,
// each a slab of the land's own, so the same pixels show as before: the gaps
// between field pieces stay (and close where the eye looks across them from
// far off).

#include <span>
#include <vector>

#include <glm/glm.hpp>

namespace farmapp::window {

// `land` and every piece place a slab: the top face of the unit box
// (x and z from -0.5 to 0.5 at y = 0.5). Pieces that are not level, not
// square to the land's sides, not above the land or not below the eye hide
// nothing. Returns slabs that together cover what shows of the land: the
// land itself when no piece hides any of it.
std::vector<glm::mat4> VisibleLand(const glm::mat4& land, std::span<const glm::mat4> pieces, const glm::vec3& eye);

}  // namespace farmapp::window
