#include "app/render/shadow_pass.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include <glm/gtc/matrix_transform.hpp>
#include <glm/gtc/type_ptr.hpp>

#include "app/render/batches.h"
#include "app/render/frustum.h"
#include "app/render/gl.h"
#include "app/render/gl_program.h"
#include "app/render/mesh_store.h"
#include "app/render/screen_tiles.h"
#include "app/render/shaders.h"
#include "app/render/sky_light.h"
#include "app/render/world_box.h"

namespace farmapp::window {
namespace {

// The map covers a square this many metres across round the spot the
// camera looks at, in this many texels a side.
constexpr float kShadowReach = 70.0f;
constexpr int kShadowTexels = 1024;
// How far ahead of the eye, over the ground, the shadowed square is centred.
constexpr float kShadowAhead = 22.0f;
// Low things cast only this near the eye.
constexpr float kLowCasterHeight = 1.5f;
constexpr float kLowCasterReach = 16.0f;

// Whether a caster's instance stands over the map's square (and, if low, near the eye).
bool CastsOnMap(const WorldBox& box, const glm::mat4& light_view_proj, const glm::vec3& eye) {
  if (box.hi.y - box.lo.y < kLowCasterHeight) {
    const glm::vec3 nearest = glm::clamp(eye, box.lo, box.hi);
    if (glm::distance(nearest, eye) > kLowCasterReach) return false;
  }
  glm::vec2 low(std::numeric_limits<float>::max()), high(std::numeric_limits<float>::lowest());
  for (int corner = 0; corner < 8; ++corner) {
    // The sun's view is orthographic: no division by w.
    const glm::vec2 on_map(light_view_proj * glm::vec4(BoxCorner(box.lo, box.hi, corner), 1.0f));
    low = glm::min(low, on_map);
    high = glm::max(high, on_map);
  }
  return high.x >= -1.0f && high.y >= -1.0f && low.x <= 1.0f && low.y <= 1.0f;
}

}  // namespace

ShadowPass::ShadowPass() {
  program_ = BuildProgram(shaders::kCasterVert, shaders::kCasterFrag, "the scene's");
  light_view_proj_ = glGetUniformLocation(program_, "uLightViewProj");
  // The sun's depth, compared as it is read: a lookup outside the map is lit.
  glGenTextures(1, &map_);
  glBindTexture(GL_TEXTURE_2D, map_);
  glTexImage2D(GL_TEXTURE_2D, 0, GL_DEPTH_COMPONENT24, kShadowTexels, kShadowTexels, 0, GL_DEPTH_COMPONENT,
               GL_UNSIGNED_INT, nullptr);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  KeepShadowMapLitOutside();
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_MODE, GL_COMPARE_REF_TO_TEXTURE);
  glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_COMPARE_FUNC, GL_LEQUAL);
  glGenFramebuffers(1, &fbo_);
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glFramebufferTexture2D(GL_FRAMEBUFFER, GL_DEPTH_ATTACHMENT, GL_TEXTURE_2D, map_, 0);
  DrawNoColour();
  glBindFramebuffer(GL_FRAMEBUFFER, 0);
  glBindTexture(GL_TEXTURE_2D, 0);
}

ShadowPass::~ShadowPass() {
  glDeleteProgram(program_);
  glDeleteFramebuffers(1, &fbo_);
  glDeleteTextures(1, &map_);
}

glm::mat4 ShadowPass::LightViewProj(const ViewPoint& view) {
  glm::vec3 ahead(view.forward.x, 0.0f, view.forward.z);
  ahead = glm::dot(ahead, ahead) > 1e-6f ? glm::normalize(ahead) : glm::vec3(0.0f);
  const float reach = view.forward.y < -0.9f ? 0.0f : kShadowAhead;  // looking down: round the spot below
  const glm::vec3 focus(view.eye.x + ahead.x * reach, 0.0f, view.eye.z + ahead.z * reach);
  const glm::mat4 turn = glm::lookAtLH(glm::vec3(0.0f), -kTowardsSun, glm::vec3(0.0f, 0.0f, 1.0f));
  glm::vec3 centre(turn * glm::vec4(focus, 1.0f));
  const float texel = kShadowReach / static_cast<float>(kShadowTexels);
  centre.x = std::round(centre.x / texel) * texel;
  centre.y = std::round(centre.y / texel) * texel;
  const float half = 0.5f * kShadowReach;
  const glm::mat4 projection = glm::orthoLH_NO(-half, half, -half, half, -120.0f, 120.0f);
  return projection * glm::translate(glm::mat4(1.0f), -centre) * turn;
}

bool ShadowPass::CastsShadow(const BatchKey& key, const MeshStore& meshes) {
  return !key.see_through && key.ground_layer == kStandingLayer && key.mesh != meshes.slab() &&
         key.mesh != meshes.plane();
}

void ShadowPass::Cull(const RenderFrame& frame, std::optional<float> lowest) {
  volumes_.clear();
  SplitCasters(frame, lowest);
  if (lowest) MarkShadowedTiles(frame, *lowest);
  SplitShadowed(frame);
}

ShadowPass::Volume ShadowPass::VolumeOf(const glm::vec3& lo, const glm::vec3& hi, float lowest) {
  const glm::vec3 slide = kTowardsSun * (std::max(hi.y - lowest, 0.0f) / kTowardsSun.y);
  return {glm::min(lo, lo - slide), glm::max(hi, hi - slide)};
}

// A caster over the map whose shadow (and so the caster itself) is nowhere
// on screen is left out of the map too: what it would darken is not drawn.
void ShadowPass::SplitCasters(const RenderFrame& frame, std::optional<float> lowest) {
  const Frustum frustum(frame.view_proj);
  for (Batch& batch : frame.batches.order()) {
    std::vector<Instance>& list = *batch.list;
    batch.casting = 0;
    if (!CastsShadow(*batch.key, frame.meshes)) continue;
    const Mesh& mesh = frame.meshes[batch.key->mesh];
    const auto elsewhere = std::stable_partition(list.begin(), list.end(), [&](const Instance& instance) {
      const WorldBox box = BoxOf(mesh, instance.model);
      if (!CastsOnMap(box, frame.light_view_proj, frame.eye)) return false;
      if (!lowest) return true;
      const Volume volume = VolumeOf(box.lo, box.hi, *lowest);
      return frustum.SeesBox(volume.lo, volume.hi);
    });
    batch.casting = static_cast<size_t>(elsewhere - list.begin());
  }
}

// A caster's shadow lies inside the box round it and its copy slid along the
// sunlight down to the lowest ground: the tiles that box covers on screen are
// the ones the ground may be shadowed on.
void ShadowPass::MarkShadowedTiles(const RenderFrame& frame, float lowest) {
  for (const Batch& batch : frame.batches.order()) {
    if (!CastsShadow(*batch.key, frame.meshes)) continue;
    const Mesh& mesh = frame.meshes[batch.key->mesh];
    for (size_t i = 0; i < batch.casting; ++i) {
      const WorldBox box = BoxOf(mesh, (*batch.list)[i].model);
      const Volume volume = VolumeOf(box.lo, box.hi, lowest);
      frame.tiles.Mark(volume.lo, volume.hi, frame.view_proj);
      volumes_.push_back(volume);
    }
  }
}

// The field pieces, lane dashes and standing things no shadow reaches are
// drawn without the lookup: each batch's instances that may be shadowed are
// put first (after a caster batch's casters, which shadow the tiles they
// stand on, so those stay first).
void ShadowPass::SplitShadowed(const RenderFrame& frame) {
  auto meets_a_volume = [&](const WorldBox& box) {
    return std::any_of(volumes_.begin(), volumes_.end(), [&](const Volume& volume) {
      return glm::all(glm::lessThanEqual(volume.lo, box.hi)) && glm::all(glm::lessThanEqual(box.lo, volume.hi));
    });
  };
  for (Batch& batch : frame.batches.order()) {
    std::vector<Instance>& list = *batch.list;
    batch.shadowed = list.size();
    const int layer = batch.key->ground_layer;
    if (batch.key->see_through || (layer != kLyingLayer && layer != kStandingLayer)) continue;
    const Mesh& mesh = frame.meshes[batch.key->mesh];
    const auto from = list.begin() + static_cast<std::ptrdiff_t>(batch.casting);
    const auto unshadowed = std::stable_partition(from, list.end(), [&](const Instance& instance) {
      const WorldBox box = BoxOf(mesh, instance.model);
      return frame.tiles.AnyMarked(box.lo, box.hi, frame.view_proj) && meets_a_volume(box);
    });
    batch.shadowed = static_cast<size_t>(unshadowed - list.begin());
  }
}

void ShadowPass::Draw(const RenderFrame& frame) {
  glBindFramebuffer(GL_FRAMEBUFFER, fbo_);
  glViewport(0, 0, kShadowTexels, kShadowTexels);
  glClear(GL_DEPTH_BUFFER_BIT);
  glUseProgram(program_);
  glUniformMatrix4fv(light_view_proj_, 1, GL_FALSE, glm::value_ptr(frame.light_view_proj));
  // Pushed a little away from the sun, so a face does not shadow itself.
  glEnable(GL_POLYGON_OFFSET_FILL);
  glPolygonOffset(2.0f, 2.0f);
  // Only the faces turned to the sun: the nearest surface the sun sees on a
  // closed shape is one of those, so the map is the same for half the pixels.
  glEnable(GL_CULL_FACE);
  glCullFace(GL_BACK);
  for (const Batch& batch : frame.batches.order()) {
    const BatchKey& key = *batch.key;
    if (!CastsShadow(key, frame.meshes) || batch.casting == 0) continue;
    glFrontFace(key.mirrored ? GL_CCW : GL_CW);
    frame.meshes.Bind(key.mesh, frame.batches.instance_buffer(), batch.first);
    glDrawArraysInstanced(GL_TRIANGLES, 0, frame.meshes[key.mesh].vertex_count, static_cast<GLsizei>(batch.casting));
    ++frame.stats.shadow_draw_calls;
  }
  glDisable(GL_POLYGON_OFFSET_FILL);
  glBindFramebuffer(GL_FRAMEBUFFER, frame.target);
}

}  // namespace farmapp::window
