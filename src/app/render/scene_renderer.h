#pragma once
// Draws the scene's mesh renderers from a view point, in passes: the sun's
// shadow map (at the high graphics quality), everything opaque, the few
// see-through things, then the sky where nothing else was drawn. Objects
// that share a mesh and a texture are drawn together in one instanced call:
// a model is one call per mesh of it (its body, its wheels, its legs), so a
// field of hundreds of pieces costs the same number of calls as one piece.
//
// A mesh renderer that names a model is drawn with it, the model's box
// scaled to the renderer's size; without a model, or when the model's file
// is missing, its plain shape is drawn (the missing file warned of once).
//
// The window often runs on a software rasteriser, where every covered pixel
// costs shader time: the per-face work (lighting, which way the texture is
// laid) is done per vertex, opaque batches are drawn without blending, and
// flat things are drawn after everything standing on them (field pieces
// after their crops, roads and yards after those, the land last), so the
// depth test throws away what is hidden before it is shaded; the sky is
// drawn last, behind everything, and only above the horizon (below it, the
// colour the frame is cleared to is the sky's), for the same reason. At the
// high quality the shadow map takes only the casters over its square (low
// ones only near the eye), and everything opaque looks the map up only
// where a shadow may fall on screen (see ScreenTiles).

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

#include <glm/glm.hpp>

#include "app/render/graphics_quality.h"
#include "app/render/model_library.h"
#include "app/render/view_point.h"
#include "app/render/walk_animation.h"

namespace platform {
class Engine;
class MeshRenderer;
class SceneObject;
class Texture;
class Transform;
}  // namespace platform

namespace farmapp::window {

class Frustum;
struct Figure;

struct DrawStats {
  int objects = 0;
  int draw_calls = 0;         // the scene's, every pass
  int shadow_draw_calls = 0;  // of those, the shadow map's
};

// The screen cut into tiles, each marked when a sun shadow may fall on it,
// and when the ground seen there may lie as far as the fog. Looking the
// shadow map up, and working out the fog, are a good part of a software
// rasteriser's time per pixel, and a shader does them on every pixel it
// shades whether a shadow or fog is there or not: the ground (most of the
// screen) is drawn with each only on the tiles marked for it.
class ScreenTiles {
 public:
  struct Run {
    int x, y, width, height;  // window pixels, from the bottom left as GL counts them
    bool shadowed;
    bool fogged;
  };

  // Every tile unmarked, over a screen of the given pixels.
  void Reset(int width, int height);
  // Marks the tiles a world-space box covers on screen; all of them when
  // the box reaches behind the eye.
  void Mark(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj);
  void MarkAll();
  // Marks for the fog the tiles where ground no lower than `ground` may be
  // `distance` or further from the eye (or where it meets no ground at all).
  void MarkFar(const glm::mat4& view_proj, const glm::vec3& eye, float ground, float distance);
  // Whether any tile the box covers on screen is marked for a shadow.
  bool AnyMarked(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj) const;
  // The screen as rectangles of tiles alike, covering every pixel once.
  std::vector<Run> Runs() const;

  // About this many pixels a side.
  static constexpr int kTilePixels = 80;

 private:
  struct Span {
    int column0, column1, row0, row1;  // inclusive
  };
  enum class Cover { None, Span, All };
  Cover Covered(const glm::vec3& lo, const glm::vec3& hi, const glm::mat4& view_proj, Span& span) const;

  int width_ = 0, height_ = 0;
  int columns_ = 0, rows_ = 0;
  int tile_width_ = 0, tile_height_ = 0;
  // By row from the bottom, then column: what each tile is marked for.
  static constexpr unsigned char kShadow = 1, kFar = 2;
  std::vector<unsigned char> marked_;
};

class SceneRenderer {
 public:
  // Models are read from files under `assets_root` (the folder holding models/).
  explicit SceneRenderer(std::string assets_root = "assets");
  ~SceneRenderer();
  SceneRenderer(const SceneRenderer&) = delete;
  SceneRenderer& operator=(const SceneRenderer&) = delete;

  // Clears the frame and draws every visible mesh renderer of the engine's
  // scenes into a viewport of the given pixels, from the active camera.
  DrawStats Draw(platform::Engine& engine, int width, int height);
  // The same from a given view point.
  DrawStats Draw(platform::Engine& engine, int width, int height, const ViewPoint& view);

  // For a frame the game stepped but the window did not draw (fast-forward):
  // wheels roll on as far as they do in a run that draws every frame, so the
  // frames that are drawn show the same.
  void FollowUndrawnFrame(platform::Engine& engine);

  // From the next drawn frame on.
  void SetQuality(GraphicsQuality quality) { quality_ = quality; }
  GraphicsQuality quality() const { return quality_; }

 private:
  struct Mesh {
    unsigned vao = 0;
    unsigned vbo = 0;
    int vertex_count = 0;
    glm::vec3 lo{0.0f}, hi{0.0f};  // the box round its vertices
  };
  struct Instance {
    glm::mat4 model;
    glm::vec4 color;
  };
  // Batches are kept in key order: opaque before see-through, and within
  // each, by layer (what stands, what lies, the ground, the land); opaque
  // ones are drawn nearest first within their layer.
  struct BatchKey {
    bool see_through;
    int ground_layer;
    int mesh;
    unsigned texture;
    bool mirrored;
    bool operator<(const BatchKey& o) const {
      if (see_through != o.see_through) return o.see_through;
      if (ground_layer != o.ground_layer) return ground_layer < o.ground_layer;
      if (mesh != o.mesh) return mesh < o.mesh;
      return texture != o.texture ? texture < o.texture : mirrored < o.mirrored;
    }
  };

  struct Program {
    unsigned id = 0;
    int view_proj = -1;
    int light_view_proj = -1;
    int light = -1;
    int eye = -1;
    int fog_colour = -1;
    int fog = -1;
    int texture = -1;
    int shadow = -1;
  };
  struct LoadedTexture {
    unsigned id = 0;  // 0: drawn in plain colour
    glm::vec4 mean{1.0f};
  };

  // The meshes a figure (a person, a cow) without a model is drawn with.
  struct FigureMeshes {
    const Figure* figure = nullptr;
    int body = 0;
    int limbs[4] = {};
  };
  // How far a vehicle's wheels have turned, by its scene object.
  struct Rolling {
    glm::vec3 last{0.0f};
    float turned = 0.0f;  // metres rolled, forwards positive
    int64_t seen = 0;
  };

  int MeshFor(const std::string& shape) const;
  int UploadMesh(const void* vertices, size_t count);
  const LoadedTexture& TextureFor(const platform::Texture* texture);
  const std::vector<int>& MeshesOf(const ModelData& model);
  void Collect(platform::SceneObject& object, const Frustum& frustum, DrawStats& stats);
  // `pose`: where the object stands this frame (tipped over while a cut crop falls).
  void AddFigure(const platform::SceneObject& object, const glm::mat4& pose, const platform::MeshRenderer& renderer,
                 const FigureMeshes& meshes, BatchKey key, const glm::vec4& color);
  void AddModel(const platform::SceneObject& object, const glm::mat4& pose, const platform::MeshRenderer& renderer,
                const ModelData& model, BatchKey key, const glm::vec4& color);
  void AddLaneMarkings(const glm::mat4& road, const Frustum& frustum);
  // Every wheeled model's roll, seen or not, every frame the game steps:
  // what the wheels show then does not depend on which frames are drawn.
  void FollowWheels(platform::Engine& engine);
  void FollowWheels(platform::SceneObject& object);
  float RolledDistance(const platform::SceneObject& object) const;
  void OrderBatches(const glm::vec3& eye);
  void Upload();
  void BindInstances(const Mesh& mesh, size_t first) const;
  void DrawShadowMap(const glm::mat4& light_view_proj, DrawStats& stats);
  bool CastsShadow(const BatchKey& key) const;
  std::optional<float> LowestGround() const;
  void MarkShadowedTiles(const glm::mat4& view_proj, float lowest);
  void MarkFoggedInstances(const glm::vec3& eye);
  void SplitShadowedBatches(const glm::mat4& view_proj);
  void SplitCasterBatches(const glm::mat4& light_view_proj, const glm::vec3& eye);
  void DrawSky(const glm::mat4& view_proj, const glm::vec3& eye);
  glm::mat4 LightViewProj(const ViewPoint& view) const;

  GraphicsQuality quality_ = GraphicsQuality::High;
  static constexpr int kProgramVariants = 8;
  Program& ProgramFor(bool fogged, bool textured, bool shadowed) {
    return programs_[(fogged ? 4 : 0) + (textured ? 2 : 0) + (shadowed ? 1 : 0)];
  }
  Program programs_[kProgramVariants];
  Program caster_;
  unsigned sky_program_ = 0;
  int sky_inverse_ = -1;
  int sky_eye_ = -1;
  int sky_corners_ = -1;
  unsigned sky_vao_ = 0;
  unsigned shadow_fbo_ = 0;
  unsigned shadow_map_ = 0;
  unsigned instance_vbo_ = 0;
  size_t instance_capacity_ = 0;
  std::vector<Mesh> meshes_;
  std::map<std::string, int> mesh_by_shape_;
  int plane_mesh_ = -1;
  int box_mesh_ = -1;
  int slab_mesh_ = -1;
  std::map<std::string, LoadedTexture> pattern_textures_;
  std::map<std::string, FigureMeshes, std::less<>> figure_meshes_;
  ModelLibrary models_;
  std::unordered_map<const ModelData*, std::vector<int>> model_meshes_;
  WalkAnimation walk_;
  std::unordered_map<const platform::SceneObject*, Rolling> rolling_;
  int64_t frame_ = 0;
  // Kept between frames so steady play reuses their storage.
  std::map<BatchKey, std::vector<Instance>> batches_;
  // This frame's batches with instances, in the order they are drawn.
  struct Batch {
    const BatchKey* key;
    std::vector<Instance>* list;
    float nearest;  // squared distance of its nearest instance from the eye
    size_t first = 0;  // its first instance in the uploaded buffer
    size_t shadowed = 0;  // of an opaque batch standing or lying: its first few, that a shadow may fall on
    size_t casting = 0;   // of a batch that casts: its first few, over the shadow map
  };
  std::vector<Batch> order_;
  std::vector<Instance> upload_;
  std::vector<unsigned char> fogged_;  // by uploaded instance: whether the fog may reach it
  // A caster's box and its copy slid along the sunlight to the lowest ground:
  // its shadow falls inside.
  struct ShadowVolume {
    glm::vec3 lo, hi;
  };
  std::vector<ShadowVolume> shadow_volumes_;
  ScreenTiles screen_tiles_;
};

}  // namespace farmapp::window
