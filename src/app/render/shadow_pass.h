#pragma once
// The sun's shadow (at the high quality): a depth map drawn from the casters
// over its square, and the culling that keeps its cost to where it shows.
// Only what stands over the square can darken it, and low things (crops,
// people, cows) only near the eye: further off their short shadows are a
// few pixels, and a field holds hundreds of them. The ground and what
// stands on it look the map up only on the screen tiles a caster's shadow
// may reach and, of the small things, only those whose box meets a caster's
// shadow volume (on screen a far house's shadow covers the crops in front
// of it; in the world it does not reach them).

#include <optional>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/render_frame.h"
#include "app/render/view_point.h"

namespace farmapp::window {

struct BatchKey;

class ShadowPass {
 public:
  // Needs the GL context current.
  ShadowPass();
  ~ShadowPass();
  ShadowPass(const ShadowPass&) = delete;
  ShadowPass& operator=(const ShadowPass&) = delete;

  // The sun's view: straight along its light, over a square round the spot a
  // little ahead of the eye, moved only in whole texels so shadow edges stay
  // still while the camera glides.
  static glm::mat4 LightViewProj(const ViewPoint& view);
  // What stands on the ground casts; the ground, the flat field pieces and
  // the see-through glows do not.
  static bool CastsShadow(const BatchKey& key, const MeshStore& meshes);

  // Before the upload: puts each batch's casters over the map first, marks
  // the screen tiles their shadows may reach (down to `lowest`, the lowest
  // ground; without ground none) and puts first, after those, the instances
  // a shadow may fall on.
  void Cull(const RenderFrame& frame, std::optional<float> lowest);
  // Draws the map from the casters alone, into its own framebuffer; the
  // frame's target is bound again after.
  void Draw(const RenderFrame& frame);
  unsigned map() const { return map_; }

 private:
  // A caster's box and its copy slid along the sunlight to the lowest ground:
  // its shadow falls inside.
  struct Volume {
    glm::vec3 lo, hi;
  };
  static Volume VolumeOf(const glm::vec3& lo, const glm::vec3& hi, float lowest);
  void SplitCasters(const RenderFrame& frame, std::optional<float> lowest);
  void MarkShadowedTiles(const RenderFrame& frame, float lowest);
  void SplitShadowed(const RenderFrame& frame);

  unsigned program_ = 0;
  int light_view_proj_ = -1;
  unsigned fbo_ = 0;
  unsigned map_ = 0;
  std::vector<Volume> volumes_;
};

}  // namespace farmapp::window
